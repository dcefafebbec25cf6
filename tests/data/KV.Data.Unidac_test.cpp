#include <gtest/gtest.h>

#include "KV.Data.Batch.h"
#include "KV.Data.Paralela.h"
#include "KV.Data.Unidac.h"
#include "KV.Data.h"
#include "KV.Structs.h"
#include "KV.Tarefa.h"
#include "KVTestDatabase.h"
#include "KVWorkingDatabaseTest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

TKVDatabaseServerStruct Profile(const QString& file)
{
    TKVDatabaseServerStruct s;
    s.DatabaseProvider = TKVDataDriver::ddFirebird;
    s.DatabaseName = file;
    s.Username = QStringLiteral("SYSDBA");
    s.Param.insert(QStringLiteral("SQLDialect"), QStringLiteral("3"));
    return s;
}

} // namespace

TEST(TKVDBConnection, DefaultExistsUnderAnyCase)
{
    TKVDBConnection registry;
    EXPECT_EQ(registry.ConnectionCount(), 1);
    ASSERT_NE(registry.GetConnection(), nullptr);
    EXPECT_EQ(registry.GetConnection(QStringLiteral("DEFAULT")), registry.GetConnection());
    EXPECT_EQ(registry.GetConnection(QStringLiteral("Default")), registry.GetConnection());
    EXPECT_FALSE(registry.GetConnection()->Connected());
}

TEST(TKVDBConnection, NamesAreLowerCased)
{
    TKVDBConnection registry;
    registry.AddConnection(QStringLiteral("Scripts"), Profile(QStringLiteral("/x/a.dovd")));
    EXPECT_EQ(registry.ConnectionCount(), 2);
    TKVConnection* conn = registry.GetConnection(QStringLiteral("scripts"));
    ASSERT_NE(conn, nullptr);
    EXPECT_EQ(conn->ProviderName, QStringLiteral("InterBase"));
    EXPECT_EQ(conn->DatabaseName, QStringLiteral("/x/a.dovd"));
    EXPECT_EQ(conn->Username, QStringLiteral("SYSDBA"));
    EXPECT_TRUE(registry.DeleteConnection(QStringLiteral("SCRIPTS")));
    EXPECT_EQ(registry.ConnectionCount(), 1);
    EXPECT_FALSE(registry.DeleteConnection(QStringLiteral("SCRIPTS")));
    EXPECT_EQ(registry.GetConnection(QStringLiteral("scripts")), nullptr);
}

TEST(TKVDBConnection, OptionLinesAreAppendedAndTheFirstHolds)
{
    TKVDBConnection registry;
    TKVDatabaseServerStruct s = Profile(QStringLiteral("/x/a.dovd"));
    registry.AddConnection(s);
    s.Param.insert(QStringLiteral("SQLDialect"), QStringLiteral("1"));
    s.DatabaseName = QStringLiteral("/x/b.dovd");
    registry.AddConnection(s);
    TKVConnection* conn = registry.GetConnection();
    EXPECT_EQ(conn->SpecificOptions,
              QStringList({QStringLiteral("SQLDialect=3"), QStringLiteral("SQLDialect=1")}));
    EXPECT_EQ(conn->SpecificOption(QStringLiteral("sqldialect")), QStringLiteral("3"));
    EXPECT_EQ(conn->DatabaseName, QStringLiteral("/x/b.dovd"));
    EXPECT_EQ(registry.ConnectionCount(), 1);
}

TEST(TKVDBConnection, ConnectsToAnEmbeddedFile)
{
    KVTestDatabase file;
    ASSERT_TRUE(file.IsValid()) << file.ErrorText().toStdString();
    TKVDBConnection registry;
    registry.AddConnection(Profile(file.Path()));
    TKVConnection* conn = registry.GetConnection();
    conn->Connect();
    EXPECT_TRUE(conn->Connected());
    EXPECT_TRUE(conn->GetTableNames().isEmpty());
    conn->Disconnect();
    EXPECT_FALSE(conn->Connected());
}

