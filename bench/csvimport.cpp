// Import of a 100,000-line movement CSV file with the critique rules on, against the raw insert
// loop on the engine's client library writing the same rows.
#include "BenchSupport.h"
#include "RawInsert.h"

#include "GenericoValida.h"
#include "ImportaMovimentoCSV.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Data.Unidac.h"
#include "KV.Structs.h"
#include "KV.Windows.Application.h"
#include "kv_resources.h"
#include "uDmDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kLinhas = int(kvbench::sized(100000, 1000));

// The generated rows stay in memory so that the CSV file and the raw loop take their values from
// the same place.
struct TLinha
{
    std::string codigo, nome, mae, cpf, endereco, bairro;
    int ano, mes, dia;
    char sexo;
};

// Runs on the default connection, so connectDefault must come first; an error ends the process.
void Exec(const QString& sql)
{
    QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kvInitResources();
    const QDir dir(kvbench::scratchDir(QStringLiteral("csvimport")));
    const QString ours = dir.filePath(QStringLiteral("ours.fdb"));
    const QString raw = dir.filePath(QStringLiteral("raw.fdb"));
    QFile::remove(ours);
    QFile::remove(raw);
    if (!KVDBTemplate::CreateDatabaseFile(ours))
        return 1;
    kvbench::connectDefault(ours);
    Tdmdb().DatabaseUpdate();
    // The operator, its options and the plan go in before the copy, so both databases hold them.
    // The plan's number is the one each CSV line carries.
    Exec(QStringLiteral("insert into Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME) values ('005711', '202401', 'BENCH')"));
    Exec(QStringLiteral("insert into Opcao (ID_OPERADORA, ID_TRIMESTRE) values ('005711', '202401')"));
    Exec(QStringLiteral("insert into Plano (ID_OPERADORA, TIPO_PLANO, ID_PLANO, ID_TIPO_CONTRATACAO) values ('005711', "
                        "'RPS', '123456789', 1)"));
    // Disconnecting first means the file is copied with no attachment of this process open on it.
    // Both sides then start from the same schema and rows.
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
    QFile::copy(ours, raw);
    // The copy takes over the source's permissions; the raw loop needs to read and write it.
    QFile::setPermissions(raw, QFile::ReadOwner | QFile::WriteOwner);

    static const char* const nomes[] = {"JOAO DA SILVA", "MARIA CONCEICAO", "JOSE DAVILA", "ANA LUCIA", "PEDRO HENRIQUE",
                                        "FRANCISCA ALVES", "LUIS FERNANDO"};
    std::vector<TLinha> linhas(kLinhas);
    QFile csv(dir.filePath(QStringLiteral("movimentos.csv")));
    csv.open(QIODevice::WriteOnly);
    for (int i = 0; i < kLinhas; ++i) {
        TLinha& l = linhas[i];
        l.codigo = "B" + std::to_string(1000000 + i);
        // Names carry no digits: a letter suffix tells them apart.
        std::string sufixo;
        // Writes i in base 26 as four letters, lowest digit first: 0 gives AAAA, 27 gives BBAA.
        // Four letters cover 456,976 values, enough to keep the suffixes of 100,000 lines
        // distinct.
        for (int v = i; sufixo.size() < 4; v /= 26)
            sufixo += static_cast<char>('A' + v % 26);
        l.nome = std::string(nomes[i % 7]) + " " + sufixo;
        // The offset of 3 gives the mother a different base name from the beneficiary on the same
        // line.
        l.mae = std::string(nomes[(i + 3) % 7]) + " MAE";
        l.cpf = kvbench::Cpf(i);
        l.endereco = "RUA DAS FLORES " + std::to_string(i % 500);
        l.bairro = "CENTRO";
        l.ano = 1950 + i % 60;
        l.mes = 1 + i % 12;
        // Stopping at 28 keeps the date valid in every month.
        l.dia = 1 + i % 28;
        l.sexo = i % 2 ? '1' : '3';
        // Ten characters of dd/mm/yyyy and the terminating zero.
        char data[11];
        std::snprintf(data, sizeof data, "%02d/%02d/%04d", l.dia, l.mes, l.ano);
        // Empty fields still need their semicolons, because the position tells the columns apart.
        // The municipality is written here as 3550308, while the raw loop stores 355030.
        const std::string linha = "1;" + l.codigo + ";" + l.nome + ";" + data + ";" + l.sexo + ";" + l.cpf + ";;" + l.mae
                                  + ";;;;1;" + l.endereco + ";10;;" + l.bairro + ";3550308;01001000;0;3550308;123456789;;;"
                                  + "05/01/2024;0;0;;;1;\r\n";
        csv.write(linha.data(), static_cast<qint64>(linha.size()));
    }
    // Closing flushes the buffered lines, so the import finds the whole file.
    csv.close();

    const TParTrabalho par{QStringLiteral("005711"), QStringLiteral("202401")};
    TGenericoValida::Registrar();

    // Baseline: the same rows, 23 columns each, through the raw loop.
    const char* sql =
        "insert into Movimento (MOVIMENTOID, ID_OPERADORA, ID_TRIMESTRE, ID_BENEFICIARIO, ID_TIPO_MOVIMENTO, NOME, "
        "NOME_MAE_BENEFICIARIO, DATA_NASCIMENTO, ID_SEXO, CPF, TIPO_ENDERECO, ENDERECO, NUMERO_ENDERECO, BAIRRO, CEP, "
        "ID_MUNICIPIO, ID_MUNICIPIO_RESIDENCIA, ID_RELACAO_DEPENDENCIA, RESIDE_EXTERIOR, DATA_ADESAO, "
        "COBERTURA_PARCIAL, ITENS_EXCLUIDO_COBERTURA, RPS) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
    // The RawInsert lives inside the timed block, so attaching, preparing, committing and
    // detaching all count.
    const double baseline = kvbench::timeIt([&] {
        kvbench::RawInsert w(raw);
        // The indexes are zero-based and follow the column list of the INSERT. All 23 are set for
        // each row, so no value carries over from the row before.
        const bool ok = w.run(sql, kLinhas, [&](kvbench::RawInsert& r, long i) {
            const TLinha& l = linhas[i];
            const auto t = [&](int c, const std::string& s) { r.setText(c, s.data(), static_cast<int>(s.size())); };
            // i starts at 0 and the identifiers at 1.
            r.setInt(0, i + 1);
            r.setText(1, "005711", 6);
            r.setText(2, "202401", 6);
            t(3, l.codigo);
            r.setText(4, "1", 1);
            t(5, l.nome);
            t(6, l.mae);
            r.setDate(7, l.ano, l.mes, l.dia);
            // The length is passed explicitly, so a single char without a terminating zero will
            // do.
            r.setText(8, &l.sexo, 1);
            t(9, l.cpf);
            r.setText(10, "1", 1);
            t(11, l.endereco);
            r.setText(12, "10", 2);
            t(13, l.bairro);
            r.setText(14, "01001000", 8);
            r.setInt(15, 355030);
            r.setInt(16, 355030);
            r.setInt(17, 1);
            r.setText(18, "0", 1);
            r.setDate(19, 2024, 1, 5);
            r.setText(20, "0", 1);
            r.setText(21, "0", 1);
            r.setText(22, "123456789", 9);
        });
        if (!ok) {
            std::fprintf(stderr, "raw: %s\n", qPrintable(w.error()));
            std::exit(1);
        }
    });

    // The default connection was closed for the copy and is opened again before the data module
    // takes its settings from it.
    kvbench::connectDefault(ours);
    auto dm = std::make_unique<Tdmdb>();
    dm->ConfigurarCopiaConexaoDBConnection();
    dmdb = dm.get();
    int importados = 0, rejeitados = 0;
    bool resultado = false;
    const double nosso = kvbench::timeIt([&] {
        // The importer is created inside the timing, and its counters are read before it is
        // destroyed at the end of the block.
        TImportaMovimentoCSV p(par);
        p.FDesconsiderarComErro = true;
        resultado = p.Executar(csv.fileName());
        importados = p.QtdImportados();
        rejeitados = p.QtdRejeitados();
    });
    std::printf("lines %d: imported %d, rejected %d, result %d\n", kLinhas, importados, rejeitados, resultado ? 1 : 0);
    {
        QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
        // Lists the five most frequent critiques with one sample value each, which shows why lines
        // were rejected. The inner scope ends the query before the connection closes.
        q.exec(QStringLiteral("select first 5 ERROID, count(*), max(CONTEUDOCAMPO) from ImportaCritica group by ERROID "
                              "order by 2 desc"));
        while (q.next())
            std::printf("  critique %s: %d (%s)\n", qPrintable(q.value(0).toString()), q.value(1).toInt(),
                        qPrintable(q.value(2).toString()));
    }
    // The global pointer is cleared before dm destroys the object, and the connection closes
    // before the files are deleted.
    dmdb = nullptr;
    dm.reset();
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
    QFile::remove(ours);
    QFile::remove(raw);
    QFile::remove(csv.fileName());
    kvbench::report(QStringLiteral("csvimport"), nosso, baseline);
    return 0;
}
