/*
 * Checks arithmetic on months held as text, either six digits such as "202305" or slashed such as
 * "2023/05", done by the static functions of TLWVigenciaMensalBase. Calls that turn fixed input
 * into one text sit in a table run as a parameterized test; validation, lists, differences, dates
 * and errors have tests of their own. The tests share only constant tables, so their order does
 * not matter. Several error cases compare the whole Portuguese message, so rewording it in the
 * class breaks them.
 */
#include "LW.Competencia.h"

#include <gtest/gtest.h>

#include <functional>

#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"

namespace {
using V = TLWVigenciaMensalBase;

// The call is stored as a function and runs inside the test body, so an exception it throws is
// reported against its own case instead of ending the program during static initialization.
struct TextCase
{
    const char* name;
    std::function<QString()> call;
    const char* expected;
};

// Stepping returns plain digits even for slashed input, except that a count of 0 gives the text
// back as it came. Thirteen months before 202305 is one year and one month back, 202204; fourteen
// after 202311 is 202501. The count keeps only its low byte, so 257 acts as 1. The quarter equals
// (month + 2) / 3 in whole numbers: 05 gives 02 and 10 gives 04. Month 13 gives empty text, not an
// error, for both the quarter and the month name.
const TextCase kTextCases[] = {
    {"GetAno", [] { return V::GetAno("202305"); }, "2023"},
    {"GetAnoAnterior", [] { return V::GetAnoAnterior("202305"); }, "2022"},
    {"GetAnoAnteriorPadded", [] { return V::GetAnoAnterior("100001"); }, "0999"},
    {"ExcluirBarra", [] { return V::ExcluirBarra("2023/05"); }, "202305"},
    {"IncluirBarra", [] { return V::IncluirBarra("202305"); }, "2023/05"},
    {"MostrarFormatadoSixDigits", [] { return V::MostrarFormatado("202305"); }, "2023/05"},
    {"MostrarFormatadoSlashed", [] { return V::MostrarFormatado("2023/05"); }, "2023/05"},
    {"GetMes", [] { return V::GetMes("202305"); }, "05"},
    {"GetAnteriorJanuary", [] { return V::GetAnterior("202301"); }, "202212"},
    {"GetAnteriorMidYear", [] { return V::GetAnterior("202305"); }, "202304"},
    {"GetAnteriorSlashed", [] { return V::GetAnterior("2023/05"); }, "202304"},
    {"GetProximoDecemberSlashed", [] { return V::GetProximo("2023/12"); }, "202401"},
    {"GetProximoMidYear", [] { return V::GetProximo("202305"); }, "202306"},
    {"GetPrimeiroDoAnoAnterior", [] { return V::GetPrimeiroDoAnoAnterior("202305"); }, "202201"},
    {"GetUltimoDoAnoAnterior", [] { return V::GetUltimoDoAnoAnterior("202305"); }, "202212"},
    {"GetPrimeiroDoAnoAtual", [] { return V::GetPrimeiroDoAnoAtual("202305"); }, "202301"},
    {"GetUltimoDoAnoAtual", [] { return V::GetUltimoDoAnoAtual("202305"); }, "202312"},
    {"GetNAnteriorZeroKeepsText", [] { return V::GetNAnterior("2023/05", 0); }, "2023/05"},
    {"GetNAnterior13", [] { return V::GetNAnterior("202305", 13); }, "202204"},
    {"GetNProximo14", [] { return V::GetNProximo("202311", 14); }, "202501"},
    {"GetNProximoCountIsOneByte", [] { return V::GetNProximo("202305", 257); }, "202306"},
    {"ConverterParaTrimestralQ1", [] { return V::ConverterParaTrimestral("202301"); }, "202301"},
    {"ConverterParaTrimestralQ2", [] { return V::ConverterParaTrimestral("202305"); }, "202302"},
    {"ConverterParaTrimestralQ3", [] { return V::ConverterParaTrimestral("202309"); }, "202303"},
    {"ConverterParaTrimestralQ4", [] { return V::ConverterParaTrimestral("202310"); }, "202304"},
    {"ConverterParaTrimestralMonth13", [] { return V::ConverterParaTrimestral("202313"); }, ""},
    {"DataParaCompetencia", [] { return V::DataParaCompetencia(QDate(2023, 5, 9)); }, "202305"},
    {"DataParaCompetenciaSlashed", [] { return V::DataParaCompetencia(QDate(2023, 5, 9), true); }, "2023/05"},
    {"GetNomeMesMarco", [] { return V::GetNomeMes("202303"); }, "Março"},
    {"GetNomeMesDezembro", [] { return V::GetNomeMes("202312"); }, "Dezembro"},
    {"GetNomeMesInvalid", [] { return V::GetNomeMes("202313"); }, ""},
    {"GetAnoENomeMes", [] { return V::GetAnoENomeMes("202303"); }, "2023/Mar"},
    {"GetAnoENomeMesMaio", [] { return V::GetAnoENomeMes("202305"); }, "2023/Mai"},
};

class CompetenciaTextTest : public ::testing::TestWithParam<TextCase>
{};

TEST_P(CompetenciaTextTest, GivesExpectedText)
{
    // The expected bytes are decoded as UTF-8, which matters for month names such as "Março".
    EXPECT_EQ(GetParam().call(), QString::fromUtf8(GetParam().expected));
}

// GoogleTest builds the test names from this, so names in the table must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Competencia, CompetenciaTextTest, ::testing::ValuesIn(kTextCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ValidarCase
{
    const char* text;
    bool podeVazio;
    bool valid;
};

// The range is pinned at both ends: 200612 and 210001 fail, 200701 and 209912 pass. Length is not
// fixed at six, since "20231" and "2023059" pass while "2023" has no month and fails. The slashed
// form fails here although the other functions accept it. With podeVazio, blank text passes just
// as empty text does.
const ValidarCase kValidarCases[] = {
    {"200612", false, false}, {"210001", false, false}, {"209912", false, true}, {"200701", false, true},
    {"202313", false, false}, {"202300", false, false}, {"", false, false},      {"", true, true},
    {"   ", true, true},      {"2023", false, false},   {"20231", false, true},  {"2023/05", false, false},
    {"20230A", false, false}, {"202305", true, true},   {"2023059", false, true},
};

TEST(Competencia, Validar)
{
    for (const ValidarCase& c : kValidarCases) {
        // The quotes make empty and blank texts visible in a failure report.
        SCOPED_TRACE(std::string("'") + c.text + "' podeVazio=" + (c.podeVazio ? "1" : "0"));
        EXPECT_EQ(V::Validar(QString::fromUtf8(c.text), c.podeVazio), c.valid);
    }
    // A null QString with podeVazio left at its default is refused like empty text.
    EXPECT_FALSE(V::Validar(QString()));
}

TEST(Competencia, GetListaAcrossYears)
{
    // Both ends belong to the list, and the third argument alone decides whether the items carry a
    // slash, whatever form the input has.
    EXPECT_EQ(V::GetLista("202311", "202402"), QStringList({"202311", "202312", "202401", "202402"}));
    EXPECT_EQ(V::GetLista("202311", "202402", true), QStringList({"2023/11", "2023/12", "2024/01", "2024/02"}));
    EXPECT_EQ(V::GetLista("2023/11", "2024/02"), QStringList({"202311", "202312", "202401", "202402"}));
}

TEST(Competencia, GetListaEqualGivesOneItem) { EXPECT_EQ(V::GetLista("202305", "202305"), QStringList({"202305"})); }

TEST(Competencia, GetListaWholeRangeOfTheNewCompetenceDialog)
{
    // Eight months of 2011 (May to December) plus 19 full years of 12 make 8 + 228 = 236. The size
    // is asserted first because first() and last() need a list that is not empty.
    const QStringList list = V::GetLista("201105", "203012", true);
    ASSERT_EQ(list.size(), 236);
    EXPECT_EQ(list.first(), "2011/05");
    EXPECT_EQ(list.last(), "2030/12");
}

TEST(Competencia, GetListaLeavesOutIgnoredAndEmptiesTheIgnoreList)
{
    // The ignore list is changed by the call: a month left out takes its entry with it, and a
    // slashed entry matches too.
    QStringList ignorar{"2023/12"};
    EXPECT_EQ(V::GetLista("202311", "202402", false, ignorar), QStringList({"202311", "202401", "202402"}));
    EXPECT_TRUE(ignorar.isEmpty());

    // Just one entry goes per month met, so the second "202401" stays, as does "209901", which
    // lies outside the range. What remains tells the caller which entries had no use.
    QStringList naoUsadas{"202401", "209901", "202401"};
    EXPECT_EQ(V::GetLista("202312", "202402", true, naoUsadas), QStringList({"2023/12", "2024/02"}));
    EXPECT_EQ(naoUsadas, QStringList({"209901", "202401"}));
}

TEST(Competencia, GetListaFirstAfterLastRaisesWithBothSlashed)
{
    // FAIL is reached only if nothing is thrown; an exception of an unrelated type passes the
    // catch and fails the test as well. The message shows both months slashed although they were
    // passed plain.
    try {
        V::GetLista("202402", "202311");
        FAIL() << "no error";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(),
                  "Competência Inicial maior que Competência final informada no método "
                  "TCompetenciaMensalBase.GetLista().\r\n\r\nCompetência Inicial: 2024/02\r\n"
                  "Competência Final: 2023/11");
    }
}

