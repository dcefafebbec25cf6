/*
 * Runs KVValid checks through tables of inputs, comparing the bool returned and the exact text
 * left for GetErrors. Most tests wrap a validator in a lambda that binds its arguments and hand
 * such rows to runCases, which plants an unrelated message before each call. The error text is
 * shared by the validators, so a row passes only if its check drops that message and leaves its
 * own or nothing. The CNS test compares results alone, and the ANS test calls its validator
 * directly because that one adds to the text.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <functional>

#include "KV.Valid.h"

namespace {

// Rows that end in {} expect an empty text; this includes refusals that give no reason, such as a
// malformed date.
struct ValidCase
{
    const char* name;
    // Takes no arguments, so validators with different signatures fit one table. The call happens
    // inside runCases, after the message is planted, not when the row is built.
    std::function<bool()> check;
    bool valid;
    QString errors;
};

const QString CRLF = QStringLiteral("\r\n");

// Relies on ValidCEP refusing "1": if it were accepted, nothing would be planted and the rows
// would no longer show that old text is cleared. A failed EXPECT doesn't stop the loop, so one run
// reports every bad row by name.
void runCases(const std::vector<ValidCase>& cases)
{
    for (const ValidCase& c : cases) {
        SCOPED_TRACE(c.name);
        KVValid::ClearErrors();
        KVValid::ValidCEP(QStringLiteral("1"), true);   // leaves a message the check must clear
        EXPECT_EQ(c.check(), c.valid);
        // Has to follow the call above, which sets the text. Comparing the whole string catches a
        // leftover CEP message as well as a wrong one.
        EXPECT_EQ(KVValid::GetErrors(), c.errors);
    }
}

} // namespace

// Both sentences come back as literals in the tables below, so changing a template means changing
// those rows too.
TEST(KVValid, MessageHelpers)
{
    EXPECT_EQ(KVValid::GetRequeridMSG(QStringLiteral("CPF")), QStringLiteral("O preenchimento do campo CPF é obrigatório"));
    EXPECT_EQ(KVValid::GetInvalidMSG(QStringLiteral("PIS"), QStringLiteral("1")), QStringLiteral("PIS 1 é inválido"));
}

// Under eleven characters the message is fixed; from there on it quotes the number with marks put
// in, even if too long: 529982247250 shows as 529.982.247-250. The number 00000000191 is refused
// although its check digits are right: 1 × 2 = 2 gives 11 − 2 = 9, then 1 × 3 + 9 × 2 = 21,
// remainder 10, gives 1.
TEST(KVValid, CPF)
{
    // The inner lambda copies the pointer and the flag; the pointer stays good until runCases uses
    // it because it points to a string literal.
    const auto cpf = [](const char* v, bool req) { return [=] { return KVValid::ValidCPF(QString::fromUtf8(v), req); }; };
    runCases({
        {"EmptyNotRequired", cpf("", false), true, {}},
        {"BlankNotRequired", cpf("   ", false), true, {}},
        {"EmptyRequired", cpf("", true), false, QStringLiteral("O preenchimento do campo CPF é obrigatório")},
        {"TenCharacters", cpf("5299822472", true), false, QStringLiteral("CPF inválido, deve ter no minímo 11 dígitos")},
        {"Known", cpf("00000000191", true), false, QStringLiteral("CPF 000.000.001-91 é inválido")},
        {"ElevenEqual", cpf("11111111111", true), false, QStringLiteral("CPF 111.111.111-11 é inválido")},
        // Equal digits are refused only as typed without punctuation; with it they reach the
        // check digits, which they satisfy.
        {"ElevenEqualFormatted", cpf("111.111.111-11", true), true, {}},
        {"Valid", cpf("52998224725", true), true, {}},
        {"ValidFormatted", cpf("529.982.247-25", true), true, {}},
        {"WrongDigit", cpf("52998224724", true), false, QStringLiteral("CPF 529.982.247-24 é inválido")},
        {"Letter", cpf("5299822472A", true), false, QStringLiteral("CPF 529.982.247-2A é inválido")},
        {"TooLong", cpf("529982247250", true), false, QStringLiteral("CPF 529.982.247-250 é inválido")},
    });
}

// An empty CNPJ is refused under either flag, unlike a CPF; the flag decides which message it
// gets. A refused number of full length is quoted in the message's own grouping, whatever marks
// were typed: 03.589.06A/0001-46 comes out as 03.589.06A.0001/46.
TEST(KVValid, CNPJ)
{
    const auto cnpj = [](const char* v, bool req) { return [=] { return KVValid::ValidCNPJ(QString::fromUtf8(v), req); }; };
    const QString shortMsg = QStringLiteral("CNPJ inválido, deve ter no minímo 14 dígitos.");
    runCases({
        {"EmptyRequired", cnpj("", true), false, QStringLiteral("O preenchimento do campo CNPJ é obrigatório")},
        {"EmptyNotRequired", cnpj("", false), false, shortMsg},
        {"Short", cnpj("0358906800014", false), false, shortMsg},
        {"FourteenZeros", cnpj("00000000000000", true), false, QStringLiteral("O CNPJ 00.000.000.0000/00 é inválido.")},
        {"Valid", cnpj("03589068000146", true), true, {}},
        {"ValidFormatted", cnpj("03.589.068/0001-46", false), true, {}},
        {"WrongDigit", cnpj("03589068000147", true), false, QStringLiteral("O CNPJ 03.589.068.0001/47 é inválido.")},
        {"Letter", cnpj("03.589.06A/0001-46", true), false, QStringLiteral("O CNPJ 03.589.06A.0001/46 é inválido.")},
    });
}

// One message serves a wrong length, a letter, a wrong check digit and ten leading zeros. Outer
// blanks are dropped first, and eleven equal digits aren't a fault by themselves: 111111111118
// passes.
TEST(KVValid, CEI)
{
    const auto cei = [](const char* v, bool req) { return [=] { return KVValid::ValidCEI(QString::fromUtf8(v), req); }; };
    runCases({
        {"EmptyNotRequired", cei("", false), true, {}},
        {"EmptyRequired", cei(" ", true), false, QStringLiteral("O preenchimento do campo CEI é obrigatório")},
        {"Valid", cei("012345678906", true), true, {}},
        {"ValidTrimmed", cei(" 111111111118 ", true), true, {}},
        {"ElevenDigits", cei("01234567890", true), false, QStringLiteral("CEI inválido. Informado: 01234567890")},
        {"LeadingTenZeros", cei("000000000016", true), false, QStringLiteral("CEI inválido. Informado: 000000000016")},
        {"WrongDigit", cei("012345678905", true), false, QStringLiteral("CEI inválido. Informado: 012345678905")},
        {"Letter", cei("01234567890A", true), false, QStringLiteral("CEI inválido. Informado: 01234567890A")},
    });
}

// Too few digits or a letter is refused with an empty text, so a caller can't count on GetErrors
// for a reason; a wrong check digit does leave a message. Digits after the eleventh don't count:
// 120564125459 is read as 12056412545, which is valid.
TEST(KVValid, PIS)
{
    const auto pis = [](const char* v) { return [=] { return KVValid::ValidPIS(QString::fromUtf8(v)); }; };
    runCases({
        {"Empty", pis(""), true, {}},
        {"Valid", pis("12056412545"), true, {}},
        {"ValidTrimmed", pis(" 17012345673 "), true, {}},
        {"TenDigits", pis("1205641254"), false, {}},
        {"Letter", pis("1205641254X"), false, {}},
        {"WrongDigit", pis("12056412546"), false, QStringLiteral("PIS 12056412546 é inválido")},
        {"ExtraDigitsIgnored", pis("120564125459"), true, {}},
    });
}

// runCases plants its message with this same check, so the rows also show that it replaces its own
// earlier text. A trailing blank counts, which makes "01310100 " nine characters long, while
// 0131-100 has eight and so fails on the hyphen and not on the length.
TEST(KVValid, CEP)
{
    const auto cep = [](const char* v, bool req) { return [=] { return KVValid::ValidCEP(QString::fromUtf8(v), req); }; };
    runCases({
        {"EmptyNotRequired", cep("", false), true, {}},
        {"EmptyRequired", cep("", true), false, QStringLiteral("O preenchimento do campo CEP é obrigatório")},
        {"Valid", cep("01310100", true), true, {}},
        {"TrailingSpace", cep("01310100 ", true), false, QStringLiteral("CEP inválido, deve conter 8 dígitos")},
        {"Hyphen", cep("0131-100", true), false, QStringLiteral("CEP inválido, deve conter somente dígitos numéricos.")},
        {"Zeros", cep("00000000", true), false, QStringLiteral("CEP inválido. Informado: 00000000")},
    });
}

// GetErrors isn't read here, so runCases isn't used. In these rows the final verdict follows the
// two partial ones, except for the fifteen zeros, which both partial rules accept and CNSValido
// refuses.
TEST(KVValid, CNS)
{
    struct CnsCase
    {
        const char* value;
        // A definitive number satisfies the provisional sum as well, so this is true in those rows
        // too.
        bool provisorio;
        bool definitivo;
        bool valido;
    };
    // The digits weighted 15 down to 1 must add up to a multiple of 11: 898001160660303 gives 495
    // = 45 × 11. In 100000000060018 the first eleven digits give 15 + 6 × 5 = 45, remainder 1, and
    // 11 − 1 = 10 doesn't fit in one digit; adding 2 gives 47, remainder 3, and 11 − 3 = 8, hence
    // the ending "0018". Fifteen zeros add up to 0, which also divides by 11.
    const CnsCase cases[] = {
        {"898001160660303", true, false, true},    // provisional numbering
        {"123456789010000", true, true, true},     // definitive, "000" before the check digit
        {"100000000060018", true, true, true},     // definitive, check digit 10 gives "001"
        {"123456789010001", false, false, false},
        {"000000000000000", true, true, false},    // fifteen zeros are refused whatever the sums
        {"89800116066030", false, false, false},   // fourteen digits
        {"89800116066030A", false, false, false},
        {"", false, false, false},
    };
    for (const CnsCase& c : cases) {
        SCOPED_TRACE(c.value);
        const QString v = QString::fromLatin1(c.value);
        EXPECT_EQ(KVValid::CNSProvisorioValido(v), c.provisorio);
        EXPECT_EQ(KVValid::CNSDefinitivoValido(v), c.definitivo);
        EXPECT_EQ(KVValid::CNSValido(v), c.valido);
    }
}

// Refusals leave no text, so the caller has only the bool to go by. Dates are read day first, with
// blanks allowed around the parts, and 1900 is the first year accepted: 01/01/1900 passes and
// 31/12/1899 doesn't.
TEST(KVValid, Date)
{
    // This flag is the reverse of the one in the tests above: true lets an empty date through. The
    // bad dates passed with true are still refused.
    const auto date = [](const char* v, bool canEmpty) { return [=] { return KVValid::ValidDate(QString::fromUtf8(v), canEmpty); }; };
    runCases({
        {"EmptyCanEmpty", date("  ", true), true, {}},
        {"EmptyCannot", date("", false), false, {}},
        {"Valid", date("01/01/1900", false), true, {}},
        {"Blanks", date(" 5/ 1/2024 ", false), true, {}},
        {"Before1900", date("31/12/1899", true), false, {}},
        {"NoSuchDay", date("30/02/2024", true), false, {}},
        {"NotADate", date("abc", true), false, {}},
        {"YearMonthDay", date("2024-01-05", true), false, {}},
    });
}

// Outer blanks are dropped first, so they don't count as a double space. A word of one letter is
// judged by its place: Y may open a name, E and Y may stand in the middle and O may close it,
// while A at the start or in the middle and S at the end are refused, with a message for each
// place.
TEST(KVValid, Name)
{
    const auto name = [](const char* v) { return [=] { return KVValid::ValidName(QString::fromUtf8(v)); }; };
    runCases({
        {"TrimmedAndUpperCased", name("  maria da silva  "), true, {}},
        {"Accents", name("JOÃO D'ÁVILA"), true, {}},
        {"Empty", name("  "), false, QStringLiteral("O Nome não foi informado.")},
        {"Character", name("MARIA @ SILVA"), false, QStringLiteral("Caracter \"@na posição\" inválido no nome")},
        {"CharacterAbove255", name("MARIA Ł SILVA"), false, QStringLiteral("Caracter \"Łna posição\" inválido no nome")},
        {"DoubleSpace", name("MARIA  SILVA"), false, QStringLiteral("Mais de um espaço entre palavras e/ou espaços no final ou início do nome.")},
        {"OneWord", name("MARIA"), false, QStringLiteral("Nome deve ter mais de uma palavra.")},
        {"FirstSingleA", name("A SILVA"), false, QStringLiteral("Parte Inicial do nome inválida: A")},
        {"FirstSingleY", name("Y SILVA"), true, {}},
        {"MiddleSingleA", name("MARIA A SILVA"), false, QStringLiteral("Parte Intermediária do nome inválida: A")},
        {"MiddleSingleEAndY", name("MARIA E Y SILVA"), true, {}},
        {"LastSingleS", name("MARIA SILVA S"), false, QStringLiteral("Parte final do nome inválida: S")},
        {"LastSingleO", name("MARIA SILVA O"), true, {}},
    });
}

TEST(KVValid, RazaoSocialAndCompanyName)
{
    const auto razao = [](const char* v, bool req) { return [=] { return KVValid::ValidRazaoSocial(QString::fromUtf8(v), req); }; };
    // The caller passes the title that opens the messages, whereas ValidRazaoSocial uses "Razão
    // Social" in its own.
    const auto nome60 = [](const char* v) {
        return [=] { return KVValid::ValidNameStNome60(QString::fromUtf8(v), QStringLiteral("Nome")); };
    };
    // A blank in front makes an empty first piece, so " ACME" counts as two pieces and passes; the
    // blank that ends "ACME " adds none and leaves one. The character rows show that "ú", "&", "/"
    // and "." are accepted while "Ñ" is not.
    runCases({
        {"EmptyNotRequired", razao("", false), true, {}},
        {"EmptyRequired", razao("", true), false, QStringLiteral("O preenchimento do campo Razão Social é obrigatório")},
        {"OneWord", razao("ACME", false), false, QStringLiteral("Razão Social deve ter mais de uma palavra.")},
        {"Valid", razao("Saúde & Vida S/A Ltda.", false), true, {}},
        {"AtSign", razao("ACME @ LTDA", false), false,
         QStringLiteral("Caractere \"@\" inválido no Nome.") + CRLF + QStringLiteral("Informado: ACME @ LTDA")},
        {"NWithTilde", razao("ACME ESPAÑA", false), false,
         QStringLiteral("Caractere \"Ñ\" inválido no Nome.") + CRLF + QStringLiteral("Informado: ACME ESPAÑA")},
        {"DoubleSpace", razao("ACME  LTDA", false), false,
         QStringLiteral("Mais de um espaço entre palavras e/ou espaços no final ou início do Nome.") + CRLF
             + QStringLiteral("Informado: ACME  LTDA")},
        {"TrailingSpaceGivesNoPiece", nome60("ACME "), false,
         QStringLiteral("Nome deve ter mais de uma palavra.") + CRLF + QStringLiteral("Informado: ACME ")},
        {"LeadingSpaceCounts", nome60(" ACME"), true, {}},
    });
}

// One message covers these faults and names no rule, so each refused address breaks a different
// one. The address is trimmed first, and a quoted part before the "@" may hold a blank.
TEST(KVValid, Email)
{
    const auto email = [](const char* v, bool req) { return [=] { return KVValid::ValidEmail(QString::fromUtf8(v), req); }; };
    runCases({
        {"EmptyNotRequired", email("", false), true, {}},
        {"EmptyRequired", email(" ", true), false, QStringLiteral("O preenchimento do campo Email é obrigatório")},
        {"Valid", email("ana.souza@saude.com.br", false), true, {}},
        {"Trimmed", email(" ana@saude.com ", true), true, {}},
        {"HyphenInDomain", email("ana@minha-saude.com", true), true, {}},
        {"Quoted", email("\"ana souza\"@saude.com", true), true, {}},
        {"DomainWithoutPoint", email("ana@localhost", false), false, QStringLiteral("Email ana@localhost é inválido")},
        {"NoAt", email("ana.saude.com", false), false, QStringLiteral("Email ana.saude.com é inválido")},
        {"DomainEndsInPoint", email("ana@saude.", false), false, QStringLiteral("Email ana@saude. é inválido")},
        {"DomainStartsWithDigit", email("ana@1saude.com", false), false, QStringLiteral("Email ana@1saude.com é inválido")},
        {"TwoPointsInLocal", email("ana..souza@saude.com", false), false, QStringLiteral("Email ana..souza@saude.com é inválido")},
    });
}

// In the IP rows a part may be 0 but not the first, 01 is refused for its leading zero and 256 for
// being above 255. The CRC is read as two letters of state, six digits and one letter of kind, as
// in SP123456O.
TEST(KVValid, UncalledChecks)
{
    // Comes twice in the PeriodoYearAndMonth row: 200613 breaks the year range, 2006 being below
    // 2007, and the month range, 13 being above 12, and each fault adds its own heading. No line
    // break parts the first detail from the second heading.
    const QString periodoHeader = QStringLiteral("O Período 2006/13 é inválido.") + CRLF;
    // A quarter takes the month's place, from 01 to 04, so 202405 is refused although it would do
    // as a period. Contens ignores case and outer blanks, so " s " matches the S of "S;N". A
    // municipality of 0 counts as not filled in. A refused time leaves just the value as its text.
    runCases({
        {"PeriodoEmpty", [] { return KVValid::ValidPeriodo(QString(), true); }, true, {}},
        {"PeriodoValid", [] { return KVValid::ValidPeriodo(QStringLiteral("202402"), false); }, true, {}},
        {"PeriodoShort", [] { return KVValid::ValidPeriodo(QStringLiteral("2024"), false); }, false,
         QStringLiteral("O Período 2024 é inválido.") + CRLF
             + QStringLiteral("Deve conter no mínimo 6 digítos no formato AAAA/MM, informado: 2024")},
        {"PeriodoYearAndMonth", [] { return KVValid::ValidPeriodo(QStringLiteral("200613"), false); }, false,
         periodoHeader + QStringLiteral("Ano deve ser intervalo de 2007 a 2090, foi informado: 2006") + periodoHeader
             + QStringLiteral("Mês deve ser intervalo de 01 a 12, foi informado: 13")},
        {"TrimestreEmpty", [] { return KVValid::ValidTrimestre(QString()); }, false, QStringLiteral("A Competência deve ser informada")},
        {"TrimestreQuarter", [] { return KVValid::ValidTrimestre(QStringLiteral("202405")); }, false,
         QStringLiteral("A Competência 2024/05 é inválido.") + CRLF
             + QStringLiteral("Competência deve ser intervalo de 01 a 04, foi informado: 05")},
        {"TrimestrePeriodo", [] { return KVValid::ValidTrimestre(QStringLiteral("2024")); }, false,
         QStringLiteral("O Trimestre 2024 é inválido.") + CRLF
             + QStringLiteral("Deve conter no mínimo 6 digítos no formato AAAA/MM, informado: 2024")},
        {"UFValid", [] { return KVValid::ValidUF(QStringLiteral("sp")); }, true, {}},
        {"UFEmpty", [] { return KVValid::ValidUF(QString()); }, false, QStringLiteral("O preenchimento do campo UF é obrigatório")},
        {"UFUnknown", [] { return KVValid::ValidUF(QStringLiteral("XX")); }, false, QStringLiteral("UF XX é inválido")},
        {"TimeValid", [] { return KVValid::ValidTime(QStringLiteral("23:59:59")); }, true, {}},
        {"TimeShort", [] { return KVValid::ValidTime(QStringLiteral("5:07")); }, true, {}},
        {"TimeHour", [] { return KVValid::ValidTime(QStringLiteral("24:00:00")); }, false, QStringLiteral("24:00:00")},
        {"TelefoneEmpty", [] { return KVValid::ValidTelefone(QStringLiteral(" "), false); }, true, {}},
        {"TelefoneShort", [] { return KVValid::ValidTelefone(QStringLiteral("12345"), false); }, false,
         QStringLiteral("Número de telefone com quantidade de dígitos incorretos.")},
        {"TelefoneLetter", [] { return KVValid::ValidTelefone(QStringLiteral("1234-5678"), false); }, false,
         QStringLiteral("Número de telefone só pode conter dígitos.")},
        {"SimpleNameOneWord", [] { return KVValid::ValidSimpleName(QStringLiteral("ACME")); }, false,
         QStringLiteral("Razão Social deve ter mais de uma palavra.")},
        {"StringFromArraySpace", [] { return KVValid::ValidStringFromArray(QStringLiteral("AB C"), {'A', 'B', 'C'}); }, false,
         QStringLiteral("O caracter \"(espaço)\" não é válido")},
        {"ValidarEmail", [] { return KVValid::ValidarEmail(QStringLiteral("ana_s@saude.com")); }, true, {}},
        {"ValidarEmailShortDomain", [] { return KVValid::ValidarEmail(QStringLiteral("ana@a.bc")); }, false, {}},
        {"PlacaValid", [] { return KVValid::ValidPlacaVeiculo(QStringLiteral("abc1234")); }, true, {}},
        {"PlacaInvalid", [] { return KVValid::ValidPlacaVeiculo(QStringLiteral("AB12345")); }, false, QStringLiteral("Placa AB12345 é inválido")},
        {"URL", [] { return KVValid::ValidURL(QStringLiteral("nada")); }, true, {}},
        {"IPValid", [] { return KVValid::ValidIP(QStringLiteral("192.168.0.1")); }, true, {}},
        {"IPLeadingZero", [] { return KVValid::ValidIP(QStringLiteral("192.168.01.1")); }, false, QStringLiteral("IP 192.168.01.1 é inválido")},
        {"IPFirstZero", [] { return KVValid::ValidIP(QStringLiteral("0.1.1.1")); }, false, QStringLiteral("IP 0.1.1.1 é inválido")},
        {"IPBig", [] { return KVValid::ValidIP(QStringLiteral("10.0.0.256")); }, false, QStringLiteral("IP 10.0.0.256 é inválido")},
        {"ContensValid", [] { return KVValid::Contens(QStringLiteral(" s "), QStringLiteral("S;N"), QStringLiteral("Ativo")); }, true, {}},
        {"ContensInvalid", [] { return KVValid::Contens(QStringLiteral("X"), QStringLiteral("S;N"), QStringLiteral("Ativo")); }, false,
         QStringLiteral("Conteúdo do campo Ativo é inválido, pode conter: S, N")},
        {"CRCValid", [] { return KVValid::ValidCRC(QStringLiteral("SP123456O")); }, true, {}},
        {"CRCShort", [] { return KVValid::ValidCRC(QStringLiteral("SP12345")); }, false,
         QStringLiteral("O CRC deve ter no minímo 9 dígitos no formato UF-999999-X")},
        {"CRCState", [] { return KVValid::ValidCRC(QStringLiteral("XX123456O")); }, false,
         QStringLiteral("Os 2 primeiros digitos do CRC devem representar a UF, valor inválido: XX")},
        {"CRCDigits", [] { return KVValid::ValidCRC(QStringLiteral("SP12A456O")); }, false,
         QStringLiteral("Os dígitos 3 a 8 do CRC devem ser numéricos, valor inválido: 12A456")},
        {"CRCKind", [] { return KVValid::ValidCRC(QStringLiteral("SP123456X")); }, false,
         QStringLiteral("O dígito 9 do CRC não é válido: X. Ele deve ser um dos valores:") + CRLF
             + QStringLiteral("O-Original\r\nT-Transferido\r\nS-Secundário\r\nP-Provisório")},
        {"MunicipioRequired", [] { return KVValid::ValidMunicipio(0, true); }, false,
         QStringLiteral("O preenchimento do campo Município é obrigatório")},
        {"MunicipioSeven", [] { return KVValid::ValidMunicipio(3550308, true); }, true, {}},
        {"MunicipioFive", [] { return KVValid::ValidMunicipio(35503, false); }, false,
         QStringLiteral("Quantidade de dígitos no código do Município é inválida")},
    });
}

// ValidRegistroANS adds to the text already there, so the message planted by runCases would stay
// in the way; this test clears by hand between cases instead.
TEST(KVValid, RegistroANSKeepsEarlierMessages)
{
    KVValid::ValidCEP(QStringLiteral("1"), true);
    const QString before = KVValid::GetErrors();
    // Six zeros have the right length and are all digits, but count as not filled in.
    EXPECT_FALSE(KVValid::ValidRegistroANS(QStringLiteral("000000")));
    EXPECT_EQ(KVValid::GetErrors(), before + QStringLiteral("O registro ANS não foi informado."));
    // Without this the next text would be added to the two above and the equality would fail.
    KVValid::ClearErrors();
    // Six characters long, so the letter is its only fault.
    EXPECT_FALSE(KVValid::ValidRegistroANS(QStringLiteral("12A456")));
    EXPECT_EQ(KVValid::GetErrors(), QStringLiteral("Registro ANS inválido, deve ser somente números."));
    KVValid::ClearErrors();
    EXPECT_FALSE(KVValid::ValidRegistroANS(QStringLiteral("12345")));
    EXPECT_EQ(KVValid::GetErrors(), QStringLiteral("Registro ANS inválido, deve ter tamanho de 6."));
    // Removes the length message, so that the empty text expected below rests on the accepted
    // number adding nothing.
    KVValid::ClearErrors();
    EXPECT_TRUE(KVValid::ValidRegistroANS(QStringLiteral("123456")));
    EXPECT_EQ(KVValid::GetErrors(), QString());
}
