/*
 * Checks the mixed helpers of TLWLib: check digits, product keys, quarters, combined identifiers,
 * the rewriting of grid filters, and several functions that read or write the database. Pure
 * functions are run over tables of input and expected output, with SCOPED_TRACE naming the row
 * that fails. Database tests use one of two fixtures: the upgraded working database, or a small
 * one whose tables SetUp creates. In the small one the connection must be made the default before
 * a helper runs, since the queries come from KVData without naming a connection.
 */
#include "LW.Lib.h"

#include "KV.Data.h"
#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"
#include "KVTestDatabase.h"
#include "KVWorkingDatabaseTest.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>

namespace {
// The unnamed namespace keeps this type apart from the other TextCase among these tests, which has
// different fields; without it the two definitions would clash in one program.
struct TextCase
{
    const char* input;
    const char* expected;
};

TEST(LWLib, RegistroANSComDV)
{
    // The results fit weights 6, 5, 4, 3, 2 and a sum taken modulo 11. For 12345 that is 6 + 10 +
    // 12 + 12 + 10 = 50, remainder 6, digit 11 - 6 = 5. Remainders 0 and 1 would give 11 and 10,
    // which are not single digits, and become 1 and 0. The cut to five characters comes before
    // trimming and padding, so " 1234" turns into 01234.
    const TextCase cases[] = {
        {"12345", "123455"},   // remainder 6
        {"00000", "000001"},   // remainder 0 of a zero sum gives 1
        {"11000", "110001"},   // remainder 0 gives 1, not 0
        {"00006", "000060"},   // remainder 1 gives 0
        {"00023", "000230"},   // remainder 1
        {"41234", "412341"},   // remainder 10
        {"99999", "999997"},   // remainder 4
        {"123", "001236"},     // padded on the left
        {"1234567", "123455"}, // only the first five characters count
        {" 1234", "012343"},   // the five characters are trimmed
        {"12a45", "000001"},   // not all digits: read as 0
        {"ABCDE", "000001"},
        {"", "000001"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(TLWLib::RegistroANSComDV(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(TLWLib::DVRegistroANS("12345"), "5");
}

TEST(LWLib, RegistroANSValidar)
{
    // The digit is computed again and the whole text compared. Blanks at the end are ignored, but
    // one in front shifts the five characters used: " 123455" is computed from " 1234" and cannot
    // match. In "abcde1" the letters are read as 0, giving 000001, which differs from the input.
    const struct
    {
        const char* input;
        bool valid;
    } cases[] = {
        {"123455", true},   {"123456", false}, {" 123455", false}, {"123455 ", true},
        {"000001", true},   {"000000", false}, {"abcde1", false},  {"", false},
        {"110001", true},   {"000060", true},  {"12345", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(TLWLib::RegistroANSValidar(QString::fromUtf8(c.input)), c.valid);
    }
}

TEST(LWLib, GetAppkey)
{
    // The product key is set first because it belongs to the shared application object and the
    // answers below are expected for this key. Text is matched without regard to case or outer
    // blanks, and blank text gives the same result as the key itself. "SIB" is part of the
    // enumerator's name, not a key, so it is unknown.
    TKVApplication::GetInstance()->SetProductKey(QStringLiteral("dovrin"));
    EXPECT_EQ(TLWLib::GetAppkey(""), TLWAppKey::lwkSIB);
    EXPECT_EQ(TLWLib::GetAppkey("   "), TLWAppKey::lwkSIB);
    EXPECT_EQ(TLWLib::GetAppkey("DOVRIN "), TLWAppKey::lwkSIB);
    EXPECT_EQ(TLWLib::GetAppkey("dovrin"), TLWAppKey::lwkSIB);
    EXPECT_EQ(TLWLib::GetAppkey("abc"), TLWAppKey::lwkUnknow);
    EXPECT_EQ(TLWLib::GetAppkey("SIB"), TLWAppKey::lwkUnknow);
}

TEST(LWLib, GetMunicipioDigitoVerificador)
{
    // Ordinary codes fit weights 1, 2, 1, 2, 1, 2 with the digits of each product added. For
    // 355030 that is 3 + 1 + 5 + 0 + 3 + 0 = 12, and 8 brings it up to 20, so the result is
    // 3550308. For 520396 the sum is 27, which would give 3, yet the expected digit is 2: such
    // codes need the exception list.
    const struct
    {
        int input;
        int expected;
    } cases[] = {
        {0, 0},
        {12345, 12345},     // five digits or fewer: unchanged
        {7, 7},
        {-355030, -355030}, // negative: unchanged
        {355030, 3550308},
        {330455, 3304557},
        {3550308, 3550308}, // already complete
        {3550300, 3550308}, // the seventh digit is replaced
        {220191, 2201919},  // exception list
        {2201910, 2201919}, // exception list ignores the seventh digit
        {520396, 5203962},
        {431490, 4314902},  // Porto Alegre
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(TLWLib::GetMunicipioDigitoVerificador(c.input), c.expected);
    }
}

TEST(LWLib, GetMunicipioDigitoVerificadorMatchesEveryIbgeCode)
{
    // The IBGE's codes of all 5,571 municipalities, check digit included.
    QFile file(QStringLiteral(KV_TEST_DATA_DIR "/municipios-ibge.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
    QTextStream in(&file);
    in.readLine(); // header
    int checked = 0;
    while (!in.atEnd()) {
        const QString code = in.readLine().trimmed();
        // Skips lines that are not a seven-character code, such as a blank one at the end of the
        // file.
        if (code.size() != 7)
            continue;
        SCOPED_TRACE(code.toStdString());
        const int full = code.toInt();
        // Dividing by ten drops the check digit, so the first call has to work it out; the second
        // proves that a complete code comes back unchanged.
        EXPECT_EQ(TLWLib::GetMunicipioDigitoVerificador(full / 10), full);
        EXPECT_EQ(TLWLib::GetMunicipioDigitoVerificador(full), full);
        ++checked;
    }
    // Without the total, an empty or shortened data file would pass with few or no codes compared.
    EXPECT_EQ(checked, 5571);
}

TEST(LWLib, CNPJDatesAndQuarters)
{
    EXPECT_EQ(TLWLib::GetCNPJ(), "03589068000146");
    EXPECT_EQ(TLWLib::DDMMAAAA("2023-05-09"), "09/05/2023");
    // The dates sit on the edges of quarters: March 31 is still in 01 and April 1 is in 02. The
    // two functions differ only for years below 1000, where one gives "99902" and the other pads
    // the year to keep six characters, "099902".
    const struct
    {
        QDate date;
        const char* trimestre;
        const char* competencia;
    } cases[] = {
        {QDate(2023, 1, 1), "202301", "202301"},   {QDate(2023, 3, 31), "202301", "202301"},
        {QDate(2023, 4, 1), "202302", "202302"},   {QDate(2023, 9, 30), "202303", "202303"},
        {QDate(2023, 10, 1), "202304", "202304"},  {QDate(2023, 12, 31), "202304", "202304"},
        {QDate(999, 5, 9), "99902", "099902"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(TLWLib::RetornarTrimestre(c.date), c.trimestre);
        EXPECT_EQ(TLWLib::DataParaCompetenciaTrimestral(c.date), c.competencia);
    }
}

TEST(LWLib, OPCPIdentifier)
{
    TOPCP opcp;
    // The identifier is cut by position: six characters of operator, six of competence and one
    // letter for the type, 13 in all. The second half builds one the other way round from its
    // parts.
    opcp.LoadFromOperadoraCompetenciaID("123455202305M");
    EXPECT_EQ(opcp.FOperadoraCompetenciaID, "123455202305M");
    EXPECT_EQ(opcp.FOperadoraID, "123455");
    EXPECT_EQ(opcp.FCompetencia, "202305");
    EXPECT_EQ(opcp.FTipoCompetencia, "M");

    TOPCP other;
    other.FOperadoraID = "412341";
    other.FCompetencia = "202302";
    other.FTipoCompetencia = "T";
    other.ConstruirOperadoraCompetenciaID();
    EXPECT_EQ(other.FOperadoraCompetenciaID, "412341202302T");
}

// The pair given, with the name and CNPJ of its Operadora row.
using LWLibPairTest = KVUpgradedDatabaseTest;

TEST_F(LWLibPairTest, GetOPCPProjetoAtualReadsTheWorkingPair)
{
    // The row must match both halves of the pair. ID_TRIMESTRE holds a month here, and the
    // competence comes back with that same text.
    Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", "123455"}, {"ID_TRIMESTRE", "202305"},
                                         {"NOME", "Operadora Teste"}, {"CNPJ", "11222333000181"}});
    TOPCP opcp;
    TLWLib::GetOPCPProjetoAtual(TParTrabalho{QStringLiteral("123455"), QStringLiteral("202305")}, opcp);
    EXPECT_EQ(opcp.FOperadoraID, "123455");
    EXPECT_EQ(opcp.FCompetencia, "202305");
    EXPECT_EQ(opcp.FRazaoSocial, "Operadora Teste");
    EXPECT_EQ(opcp.FCNPJ, "11222333000181");
}

// When rewritten is false the function returns no value at all, which is not the same as an empty
// list of conditions.
struct FilterCase
{
    const char* name;
    const char* filter;
    bool rewritten;
    QList<TLWFiltroGridCondicao> conditions;
};

// One LIKE anywhere causes the whole filter to be rewritten, so "Idade = 5" beside it becomes
// "%5%", while a filter with equals alone is left as it is. Values are trimmed and wrapped in
// percent signs unless they already hold one: 'ana%' stays a prefix search. VALOR, CODIGO_ORIGEM
// and BANDA contain the letters of OR or AND, so splitting must look for whole words. The
// conditions do not say whether AND or OR joined them.
const FilterCase kFilterCases[] = {
    {"NoLike", "(Nome = 'Ana')", false, {}},
    {"Empty", "", false, {}},
    {"OneCondition", "(Nome LIKE 'ana')", true, {{"Nome", "%ana%"}}},
    {"KeepsPercent", "(Nome LIKE 'ana%')", true, {{"Nome", "ana%"}}},
    {"TwoWithAnd", "((Nome LIKE '%ana%') AND (Cidade LIKE 'Rio'))", true, {{"Nome", "%ana%"}, {"Cidade", "%Rio%"}}},
    {"TwoWithOr", "((Nome LIKE 'a') OR (Plano LIKE ' b '))", true, {{"Nome", "%a%"}, {"Plano", "%b%"}}},
    {"EqualsBecomesLike", "((Idade = 5) AND (Nome LIKE 'x'))", true, {{"Idade", "%5%"}, {"Nome", "%x%"}}},
    {"FieldNamesWithOrAndKept", "((VALOR LIKE '1') AND (CODIGO_ORIGEM LIKE '2') OR (BANDA LIKE '3'))", true,
     {{"VALOR", "%1%"}, {"CODIGO_ORIGEM", "%2%"}, {"BANDA", "%3%"}}},
    {"NoParentheses", "Nome LIKE 'ana'", true, {{"Nome", "%ana%"}}},
};

class FiltroGridTest : public ::testing::TestWithParam<FilterCase>
{};

TEST_P(FiltroGridTest, RewritesIntoLikeConditions)
{
    const FilterCase& c = GetParam();
    const auto result = TLWLib::CondicoesFiltroGrid(QString::fromUtf8(c.filter));
    // These are assertions that stop the test, because reading the value or indexing the expected
    // list below is valid only once presence and size agree.
    ASSERT_EQ(result.has_value(), c.rewritten);
    if (result) {
        ASSERT_EQ(result->size(), c.conditions.size());
        for (qsizetype i = 0; i < result->size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(result->at(i).FieldName, c.conditions.at(i).FieldName);
            EXPECT_EQ(result->at(i).Value, c.conditions.at(i).Value);
        }
    }
}

class LWLibDatabaseTest : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running. Connecting as default comes last,
    // once the tables exist. The primary key on BackupConfig makes a second row for the same
    // operator an error.
    void SetUp() override
    {
        ASSERT_TRUE(db.IsValid()) << db.ErrorText().toStdString();
        ASSERT_TRUE(db.Execute({QStringLiteral("CREATE TABLE Operadora (ID_OPERADORA VARCHAR(6) NOT NULL, "
                                               "ID_TRIMESTRE VARCHAR(6) NOT NULL, NOME VARCHAR(70))"),
                                QStringLiteral("INSERT INTO Operadora VALUES ('005711', '202305', 'Zero Cinco')"),
                                QStringLiteral("INSERT INTO Operadora VALUES ('5711', '202305', 'Sem zeros')"),
                                QStringLiteral("CREATE TABLE Movimento (MovimentoID INTEGER, Sequencia INTEGER)"),
                                QStringLiteral("CREATE TABLE BackupConfig (OPERADORAID VARCHAR(6) NOT NULL, "
                                               "BACKUPAUTOMATICO VARCHAR(1), DIASBACKUP INTEGER, DATASTART DATE, "
                                               "DATAPREVISTA DATE, PASTA VARCHAR(255), DATAULTIMOBACKUP DATE, "
                                               "HORAULTIMOBACKUP VARCHAR(6), CONSTRAINT BACKUPCONFIG_PKEY "
                                               "PRIMARY KEY (OPERADORAID))")}))
            << db.ErrorText().toStdString();
        db.ConnectAsDefault();
    }
    // Runs before the member db is destroyed, so the default connection is released while its
    // database still exists.
    void TearDown() override { KVTestDatabase::DisconnectDefault(); }

    KVTestDatabase db;
};

TEST_F(LWLibDatabaseTest, AtribuiOperadoraTrimestreBindsAsText)
{
    // The two rows differ only in leading zeros. Bound as a number, "005711" would lose them and
    // could match the wrong row; bound as text it finds "Zero Cinco" and nothing more. The
    // parameter names are written in different case to show that case does not matter.
    auto qry = KVData::CreateQuery();
    qry->SQL() << "select nome from operadora where id_operadora = :pid_operadora and "
               << "id_trimestre = :PID_TRIMESTRE";
    TLWLib::AtribuiOperadoraTrimestre(*qry, TParTrabalho{QStringLiteral("005711"), QStringLiteral("202305")});
    qry->Open();
    ASSERT_FALSE(qry->Eof());
    EXPECT_EQ(qry->FieldAsString("NOME"), "Zero Cinco");
    qry->Next();
    EXPECT_TRUE(qry->Eof());
}

TEST_F(LWLibDatabaseTest, GetSYSSequence)
{
    // The result is the highest value plus one, and an empty table gives 1. After the inserts
    // MovimentoID peaks at 41, giving 42, while Sequencia peaks at 9 in the other row, giving 10.
    // An empty field name leads to MovimentoID.
    EXPECT_EQ(TLWLib::GetSYSSequence("Movimento"), 1);
    ASSERT_TRUE(db.Execute({"INSERT INTO Movimento VALUES (41, 7)", "INSERT INTO Movimento VALUES (3, 9)"}));
    EXPECT_EQ(TLWLib::GetSYSSequence("Movimento", ""), 42);
    EXPECT_EQ(TLWLib::GetSYSSequence("Movimento", "Sequencia"), 10);
    try {
        // Table and field names cannot be bound as parameters, so they are checked before they
        // become part of the statement, and the message repeats the refused name.
        TLWLib::GetSYSSequence("Movimento; drop table Movimento", "");
        FAIL() << "no error";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), "Nome de tabela ou campo inválido: \"Movimento; drop table Movimento\".");
    }
}

TEST_F(LWLibDatabaseTest, UpdateBackupConfigDadosDefaultWritesTheDefaultRowOnce)
{
    // An empty operator writes nothing, which the count of 0 confirms.
    TLWLib::UpdateBackupConfigDadosDefault(nullptr, "");
    auto count = KVData::CreateQuery("select count(*) as total from BackupConfig", true);
    EXPECT_EQ(count->FieldAsInteger("total"), 0);

    TLWLib::UpdateBackupConfigDadosDefault(nullptr, "123455");
    auto row = KVData::CreateQuery("select * from BackupConfig", true);
    ASSERT_FALSE(row->Eof());
    EXPECT_EQ(row->FieldAsString("OPERADORAID"), "123455");
    EXPECT_EQ(row->FieldAsString("BACKUPAUTOMATICO"), "S");
    EXPECT_EQ(row->FieldAsInteger("DIASBACKUP"), 7);
    EXPECT_EQ(KVDate::ToQDate(row->FieldAsDate("DATASTART")), QDate::currentDate());
    // The next backup is due DIASBACKUP days after the start date, here seven days from today.
    EXPECT_EQ(KVDate::ToQDate(row->FieldAsDate("DATAPREVISTA")), QDate::currentDate().addDays(7));
    EXPECT_EQ(row->FieldAsString("PASTA"), TKVApplication::DataDirectory() + "/");
    row->Close();

    // A row of any operator means the settings exist already.
    TLWLib::UpdateBackupConfigDadosDefault(nullptr, "412341");
    auto again = KVData::CreateQuery("select count(*) as total from BackupConfig", true);
    EXPECT_EQ(again->FieldAsInteger("total"), 1);
}

// Placed after the fixtures, but it runs the filter table declared further up; the names of its
// cases become test names and must stay unique.
INSTANTIATE_TEST_SUITE_P(LWLib, FiltroGridTest, ::testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