TEST(Competencia, GetListaNProximasAndNAnteriores)
{
    // The count leaves out the starting month, so 3 gives four items and 0 gives the start alone.
    // The list runs upwards in time even when counting backwards.
    EXPECT_EQ(V::GetListaNProximas("202311", 3), QStringList({"202311", "202312", "202401", "202402"}));
    EXPECT_EQ(V::GetListaNAnteriores("202402", 3), QStringList({"202311", "202312", "202401", "202402"}));
    EXPECT_EQ(V::GetListaNProximas("202311", 0), QStringList({"202311"}));
}

TEST(Competencia, GetMesesDiferenca)
{
    EXPECT_EQ(V::GetMesesDiferenca("202301", "202401"), 12);
    EXPECT_EQ(V::GetMesesDiferenca("202305", "202305"), 0);
    EXPECT_EQ(V::GetMesesDiferenca("202311", "202402"), 3);
    try {
        V::GetMesesDiferenca("202402", "202401");
        FAIL() << "no error";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(),
                  "Período Inicial maior que final enviando para método TCompetencia.GetMesesDiferenca()");
    }
}

TEST(Competencia, GetMesesDiferencaEndsOnAMalformedFinalText)
{
    // The final text has eight digits, so no six-digit month ever equals it. A loop that waited
    // for equality would not stop; the call has to return, here with 1.
    EXPECT_EQ(V::GetMesesDiferenca("999912", "99999999"), 1);
}

