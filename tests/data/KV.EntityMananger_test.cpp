/*
 * Checks an entity layer that turns annotated model classes into SQL, first by looking at the
 * generated text and parameters with no database, then by running the same operations against a
 * test database. The models describe their table and columns through a builder, and the
 * KVEntityMananger calls work from that description. Between them the models have one key column,
 * two key columns, a key narrower than the table's own, and no key. The database tests share a
 * fixture that creates the tables and installs its database as the default connection, because
 * neither the manager calls nor KVData::CreateQuery are handed one.
 */
#include <gtest/gtest.h>

#include "KV.Data.h"
#include "KV.EntityMananger.h"
#include "KV.System.Date.h"
#include "KVTestDatabase.h"

#include <QDate>
#include <functional>

namespace {

// Has a member for each kind of mapping the builder calls here offer: integer key, text, foreign
// key, boolean, floating point and date. The expected SQL lists in the tests below follow this
// model column by column.
class TTestMovimento : public TKVEntityModel
{
public:
    int MovimentoID = 0;
    QString NOME;
    QString ID_SEXO;
    bool ATIVO = false;
    double VALOR = 0;
    // Zero is the empty date: it becomes NULL in the database, and a NULL column reads back as a
    // value that KVDate::Empty accepts.
    TDate DATA_ADESAO = 0;
    TDate DATA_CANCELAMENTO = 0;
    KV_ENTITY(TTestMovimento)
};

const TKVEntityInfo& TTestMovimento::StaticEntityInfo()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The order of the builder calls is the column order of the generated INSERT and
    // UPDATE, which the tests compare piece by piece; adding or moving a column here means
    // changing those lists too.
    static const TKVEntityInfo info = TKVEntityBuilder<TTestMovimento>(QStringLiteral("TTestMovimento"), QStringLiteral("Movimento"))
                                          .Key(QStringLiteral("MovimentoID"), &TTestMovimento::MovimentoID)
                                          .Field(QStringLiteral("NOME"), &TTestMovimento::NOME)
                                          .ForeignKey(QStringLiteral("ID_SEXO"), &TTestMovimento::ID_SEXO)
                                          .Field(QStringLiteral("ATIVO"), &TTestMovimento::ATIVO)
                                          .Float(QStringLiteral("VALOR"), &TTestMovimento::VALOR)
                                          .Date(QStringLiteral("DATA_ADESAO"), &TTestMovimento::DATA_ADESAO)
                                          .Date(QStringLiteral("DATA_CANCELAMENTO"), &TTestMovimento::DATA_CANCELAMENTO)
                                          .Build();
    return info;
}

// Two key columns: rows are addressed by the first alone.
class TTestOpcao : public TKVEntityModel
{
public:
    QString ID_OPERADORA;
    QString ID_TRIMESTRE;
    QString VALOR;
    KV_ENTITY(TTestOpcao)
};

const TKVEntityInfo& TTestOpcao::StaticEntityInfo()
{
    // The order of the Key calls matters. It gives the order of the conditions in WHERE, the order
    // in which a QVariantList key must supply its values, and which name GetKeyFieldName returns,
    // namely the first.
    static const TKVEntityInfo info = TKVEntityBuilder<TTestOpcao>(QStringLiteral("TTestOpcao"), QStringLiteral("Opcao"))
                                          .Key(QStringLiteral("ID_OPERADORA"), &TTestOpcao::ID_OPERADORA)
                                          .Key(QStringLiteral("ID_TRIMESTRE"), &TTestOpcao::ID_TRIMESTRE)
                                          .Field(QStringLiteral("VALOR"), &TTestOpcao::VALOR)
                                          .Build();
    return info;
}

// A plan named by its operator alone, while the table's key has three columns.
class TTestPlanoParcial : public TKVEntityModel
{
public:
    QString ID_OPERADORA;
    QString TIPO_PLANO;
    QString ID_PLANO;
    int ID_TIPO_CONTRATACAO = 0;
    KV_ENTITY(TTestPlanoParcial)
};

