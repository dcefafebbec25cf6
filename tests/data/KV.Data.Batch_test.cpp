/*
 * Tests the batch writer, which prepares one statement, keeps a value for each parameter and sends
 * a row at each Execute, and the transactions it runs in. Rows are read back through ordinary
 * queries on the default connection after the transaction has ended, so the tests see what was
 * really stored. A transaction that leaves its scope without Commit is rolled back, and several
 * tests rely on that to end their work.
 */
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
        // The columns cover the conversions under test: limited text, fixed text, a number with
        // two decimals, a date and a text blob.
        ASSERT_TRUE(db.Execute(QStringLiteral(
            "CREATE TABLE Movimento (MovimentoID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10), "
            "CODIGO CHAR(6), VALOR NUMERIC(15,2), DATA_ADESAO DATE, OBS BLOB SUB_TYPE TEXT)")))
            << db.ErrorText().toStdString();
        db.ConnectAsDefault();
    }
    void TearDown() override { KVTestDatabase::DisconnectDefault(); }

    int Count()
    {
        // The second argument true gives a query already open on its first row; the tests pass
        // false for statements they run with ExecSQL.
        auto q = KVData::CreateQuery(QStringLiteral("select count(*) as n from Movimento"), true);
        return q->FieldAsInteger(QStringLiteral("n"));
    }

    KVTestDatabase db;
};

// The order of the placeholders sets the indexes used below: 0 is the id, 1 the name, 2 the code,
// 3 the value, 4 the date and 5 the note.
const char* const kInsert = "insert into Movimento (MovimentoID, NOME, CODIGO, VALOR, DATA_ADESAO, OBS) "
                            "values (:pMovimentoID, :pNome, :pCodigo, :pValor, :pData, :pObs)";

} // namespace

