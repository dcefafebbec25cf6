/*
 * Exercises the query helpers against a real Firebird file, and the record, object and memory
 * table copies partly without one. The fixture creates a fresh database per test and makes it the
 * default connection, which is where a query made without a connection runs. Queries created with
 * true as the second argument are already open when returned; with false they wait for Open or
 * ExecSQL, so parameters can be set first. Two small reflectable classes near the middle serve the
 * tests that copy values by property name.
 */
#include <gtest/gtest.h>

#include "KV.Data.h"
#include "KV.System.Date.h"
#include "KV.System.Reflection.h"
#include "KVTestDatabase.h"

#include <QDate>
#include <QSqlField>
#include <QSqlRecord>

namespace {

class KVDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assertion here keeps the test body from running, so no test works on a
        // half-built schema. TearDown still runs after it.
        ASSERT_TRUE(db.IsValid()) << db.ErrorText().toStdString();
        ASSERT_TRUE(db.Execute({QStringLiteral("CREATE TABLE Movimento (MovimentoID INTEGER NOT NULL PRIMARY KEY, "
                                               "ID_Operadora VARCHAR(6), NOME VARCHAR(70), DATA_ADESAO DATE)"),
                                QStringLiteral("CREATE TABLE RPX_INCLUIDOS (ID INTEGER)")}))
            << db.ErrorText().toStdString();
        db.ConnectAsDefault();
    }
    // The default connection has to let go of the file before db, destroyed after TearDown, goes
    // away.
    void TearDown() override { KVTestDatabase::DisconnectDefault(); }

    KVTestDatabase db;
};

} // namespace

TEST_F(KVDataTest, AccentedTextRoundTrips)
{
    // Both accented capitals and small letters go through a bound parameter and come back through
    // a field read, so a wrong character set in either direction shows up as a difference.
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
    // The text given here is rewritten before it runs: "S" would name a column for the engine in
    // dialect 3, while 'S' is a literal. Callers may therefore write literals in double quotes,
    // but not quoted identifiers.
    KVData::PrepareQuery(*qry, QStringLiteral("select \"S\" as flag from RDB$DATABASE"), true);
    EXPECT_EQ(qry->Text(), QStringLiteral("select 'S' as flag from RDB$DATABASE"));
    EXPECT_EQ(qry->FieldAsString(QStringLiteral("FLAG")), QStringLiteral("S"));
}

TEST_F(KVDataTest, AppendedLinesRunAsWritten)
{
    auto qry = KVData::CreateQuery();
    // A new query already holds one empty line. Text() joins the lines with a line break, which is
    // why the appended statement below starts with one.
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
    // The names differ in case from the placeholders in the statement, in both directions:
    // capitals for :pMovimentoID and mixed case for :pid_operadora.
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
    // Four of the six colons must survive: in the string, in the quoted name and in both kinds of
    // comment. The other two become question marks, and their names are returned in order of
    // appearance and in lower case, so :C is listed as c.
    const TKVPositionalSql p = KVData::ToPositional(
        QStringLiteral("select ':a', \"x:b\" from t where c = :C -- :d\n and e = :e_1 /* :f */"));
    EXPECT_EQ(p.Sql, QStringLiteral("select ':a', \"x:b\" from t where c = ? -- :d\n and e = ? /* :f */"));
    EXPECT_EQ(p.Names, QStringList({QStringLiteral("c"), QStringLiteral("e_1")}));
}

TEST_F(KVDataTest, NextIdIsOneOnAnEmptyTableAndMaxPlusOne)
{
    // An empty table has no highest key, and the count then starts at 1 rather than failing.
    EXPECT_EQ(KVData::GetNextId(QStringLiteral("Movimento"), QStringLiteral("MovimentoID")), 1);
    auto ins = KVData::CreateQuery(QStringLiteral("insert into Movimento (MovimentoID) values (41)"), false);
    ins->ExecSQL();
    EXPECT_EQ(KVData::GetNextId(QStringLiteral("Movimento"), QStringLiteral("MovimentoID")), 42);
}