TEST(Competencia, CompetenciaParaData)
{
    // A month becomes its first day, and the way back drops the day, so February 28 still gives
    // 2023/02.
    EXPECT_EQ(KVDate::ToQDate(V::CompetenciaParaData("202302")), QDate(2023, 2, 1));
    EXPECT_EQ(V::DataParaCompetencia(KVDate::FromQDate(QDate(2023, 2, 28)), true), "2023/02");
    EXPECT_THROW(V::CompetenciaParaData("202313"), EKVConvertError);
}

TEST(Competencia, NonNumericPartsRaiseConversionError)
{
    try {
        // The message quotes just the part that failed to convert, "AB", not the whole text. The
        // calls below put the bad part in the year or in the month.
        V::GetProximo("2023AB");
        FAIL() << "no error";
    } catch (const EKVConvertError& e) {
        EXPECT_EQ(e.message(), "'AB' não é um valor inteiro válido");
    }
    EXPECT_THROW(V::GetAnterior("ABCD05"), EKVConvertError);
    EXPECT_THROW(V::GetAnoAnterior("ABCD05"), EKVConvertError);
    EXPECT_THROW(V::GetLista("2023AB", "2024AB"), EKVConvertError);
    EXPECT_THROW(V::ConverterParaTrimestral("2023AB"), EKVConvertError);
}
} // namespace