const TKVEntityInfo& TTestPlanoParcial::StaticEntityInfo()
{
    // Only ID_OPERADORA is declared as key, while the fixture creates Plano with a primary key
    // that also includes TIPO_PLANO and ID_PLANO. That mismatch is what provokes the refusals in
    // APartOfTheKeyIsRefused; declaring the other two with Key would remove the case being tested.
    static const TKVEntityInfo info = TKVEntityBuilder<TTestPlanoParcial>(QStringLiteral("TTestPlanoParcial"), QStringLiteral("Plano"))
                                          .Key(QStringLiteral("ID_OPERADORA"), &TTestPlanoParcial::ID_OPERADORA)
                                          .Field(QStringLiteral("TIPO_PLANO"), &TTestPlanoParcial::TIPO_PLANO)
                                          .Field(QStringLiteral("ID_PLANO"), &TTestPlanoParcial::ID_PLANO)
                                          .Field(QStringLiteral("ID_TIPO_CONTRATACAO"), &TTestPlanoParcial::ID_TIPO_CONTRATACAO)
                                          .Build();
    return info;
}

class TTestSemChave : public TKVEntityModel
{
public:
    QString ID_OPERADORA;
    KV_ENTITY(TTestSemChave)
};

const TKVEntityInfo& TTestSemChave::StaticEntityInfo()
{
    // There is no Key call, so the key name is empty and the operations that address a row by key
    // throw. Insert and DeleteAll still work with this model.
    static const TKVEntityInfo info = TKVEntityBuilder<TTestSemChave>(QStringLiteral("TTestSemChave"), QStringLiteral("OPERADORAOPCAO"))
                                          .Field(QStringLiteral("ID_OPERADORA"), &TTestSemChave::ID_OPERADORA)
                                          .Build();
    return info;
}

// Takes year, month, day, so Date(2023, 6, 5) is 5 June 2023, the value the literal test expects
// as '06/05/2023' with the month first.
TDate Date(int y, int m, int d)
{
    return KVDate::FromQDate(QDate(y, m, d));
}

// Runs fn and returns the text of the EKVException it throws, copied into a std::string before the
// exception object goes away. Other exception types pass through and fail the test. When nothing
// is thrown the fixed text comes back, so a missing exception shows up as a readable mismatch in
// EXPECT_EQ.
std::string MessageOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const EKVException& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace

TEST(TEntityProperties, Literals)
{
    // Single quotes are doubled and double quotes left alone, so D'AVILA becomes 'D''AVILA'. The
    // kind is matched without regard to case or surrounding spaces, as " TDate " shows. Both 0.0
    // and an invalid QVariant count as an empty date and give an unquoted null, whereas a null
    // string gives ''.
    const struct { const char* kind; QVariant value; const char* literal; } cases[] = {
        {"string", QStringLiteral("D'AVILA"), "'D''AVILA'"},
        {"string", QString(), "''"},
        {"string", QStringLiteral("a\"b"), "'a\"b'"},
        {"double", 1234.5, "1234.5"},
        {"double", -0.25, "-0.25"},
        {"integer", -12, "-12"},
        {"integer", QStringLiteral("42"), "42"},
        {"boolean", true, "'S'"},
        {"boolean", false, "'N'"},
        {"tdate", Date(2023, 6, 5), "'06/05/2023'"},
        {" TDate ", Date(1999, 12, 31), "'12/31/1999'"},
        {"tdate", 0.0, "null"},
        {"tdate", QVariant(), "null"},
    };
    for (const auto& c : cases) {
        // All rows fail on the same source line, so the trace adds the kind and value that tell
        // them apart.
        SCOPED_TRACE(std::string(c.kind) + " " + c.value.toString().toStdString());
        EXPECT_EQ(TEntityProperties::VariantToString(QString::fromLatin1(c.kind), c.value).toStdString(), c.literal);
    }
    // The kind was passed as "Currency" but the message holds "currency": the text is reported
    // after it has been lowered for matching.
    EXPECT_EQ(MessageOf([] { TEntityProperties::VariantToString(QStringLiteral("Currency"), 1); }),
              "Classe DAL não pode converter tipo de Propriedade: currency");
    // Text is accepted for an integer only if it converts, as "42" does above; "abc" throws
    // instead of turning into 0.
    EXPECT_THROW(TEntityProperties::VariantToString(QStringLiteral("integer"), QStringLiteral("abc")), EKVConvertError);
}

