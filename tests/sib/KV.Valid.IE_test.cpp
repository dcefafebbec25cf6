/*
 * Checks the verdicts and exact error texts of KVValid::ValidIE, for state registration numbers,
 * and of ValidTituloEleitor, for voter titles. One table of accepted numbers serves two tests: the
 * first passes each number as written, the second strips its marks and spoils its check digits one
 * at a time. Another table pins the wording of refusals. The validators share one error text, read
 * through GetErrors, so it has to be read before the next validator runs.
 */
#include <gtest/gtest.h>

#include <QList>
#include <QString>

#include "KV.Valid.h"

// The valid numbers below were made by working out their check digits from the states' rules,
// each from a chosen base number.

namespace {

const QString CRLF = QStringLiteral("\r\n");

// The number keeps its marks because the accepting test passes it as written; the positions count
// in the text that semMarcas returns. For "01.987.654/321-34" that is 0198765432134, whose
// positions 12 and 13 hold 3 and 4.
struct IECase
{
    const char* uf;
    const char* numero;
    // They need not be the last ones: São Paulo's 110042490114 has them at 9 and 12. A leading "P"
    // counts as position 1, so in P011004243002 the check digit 3 is at 10.
    QList<int> digitos;   // positions (from 1) of the check digits in the number without marks
};

// List a position only if changing that digit alone makes the number fail on its check digits; a
// digit tied to another rule, or valid with two values, would break the second test. Every state
// needs at least one row, since the first test counts them.
const IECase kValidas[] = {
    {"AC", "0101234567869", {12, 13}},
    {"AC", "01.987.654/321-34", {12, 13}},
    {"AL", "240300009", {9}},
    {"AL", "24712345-5", {9}},
    {"AP", "030123459", {9}},
    {"AP", "030180009", {9}},   // the middle range of numbers
    {"AP", "030500010", {9}},   // the upper one
    {"AM", "041234561", {9}},
    {"AM", "07.300.001-9", {9}},
    {"BA", "12345663", {7, 8}},    // modulo 10
    {"BA", "61234557", {7, 8}},    // modulo 11
    {"BA", "100000306", {8, 9}},   // nine digits, modulo 10
    {"BA", "0700006-45", {8, 9}},  // nine digits, modulo 11
    {"CE", "061234567", {9}},
    {"CE", "06000001-5", {9}},
    {"DF", "0730000100109", {12, 13}},
    {"DF", "07.412345.678-23", {12, 13}},
    {"ES", "082123454", {9}},
    {"ES", "081000090", {9}},
    {"GO", "10.987.654-7", {9}},
    {"GO", "150123450", {9}},
    {"GO", "201234564", {9}},
    {"GO", "101031051", {9}},   // remainder 1 inside the range that writes 1
    {"GO", "101200030", {9}},   // remainder 1 outside it
    {"MA", "120123452", {9}},
    {"MA", "124000002", {9}},
    {"MT", "00130000019", {11}},
    {"MT", "0013345678-1", {11}},
    {"MS", "283123451", {9}},
    {"MS", "500123454", {9}},
    {"MG", "0623079040081", {12, 13}},
    {"MG", "313.123456.78-49", {12, 13}},
    {"PA", "150123450", {9}},
    {"PA", "15-999999-5", {9}},
    {"PB", "160123453", {9}},
    {"PB", "161500005", {9}},
    {"PR", "1234567850", {9, 10}},
    {"PR", "90112233-43", {9, 10}},
    {"PE", "032141840", {8, 9}},
    {"PE", "1234567-97", {8, 9}},
    {"PE", "18.1.001.0000004-9", {14}},   // the former fourteen digits
    {"PI", "190123451", {9}},
    {"PI", "193000008", {9}},
    {"RJ", "86123452", {8}},
    {"RJ", "77.000.00-3", {8}},
    {"RN", "200400401", {9}},
    {"RN", "20.0.400.401-0", {10}},
    {"RN", "201234564", {9}},
    {"RS", "224/3658792", {10}},
    {"RS", "0961234563", {10}},
    {"RO", "00000000625213", {14}},
    {"RO", "0000000123456-1", {14}},
    {"RO", "101.62521-3", {9}},   // before 2000
    {"RR", "240066281", {9}},
    {"RR", "24123456-8", {9}},
    {"SC", "251040127", {9}},
    {"SC", "250.123.452", {9}},
    {"SP", "110.042.490.114", {9, 12}},
    {"SP", "123456785016", {9, 12}},
    {"SP", "P-01100424.3/002", {10}},   // rural producer: the digit after "P" and eight more
    {"SE", "271234563", {9}},
    {"SE", "27000000-3", {9}},
    {"TO", "29010227836", {11}},
    {"TO", "29991234569", {11}},
    {"TO", "290123453", {9}},
};

// Letters stay, because the "P" of a rural number has to keep its place in the count of positions.
QString semMarcas(const QString& numero)
{
    QString d = numero;
    for (const QChar c : {QLatin1Char('.'), QLatin1Char('-'), QLatin1Char('/'), QLatin1Char(' ')})
        d.remove(c);
    return d;
}

} // namespace