TEST(TKVDBConnection, AMissingFileGivesTheEngineMessage)
{
    TKVDBConnection registry;
    registry.AddConnection(Profile(QStringLiteral("/nonexistent/folder/x.dovd")));
    try {
        registry.GetConnection()->Connect();
        FAIL() << "no exception";
    } catch (const EKVDatabaseError& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
}

namespace {

// A file that starts like a database's header page of that page size and is that long (sparse:
// nothing but the header is written).
QString ArquivoComCabecalho(const QTemporaryDir& dir, quint16 tamanhoPagina, qint64 tamanho)
{
    const QString path = dir.filePath(QStringLiteral("cabecalho-%1-%2.dovd").arg(tamanhoPagina).arg(tamanho));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QByteArray cabecalho(20, '\0');
    cabecalho[0] = 1;   // the header page's type
    std::memcpy(cabecalho.data() + 16, &tamanhoPagina, sizeof tamanhoPagina);
    f.write(cabecalho);
    f.resize(tamanho);
    return path;
}

} // namespace

TEST(TKVEmbeddedEngine, TheCacheHoldsTheDatabaseWithinTheEnginesBounds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr qint64 MB = 1024 * 1024;
    const struct
    {
        quint16 TamanhoPagina;
        qint64 Tamanho;
        qint64 AGravar;
        int Paginas;
    } casos[] = {
        {4096, 2 * MB, 0, 2048},          // a new database keeps the engine's default
        {4096, 40 * MB, 0, 10240},        // the whole database
        {4096, 1024 * MB, 0, 12288},      // the bound: 48 MB of pages
        {16384, 32 * MB, 0, 2048},        // counted in its own pages
        {16384, 160 * MB, 0, 3072},       // the bound in pages of 16 KB
        {1024, 40 * MB, 0, 40960},        // and of 1 KB
        {3000, 40 * MB, 0, 10240},        // no page size a database has: the template's is assumed
        {4096, 2 * MB, 4 * MB, 6656},     // a file of text to store: six times its bytes more
        {4096, 2 * MB, 300 * MB, 12288},
    };
    for (const auto& c : casos) {
        const QString path = ArquivoComCabecalho(dir, c.TamanhoPagina, c.Tamanho);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(TKVEmbeddedEngine::Configuracao(path, c.AGravar).toStdString(),
                  "DefaultDbCachePages = " + std::to_string(c.Paginas))
            << c.TamanhoPagina << " " << c.Tamanho << " " << c.AGravar;
    }
    EXPECT_EQ(TKVEmbeddedEngine::Configuracao(dir.filePath(QStringLiteral("nenhum.dovd"))).toStdString(),
              "DefaultDbCachePages = 2048");
}

TEST(TKVDBConnection, TheConnectionOpensTheDatabaseWithTheProgramsCache)
{
    KVTestDatabase file;
    ASSERT_TRUE(file.IsValid()) << file.ErrorText().toStdString();
    // About 12 MB of rows that do not compress: more pages than the engine's default cache.
    ASSERT_TRUE(file.Execute({QStringLiteral("CREATE TABLE T (S VARCHAR(8000))"),
                              QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < 1500) DO BEGIN "
                                             "INSERT INTO T VALUES (LPAD('', 8000, UUID_TO_CHAR(GEN_UUID()))); i = i + 1; "
                                             "END END")}))
        << file.ErrorText().toStdString();
    const QByteArray esperado = TKVEmbeddedEngine::Configuracao(file.Path());
    ASSERT_GT(esperado.mid(esperado.indexOf('=') + 1).trimmed().toInt(), 2048) << esperado.constData();
    TKVDBConnection registry;
    registry.AddConnection(Profile(file.Path()));
    TKVConnection* conn = registry.GetConnection();
    conn->Connect();
    QSqlQuery q(conn->Database());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT MON$PAGE_BUFFERS FROM MON$DATABASE")) && q.next());
    EXPECT_EQ("DefaultDbCachePages = " + std::to_string(q.value(0).toInt()), esperado.toStdString());
    q.finish();
    conn->Disconnect();
}

namespace {

using PrepararGravacaoTest = KVUpgradedDatabaseTest;

} // namespace