TEST(KVEntityMananger, InsertBindsEveryValueAndLeavesOutEmptyDatesAndEmptyCodes)
{
    // ID_SEXO and DATA_CANCELAMENTO keep their defaults, and these are the two columns the
    // statement must leave out.
    TTestMovimento m;
    m.MovimentoID = 7;
    m.NOME = QStringLiteral("JOSÉ D'AVILA");
    m.ATIVO = true;
    m.VALOR = 1234.5;
    m.DATA_ADESAO = Date(2023, 6, 5);
    const TKVEntityStatement st = KVEntityMananger::InsertSQL(m);
    // The statement is a list of lines, with the comma at the front of a column's entry. ID_SEXO
    // can therefore drop out between NOME and ATIVO without leaving a stray separator, and the
    // column and value halves must skip the same entries to stay aligned.
    EXPECT_EQ(st.Sql, QStringList({QStringLiteral("INSERT INTO Movimento("), QStringLiteral("MovimentoID"), QStringLiteral(", NOME"),
                                   QStringLiteral(", ATIVO"), QStringLiteral(", VALOR"), QStringLiteral(", DATA_ADESAO"),
                                   QStringLiteral(")"), QStringLiteral("VALUES("), QStringLiteral(":v_MovimentoID"),
                                   QStringLiteral(", :v_NOME"), QStringLiteral(", :v_ATIVO"), QStringLiteral(", :v_VALOR"),
                                   QStringLiteral(", :v_DATA_ADESAO"), QStringLiteral(")")}));
    EXPECT_EQ(st.Param(QStringLiteral("v_MovimentoID")).toLongLong(), 7);
    EXPECT_EQ(st.Param(QStringLiteral("v_NOME")).toString(), QStringLiteral("JOSÉ D'AVILA"));   // as typed, never quoted
    // Booleans are bound as the text S or N, matching the CHAR(1) column in the fixture.
    EXPECT_EQ(st.Param(QStringLiteral("v_ATIVO")).toString(), QStringLiteral("S"));
    EXPECT_DOUBLE_EQ(st.Param(QStringLiteral("v_VALOR")).toDouble(), 1234.5);
    EXPECT_EQ(st.Param(QStringLiteral("v_DATA_ADESAO")).toDate(), QDate(2023, 6, 5));
    // Seven mapped columns minus the two empty ones. The lookups above would not notice a
    // parameter bound for a column that the SQL leaves out; this count does.
    EXPECT_EQ(st.Params.size(), 5);
}

TEST(KVEntityMananger, UpdateNamesTheWholeKey)
{
    TTestMovimento m;
    m.MovimentoID = 7;
    m.NOME = QStringLiteral("ANA");
    const TKVEntityStatement mov = KVEntityMananger::UpdateSQL(m);
    // Unlike INSERT, UPDATE lists all seven columns even when they are empty, so a value cleared
    // in the model overwrites the stored one. The key column appears twice under different
    // parameter names: v_MovimentoID for the new value and k_MovimentoID for the row to match.
    EXPECT_EQ(mov.Sql, QStringList({QStringLiteral("UPDATE Movimento SET "), QStringLiteral("MovimentoID=:v_MovimentoID"),
                                    QStringLiteral(", NOME=:v_NOME"), QStringLiteral(", ID_SEXO=:v_ID_SEXO"),
                                    QStringLiteral(", ATIVO=:v_ATIVO"), QStringLiteral(", VALOR=:v_VALOR"),
                                    QStringLiteral(", DATA_ADESAO=:v_DATA_ADESAO"),
                                    QStringLiteral(", DATA_CANCELAMENTO=:v_DATA_CANCELAMENTO"),
                                    QStringLiteral("WHERE MovimentoID = :k_MovimentoID")}));
    EXPECT_TRUE(mov.Param(QStringLiteral("v_ID_SEXO")).isNull());        // no code: NULL
    EXPECT_TRUE(mov.Param(QStringLiteral("v_DATA_ADESAO")).isNull());    // the empty date: NULL
    EXPECT_EQ(mov.Param(QStringLiteral("k_MovimentoID")).toLongLong(), 7);

    TTestOpcao o;
    o.ID_OPERADORA = QStringLiteral("005711");
    o.ID_TRIMESTRE = QStringLiteral("20231");
    o.VALOR = QStringLiteral("X");
    const TKVEntityStatement op = KVEntityMananger::UpdateSQL(o);
    // Both key columns must be joined with AND here; with the first alone, an update would hit all
    // rows sharing that ID_OPERADORA.
    EXPECT_EQ(op.Sql.last(), QStringLiteral("WHERE ID_OPERADORA = :k_ID_OPERADORA AND ID_TRIMESTRE = :k_ID_TRIMESTRE"));
    EXPECT_EQ(op.Param(QStringLiteral("k_ID_TRIMESTRE")).toString(), QStringLiteral("20231"));
}

