/*
 * Checks how record numbers are derived from the highest key of a table, and the text form of
 * generated GUIDs. The fixture opens two database files with the same Movimento table, one as the
 * default connection and one registered as "other". Only the second starts with a row, key 500, so
 * the number a generator returns tells which file it read.
 */
#include <gtest/gtest.h>

#include "KV.Data.Sequence.h"
#include "KV.Data.h"
#include "KV.Structs.h"
#include "KVTestDatabase.h"

#include <QRegularExpression>

namespace {

class GeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (KVTestDatabase* d : {&main, &other}) {
            ASSERT_TRUE(d->IsValid()) << d->ErrorText().toStdString();
            ASSERT_TRUE(d->Execute(QStringLiteral("CREATE TABLE Movimento (MovimentoID INTEGER NOT NULL PRIMARY KEY)")));
        }
        ASSERT_TRUE(other.Execute(QStringLiteral("INSERT INTO Movimento VALUES (500)")));
        main.ConnectAsDefault();
        TKVDatabaseServerStruct profile;
        profile.DatabaseName = other.Path();
        profile.Username = QStringLiteral("SYSDBA");
        TKVDBConnection::GetInstance()->AddConnection(QStringLiteral("other"), profile);
        TKVDBConnection::GetInstance()->GetConnection(QStringLiteral("other"))->Connect();
    }
    void TearDown() override
    {
        // The registered connection is removed and the default one closed here, before the two
        // file members are destroyed after TearDown.
        TKVDBConnection::GetInstance()->DeleteConnection(QStringLiteral("other"));
        KVTestDatabase::DisconnectDefault();
    }

    KVTestDatabase main;
    KVTestDatabase other{QStringLiteral("other.fdb")};
};

} // namespace

TEST_F(GeneratorTest, SequenceFromTheTable)
{
    const TKVGenerator generator;
    EXPECT_EQ(generator.SYSSequence(QStringLiteral("Movimento")), 1);
    KVData::CreateQuery(QStringLiteral("insert into Movimento values (99)"), false)->ExecSQL();
    // Highest key plus one, 99 + 1. The calls below give 100 again because nothing is inserted in
    // between: asking for a number does not reserve it.
    EXPECT_EQ(generator.SYSSequence(QStringLiteral("Movimento")), 100);
    EXPECT_EQ(generator.SYSSequence(QStringLiteral("Movimento"), QStringLiteral("MovimentoID")), 100);
    EXPECT_EQ(generator.Increment(QStringLiteral("movimento"), QStringLiteral("movimentoid")), 100);
}

TEST_F(GeneratorTest, ASecondConnectionDrawsSequencesFromTheDefault)
{
    const TKVGenerator generator(TKVDBConnection::GetInstance()->GetConnection(QStringLiteral("other")));
    // SYSSequence reads the default file, whose table is empty, hence 1. Increment reads the
    // generator's own connection, hence 500 + 1.
    EXPECT_EQ(generator.SYSSequence(QStringLiteral("Movimento")), 1);
    EXPECT_EQ(generator.Increment(QStringLiteral("Movimento"), QStringLiteral("MovimentoID")), 501);
}

TEST(TKVGenerator, GuidText)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"))
                    .match(TKVGenerator::Guid())
                    .hasMatch());
    EXPECT_NE(TKVGenerator::Guid(), TKVGenerator::Guid());
}
