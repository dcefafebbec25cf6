/*
 * Generates both sides of an import benchmark: the register already in the database and the file
 * to be imported over it. Both derive each row from its index, through the same helpers for padded
 * numbers, letter names and CPFs. The caller runs the pair statements first, then fills the
 * register. The cpfFrom arguments decide the overlap: equal values give line i of the file the CPF
 * of register row i.
 */
#include "BenchImportacao.h"

#include "BenchSupport.h"
#include "RawInsert.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kvbench {

const char* const kOperadoraImportacao = "005711";
const char* const kTrimestreImportacao = "202406";

// Pads but never cuts: zeros(42, 5) is "00042", while zeros(123456, 5) stays "123456".
QByteArray zeros(long long v, int n) { return QByteArray::number(v).rightJustified(n, '0'); }

// For v = 42 the digits "00042" become "AAAEC". Callers keep v below 100000, so that the suffix
// has five letters.
QByteArray letterName(const char* prefix, long v)
{
    QByteArray s = zeros(v, 5);
    for (char& c : s)
        c = static_cast<char>('A' + (c - '0'));
    return QByteArray(prefix) + s;
}

QStringList importPairStatements()
{
    // Operator and quarter are spelled out here and must agree with the two constants above; plan
    // 123456789 is the one the file's lines name.
    return {QStringLiteral("insert into Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME) values ('005711', '202406', "
                           "'OPERADORA DE TESTE')"),
            QStringLiteral("insert into Opcao (ID_OPERADORA, ID_TRIMESTRE, OpcaoID) values ('005711', '202406', 1)"),
            QStringLiteral("insert into Plano (ID_OPERADORA, TIPO_PLANO, ID_PLANO, ID_TIPO_CONTRATACAO) values "
                           "('005711', 'RPS', '123456789', 1)")};
}

void fillImportRegister(const QString& path, long n, long cpfFrom)
{
    RawInsert raw(path);
    const char* sql = "insert into Beneficiario (BENEFICIARIOID, ID_OPERADORA, ID_BENEFICIARIO, NOME, CPF, "
                      "DATA_NASCIMENTO, ID_SEXO, CCO, SITUACAO, TEMERRO) values (?, ?, ?, ?, ?, ?, ?, ?, '1', 'N')";
    // f++ binds the eight placeholders in column order, so the calls must keep the order of the
    // list. Names repeat after 100000 rows; ids and CCOs do not.
    const bool ok = raw.run(sql, n, [cpfFrom](RawInsert& r, long i) {
        const QByteArray codigo = "B" + zeros(i, 9);
        const QByteArray nome = letterName("BENEFICIARIO ", i % 100000);
        const std::string cpf = Cpf(cpfFrom + i);
        const QByteArray cco = zeros(100000000000LL + i, 12);
        int f = 0;
        r.setInt(f++, i + 1);
        r.setText(f++, kOperadoraImportacao, 6);
        r.setText(f++, codigo.data(), int(codigo.size()));
        r.setText(f++, nome.data(), int(nome.size()));
        r.setText(f++, cpf.data(), 11);
        r.setDate(f++, 1960 + int(i % 40), 1 + int(i % 12), 1 + int(i % 28));
        r.setText(f++, i % 2 ? "1" : "3", 1);
        r.setText(f++, cco.data(), 12);
    });
    if (!ok) {
        std::fprintf(stderr, "register: %s\n", qPrintable(raw.error()));
        std::exit(1);
    }
}

void writeBeneficiaryFile(const QString& path, long n, long cpfFrom, const char* birth)
{
    QFile csv(path);
    if (!csv.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    for (long i = 0; i < n; ++i) {
        const QByteArray codigo = "I" + zeros(i, 9);
        const std::string cpf = Cpf(cpfFrom + i);
        // Fields go by position: the CPF is the second, the birth date the eighth, and empty ones
        // keep their semicolon. The date is written as given, unchecked, so a caller can pass an
        // impossible one.
        const QByteArray linha = ";" + QByteArray(cpf.data(), 11) + ";;;;" + letterName("IMPORTADO ", i % 100000) + ";1;"
                                 + birth + ";MAE DO IMPORTADO;RUA DAS FLORES;10;;CENTRO;3550308;3550308;01001000;1;0;"
                                 + codigo + ";1;;05/01/2024;;;;123456789;;;0;0;;;;1\r\n";
        csv.write(linha);
    }
}

} // namespace kvbench
