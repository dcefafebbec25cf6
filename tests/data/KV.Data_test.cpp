#include <gtest/gtest.h>

#include "KV.Data.h"
#include "KV.System.Date.h"
#include "KVTestDatabase.h"

#include <QDate>

namespace {

class KVDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.IsValid()) << db.ErrorText().toStdString();
        ASSERT_TRUE(db.Execute({QStringLiteral("CREATE TABLE Movimento (MovimentoID INTEGER NOT NULL PRIMARY KEY, "
                                               "ID_Operadora VARCHAR(6), NOME VARCHAR(70), DATA_ADESAO DATE)"),
                                QStringLiteral("CREATE TABLE RPX_INCLUIDOS (ID INTEGER)")}))
            << db.ErrorText().toStdString();
        db.ConnectAsDefault();
    }
    void TearDown() override { KVTestDatabase::DisconnectDefault(); }

    KVTestDatabase db;
};

} // namespace

TEST_F(KVDataTest, AccentedTextRoundTrips)
{
    const QString name = QStringLiteral("JOÃO DA CONCEIÇÃO ÁÉÍÓÚ àç");
    auto ins = KVData::CreateQuery(
        QStringLiteral("insert into Movimento (MovimentoID, NOME) values (1, :pNome)"), false);
    ins->SetParam(QStringLiteral("pNome"), name);
    ins->ExecSQL();
    auto sel = KVData::CreateQuery(QStringLiteral("select NOME from Movimento where MovimentoID = 1"), true);
    ASSERT_FALSE(sel->Eof());
    EXPECT_EQ(sel->FieldAsString(QStringLiteral("nome")), name);
}

TEST_F(KVDataTest, DoubleQuotesOfThePreparedTextBecomeSingleQuotes)
{
    auto qry = KVData::CreateQuery();
    KVData::PrepareQuery(*qry, QStringLiteral("select \"S\" as flag from RDB$DATABASE"), true);
    EXPECT_EQ(qry->Text(), QStringLiteral("select 'S' as flag from RDB$DATABASE"));
    EXPECT_EQ(qry->FieldAsString(QStringLiteral("FLAG")), QStringLiteral("S"));
}

TEST_F(KVDataTest, AppendedLinesRunAsWritten)
{
    auto qry = KVData::CreateQuery();
    EXPECT_EQ(qry->SQL(), QStringList({QString()}));
    qry->SQL().append(QStringLiteral("select 1 as \"Quoted\" from RDB$DATABASE"));
    EXPECT_EQ(qry->Text(), QStringLiteral("\nselect 1 as \"Quoted\" from RDB$DATABASE"));
    qry->Open();
    ASSERT_FALSE(qry->Eof());
    // A double-quoted name keeps its case: the appended line reached the engine untouched.
    EXPECT_EQ(qry->Fields().fieldName(0), QStringLiteral("Quoted"));
}

TEST_F(KVDataTest, ParametersBindWhateverTheirCase)
{
    auto ins = KVData::CreateQuery(
        QStringLiteral("insert into Movimento (MovimentoID, ID_Operadora) values (:pMovimentoID, :pid_operadora)"), false);
    ins->SetParam(QStringLiteral("PMOVIMENTOID"), 7);
    ins->SetParam(QStringLiteral("pID_Operadora"), QStringLiteral("005711"));
    ins->ExecSQL();
    auto sel = KVData::CreateQuery(QStringLiteral("select ID_Operadora from Movimento where MovimentoID = :ID"), false);
    sel->SetParam(QStringLiteral("id"), 7);
    sel->Open();
    ASSERT_FALSE(sel->Eof());
    EXPECT_EQ(sel->FieldAsString(QStringLiteral("ID_OPERADORA")), QStringLiteral("005711"));
}

TEST_F(KVDataTest, PlaceholdersInsideLiteralsAndQuotedNamesAreLeftAlone)
{
    const TKVPositionalSql p = KVData::ToPositional(
        QStringLiteral("select ':a', \"x:b\" from t where c = :C -- :d\n and e = :e_1 /* :f */"));
    EXPECT_EQ(p.Sql, QStringLiteral("select ':a', \"x:b\" from t where c = ? -- :d\n and e = ? /* :f */"));
    EXPECT_EQ(p.Names, QStringList({QStringLiteral("c"), QStringLiteral("e_1")}));
}

TEST_F(KVDataTest, NextIdIsOneOnAnEmptyTableAndMaxPlusOne)
{
    EXPECT_EQ(KVData::GetNextId(QStringLiteral("Movimento"), QStringLiteral("MovimentoID")), 1);
    auto ins = KVData::CreateQuery(QStringLiteral("insert into Movimento (MovimentoID) values (41)"), false);
    ins->ExecSQL();
    EXPECT_EQ(KVData::GetNextId(QStringLiteral("Movimento"), QStringLiteral("MovimentoID")), 42);
}

TEST_F(KVDataTest, ExistTableIgnoresCaseAndBlanks)
{
    EXPECT_TRUE(KVData::ExistTable(nullptr, QStringLiteral("rpx_incluidos")));
    EXPECT_TRUE(KVData::ExistTable(nullptr, QStringLiteral(" Movimento ")));
    EXPECT_FALSE(KVData::ExistTable(nullptr, QStringLiteral("rpx_excluidos")));
}

TEST_F(KVDataTest, DatesTravelAndNullDatesReadAsEmpty)
{
    auto ins = KVData::CreateQuery(
        QStringLiteral("insert into Movimento (MovimentoID, DATA_ADESAO) values (:id, :d)"), false);
    ins->SetParam(QStringLiteral("id"), 1);
    ins->SetParamDate(QStringLiteral("d"), KVDate::FromQDate(QDate(2023, 6, 5)));
    ins->ExecSQL();
    ins->SetParam(QStringLiteral("id"), 2);
    ins->SetParamDate(QStringLiteral("d"), 0);
    ins->ExecSQL();
    auto sel = KVData::CreateQuery(QStringLiteral("select DATA_ADESAO from Movimento order by MovimentoID"), true);
    ASSERT_FALSE(sel->Eof());
    EXPECT_EQ(KVDate::ToQDate(sel->FieldAsDate(QStringLiteral("DATA_ADESAO"))), QDate(2023, 6, 5));
    sel->Next();
    ASSERT_FALSE(sel->Eof());
    EXPECT_TRUE(sel->FieldIsNull(QStringLiteral("DATA_ADESAO")));
    EXPECT_TRUE(KVDate::Empty(sel->FieldAsDate(QStringLiteral("DATA_ADESAO"))));
    sel->Next();
    EXPECT_TRUE(sel->Eof());
}

TEST_F(KVDataTest, EngineErrorsBecomeExceptions)
{
    auto qry = KVData::CreateQuery(QStringLiteral("select * from NO_SUCH_TABLE"), false);
    try {
        qry->Open();
        FAIL() << "no exception";
    } catch (const EKVDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NO_SUCH_TABLE"))) << e.what();
    }
}

TEST_F(KVDataTest, ListOfStates)
{
    const QStringList uf = KVData::GetListUF();
    ASSERT_EQ(uf.size(), 27);
    EXPECT_EQ(uf.first(), QStringLiteral("AC"));
    EXPECT_EQ(uf.last(), QStringLiteral("TO"));
}