// Ranges of the key hold the asked number of the condition's rows; rows of another operator
// inside a range are left alone, and a stop undoes the whole run with its transaction.
TEST_F(KVDataTest, RangesOfTheKeyDoEveryRowAndStopOnRequest)
{
    {
        TKVTransaction tr;
        auto ins = KVData::CreateQuery(
            QStringLiteral("insert into Movimento (MovimentoID, ID_Operadora, NOME) values (:pID, :pOp, 'X')"), false);
        // Keys run 3, 6, ... 75, with gaps, so a range cannot be worked out by adding ten to a
        // key. Rows 5 and 17 (keys 15 and 51) belong to the other operator, which leaves 23 rows
        // matching the condition.
        for (int i = 1; i <= 25; ++i) {
            ins->SetParam(QStringLiteral("pID"), i * 3);
            ins->SetParam(QStringLiteral("pOp"), i == 5 || i == 17 ? QStringLiteral("000002") : QStringLiteral("000001"));
            ins->ExecSQL();
        }
        tr.Commit();
    }
    const auto contar = [](const QString& where) {
        auto q = KVData::CreateQuery(QStringLiteral("select count(*) as n from Movimento where ") + where, true);
        return q->FieldAsInteger(QStringLiteral("n"));
    };
    // The condition and its parameter select the rows that are counted into ranges. The update
    // below must repeat the condition, because a key range also spans rows of other operators.
    const KVData::TFaixasChave faixas{QStringLiteral("Movimento"), QStringLiteral("MovimentoID"),
                                      QStringLiteral("ID_Operadora = :pOp"), {{QStringLiteral("pOp"), QStringLiteral("000001")}}};
    // :pFaixaDe is exclusive and :pFaixaAte inclusive, so consecutive ranges can share a bound
    // without doing a row twice. Both are filled in for each range; :pOp comes from the parameters
    // above.
    const QStringList atualizar{QStringLiteral("update Movimento set NOME = 'Y' where MovimentoID > :pFaixaDe and "
                                               "MovimentoID <= :pFaixaAte and ID_Operadora = :pOp")};
    QList<qint64> passos;
    {
        TKVTransaction tr;
        // The callback gets the running total after a range, and returning false ends the run with
        // a false result. With ranges of 10 it continues at 10 and stops at 20, since 20 < 20 is
        // false. The ranges already done stay in the caller's transaction, which has to roll them
        // back.
        EXPECT_FALSE(KVData::ExecutarPorFaixas(faixas, atualizar, [&](qint64 feitas) { passos << feitas; return feitas < 20; }, 10));
        EXPECT_EQ(passos, (QList<qint64>{10, 20}));
        tr.Rollback();
    }
    EXPECT_EQ(contar(QStringLiteral("NOME = 'Y'")), 0) << "a stopped run rolls back whole";

    passos.clear();
    EXPECT_TRUE(KVData::ExecutarPorFaixas(faixas, atualizar, [&](qint64 feitas) { passos << feitas; return true; }, 10));
    // The totals are cumulative: the first ten matching rows end at key 33, the next ten at key
    // 66, and the last range holds the three that remain.
    EXPECT_EQ(passos, (QList<qint64>{10, 20, 23}));
    EXPECT_EQ(contar(QStringLiteral("NOME = 'Y'")), 23);
    // Keys 15 and 51 lie inside the first and second ranges and still keep their 'X', thanks to
    // the operator condition in the update.
    EXPECT_EQ(contar(QStringLiteral("ID_Operadora = '000002' and NOME = 'X'")), 2);

    passos.clear();
    // No range size is passed, and the default is large enough for all 25 rows, so the callback is
    // called once. There is no condition either: the rows of both operators go.
    EXPECT_TRUE(KVData::ExcluirTodosPorFaixas(QStringLiteral("Movimento"), QStringLiteral("MovimentoID"),
                                              [&](qint64 feitas) { passos << feitas; return true; }));
    EXPECT_EQ(passos, (QList<qint64>{25}));
    EXPECT_EQ(contar(QStringLiteral("1 = 1")), 0);
    EXPECT_TRUE(KVData::ExcluirTodosPorFaixas(QStringLiteral("Movimento"), QStringLiteral("MovimentoID"), nullptr))
        << "an empty table is done at once";
    // The table name becomes part of the statement and cannot be bound as a parameter, so anything
    // but a plain name is refused with an exception.
    EXPECT_THROW(KVData::ExcluirTodosPorFaixas(QStringLiteral("Movimento; drop table Erro"), QStringLiteral("MovimentoID"), nullptr),
                 EKVException);
}