TEST(KVEntityMananger, KeyAndTable)
{
    EXPECT_EQ(KVEntityMananger::GetKeyFieldName(TTestOpcao()), QStringLiteral("ID_OPERADORA"));
    EXPECT_EQ(KVEntityMananger::GetKeyFieldNames(TTestOpcao()),
              QStringList({QStringLiteral("ID_OPERADORA"), QStringLiteral("ID_TRIMESTRE")}));
    // Neither Key call in the model names a generator, and None is what results.
    EXPECT_EQ(KVEntityMananger::GetKeyGenerator(TTestOpcao()), TIDGenerator::None);
    EXPECT_EQ(KVEntityMananger::GetTableName(TTestOpcao()), QStringLiteral("Opcao"));
    EXPECT_TRUE(KVEntityMananger::GetKeyFieldName(TTestSemChave()).isEmpty());
}

TEST(KVEntityMananger, ModelsWithoutKey)
{
    // No fixture connects a database for this test, so the key check has to come before any
    // statement is run.
    TTestSemChave m;
    EXPECT_EQ(MessageOf([&] { KVEntityMananger::Update(m); }),
              "Erro no método Update. Não foi definido o nome do campo de Chave Primária.");
    EXPECT_EQ(MessageOf([&] { KVEntityMananger::Delete(m, 1); }),
              "Erro no método Delete. Não foi definido o nome do campo de Chave Primária.");
    EXPECT_EQ(MessageOf([&] { KVEntityMananger::Exists(m, 1); }),
              "Erro no método Exists(). Não foi definido o nome do campo de Chave Primária.");
    EXPECT_EQ(MessageOf([&] { KVEntityMananger::Find(m); }),
              "Erro no método Find(). Não foi definido o nome do campo de Chave Primária.");
    // The message names Exists(), because InsertOrUpdate first looks for the row and the missing
    // key is noticed there.
    EXPECT_EQ(MessageOf([&] { KVEntityMananger::InsertOrUpdate(m); }),
              "Erro no método Exists(). Não foi definido o nome do campo de Chave Primária.");
}

namespace {

// GoogleTest builds a new fixture object for each test, so db is new each time as well. SetUp uses
// plain CREATE TABLE and so relies on a database that does not yet hold these tables.
class EntityDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT leaves SetUp and the test body is skipped, but TearDown still runs.
        // DisconnectDefault may therefore be called without a ConnectAsDefault before it.
        ASSERT_TRUE(db.IsValid()) << db.ErrorText().toStdString();
        // The order counts: TB_SEXO must exist before Movimento refers to it, and its row 'F' is
        // the code a later test stores. Opcao has no primary key in the database, so the engine
        // would accept a duplicate pair; only InsertOrUpdate finding the existing row keeps it
        // single. Plano's three-column key is the one TTestPlanoParcial covers in part.
        ASSERT_TRUE(db.Execute({QStringLiteral("CREATE TABLE TB_SEXO (ID_SEXO VARCHAR(1) NOT NULL PRIMARY KEY)"),
                                QStringLiteral("INSERT INTO TB_SEXO VALUES ('F')"),
                                QStringLiteral("CREATE TABLE Movimento (MovimentoID INTEGER NOT NULL PRIMARY KEY, "
                                               "NOME VARCHAR(70), ID_SEXO VARCHAR(1) REFERENCES TB_SEXO, ATIVO CHAR(1), "
                                               "VALOR NUMERIC(15,2), DATA_ADESAO DATE, DATA_CANCELAMENTO DATE)"),
                                QStringLiteral("CREATE TABLE Opcao (ID_OPERADORA VARCHAR(6) NOT NULL, "
                                               "ID_TRIMESTRE VARCHAR(5) NOT NULL, VALOR VARCHAR(10))"),
                                QStringLiteral("CREATE TABLE OPERADORAOPCAO (ID_OPERADORA VARCHAR(6))"),
                                QStringLiteral("CREATE TABLE Plano (ID_OPERADORA VARCHAR(6) NOT NULL, TIPO_PLANO VARCHAR(5) NOT NULL, "
                                               "ID_PLANO VARCHAR(20) NOT NULL, ID_TIPO_CONTRATACAO INTEGER, "
                                               "PRIMARY KEY (ID_OPERADORA, TIPO_PLANO, ID_PLANO))")}))
            << db.ErrorText().toStdString();
        db.ConnectAsDefault();
    }
    // Runs before the db member is destroyed, so the default connection is dropped while its
    // database object still exists.
    void TearDown() override { KVTestDatabase::DisconnectDefault(); }

    KVTestDatabase db;
};

} // namespace

