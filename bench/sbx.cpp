// Generating the SIB files of a competence of 500,000 movements from the database, against
// reading the same rows with a plain forward-only SELECT and writing their values to a text file
// without XML, in the same run on the same database.
#include "BenchSupport.h"
#include "RawInsert.h"

#include "GerarXML.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Data.Unidac.h"
#include "KV.Structs.h"
#include "KV.Windows.Application.h"
#include "kv_resources.h"
#include "uDmDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>
#include <cstring>

namespace {

// Not const, because main may replace it with a count from the command line before any row is
// written.
long kMovimentos = kvbench::sized(500000, 2000);
// The setup statements in main repeat this operator and the quarter below as literals, so a change
// here has to be made there too.
const char* const kOperadora = "005711";
const char* const kTrimestre = "202401";

// Passes the length in bytes, not characters: an accented letter held as UTF-8 counts as two.
void texto(kvbench::RawInsert& r, int i, const QByteArray& v)
{
    r.setText(i, v.constData(), int(v.size()));
}

// A mix of the five kinds, filled as an import leaves them.
bool inserir(const QString& path)
{
    // Opens the file by its path, apart from the shared connection, which main closes beforehand
    // and opens again afterwards.
    kvbench::RawInsert raw(path);
    const char* sql =
        "insert into Movimento (MOVIMENTOID, ID_OPERADORA, ID_TRIMESTRE, ID_TIPO_MOVIMENTO, CCO, CPF, CNS, NOME, "
        "ID_SEXO, DATA_NASCIMENTO, NOME_MAE_BENEFICIARIO, ENDERECO, NUMERO_ENDERECO, BAIRRO, ID_MUNICIPIO, CEP, "
        "TIPO_ENDERECO, RESIDE_EXTERIOR, ID_BENEFICIARIO, ID_RELACAO_DEPENDENCIA, DATA_ADESAO, RPS, COBERTURA_PARCIAL, "
        "ITENS_EXCLUIDO_COBERTURA, DATA_CANCELAMENTO, ID_MOTIVO_CANCELAMENTO, DATA_REATIVACAO) values "
        "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const bool ok = raw.run(sql, kMovimentos, [](kvbench::RawInsert& r, long n) {
        // Every row starts with its 27 parameters null, because each kind below fills only its own
        // columns. Positions are zero-based and follow the column list above, so inserting a
        // column shifts the numbers after it.
        for (int i = 0; i < r.paramCount(); ++i)
            r.setNull(i);
        // Kinds rotate from 1 to 5: row 0 is kind 1, row 4 is kind 5, row 5 is kind 1 again. At
        // 500,000 rows there are 100,000 of each.
        const int tipo = int(n % 5) + 1;
        // Twelve digits padded with zeros, so row 0 gives 000000000001. The same text serves as
        // beneficiary code and, except for kind 1, as CCO.
        const QByteArray seq = QByteArray::number(qlonglong(n + 1)).rightJustified(12, '0');
        r.setInt(0, n + 1);
        texto(r, 1, kOperadora);
        texto(r, 2, kTrimestre);
        texto(r, 3, QByteArray::number(tipo));
        if (tipo != 1)
            texto(r, 4, seq);
        texto(r, 18, seq);
        r.setInt(19, 1);
        // Kinds 1 and 2 carry the whole registration. The others bring just a few columns: kind 3
        // a joining date and plan, kind 4 a cancellation date and reason, kind 5 a reactivation
        // date.
        if (tipo <= 2) {
            texto(r, 5, "52998224725");
            texto(r, 6, "898001160680017");
            texto(r, 7, "BENEFICIÁRIO NÚMERO " + seq);
            texto(r, 8, "1");
            r.setDate(9, 1980, 7, 21);
            // The stored text holds the entity itself, not a bare ampersand, so the generator
            // meets a value that already contains markup.
            texto(r, 10, "MÃE DO BENEFICIÁRIO &amp; CIA");
            texto(r, 11, "AVENIDA PAULISTA");
            texto(r, 12, "1000");
            texto(r, 13, "BELA VISTA");
            r.setInt(14, 3550308);
            texto(r, 15, "01310100");
            texto(r, 16, "1");
            texto(r, 17, "0");
            r.setDate(20, 2024, 1, 1);
            texto(r, 21, "123456789");
            texto(r, 22, "0");
            texto(r, 23, "0");
        } else if (tipo == 3) {
            r.setDate(20, 2026, 3, 1);
            texto(r, 21, "987654321");
        } else if (tipo == 4) {
            r.setDate(24, 2026, 3, 10);
            r.setInt(25, 41);
        } else {
            r.setDate(26, 2026, 3, 11);
        }
    });
    if (!ok)
        std::fprintf(stderr, "insert: %s\n", qPrintable(raw.error()));
    return ok;
}