TEST_F(KVDataTest, ExistTableIgnoresCaseAndBlanks)
{
    // The engine stores unquoted names in upper case, so neither this name nor the padded one
    // below equals the stored one as written. A null connection stands for the default one.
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
    // The date 0 is the empty date and is stored as NULL, not as the day that number would stand
    // for. The same prepared insert is used again with new values.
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
    // The unknown table is not noticed here, since the query is only created; the engine refuses
    // it at Open, inside the try block.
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
    // The 26 states and the Federal District, from AC to TO in alphabetical order.
    ASSERT_EQ(uf.size(), 27);
    EXPECT_EQ(uf.first(), QStringLiteral("AC"));
    EXPECT_EQ(uf.last(), QStringLiteral("TO"));
}

namespace {

// Source and target of the copies by name. Its members cover the conversions under test: text, a
// flag kept as text in the database, a number, and a date whose 0 means empty.
class TPessoa : public TKVReflectable
{
public:
    QString Nome;
    bool Ativo = false;
    int Idade = 0;
    TDate Nascimento = 0;
    KV_REFLECTABLE(TPessoa)
};

const TKVClassInfo& TPessoa::StaticClassInfo()
{
    // Built once, on the first call, and shared by all objects of the class. The texts given here
    // are the names the copies match against columns and other objects, so a member left out would
    // not be copied.
    static const TKVClassInfo info = TKVClassInfoBuilder<TPessoa>(QStringLiteral("TPessoa"))
                                         .Field(QStringLiteral("Nome"), &TPessoa::Nome)
                                         .Field(QStringLiteral("Ativo"), &TPessoa::Ativo)
                                         .Field(QStringLiteral("Idade"), &TPessoa::Idade)
                                         .Field(QStringLiteral("Nascimento"), &TPessoa::Nascimento, QStringLiteral("TDate"))
                                         .Build();
    return info;
}

// Has the same names as TPessoa in capitals, and lacks Ativo and Idade, so a copy must ignore case
// and pass over properties without a counterpart.
class TPessoaMaiuscula : public TKVReflectable
{
public:
    QString NOME;
    TDate NASCIMENTO = 0;
    KV_REFLECTABLE(TPessoaMaiuscula)
};

const TKVClassInfo& TPessoaMaiuscula::StaticClassInfo()
{
    static const TKVClassInfo info =
        TKVClassInfoBuilder<TPessoaMaiuscula>(QStringLiteral("TPessoaMaiuscula"))
            .Field(QStringLiteral("NOME"), &TPessoaMaiuscula::NOME)
            .Field(QStringLiteral("NASCIMENTO"), &TPessoaMaiuscula::NASCIMENTO, QStringLiteral("TDate"))
            .Build();
    return info;
}

// A record laid out like a row of a query. IDADE and NASCIMENTO start with values so that a
// skipped field and a cleared one can be told apart from fields that were empty all along.
QSqlRecord PessoaRecord()
{
    QSqlRecord r;
    r.append(QSqlField(QStringLiteral("NOME"), QMetaType(QMetaType::QString)));
    r.append(QSqlField(QStringLiteral("ATIVO"), QMetaType(QMetaType::QString)));
    QSqlField idade(QStringLiteral("IDADE"), QMetaType(QMetaType::Int));
    idade.setValue(99);
    idade.setReadOnly(true);
    r.append(idade);
    QSqlField nascimento(QStringLiteral("NASCIMENTO"), QMetaType(QMetaType::QDate));
    nascimento.setValue(QDate(2000, 1, 1));
    r.append(nascimento);
    return r;
}

} // namespace

