/*
 * Runs the schema updater against a test database set as the default connection: the DBINFO
 * version row, scripts, single commands and the splitting of SQL text. Scripts and commands fail
 * differently: a failed script statement goes to the error handler and a counter, while a failed
 * command raises an exception unless errors are ignored. The fixture collects the handler's
 * messages in a list that the tests read.
 */
#include <gtest/gtest.h>

#include "KV.DBUpdate.h"
#include "KV.Data.Unidac.h"
#include "KVTestDatabase.h"

#include <QSqlQuery>

namespace {

class DBUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.IsValid()) << db.ErrorText().toStdString();
        db.ConnectAsDefault();
        // The handler is shared by the whole class and captures this fixture, so TearDown has to
        // clear it; a later report would otherwise write to a destroyed list.
        TKVDBUpdate::SetScriptErrorHandler([this](const QString& m) { reports << m; });
    }
    void TearDown() override
    {
        TKVDBUpdate::SetScriptErrorHandler({});
        KVTestDatabase::DisconnectDefault();
    }
    // Reads through the default connection, the same one the updater uses. A failing query fails
    // the test and gives an empty list.
    QStringList Column(const QString& sql)
    {
        QStringList values;
        QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next())
            values << q.value(0).toString();
        return values;
    }

    KVTestDatabase db;
    QStringList reports;
};

TEST_F(DBUpdateTest, MissingDBInfoIsCreatedAndFirstStampInsertsRowOne)
{
    TKVDBUpdate update;
    EXPECT_FALSE(update.ExistTableDBInfo());
    // Asking for the version creates the missing table, which is why the same existence check
    // gives false before this call and true after it.
    EXPECT_EQ(update.GetDBVersion(), QString());
    EXPECT_TRUE(update.ExistTableDBInfo());
    EXPECT_EQ(update.GetAppKey(), QString());
    // With no row yet, the stamp inserts row 1; the next stamp finds a row, and the version read
    // back is the new one.
    EXPECT_TRUE(update.UpdateDBVersion(QStringLiteral("1.0.6.0")));
    EXPECT_EQ(Column(QStringLiteral("SELECT DBINFOID || '/' || VERSION FROM DBINFO")), QStringList{"1/1.0.6.0"});
    EXPECT_TRUE(update.UpdateDBVersion(QStringLiteral("1.0.8.0")));
    EXPECT_EQ(update.GetDBVersion(), QStringLiteral("1.0.8.0"));
    EXPECT_TRUE(reports.isEmpty());
}

TEST_F(DBUpdateTest, VersionIsTrimmedAndKeyIsNot)
{
    ASSERT_TRUE(db.Execute({"CREATE TABLE DBINFO (DBINFOID INTEGER NOT NULL, APPKEY VARCHAR(10), VERSION VARCHAR(10), "
                            "DTLASTBACKUP DATE)",
                            "INSERT INTO DBINFO VALUES (1, ' dovrin ', ' 1.7.0.1 ', NULL)"}));
    TKVDBUpdate update;
    EXPECT_EQ(update.GetDBVersion(), QStringLiteral("1.7.0.1"));
    EXPECT_EQ(update.GetAppKey(), QStringLiteral(" dovrin "));
}

TEST_F(DBUpdateTest, AppKeyOnEmptyTableChangesNothing)
{
    TKVDBUpdate update;
    ASSERT_TRUE(update.CreateTableDBInfo());
    // The call succeeds although there is no row to update: unlike the version stamp, it does not
    // insert one.
    EXPECT_TRUE(update.UpdateAPPKey(QStringLiteral("dovrin")));
    EXPECT_TRUE(Column(QStringLiteral("SELECT APPKEY FROM DBINFO")).isEmpty());
}

TEST_F(DBUpdateTest, FailingScriptStatementIsReportedAndEndsTheScript)
{
    ASSERT_TRUE(db.Execute("CREATE TABLE T (A INTEGER)"));
    TKVDBUpdate update;
    // The result is true even though the second statement fails, so a caller learns of the failure
    // from the handler or from ScriptFailures.
    EXPECT_TRUE(update.ExecuteScript(QStringList{"INSERT INTO T VALUES (1);", "INSERT INTO NOPE VALUES (2);",
                                                 "INSERT INTO T VALUES (3);"}));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("Erro ao tentar executar o script.\r\n\r\nEKVDatabaseError\r\n")));
    // The report ends with the failed statement, without the semicolon it had in the script.
    EXPECT_TRUE(reports[0].endsWith(QStringLiteral("\r\n\r\nINSERT INTO NOPE VALUES (2)")));
    EXPECT_EQ(update.ScriptFailures(), 1);
    // what ran before the failure is committed; the rest is skipped
    EXPECT_EQ(Column(QStringLiteral("SELECT A FROM T")), QStringList{"1"});
}

TEST_F(DBUpdateTest, ErrorIgnoreStaysSetForLaterCommands)
{
    TKVDBUpdate update;
    EXPECT_FALSE(update.ErrorIGnore());
    EXPECT_TRUE(update.ExecuteCommand(QStringLiteral("DROP TABLE NOPE"), true));
    EXPECT_TRUE(update.ErrorIGnore());
    // No flag is passed here; the true given to the earlier call is still in force, so this
    // missing table raises nothing either.
    EXPECT_TRUE(update.ExecuteCommand(QStringList{"DROP TABLE NOPE2"}));
}

TEST_F(DBUpdateTest, FailingCommandWithoutIgnoreRaisesTheDocumentedText)
{
    TKVDBUpdate update;
    try {
        update.ExecuteCommand(QStringLiteral("DROP TABLE NOPE"), false);
        FAIL() << "no exception";
    } catch (const EKVException& e) {
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("Erro ao tentar executar o Comando SQL \r\n\r\nEKVDatabaseError\r\n")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("NOPE")));
    }
}

TEST(DBUpdateStatic, SplitsStatementsOutsideLiteralsAndComments)
{
    // The semicolons in 'a;b', in the comment and after the doubled quote in 'it''s; x' do not
    // split. The comment is dropped, and so are the blank pieces at the end, leaving two
    // statements.
    const QStringList parts = TKVDBUpdate::SplitStatements(
        QStringLiteral("INSERT INTO T VALUES ('a;b');\n-- note; here\nUPDATE T SET A = 'it''s; x' ;  ;"));
    EXPECT_EQ(parts, (QStringList{"INSERT INTO T VALUES ('a;b')", "UPDATE T SET A = 'it''s; x'"}));
    EXPECT_EQ(TKVDBUpdate::Quoted(QStringLiteral("D'Oeste")), QStringLiteral("'D''Oeste'"));
}

} // namespace