TEST_F(PrepararGravacaoTest, ALargeWriteOpensTheDatabaseAgainWithALargerCacheAndKeepsEveryConnection)
{
    TKVConnection* conn = KVData::DefaultConnection();
    TKVConnection* script = dm->ConnScript();
    ASSERT_TRUE(conn->Connected());
    ASSERT_TRUE(script->Connected());
    ASSERT_EQ(conn->PaginasEmCache(), 2048) << "a new database opens with the engine's default";
    Exec(QStringLiteral("insert into Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME) values ('005711', '202401', 'X')"));
    // A read prepared before, and an attachment kept by a job that ended.
    auto antes = KVData::CreateQuery(QStringLiteral("select count(*) as qtd from Operadora"), true, conn);
    ASSERT_EQ(antes->FieldAsInteger(QStringLiteral("qtd")), 1);
    TKVTarefa tarefa(KVTarefaBanco::NoAnexo([](TKVConnection& c, TKVTarefa::TExecucao&) {
        KVData::CreateQuery(QStringLiteral("select count(*) as qtd from Operadora"), true, &c);
    }));
    tarefa.Iniciar();
    tarefa.Esperar();
    ASSERT_TRUE(tarefa.Fim().Ok());

    constexpr qint64 MB = 1024 * 1024;
    // A small file is not worth a reopening.
    EXPECT_FALSE(conn->PrepararGravacao(MB / 4));
    // Nor is a transaction ever cut short: its row stays to be committed.
    {
        TKVTransaction aberta(script);
        KVData::CreateQuery(QStringLiteral("insert into Opcao (ID_OPERADORA, ID_TRIMESTRE) values ('005711', '202401')"),
                            false, script)
            ->ExecSQL();
        EXPECT_FALSE(conn->PrepararGravacao(300 * MB));
        EXPECT_TRUE(aberta.Active());
        EXPECT_EQ(conn->PaginasEmCache(), 2048);
        aberta.Commit();
    }
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Opcao")).toInt(), 1);

    // A job on no attachment (a download, a mail) does not hold the file: it is neither waited
    // for nor cancelled.
    std::atomic_bool soltar{false};
    TKVTarefa semAnexo([&soltar](TKVTarefa::TExecucao&) {
        while (!soltar)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    semAnexo.Iniciar();
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_TRUE(conn->PrepararGravacao(300 * MB));
    EXPECT_LT(relogio.elapsed(), 8000);
    EXPECT_FALSE(semAnexo.Cancelada());
    soltar = true;
    semAnexo.Esperar();
    EXPECT_TRUE(semAnexo.Fim().Ok());
    EXPECT_TRUE(conn->Connected());
    EXPECT_TRUE(script->Connected());
    EXPECT_EQ(conn->PaginasEmCache(), 12288);
    EXPECT_EQ(script->PaginasEmCache(), 12288);
    antes->Close();
    antes->Open();
    EXPECT_EQ(antes->FieldAsInteger(QStringLiteral("qtd")), 1) << "the read is prepared again";
    // No attachment of the old cache was left: the process has these two.
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from mon$attachments where mon$attachment_id <> current_connection "
                                    "and mon$system_flag = 0"))
                  .toInt(),
              1);
    // The larger cache stays for the file while the program runs.
    EXPECT_FALSE(conn->PrepararGravacao(300 * MB));
    script->Disconnect();
    conn->Disconnect();
    conn->Connect();
    script->Connect();
    EXPECT_EQ(conn->PaginasEmCache(), 12288);
}

// A job about to write much has the cache made for it while the window's thread goes on with its
// events: the job finds the larger cache on its attachment, and the window's connections and
// their reads are there again once it ends.
TEST_F(PrepararGravacaoTest, AJobAboutToWriteGetsTheLargerCacheAndTheWindowKeepsItsConnections)
{
    TKVConnection* conn = KVData::DefaultConnection();
    TKVConnection* script = dm->ConnScript();
    ASSERT_EQ(conn->PaginasEmCache(), 2048);
    Exec(QStringLiteral("insert into Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME) values ('005711', '202401', 'X')"));
    auto antes = KVData::CreateQuery(QStringLiteral("select count(*) as qtd from Operadora"), true, conn);
    ASSERT_EQ(antes->FieldAsInteger(QStringLiteral("qtd")), 1);
    constexpr qint64 MB = 1024 * 1024;
    std::atomic<qint64> naTarefa{0};
    TKVTarefa tarefa(TKVTarefa::NoAnexo(
        [&naTarefa](TKVTarefa::TExecucao&) { naTarefa = KVData::DefaultConnection()->PaginasEmCache(); }, 300 * MB));
    QSignalSpy terminou(&tarefa, &TKVTarefa::Terminou);
    tarefa.Iniciar(qApp);
    ASSERT_TRUE(terminou.wait(60000));
    ASSERT_TRUE(tarefa.Fim().Ok()) << tarefa.Fim().Erro.toStdString();
    EXPECT_EQ(naTarefa, 12288);
    EXPECT_TRUE(conn->Connected());
    EXPECT_TRUE(script->Connected());
    EXPECT_EQ(conn->PaginasEmCache(), 12288);
    antes->Close();
    antes->Open();
    EXPECT_EQ(antes->FieldAsInteger(QStringLiteral("qtd")), 1) << "the read is prepared again";
    // Nothing holds the file but the window's two once the job's attachment kept for the next is let go.
    KVTarefaBanco::FecharReservas();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from mon$attachments where mon$attachment_id <> current_connection "
                                    "and mon$system_flag = 0"))
                  .toInt(),
              1);
}