TEST(KVDataCopies, PropertiesIntoARecord)
{
    TPessoa p;
    p.Nome = QStringLiteral("ANA");
    p.Ativo = true;
    p.Idade = 30;
    QSqlRecord r = PessoaRecord();
    // The flag goes into a text column as "S", and p.Nascimento is still 0, the empty date.
    KVData::SetValuesToDataset(p, r);
    EXPECT_EQ(r.value(QStringLiteral("NOME")).toString(), QStringLiteral("ANA"));
    EXPECT_EQ(r.value(QStringLiteral("ATIVO")).toString(), QStringLiteral("S"));
    EXPECT_EQ(r.value(QStringLiteral("IDADE")).toInt(), 99);   // read-only: left alone
    EXPECT_TRUE(r.isNull(QStringLiteral("NASCIMENTO")));         // the empty date clears it
    QSqlRecord filled = PessoaRecord();
    KVData::FillValuesObjToDataset(p, filled);
    EXPECT_EQ(filled.value(QStringLiteral("ATIVO")).toString(), QStringLiteral("S"));
}

TEST_F(KVDataTest, TheCurrentRowIntoProperties)
{
    KVData::CreateQuery(QStringLiteral("insert into Movimento (MovimentoID, NOME) values (1, \"ANA\")"), false)->ExecSQL();
    // The double quotes around sim turn into single quotes, making it a literal, and "sim" reads
    // as true. The aliases give the columns the property names. DATA_ADESAO was not set by the
    // insert, so it is NULL.
    auto q = KVData::CreateQuery(
        QStringLiteral("select NOME, \"sim\" as ATIVO, MovimentoID as IDADE, DATA_ADESAO as NASCIMENTO from Movimento"), true);
    TPessoa p;
    // A value other than 0, to prove that the NULL column overwrites the property instead of being
    // skipped.
    p.Nascimento = 5;
    KVData::GetValuesFromDataset(*q, p);
    EXPECT_EQ(p.Nome, QStringLiteral("ANA"));
    EXPECT_TRUE(p.Ativo);
    EXPECT_EQ(p.Idade, 1);
    EXPECT_EQ(p.Nascimento, 0);   // NULL date: the empty date
}

TEST(KVDataCopies, BetweenObjectsByName)
{
    TPessoa p;
    p.Nome = QStringLiteral("ANA");
    TPessoaMaiuscula target;
    target.NASCIMENTO = 100;
    // Unlike the copy into a record, which clears the date field, a copy between objects skips an
    // empty date.
    KVData::GetValuesFromObj(p, target);
    EXPECT_EQ(target.NOME, QStringLiteral("ANA"));
    EXPECT_EQ(target.NASCIMENTO, 100);   // an empty source date leaves the target's
}

TEST_F(KVDataTest, TempTables)
{
    TKVFieldList fields;
    fields.AddField(TKVField(QStringLiteral("NOME"), TKVFieldType::ftString, 70, 0));
    fields.AddField(TKVField(QStringLiteral("VALOR"), TKVFieldType::ftDecimal, 15, 2));
    TKVMemTable table;
    KVData::CreateTempTable(table, fields);
    ASSERT_EQ(table.Columns().size(), 2);
    EXPECT_EQ(table.Columns().at(0).Name, QStringLiteral("nome"));
    EXPECT_EQ(table.Columns().at(0).Size, 70);
    // The 15 given for the decimal field is not carried over: the text column keeps its size, this
    // one reports 0. Column names come out in lower case, as the first column shows.
    EXPECT_EQ(table.Columns().at(1).Size, 0);

    // arg() replaces both %1 marks, so 3 gives the key 3 and the name N3. The double quotes become
    // single ones before the statement runs.
    for (int i = 1; i <= 3; ++i)
        KVData::CreateQuery(QStringLiteral("insert into Movimento (MovimentoID, NOME) values (%1, \"N%1\")").arg(i), false)
            ->ExecSQL();
    auto q = KVData::CreateQuery(QStringLiteral("select MovimentoID, NOME from Movimento order by 1"), true);
    const auto copy = KVData::DatasetToTempTable(*q);
    ASSERT_EQ(copy->RowCount(), 3);
    // Rows count from 0 and keep the order of the query, so row 2 is the one with key 3.
    EXPECT_EQ(copy->Value(2, copy->IndexOf(QStringLiteral("nome"))).toString(), QStringLiteral("N3"));
}

