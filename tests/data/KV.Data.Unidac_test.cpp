#include <gtest/gtest.h>

#include "KV.Data.Unidac.h"
#include "KV.Structs.h"
#include "KVTestDatabase.h"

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