TEST_F(EntityDbTest, InsertThenFindReadsTheRowBack)
{
    TTestMovimento m;
    m.MovimentoID = 7;
    m.NOME = QStringLiteral("JOÃO D'AVILA \"JR\"");
    m.ATIVO = true;
    m.VALOR = 1234.5;
    m.DATA_ADESAO = Date(2023, 6, 5);
    ASSERT_TRUE(KVEntityMananger::Insert(m));

    TTestMovimento found;
    // Only the key is filled in, so whatever the checks below see in the other members came from
    // the row.
    found.MovimentoID = 7;
    ASSERT_TRUE(KVEntityMananger::Find(found));   // a null key: the model's own key value
    EXPECT_EQ(found.NOME, m.NOME);
    EXPECT_TRUE(found.ATIVO);
    EXPECT_DOUBLE_EQ(found.VALOR, 1234.5);
    EXPECT_EQ(KVDate::ToQDate(found.DATA_ADESAO), QDate(2023, 6, 5));
    EXPECT_TRUE(KVDate::Empty(found.DATA_CANCELAMENTO));
    EXPECT_TRUE(found.ID_SEXO.isEmpty());
    // A key with no row is an ordinary outcome reported as false, not an exception.
    EXPECT_FALSE(KVEntityMananger::Find(found, 8));

    // Reads the raw columns, because Find converts values back and could hide a wrong stored form
    // that it happens to reverse. ID_SEXO must be NULL here, a state the model's empty string
    // cannot show.
    auto q = KVData::CreateQuery(QStringLiteral("select ATIVO, ID_SEXO from Movimento"), true);
    EXPECT_EQ(q->FieldAsString(QStringLiteral("ATIVO")), QStringLiteral("S"));
    EXPECT_TRUE(q->FieldIsNull(QStringLiteral("ID_SEXO")));
}

TEST_F(EntityDbTest, UpdateDeleteCountAndExists)
{
    TTestMovimento m;
    m.MovimentoID = 1;
    m.ID_SEXO = QStringLiteral("F");
    m.DATA_CANCELAMENTO = Date(2024, 1, 31);
    KVEntityMananger::Insert(m);
    // The stored row holds 31 January 2024 at this point. Update has to write NULL over it;
    // skipping empty dates, as INSERT does, would leave the old date in place.
    m.DATA_CANCELAMENTO = 0;
    m.NOME = QStringLiteral("ANA");
    KVEntityMananger::Update(m);
    TTestMovimento back;
    ASSERT_TRUE(KVEntityMananger::Find(back, 1));
    EXPECT_EQ(back.NOME, QStringLiteral("ANA"));
    EXPECT_EQ(back.ID_SEXO, QStringLiteral("F"));
    EXPECT_TRUE(KVDate::Empty(back.DATA_CANCELAMENTO));

    EXPECT_EQ(KVEntityMananger::RecordCount(m), 1);
    EXPECT_TRUE(KVEntityMananger::Exists(m, 1));
    EXPECT_FALSE(KVEntityMananger::Exists(m, 2));
    KVEntityMananger::Delete(m, 1);
    EXPECT_TRUE(KVEntityMananger::IsEmpty(m));
}