// A query opened again sees what was committed in between: on a second connection, in a
// transaction of its own connection, or by a statement of its own connection; a query first run
// inside a transaction opens again after that transaction ended.
TEST_F(KVDataTest, EveryOpenSeesCommittedData)
{
    TKVConnection segunda;
    segunda.ProviderName = QStringLiteral("InterBase");
    segunda.DatabaseName = db.Path();
    segunda.Username = QStringLiteral("SYSDBA");
    segunda.Connect();
    auto contar = KVData::CreateQuery(QStringLiteral("select count(*) as n from Movimento"), false);
    // Opens the same query object again without closing it first, so a result or snapshot kept
    // from the previous run would show up as an old count.
    const auto n = [&contar] {
        contar->Open();
        return contar->FieldAsInteger(QStringLiteral("n"));
    };
    // A null connection means the default one, the same that contar reads on. Outside a
    // TKVTransaction the insert is committed by itself, which the counts on the other connection
    // rely on.
    const auto inserir = [](int id, TKVConnection* conn) {
        auto q = KVData::CreateQuery(QStringLiteral("insert into Movimento (MovimentoID) values (:pId)"), false, conn);
        q->SetParam(QStringLiteral("pId"), id);
        q->ExecSQL();
    };
    EXPECT_EQ(n(), 0);
    inserir(1, &segunda);
    EXPECT_EQ(n(), 1);
    {
        TKVTransaction tr;
        inserir(2, nullptr);
        EXPECT_EQ(n(), 2);   // inside the transaction: its own row
        tr.Commit();
    }
    EXPECT_EQ(n(), 2);       // the statement first ran in a transaction that ended
    inserir(3, nullptr);
    EXPECT_EQ(n(), 3);
    {
        TKVTransaction tr;
        inserir(4, nullptr);
        EXPECT_EQ(n(), 4);
    }                        // rolled back
    EXPECT_EQ(n(), 3);
    contar.reset();
    segunda.Disconnect();
}

TEST_F(KVDataTest, NextIdTakesPlainNamesOnly)
{
    EXPECT_EQ(KVData::GetNextId(QStringLiteral("Movimento"), QStringLiteral("MovimentoID")), 1);
    auto ins = KVData::CreateQuery(QStringLiteral("insert into Movimento (MovimentoID) values (41)"), false);
    ins->ExecSQL();
    EXPECT_EQ(KVData::GetNextId(QStringLiteral("Movimento"), QStringLiteral("MovimentoID")), 42);
    // A second statement, an empty name, a leading digit and a table with an alias. Each is tried
    // as the table and as the column, since both end up in the text of the statement.
    for (const char* nome : {"Movimento; drop table Movimento", "", "1Movimento", "Movimento m"}) {
        SCOPED_TRACE(nome);
        EXPECT_THROW(KVData::GetNextId(QString::fromLatin1(nome), QStringLiteral("MovimentoID")), EKVException);
        EXPECT_THROW(KVData::GetNextId(QStringLiteral("Movimento"), QString::fromLatin1(nome)), EKVException);
    }
}

TEST(KVDataCalculateField, AddsTextColumnsAndKeepsTheRows)
{
    TKVMemTable t;
    t.AddField(QStringLiteral("id"), QMetaType(QMetaType::Int), 0);
    // Append returns the index of the new row, here 0. The row exists before the columns are
    // added, so it must be widened with its 7 kept.
    t.SetValue(t.Append(), 0, 7);
    KVData::CreateCalculateField(t, QStringLiteral("descricao"));
    // Only uf is added: DESCRICAO exists already in another case and the empty name is skipped.
    // The columns are then id, descricao and uf, at 0, 1 and 2.
    KVData::CreateCalculateField(t, QStringList{QStringLiteral("DESCRICAO"), QStringLiteral("uf"), QString()});
    ASSERT_EQ(t.Columns().size(), 3);
    EXPECT_EQ(t.Columns().at(1).Name, QStringLiteral("descricao"));
    EXPECT_EQ(t.Columns().at(2).Type.id(), QMetaType::QString);
    EXPECT_EQ(t.Value(0, 0).toInt(), 7);
    // The existing row gets NULL in an added column, not an empty text, until a value is set.
    EXPECT_TRUE(t.Value(0, 2).isNull());
    t.SetValue(0, 2, QStringLiteral("RO"));
    EXPECT_EQ(t.Value(0, 2).toString(), QStringLiteral("RO"));
}
