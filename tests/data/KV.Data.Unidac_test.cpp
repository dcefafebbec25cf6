#include <gtest/gtest.h>

#include "KV.Data.Unidac.h"
#include "KV.Structs.h"
#include "KVTestDatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstring>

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
        int Paginas;
    } casos[] = {
        {4096, 2 * MB, 2048},        // a new database keeps the engine's default
        {4096, 40 * MB, 10240},      // the whole database
        {4096, 1024 * MB, 65535},    // the bound below the engine's file-cache threshold
        {16384, 160 * MB, 10240},    // counted in its own pages
        {3000, 40 * MB, 10240},      // no page size a database has: the template's is assumed
    };
    for (const auto& c : casos) {
        const QString path = ArquivoComCabecalho(dir, c.TamanhoPagina, c.Tamanho);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(TKVEmbeddedEngine::Configuracao(path).toStdString(),
                  "DefaultDbCachePages = " + std::to_string(c.Paginas))
            << c.TamanhoPagina << " " << c.Tamanho;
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