// Two rows of one operator: updating, finding and deleting one never touches the other.
TEST_F(EntityDbTest, CompositeKeysAddressExactlyOneRow)
{
    TTestOpcao o;
    o.ID_OPERADORA = QStringLiteral("005711");
    o.ID_TRIMESTRE = QStringLiteral("20231");
    o.VALOR = QStringLiteral("A");
    ASSERT_TRUE(KVEntityMananger::InsertOrUpdate(o));   // no row of the pair: insert
    o.ID_TRIMESTRE = QStringLiteral("20232");
    ASSERT_TRUE(KVEntityMananger::InsertOrUpdate(o));   // another pair of the operator: insert too
    o.VALOR = QStringLiteral("B");
    ASSERT_TRUE(KVEntityMananger::InsertOrUpdate(o));   // that pair's row only
    // Reads the whole table again on each call, giving entries such as "20231=A". The ORDER BY
    // keeps the comparison independent of the order in which rows are stored.
    auto rows = [] {
        QStringList r;
        auto q = KVData::CreateQuery(QStringLiteral("select ID_TRIMESTRE, VALOR from Opcao order by ID_TRIMESTRE"), true);
        for (; !q->Eof(); q->Next())
            r << q->FieldAsString(QStringLiteral("ID_TRIMESTRE")) + QLatin1Char('=') + q->FieldAsString(QStringLiteral("VALOR"));
        return r;
    };
    // Two rows prove that the third call updated instead of inserting, and the A left on 20231
    // proves that the update matched both key columns.
    EXPECT_EQ(rows(), QStringList({QStringLiteral("20231=A"), QStringLiteral("20232=B")}));

    // Values follow the order of the model's Key calls: ID_OPERADORA first, then ID_TRIMESTRE.
    const QVariantList primeiro{QStringLiteral("005711"), QStringLiteral("20231")};
    EXPECT_TRUE(KVEntityMananger::Exists(o, primeiro));
    // The first value matches both rows and the second matches neither, so a true result would
    // mean that only the first column was compared.
    EXPECT_FALSE(KVEntityMananger::Exists(o, QVariantList{QStringLiteral("005711"), QStringLiteral("20239")}));
    TTestOpcao lido;
    ASSERT_TRUE(KVEntityMananger::Find(lido, primeiro));
    EXPECT_EQ(lido.VALOR, QStringLiteral("A"));
    // The model o still holds 20232, yet the row that goes is 20231: a key passed in takes
    // precedence over the model's own values.
    ASSERT_TRUE(KVEntityMananger::Delete(o, primeiro));
    EXPECT_EQ(rows(), QStringList({QStringLiteral("20232=B")}));
    ASSERT_TRUE(KVEntityMananger::Delete(o, QVariant()));   // the model's own pair
    EXPECT_TRUE(rows().isEmpty());
}

// Part of a composite key is refused before anything runs.
TEST_F(EntityDbTest, APartOfTheKeyIsRefused)
{
    TTestOpcao o;
    // A partial key is refused in both forms, as a bare value and, further down, as a list with
    // one element.
    EXPECT_THROW(KVEntityMananger::Exists(o, QStringLiteral("005711")), EKVEntityKeyError);
    EXPECT_THROW(KVEntityMananger::Delete(o, QStringLiteral("005711")), EKVEntityKeyError);
    EXPECT_THROW(KVEntityMananger::Find(o, QVariantList{QStringLiteral("005711")}), EKVEntityKeyError);

    // A model whose key leaves out columns of the table's primary key names many rows.
    ASSERT_TRUE(db.Execute({QStringLiteral("INSERT INTO Plano VALUES ('005711', 'RPS', '111111111', 1)"),
                            QStringLiteral("INSERT INTO Plano VALUES ('005711', 'RPS', '222222222', 1)")}))
        << db.ErrorText().toStdString();
    TTestPlanoParcial p;
    p.ID_OPERADORA = QStringLiteral("005711");
    p.TIPO_PLANO = QStringLiteral("RPS");
    p.ID_PLANO = QStringLiteral("111111111");
    // Both rows were inserted with 1 in this column. An update that matched on ID_OPERADORA alone
    // would turn them to 3, which the count at the end would reveal.
    p.ID_TIPO_CONTRATACAO = 3;
    for (const auto& [nome, acao] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"Update", [&] { KVEntityMananger::Update(p); }},
             {"Delete", [&] { KVEntityMananger::Delete(p, QStringLiteral("005711")); }},
             {"Exists", [&] { KVEntityMananger::Exists(p, QStringLiteral("005711")); }},
             {"Find", [&] { KVEntityMananger::Find(p); }},
             {"InsertOrUpdate", [&] { KVEntityMananger::InsertOrUpdate(p); }}}) {
        SCOPED_TRACE(nome);
        // EXPECT_THROW lets the loop go on after a failure, so one run reports all the operations
        // that were not refused.
        EXPECT_THROW(acao(), EKVEntityKeyError);
    }
    // The count stays at 2 only if none of the five calls wrote: an update would change the 1 and
    // a delete would remove rows.
    auto q = KVData::CreateQuery(QStringLiteral("select count(*) as n from Plano where ID_TIPO_CONTRATACAO = 1"), true);
    EXPECT_EQ(q->FieldAsInteger(QStringLiteral("n")), 2);
}