TEST_F(BatchTest, WritesTypedValuesAndNullsInOneTransaction)
{
    {
        // The inner block makes the writer go before its transaction, and both end before the rows
        // are read back.
        TKVTransaction tr(nullptr, TKVTransaction::TKind::Batch);
        TKVBatchWriter w(tr, QString::fromLatin1(kInsert));
        ASSERT_EQ(w.ParamCount(), 6);
        // Names are matched without regard to case and without the colon; indexes start at zero,
        // so the second placeholder is 1.
        EXPECT_EQ(w.ParamIndex(QStringLiteral("PNOME")), 1);
        w.SetInteger(0, 1);
        w.SetString(1, QStringLiteral("JOÃO ÇÁ"));
        w.SetString(2, QStringLiteral("005711"));
        // Text for a numeric column is read with a decimal comma: "1234,56" is stored as 1234.56.
        w.SetString(3, QStringLiteral("1234,56"));
        w.SetDate(4, KVDate::FromQDate(QDate(2023, 6, 5)));
        w.SetString(5, QStringLiteral("observação longa"));
        w.Execute();
        // The second row changes the id, name, value, date and note. The code is not set again, so
        // 005711 is carried over from the first row.
        w.SetValue(QStringLiteral("pmovimentoid"), 2);
        w.SetNull(1);
        // 0.125 is exact in binary, so this is a true tie at two decimals; it is stored as 0.13,
        // not 0.12.
        w.SetFloat(3, 0.125);
        // A date of zero stands for no date and is stored as NULL.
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
        // Ten rows are sent but Commit is not called; the end of the block undoes them all, so the
        // count is 0.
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
        // The writer still holds id 1, so running it again without setting anything repeats the
        // key and the engine refuses the row.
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
    // Setting the text does not throw, because the writer's own limit is in bytes at four a
    // character; the column's limit of ten characters shows up at Execute.
    w.SetString(1, QStringLiteral("12345678901"));   // eleven characters in a column of ten
    EXPECT_THROW(w.Execute(), EKVDatabaseError);
    // Text that is not a number is refused as soon as it is set, before any row is sent.
    EXPECT_THROW(w.SetString(3, QStringLiteral("12a")), EKVDatabaseError);
}

// Texts of ASCII runs of every length around eight characters, with accented, four-byte and
// lone surrogate characters at the edges of those runs, are stored as they were (a lone surrogate
// as the replacement character); a text over the parameter's bytes is refused by the writer.
TEST_F(BatchTest, TextsOfAnyMixOfAsciiAndOtherCharactersAreStoredAsTheyWere)
{
    ASSERT_TRUE(db.Execute(QStringLiteral("CREATE TABLE Texto (ID INTEGER NOT NULL PRIMARY KEY, T VARCHAR(100))")))
        << db.ErrorText().toStdString();
    const QString pares = QString::fromUtf8("\xF0\x9F\x98\x80");   // one character, two code units
    const QString sozinha = QString(QChar(0xD800));
    QList<std::pair<QString, QString>> casos;   // written, read back
    // The lengths fall just below, at and just above multiples of eight, where code that handles
    // ASCII in blocks of eight would change path. The longest mixed text has 33 + 1 + 33 = 67
    // characters and fits the column.
    for (int tamanho : {0, 1, 7, 8, 9, 15, 16, 17, 33}) {
        const QString ascii = QString(tamanho, QLatin1Char('a'));
        casos.append({ascii, ascii});
        for (const QString& outro : {QStringLiteral("Ç"), QStringLiteral("€"), pares}) {
            casos.append({outro + ascii, outro + ascii});
            casos.append({ascii + outro, ascii + outro});
            casos.append({ascii + outro + ascii, ascii + outro + ascii});
        }
        casos.append({ascii + sozinha + ascii, ascii + QChar(QChar::ReplacementCharacter) + ascii});
    }
    casos.append({QString(100, QLatin1Char('z')), QString(100, QLatin1Char('z'))});
    // Four characters plus 96 fill the column's 100 exactly, though they take 102 bytes in UTF-8:
    // the column counts characters, not bytes.
    casos.append({QStringLiteral("ação") + QString(96, QLatin1Char('x')), QStringLiteral("ação") + QString(96, QLatin1Char('x'))});
    {
        TKVTransaction tr(nullptr, TKVTransaction::TKind::Batch);
        TKVBatchWriter w(tr, QStringLiteral("insert into Texto (ID, T) values (?, ?)"));
        for (int i = 0; i < casos.size(); ++i) {
            w.SetInteger(0, i);
            w.SetString(1, casos[i].first);
            w.Execute();
        }
        // Four bytes a character at most: 401 of them pass the parameter's 400 bytes.
        EXPECT_THROW(w.SetString(1, QString(401, QLatin1Char('y'))), EKVDatabaseError);
        // 399 bytes plus the two of é make 401, one over the limit, although the text has just 400
        // characters.
        EXPECT_THROW(w.SetString(1, QString(399, QLatin1Char('y')) + QStringLiteral("é")), EKVDatabaseError);
        // The two refused texts do not spoil the transaction: the rows already sent are committed.
        tr.Commit();
    }
    auto q = KVData::CreateQuery(QStringLiteral("select ID, T from Texto order by ID"), true);
    int lidas = 0;
    for (; !q->Eof(); q->Next(), ++lidas) {
        const int id = q->FieldAsInteger(QStringLiteral("ID"));
        // Ids were given from the position in the list, so an id out of step means a lost row and
        // would pair the text with the wrong case.
        ASSERT_EQ(id, lidas);
        EXPECT_EQ(q->FieldAsString(QStringLiteral("T")), casos[id].second) << "case " << id;
    }
    EXPECT_EQ(lidas, casos.size());
}

TEST_F(BatchTest, ABatchWriterNeedsABatchTransaction)
{
    // The kinds are not interchangeable: the writer checks the transaction it is given and throws
    // from its constructor.
    TKVTransaction tr(nullptr, TKVTransaction::TKind::Sql);
    EXPECT_THROW(TKVBatchWriter(tr, QStringLiteral("insert into Movimento (MovimentoID) values (?)")),
                 EKVDatabaseError);
}

TEST_F(BatchTest, SqlTransactionsCommitAndRollBack)
{
    {
        TKVTransaction tr;
        // The query is not handed the transaction, yet it runs inside it: without Commit its row
        // is gone after the block, and with Commit it stays.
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
