/*
 * Checks how TLWAppDBInfo turns an application key into file extensions and a ready connection
 * profile. AddConnection fills an entry of a TKVDBConnection registry, under the default name or a
 * given one, without opening it. The engine folder is examined first, so a failure leaves the
 * registry's default entry blank.
 */
#include <gtest/gtest.h>

#include "KV.Data.Unidac.h"
#include "KV.System.Exceptions.h"
#include "LW.AppDBInfo.h"

#include <QTemporaryDir>

TEST(TLWAppDBInfo, Extensions)
{
    TLWAppDBInfo info(TLWAppKey::lwkSIB);
    info.LoadExtension();
    EXPECT_EQ(info.DBDefaultExtension(), QStringLiteral("dovd"));
    EXPECT_EQ(info.BKDefaultExtension(), QStringLiteral("dovk"));
    EXPECT_EQ(info.DBExtensionList(), QStringList({QStringLiteral("dovd")}));
    EXPECT_EQ(info.BKExtensionList(), QStringList({QStringLiteral("dovk")}));
}

TEST(TLWAppDBInfo, ProfileOfTheDefaultConnection)
{
    TKVDBConnection registry;
    TLWAppDBInfo info(TLWAppKey::lwkSIB);
    info.AddConnection(registry, QStringLiteral("/Pasta Qualquer/Dados.DOVD"));
    // Adding again under the default name overwrites the same entry: the count stays 1 and the
    // second path wins.
    info.AddConnection(registry, QStringLiteral("/outra/b.dovd"));
    EXPECT_EQ(registry.ConnectionCount(), 1);
    const TKVConnection* conn = registry.GetConnection();
    EXPECT_EQ(conn->DatabaseName, QStringLiteral("/outra/b.dovd"));
    EXPECT_EQ(conn->ProviderName, QStringLiteral("InterBase"));
    EXPECT_EQ(conn->Username, QStringLiteral("SYSDBA"));
    EXPECT_TRUE(conn->Password.isEmpty());
    EXPECT_TRUE(conn->Server.isEmpty());
    EXPECT_EQ(conn->SpecificOption(QStringLiteral("SQLDialect")), QStringLiteral("3"));
    EXPECT_EQ(conn->SpecificOption(QStringLiteral("USEUnicode")), QStringLiteral("True"));
    EXPECT_FALSE(conn->SpecificOption(QStringLiteral("InterBase.ClientLibrary")).isEmpty());
    EXPECT_FALSE(conn->Connected());

    info.AddConnection(registry, QStringLiteral("/x/c.dovd"), QStringLiteral("Scripts"));
    // Stored as "Scripts" and found as "scripts", so the lookup ignores case.
    ASSERT_NE(registry.GetConnection(QStringLiteral("scripts")), nullptr);
    EXPECT_EQ(registry.GetConnection(QStringLiteral("scripts"))->DatabaseName, QStringLiteral("/x/c.dovd"));
}

TEST(TLWAppDBInfo, AMissingEngineRegistersNothing)
{
    QTemporaryDir empty;
    TKVDBConnection registry;
    TLWAppDBInfo info(TLWAppKey::lwkSIB);
    // An existing but empty folder stands for a missing engine. It must be set before
    // AddConnection, which looks there.
    info.SetEngineFolder(empty.path());
    try {
        info.AddConnection(registry, QStringLiteral("/x/a.dovd"));
        FAIL() << "no exception";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não foi possível localizar a pasta de configuração do banco de dados.\n\nPasta: ")
                                   + empty.path());
    }
    // GetConnection still hands out a default entry here, so the proof is its empty DatabaseName.
    EXPECT_TRUE(registry.GetConnection()->DatabaseName.isEmpty());
}
