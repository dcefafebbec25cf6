#include <gtest/gtest.h>

#include "KV.Data.h"
#include "KV.System.Date.h"
#include "KVTestDatabase.h"

#include <QDate>

namespace {

class BatchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.IsValid()) << db.ErrorText().toStdString();
        ASSERT_TRUE(db.Execute(QStringLiteral(
            "CREATE TABLE Movimento (MovimentoID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10), "
            "CODIGO CHAR(6), VALOR NUMERIC(15,2), DATA_ADESAO DATE, OBS BLOB SUB_TYPE TEXT)")))
            << db.ErrorText().toStdString();
        db.ConnectAsDefault();
    }
    void TearDown() override { KVTestDatabase::DisconnectDefault(); }

    int Count()
    {
        auto q = KVData::CreateQuery(QStringLiteral("select count(*) as n from Movimento"), true);
        return q->FieldAsInteger(QStringLiteral("n"));
    }

    KVTestDatabase db;
};

const char* const kInsert = "insert into Movimento (MovimentoID, NOME, CODIGO, VALOR, DATA_ADESAO, OBS) "
                            "values (:pMovimentoID, :pNome, :pCodigo, :pValor, :pData, :pObs)";

} // namespace

TEST_F(BatchTest, WritesTypedValuesAndNullsInOneTransaction)
{
    {
        TKVTransaction tr(nullptr, TKVTransaction::TKind::Batch);
        TKVBatchWriter w(tr, QString::fromLatin1(kInsert));
        ASSERT_EQ(w.ParamCount(), 6);
        EXPECT_EQ(w.ParamIndex(QStringLiteral("PNOME")), 1);
        w.SetInteger(0, 1);
        w.SetString(1, QStringLiteral("JOÃO ÇÁ"));
        w.SetString(2, QStringLiteral("005711"));
        w.SetString(3, QStringLiteral("1234,56"));
        w.SetDate(4, KVDate::FromQDate(QDate(2023, 6, 5)));
        w.SetString(5, QStringLiteral("observação longa"));
        w.Execute();
        w.SetValue(QStringLiteral("pmovimentoid"), 2);
        w.SetNull(1);
        w.SetFloat(3, 0.125);
        w.SetDate(4, 0);
        w.SetNull(5);
        w.Execute();
        EXPECT_EQ(w.RowsWritten(), 2);
        tr.Commit();
    }
    auto q = KVData::CreateQuery(QStringLiteral("select * from Movimento order by MovimentoID"), true);
    ASSERT_FALSE(q->Eof());
    EXPECT_EQ(q->FieldAsString(QStringLiteral("NOME")), QStringLiteral("JOÃO ÇÁ"));
    EXPECT_EQ(q->FieldAsString(QStringLiteral("CODIGO")), QStringLiteral("005711"));
    EXPECT_DOUBLE_EQ(q->FieldAsFloat(QStringLiteral("VALOR")), 1234.56);
    EXPECT_EQ(KVDate::ToQDate(q->FieldAsDate(QStringLiteral("DATA_ADESAO"))), QDate(2023, 6, 5));
    EXPECT_EQ(q->FieldAsString(QStringLiteral("OBS")), QStringLiteral("observação longa"));
    q->Next();
    ASSERT_FALSE(q->Eof());
    // Values not changed stay from the row before; NULLs travel as NULL.
    EXPECT_TRUE(q->FieldIsNull(QStringLiteral("NOME")));
    EXPECT_EQ(q->FieldAsString(QStringLiteral("CODIGO")), QStringLiteral("005711"));
    EXPECT_DOUBLE_EQ(q->FieldAsFloat(QStringLiteral("VALOR")), 0.13);
    EXPECT_TRUE(q->FieldIsNull(QStringLiteral("DATA_ADESAO")));
    EXPECT_TRUE(q->FieldIsNull(QStringLiteral("OBS")));
}

TEST_F(BatchTest, AnUncommittedTransactionRollsBack)
{
    {
        TKVTransaction tr(nullptr, TKVTransaction::TKind::Batch);
        TKVBatchWriter w(tr, QStringLiteral("insert into Movimento (MovimentoID) values (?)"));
        for (int i = 1; i <= 10; ++i) {
            w.SetInteger(0, i);
            w.Execute();
        }
    }
    EXPECT_EQ(Count(), 0);
}

TEST_F(BatchTest, EngineErrorsCarryTheEngineText)
{
    TKVTransaction tr(nullptr, TKVTransaction::TKind::Batch);
    TKVBatchWriter w(tr, QStringLiteral("insert into Movimento (MovimentoID) values (:id)"));
    w.SetInteger(0, 1);
    w.Execute();
    try {
        w.Execute();
        FAIL() << "no exception";
    } catch (const EKVDatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("PRIMARY or UNIQUE KEY"))) << e.what();
    }
}

TEST_F(BatchTest, TooLongTextAndBadNumbersAreRefused)
{
    TKVTransaction tr(nullptr, TKVTransaction::TKind::Batch);
    TKVBatchWriter w(tr, QString::fromLatin1(kInsert));
    w.SetInteger(0, 1);
    w.SetString(1, QStringLiteral("12345678901"));   // eleven characters in a column of ten
    EXPECT_THROW(w.Execute(), EKVDatabaseError);
    EXPECT_THROW(w.SetString(3, QStringLiteral("12a")), EKVDatabaseError);
}

TEST_F(BatchTest, ABatchWriterNeedsABatchTransaction)
{
    TKVTransaction tr(nullptr, TKVTransaction::TKind::Sql);
    EXPECT_THROW(TKVBatchWriter(tr, QStringLiteral("insert into Movimento (MovimentoID) values (?)")),
                 EKVDatabaseError);
}

TEST_F(BatchTest, SqlTransactionsCommitAndRollBack)
{
    {
        TKVTransaction tr;
        KVData::CreateQuery(QStringLiteral("insert into Movimento (MovimentoID) values (1)"), false)->ExecSQL();
    }
    EXPECT_EQ(Count(), 0);
    {
        TKVTransaction tr;
        KVData::CreateQuery(QStringLiteral("insert into Movimento (MovimentoID) values (1)"), false)->ExecSQL();
        tr.Commit();
    }
    EXPECT_EQ(Count(), 1);
}