TEST(KVValidIE, EveryStateAcceptsNumbersWithTheirCheckDigits)
{
    QStringList estados;
    for (const IECase& c : kValidas) {
        SCOPED_TRACE(std::string(c.uf) + " " + c.numero);
        KVValid::ValidCEP(QStringLiteral("1"), true);   // leaves a message the check must clear
        EXPECT_TRUE(KVValid::ValidIE(QString::fromUtf8(c.numero), QString::fromLatin1(c.uf)));
        // An accepted number must leave no text, so the planted message has to be gone. In Qt a
        // null QString compares equal to an empty one, so either would pass.
        EXPECT_EQ(KVValid::GetErrors(), QString());
        // Lower case and blanks around the state code are accepted.
        EXPECT_TRUE(KVValid::ValidIE(QString::fromUtf8(c.numero), QLatin1Char(' ') + QString::fromLatin1(c.uf).toLower()));
        if (!estados.contains(QLatin1String(c.uf)))
            estados << QString::fromLatin1(c.uf);
    }
    // 26 states and the Federal District; removing all the rows of one of them fails here.
    EXPECT_EQ(estados.size(), 27);
}

// Replaces one check digit at a time with each of the nine other digits, leaving the rest right.
// For 240300009 of Alagoas, position 9, it tries 240300000 to 240300008.
TEST(KVValidIE, EveryOtherCheckDigitIsRefused)
{
    for (const IECase& c : kValidas) {
        const QString numero = semMarcas(QString::fromUtf8(c.numero));
        const QString uf = QString::fromLatin1(c.uf);
        for (const int posicao : c.digitos) {
            for (char outro = '0'; outro <= '9'; ++outro) {
                // The digit already there would give back the accepted number. Positions count
                // from 1 and QString from 0, hence the subtraction.
                if (numero.at(posicao - 1) == QLatin1Char(outro))
                    continue;
                QString errado = numero;
                errado[posicao - 1] = QLatin1Char(outro);
                SCOPED_TRACE((uf + QLatin1Char(' ') + errado).toStdString());
                EXPECT_FALSE(KVValid::ValidIE(errado, uf));
                // Nothing is cleared between tries, so the equality also shows that each call
                // replaces the text of the one before rather than adding to it.
                EXPECT_EQ(KVValid::GetErrors(),
                          QStringLiteral("Insc.Estadual inválida para ") + uf + CRLF + QStringLiteral("Dígito verificador inválido."));
            }
        }
    }
}