// Text travels as typed: quotes, a would-be statement and the empty text arrive unchanged.
TEST_F(EntityDbTest, ValuesTravelBound)
{
    // Pasted between quotes, the second text would close the string and begin a DELETE. Bound as a
    // parameter it is just a name, and the final count of three rows confirms that nothing was
    // deleted.
    const QStringList nomes = {QStringLiteral("D'AVILA \"JR\""), QStringLiteral("x'); DELETE FROM Movimento; --"),
                               QString()};
    int id = 0;
    for (const QString& nome : nomes) {
        SCOPED_TRACE(nome.toStdString());
        TTestMovimento m;
        m.MovimentoID = ++id;
        m.NOME = nome;
        ASSERT_TRUE(KVEntityMananger::Insert(m));
        TTestMovimento lido;
        ASSERT_TRUE(KVEntityMananger::Find(lido, id));
        // Qt treats a null QString and an empty one as equal, so this comparison cannot tell NULL
        // from empty text in the column. The query after the loop does, since NOME = '' does not
        // match NULL in SQL.
        EXPECT_EQ(lido.NOME, nome.isNull() ? QStringLiteral("") : nome);
    }
    auto q = KVData::CreateQuery(QStringLiteral("select count(*) as n from Movimento where NOME = ''"), true);
    EXPECT_EQ(q->FieldAsInteger(QStringLiteral("n")), 1);   // the empty text, not NULL
    // A blank model is enough here: the count covers the whole table and ignores the model's
    // values.
    EXPECT_EQ(KVEntityMananger::RecordCount(TTestMovimento()), 3);
}

TEST_F(EntityDbTest, FindWithAnEmptyTextKeyRunsNothing)
{
    TTestOpcao o;
    // Both key members are empty, and Find answers false instead of throwing as it does for a key
    // list that is too short.
    EXPECT_FALSE(KVEntityMananger::Find(o));
    // The double quote is part of the key value and must match on the way in and on the way out.
    o.ID_OPERADORA = QStringLiteral("00\"57");
    o.ID_TRIMESTRE = QStringLiteral("1");
    o.VALOR = QStringLiteral("V");
    KVEntityMananger::Insert(o);
    TTestOpcao back;
    EXPECT_TRUE(KVEntityMananger::Find(back, QVariantList{QStringLiteral("00\"57"), QStringLiteral("1")}));
    EXPECT_EQ(back.VALOR, QStringLiteral("V"));
}

// The statement in the message shows where the values go, never the values (a password, say).
TEST_F(EntityDbTest, AFailingStatementNamesTheEngineMessageAndTheSql)
{
    TTestMovimento m;
    m.MovimentoID = 1;
    m.NOME = QStringLiteral("SEGREDO-123");
    KVEntityMananger::Insert(m);
    try {
        // The same MovimentoID a second time violates the table's primary key, which makes the
        // engine itself reject the statement.
        KVEntityMananger::Insert(m);
        FAIL() << "no exception";
    } catch (const EKVDatabaseError& e) {
        const QString text = e.message();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Falha ao executar método.\n"))) << e.what();
        EXPECT_TRUE(text.contains(QStringLiteral("PRIMARY or UNIQUE KEY"))) << e.what();
        // The message consists of a fixed opening line, the engine's text and then the statement
        // lines joined by newlines. Building InsertSQL from the same model gives the identical
        // lines, with placeholders such as :v_NOME where the values go.
        EXPECT_TRUE(text.endsWith(KVEntityMananger::InsertSQL(m).Sql.join(QLatin1Char('\n')))) << e.what();
        EXPECT_FALSE(text.contains(QStringLiteral("SEGREDO-123"))) << e.what();
    }
}

TEST_F(EntityDbTest, DeleteAllWorksWithoutKey)
{
    TTestSemChave m;
    m.ID_OPERADORA = QStringLiteral("1");
    KVEntityMananger::Insert(m);
    // Clearing the table needs only its name, so a model without a key is accepted here although
    // Delete refuses it.
    EXPECT_TRUE(KVEntityMananger::DeleteAll(m));
    auto q = KVData::CreateQuery(QStringLiteral("select count(*) as n from OPERADORAOPCAO"), true);
    EXPECT_EQ(q->FieldAsInteger(QStringLiteral("n")), 0);
}