// The baseline: the same rows, same filter and order, every value written as text.
qint64 lerSemXml(const QString& arquivo)
{
    QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
    q.setForwardOnly(true);
    // The statement comes from the class that feeds the generator, so filter and order follow any
    // change made there. Its named parameters become question marks because the values are bound
    // by position, operator first and quarter second.
    const QString sql = TSIBMovimentoFonteQuery::SQL({tmgInclusao, tmgRetificacao, tmgMudancaContratual,
                                                      tmgCancelamento, tmgReativacao},
                                                     false)
                            .join(QLatin1Char('\n'))
                            .replace(QStringLiteral(":pid_operadora"), QStringLiteral("?"))
                            .replace(QStringLiteral(":pid_trimestre"), QStringLiteral("?"));
    if (!q.prepare(sql))
        std::abort();
    q.addBindValue(QString::fromLatin1(kOperadora));
    q.addBindValue(QString::fromLatin1(kTrimestre));
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::abort();
    }
    QFile out(arquivo);
    if (!out.open(QIODevice::WriteOnly))
        std::abort();
    const int colunas = q.record().count();
    qint64 linhas = 0;
    QByteArray linha;
    while (q.next()) {
        linha.clear();
        for (int i = 0; i < colunas; ++i) {
            // The separator goes before each value but the first, so a line reads a;b;c with
            // nothing trailing.
            if (i)
                linha += ';';
            // A null column turns into empty text, which shows as two separators side by side.
            linha += q.value(i).toString().toLatin1();
        }
        linha += '\n';
        out.write(linha);
        ++linhas;
    }
    return linhas;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kvInitResources();
    // Text that is not a number gives 0 from atol, so it leaves the default count, as do zero and
    // negative values.
    if (argc > 1 && std::atol(argv[1]) > 0)
        kMovimentos = std::atol(argv[1]);
    const QDir dir(kvbench::scratchDir(QStringLiteral("sbx")));
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.sbx"), QStringLiteral("*.txt")}, QDir::Files))
        QFile::remove(f.filePath());
    const QString path = dir.filePath(QStringLiteral("sbx.fdb"));
    QFile::remove(path);

    if (!KVDBTemplate::CreateDatabaseFile(path))
        std::abort();
    kvbench::connectDefault(path);
    {
        Tdmdb upgrade;
        upgrade.DatabaseUpdate();
    }
    QSqlQuery setup(TKVDBConnection::GetInstance()->GetConnection()->Database());
    setup.exec(QStringLiteral("insert into Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME) values ('005711', '202401', 'B')"));
    setup.exec(QStringLiteral("insert into Opcao (ID_OPERADORA, ID_TRIMESTRE, SEQUENCIAL) values ('005711', '202401', 0)"));
    // Closed while inserir writes through its own attachment; connectDefault opens it again before
    // the first read.
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
    const double insercao = kvbench::timeIt([&] {
        if (!inserir(path))
            std::abort();
    });
    std::printf("inserted %ld movements in %.2fs\n", kMovimentos, insercao);
    kvbench::connectDefault(path);

    // Warm the engine's page cache for both sides alike.
    const qint64 linhas = lerSemXml(dir.filePath(QStringLiteral("aquecimento.txt")));
    // Read after the warm-up, so memory taken by that pass is already included. A peak never
    // falls, hence the growth between this and the later reading came from the steps in between.
    const double rssAntes = kvbench::peakRssMb();

    // Diagnostics: the rows turned into records alone.
    const double soFonte = kvbench::timeIt([&] {
        TSIBMovimentoFonteQuery fonte(nullptr, QString::fromLatin1(kOperadora), QString::fromLatin1(kTrimestre),
                                      {tmgInclusao, tmgRetificacao, tmgMudancaContratual, tmgCancelamento, tmgReativacao},
                                      false, 46000);
        // The body is empty because fetching and building each record is the work being timed.
        while (fonte.Proximo()) {
        }
    });
    std::printf("records alone: %.3fs\n", soFonte);

    // Declared outside the lambda because the generator is destroyed at its end; the list of files
    // is needed later for sizes and the final check.
    QStringList arquivos;
    const double ours = kvbench::timeIt([&] {
        TGerarXML g;
        // The same five kinds as in the baseline's statement, so both sides cover the same rows.
        g.MovimentoGerar = {tmgInclusao, tmgRetificacao, tmgMudancaContratual, tmgCancelamento, tmgReativacao};
        g.SetVersaoAplicativo(QStringLiteral("1.7.0.1"));
        g.Executar(dir.path(), TParTrabalho{QString::fromLatin1(kOperadora), QString::fromLatin1(kTrimestre)});
        arquivos = g.ListaArquivoGerado;
    });
    const double rssGerar = kvbench::peakRssMb();
    qint64 tamanho = 0;
    for (const QString& f : arquivos)
        tamanho += QFileInfo(f).size();
    std::printf("ours: %lld files, %.1f MB; peak_rss before %.0fMB, after %.0fMB\n", qlonglong(arquivos.size()),
                tamanho / 1048576.0, rssAntes, rssGerar);

    qint64 lidas = 0;
    const double baseline = kvbench::timeIt([&] { lidas = lerSemXml(dir.filePath(QStringLiteral("linhas.txt"))); });
    std::printf("baseline: %lld rows (warm-up %lld)\n", lidas, linhas);

    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.sbx"), QStringLiteral("*.txt")}, QDir::Files))
        QFile::remove(f.filePath());
    QFile::remove(path);
    TKVDBConnection::ReleaseInstance();
    kvbench::report(QStringLiteral("sbx"), ours, baseline);
    // The rounded-up division expects one file for each 100,000 movements begun: 500,000 give
    // 599,999 / 100,000 = 5 files, and 2,000 give 1. A wrong file count or row count makes the
    // exit status 1.
    return lidas == kMovimentos && arquivos.size() == (kMovimentos + 99999) / 100000 ? 0 : 1;
}