// A row that breaks two rules fixes which one is reported: 25030000 for Alagoas has a wrong second
// digit and only eight digits, and the length wins. ShortRural has twelve characters, enough for
// an ordinary São Paulo number, but the "P" form has thirteen.
TEST(KVValidIE, MessagesOfEachFault)
{
    const struct
    {
        const char* name;
        const char* numero;
        const char* uf;
        const char* erro;
    } cases[] = {
        {"NoState", "110042490114", "  ", "Informe a UF no campo Complemento"},
        {"UnknownState", "110042490114", "XX", "Insc.Estadual inválida para XX"},
        {"Letter", "11004249011A", "SP", "Insc.Estadual inválida para SP\r\nCaracteres inválidos na Inscrição Estadual"},
        {"PNotFirst", "1P1004249011", "SP", "Insc.Estadual inválida para SP\r\nCaracteres inválidos na Inscrição Estadual"},
        {"PElsewhere", "P01100424300", "RJ", "Insc.Estadual inválida para RJ\r\nCaracteres inválidos na Inscrição Estadual"},
        {"Empty", "", "SP", "Insc.Estadual inválida para SP\r\nTamanho Inválido"},
        {"ShortSP", "11004249011", "SP", "Insc.Estadual inválida para SP\r\nTamanho Inválido"},
        {"ShortRural", "P01100424300", "SP", "Insc.Estadual inválida para SP\r\nTamanho Inválido"},
        {"LongRJ", "861234520", "RJ", "Insc.Estadual inválida para RJ\r\nTamanho Inválido"},
        {"BahiaSeven", "1234566", "BA", "Insc.Estadual inválida para BA\r\nTamanho Inválido"},
        {"PernambucoTen", "0321418400", "PE", "Insc.Estadual inválida para PE\r\nTamanho Inválido"},
        {"AcreFirst", "1101234567869", "AC", "Insc.Estadual inválida para AC\r\nDígito 1 deveria ser 0 "},
        {"AcreSecond", "0201234567869", "AC", "Insc.Estadual inválida para AC\r\nDígito 2 deveria ser 1 "},
        {"AlagoasKind", "241300009", "AL", "Insc.Estadual inválida para AL\r\nDígito 3 deveria ser 0, 3, 5, 7 ou 8 "},
        {"AlagoasStart", "25030000", "AL", "Insc.Estadual inválida para AL\r\nTamanho Inválido"},
        {"AmapaStart", "040123459", "AP", "Insc.Estadual inválida para AP\r\nDígito 2 deveria ser 3 "},
        {"DistritoFederalStart", "0830000100109", "DF", "Insc.Estadual inválida para DF\r\nDígito 2 deveria ser 7 "},
        {"GoiasFirst", "309876547", "GO", "Insc.Estadual inválida para GO\r\nDígito 1 deveria ser 1 ou 2 "},
        {"GoiasSecond", "129876547", "GO", "Insc.Estadual inválida para GO\r\nDígito 2 deveria ser 0, 1 ou 5 "},
        {"MaranhaoStart", "130123452", "MA", "Insc.Estadual inválida para MA\r\nDígito 2 deveria ser 2 "},
        {"MatoGrossoDoSulFirst", "383123451", "MS", "Insc.Estadual inválida para MS\r\nDígito 1 deveria ser 2 ou 5 "},
        {"MatoGrossoDoSulSecond", "513123451", "MS", "Insc.Estadual inválida para MS\r\nDígito 2 deveria ser 0 "},
        {"ParaStart", "160123450", "PA", "Insc.Estadual inválida para PA\r\nDígito 2 deveria ser 5 "},
        {"RioGrandeDoNorteStart", "210400401", "RN", "Insc.Estadual inválida para RN\r\nDígito 2 deveria ser 0 "},
        {"RoraimaStart", "140066281", "RR", "Insc.Estadual inválida para RR\r\nDígito 1 deveria ser 2 "},
        {"TocantinsKind", "29050227836", "TO", "Insc.Estadual inválida para TO\r\nDígito 4 deveria ser 1, 2 ou 3 "},
        {"TocantinsKindThird", "29510227836", "TO", "Insc.Estadual inválida para TO\r\nDígito 3 deveria ser 0 ou 9 "},
        {"TocantinsKindNine", "29901227836", "TO", "Insc.Estadual inválida para TO\r\nDígito 4 deveria ser 9 "},
        {"SaoPauloDigit", "110042490124", "SP", "Insc.Estadual inválida para SP\r\nDígito verificador inválido."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(KVValid::ValidIE(QString::fromUtf8(c.numero), QString::fromLatin1(c.uf)));
        // The texts hold accented letters, two bytes each in UTF-8, which fromLatin1 would turn
        // into two characters.
        EXPECT_EQ(KVValid::GetErrors(), QString::fromUtf8(c.erro));
    }
}

// Both 0 and 1 are accepted as the last digit of this base, and 2 shows that the digit is still
// checked. It can't be a row of kValidas, where listing position 9 would require the other
// accepted number to be refused.
TEST(KVValidIE, GoiasNumberIssuedWithEitherDigit)
{
    EXPECT_TRUE(KVValid::ValidIE(QStringLiteral("110944020"), QStringLiteral("GO")));
    EXPECT_TRUE(KVValid::ValidIE(QStringLiteral("110944021"), QStringLiteral("GO")));
    EXPECT_FALSE(KVValid::ValidIE(QStringLiteral("110944022"), QStringLiteral("GO")));
}

// Eight digits of sequence, two of state and two of check: 102345670183 reads 10234567, 01, 83.
// Shorter input is padded, so 12690 reads 00000001, 26, 90.
TEST(KVValidTituloEleitor, TwelveDigitsWithTheStateAndTwoCheckDigits)
{
    const struct
    {
        const char* titulo;
        bool valido;
    } cases[] = {
        {"102345670183", true},     // São Paulo
        {"0042 5178 0248", true},   // Minas Gerais, printed in groups
        {"123456781392", true},
        {"987654322828", true},     // abroad (28)
        {"12690", true},            // padded with zeros on the left
        {"000000140116", true},     // São Paulo: a remainder of 0 gives 1
        {"000000141309", true},     // the same sequence elsewhere: 0
        {"000000140108", false},    // São Paulo written as elsewhere
        {"102345670184", false},    // second digit
        {"102345670083", false},    // first digit
        {"123456782992", false},    // state 29 does not exist
        {"123456780092", false},    // nor state 00
        {"1023456701830", false},   // thirteen digits
        {"10234567018A", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.titulo);
        KVValid::ValidCEP(QStringLiteral("1"), true);
        EXPECT_EQ(KVValid::ValidTituloEleitor(QString::fromLatin1(c.titulo)), c.valido);
        // The refusal quotes the title as typed, not padded; the empty one leaves two blanks in a
        // row in the message.
        EXPECT_EQ(KVValid::GetErrors(), c.valido ? QString()
                                                 : QStringLiteral("Título Eleitor ") + QString::fromLatin1(c.titulo)
                                                       + QStringLiteral(" é inválido"));
    }
}
