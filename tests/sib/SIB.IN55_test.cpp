/*
 * Compares the level matrix with a hand-written table for each field, kind of movement and
 * situation of the beneficiary. A TSIBIN55 object holds one situation at a time: the tests set the
 * current date, call AvaliarPreenchimento, and then ask for levels or whether a tag is due, so
 * each answer belongs to the latest evaluation. Further tests cover zero dates, tag generation and
 * the lookup of fields by number.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QStringList>

#include "DOVRIN.Lib.h"
#include "KV.System.Date.h"
#include "SIB.IN55.h"

namespace {

// A fixed current date keeps both ages constant whatever day the tests run. The two births lie on
// either side of the age split: somebody aged exactly 18 still gets the codes of a person without
// birth date, and 19 is the first age here that can differ.
const TDate kHoje = KVDate::FromQDate(QDate(2024, 6, 15));
const TDate kNasceu18 = KVDate::FromQDate(QDate(2006, 6, 15));   // 6575 days: 18 years
const TDate kNasceu19 = KVDate::FromQDate(QDate(2005, 6, 15));

// The level code the matrix gives, "-" for no level.
QString codigo(TSIBIN55& m, TSIBCampo campo)
{
    // Collects each level that answers true instead of stopping at the first, so two levels at
    // once give a text such as "O+R", which matches no expected cell.
    QStringList hits;
    if (m.IsPreenchimentoObrigatorio(campo))
        hits << QStringLiteral("O");
    if (m.IsPreenchimentoNaoSeAplica(campo))
        hits << QStringLiteral("N");
    if (m.IsPreenchimentoRestritivo(campo))
        hits << QStringLiteral("R");
    if (m.IsPreenchimentoOpcional(campo))
        hits << QStringLiteral("Op");
    return hits.isEmpty() ? QStringLiteral("-") : hits.join(QLatin1Char('+'));
}

// A cell is one code for every situation, or six codes separated by "/" for, in order: holder
// without birth date, holder aged 18, holder aged 19, then the same three for a dependant.
struct MatrixRow
{
    TSIBCampo campo;
    // Two digits with the leading zero kept, because the text goes to CampoPorNumero as it stands.
    const char* numero;
    const char* cells[6];   // inclusion, rectification, contractual change, cancellation,
                            // reactivation, any other kind
};

// Positions follow kSituations, so the third and sixth codes are those of age 19. A asks for O
// only there and for R elsewhere, whether holder or dependant.
const char* const A = "R/R/O/R/R/O";
// Age matters only for a dependant here: at 19 the level becomes N, while a holder of 19 keeps Op.
const char* const B = "Op/Op/Op/Op/Op/N";
// C and D ignore the age and change only between the three holder codes and the three dependant
// codes.
const char* const C = "N/N/N/O/O/O";
const char* const D = "N/N/N/Op/Op/Op";
// E ignores who the holder is: both persons aged 19 get R and the other four get N.
const char* const E = "N/N/R/N/N/R";

// WholeMatrix requires as many rows as kSIBCampoCount, so a new field needs its row here. A "-"
// cell expects all four level queries to answer false.
const MatrixRow kMatrix[] = {
    {TSIBCampo::CCO, "30", {"N", "O", "O", "O", "O", "N"}},
    {TSIBCampo::codigoBeneficiario, "08", {"O", "Op", "N", "N", "N", "O"}},
    {TSIBCampo::nome, "01", {"O", "Op", "N", "N", "N", "O"}},
    {TSIBCampo::dataNascimento, "02", {"O", "Op", "N", "N", "N", "O"}},
    {TSIBCampo::sexo, "03", {"O", "Op", "N", "N", "N", "O"}},
    {TSIBCampo::cpf, "04", {A, "Op", "N", "N", "N", "Op"}},
    {TSIBCampo::pisPasep, "05", {"R", "Op", "N", "N", "N", "R"}},
    {TSIBCampo::nomeMae, "06", {"R", "Op", "N", "N", "N", "R"}},
    {TSIBCampo::dn, "41", {B, B, "N", "N", "N", "Op"}},
    {TSIBCampo::cns, "07", {"Op", "Op", "N", "N", "N", "-"}},
    {TSIBCampo::codigoBeneficiarioTitular, "18", {C, D, "Op", "N", "N", "-"}},
    {TSIBCampo::tipoEndereco, "21", {"Op", "Op", "N", "N", "N", "-"}},
    {TSIBCampo::logradouro, "22", {"Op", "Op", "N", "N", "N", "-"}},
    {TSIBCampo::numero, "23", {"Op", "Op", "N", "N", "N", "-"}},
    {TSIBCampo::complemento, "24", {"Op", "Op", "N", "N", "N", "-"}},
    {TSIBCampo::bairro, "25", {"Op", "Op", "N", "N", "N", "-"}},
    {TSIBCampo::codigoMunicipio, "26", {"Op", "Op", "N", "N", "N", "-"}},
    {TSIBCampo::cep, "27", {"Op", "Op", "N", "N", "N", "-"}},
    {TSIBCampo::resideExterior, "28", {"Op", "Op", "N", "N", "N", "-"}},
    {TSIBCampo::codigoMunicipioResidencia, "29", {"Op", "Op", E, E, E, "-"}},
    {TSIBCampo::NumeroPlanoANS, "09", {"R", "Op", "R", "N", "N", "-"}},
    {TSIBCampo::numeroPlanoOperadora, "10", {"R", "Op", "R", "N", "N", "-"}},
    {TSIBCampo::NumeroPlanoANSPortabilidade, "11", {"R", "Op", "R", "N", "N", "-"}},
    {TSIBCampo::dataContratacao, "12", {"O", "Op", "O", "N", "N", "-"}},
    {TSIBCampo::dataCancelamento, "31", {"N", "Op", "N", "O", "N", "-"}},
    {TSIBCampo::motivoCancelamento, "32", {"N", "Op", "N", "O", "N", "-"}},
    {TSIBCampo::dataReativacao, "20", {"N", "Op", "N", "N", "O", "-"}},
    {TSIBCampo::coberturaParcialTemporaria, "14", {"Op", "Op", "Op", "N", "N", "-"}},
    {TSIBCampo::itensExcluidosCobertura, "15", {"Op", "Op", "Op", "N", "N", "-"}},
    {TSIBCampo::cnpjEmpresaContratante, "16", {"R", "Op", "R", "N", "N", "-"}},
    {TSIBCampo::ceiEmpresaContratante, "17", {"R", "Op", "R", "N", "N", "-"}},
    {TSIBCampo::caepfEmpresaContratante, "42", {"R", "R", "R", "N", "N", "-"}},
    {TSIBCampo::relacaoDependencia, "13", {"O", "Op", "O", "N", "N", "-"}},
};

struct Situation
{
    const char* name;
    bool titular;
    TDate nascimento;   // 0: no birth date
};

// The order must stay that of the codes in a six-code cell, because WholeMatrix uses one index for
// both.
const Situation kSituations[6] = {
    {"holder without birth date", true, 0},   {"holder aged 18", true, kNasceu18},
    {"holder aged 19", true, kNasceu19},      {"dependant without birth date", false, 0},
    {"dependant aged 18", false, kNasceu18},  {"dependant aged 19", false, kNasceu19},
};

struct Kind
{
    TProcedimento procedimento;
    // Index into MatrixRow::cells.
    int column;
};

// ptSemMovimento and ptDesconhecido share column 5, so both must give the same levels for each
// field.
const Kind kKinds[] = {
    {ptInclusao, 0},     {ptRetificacao, 1}, {ptMudancaContratual, 2}, {ptCancelamento, 3},
    {ptReativacao, 4},   {ptSemMovimento, 5}, {ptDesconhecido, 5},
};

} // namespace

// Pins the two ages the six-code cells depend on, so that a wrong birth constant shows up here and
// not only as mismatches in the matrix.
TEST(TSIBIN55, AgesOfTheSituations)
{
    EXPECT_EQ(TDOVRINLib::CalcularIdade(kNasceu18, kHoje), 18);
    EXPECT_EQ(TDOVRINLib::CalcularIdade(kNasceu19, kHoje), 19);
}

TEST(TSIBIN55, WholeMatrix)
{
    ASSERT_EQ(std::size(kMatrix), size_t(kSIBCampoCount));
    // One object serves all combinations, so an evaluation that kept something of the previous one
    // would show as a wrong code.
    TSIBIN55 matrix;
    matrix.SetDataAtual(kHoje);
    for (const MatrixRow& row : kMatrix) {
        EXPECT_EQ(TSIBIN55::CampoPorNumero(QString::fromLatin1(row.numero)), row.campo);
        for (const Kind& kind : kKinds) {
            // A cell without "/" splits into one element, which then holds for all six situations.
            // With E, "N/N/R/N/N/R", index 2 picks R for the holder aged 19.
            const QStringList expected = QString::fromLatin1(row.cells[kind.column]).split(QLatin1Char('/'));
            for (int s = 0; s < 6; ++s) {
                const Situation& situation = kSituations[s];
                // Names the field, kind and situation in a failure, since the expectation below is
                // one line shared by all combinations.
                SCOPED_TRACE(testing::Message() << "field " << row.numero << ", kind " << kind.procedimento
                                                << ", " << situation.name);
                // The situations without birth date go through the two-argument call; an explicit
                // zero has its own test, ZeroDateCountsAsNoBirthDate.
                if (situation.nascimento == 0)
                    matrix.AvaliarPreenchimento(kind.procedimento, situation.titular);
                else
                    matrix.AvaliarPreenchimento(kind.procedimento, situation.titular, situation.nascimento);
                EXPECT_EQ(codigo(matrix, row.campo), expected.size() == 1 ? expected[0] : expected[s]);
            }
        }
    }
}

TEST(TSIBIN55, ZeroDateCountsAsNoBirthDate)
{
    TSIBIN55 matrix;
    matrix.SetDataAtual(kHoje);
    // A dependant with date zero is not over 18 and therefore counts as under 18. The levels are
    // the fourth codes of A and B: R for cpf and Op for dn.
    matrix.AvaliarPreenchimento(ptInclusao, false, 0);
    EXPECT_FALSE(matrix.IsDependenteMaior18());
    EXPECT_TRUE(matrix.IsDependenteMenor18());
    EXPECT_TRUE(matrix.IsPreenchimentoRestritivo(TSIBCampo::cpf));
    EXPECT_TRUE(matrix.IsPreenchimentoOpcional(TSIBCampo::dn));

    // A new situation forgets the previous age.
    matrix.AvaliarPreenchimento(ptInclusao, false, kNasceu19);
    EXPECT_TRUE(matrix.IsDependenteMaior18());
    matrix.AvaliarPreenchimento(ptInclusao, false);
    EXPECT_FALSE(matrix.IsDependenteMaior18());
    EXPECT_FALSE(matrix.IsTitular());
}

TEST(TSIBIN55, DeveGerarTAG)
{
    TSIBIN55 matrix;
    matrix.SetDataAtual(kHoje);
    // For a holder aged 19 at inclusion the matrix gives O for nome and dataContratacao, N for
    // CCO, R for pisPasep, and Op for codigoMunicipio and dn. The expectations below rest on these
    // levels.
    matrix.AvaliarPreenchimento(ptInclusao, true, kNasceu19);
    // O: always, empty or not.
    EXPECT_TRUE(matrix.DeveGerarTAG(TSIBCampo::nome, QStringLiteral("  ")));
    EXPECT_TRUE(matrix.DeveGerarTAG(TSIBCampo::dataContratacao, TDate(0)));
    // N: never.
    EXPECT_FALSE(matrix.DeveGerarTAG(TSIBCampo::CCO, QStringLiteral("123456789012")));
    // R and Op: only with a value, by the form's own meaning of empty.
    EXPECT_FALSE(matrix.DeveGerarTAG(TSIBCampo::pisPasep, QStringLiteral(" ")));
    EXPECT_TRUE(matrix.DeveGerarTAG(TSIBCampo::pisPasep, QStringLiteral("12056412545")));
    // For an integer field zero is the empty value, so an optional field gets no tag.
    EXPECT_FALSE(matrix.DeveGerarTAG(TSIBCampo::codigoMunicipio, 0));
    EXPECT_TRUE(matrix.DeveGerarTAG(TSIBCampo::codigoMunicipio, 355030));
    // Only the whole day counts: 0.5 is not zero, yet its day is.
    EXPECT_FALSE(matrix.DeveGerarTAG(TSIBCampo::dn, TDate(0.5)));   // 30/12/1899 at noon is empty
    EXPECT_TRUE(matrix.DeveGerarTAG(TSIBCampo::dn, kNasceu18));

    // No level (a register beneficiary, fields from cns on): always.
    matrix.AvaliarPreenchimento(ptDesconhecido, true);
    // Both fields have "-" in the last column of kMatrix. Having no level therefore acts like O
    // for the tag, even with an empty text or a zero date.
    EXPECT_TRUE(matrix.DeveGerarTAG(TSIBCampo::cns, QString()));
    EXPECT_TRUE(matrix.DeveGerarTAG(TSIBCampo::dataCancelamento, TDate(0)));
}

TEST(TSIBIN55, FieldNumbers)
{
    EXPECT_EQ(TSIBIN55::CampoPorNumero(QStringLiteral("42")), TSIBCampo::caepfEmpresaContratante);
    EXPECT_EQ(TSIBIN55::CampoPorNumero(QStringLiteral("09")), TSIBCampo::NumeroPlanoANS);
    // Numbers without a field give an empty optional, so a caller has to test the result before
    // using it.
    EXPECT_EQ(TSIBIN55::CampoPorNumero(QStringLiteral("33")), std::nullopt);
    EXPECT_EQ(TSIBIN55::CampoPorNumero(QStringLiteral("99")), std::nullopt);
    EXPECT_EQ(TSIBIN55::CodigoNivel(TIN55Nivel::Opcional), QStringLiteral("Op"));
    // No level gives an empty text; the "-" in kMatrix is a mark of the codigo helper alone.
    EXPECT_EQ(TSIBIN55::CodigoNivel(TIN55Nivel::Nenhum), QString());
}
