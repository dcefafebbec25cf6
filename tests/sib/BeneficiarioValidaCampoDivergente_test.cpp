/*
 * Runs the field-by-field comparison of the operator's register with the regulator's copy over the
 * rows ComparacaoTest stores, and judges it by the critiques written, the TEMERRO marks and the
 * totals. The constructor takes the pair and, for a partial run, one beneficiary id; the origin
 * and the filters are set next, and Executar() comes last. The origin decides which side is walked
 * and which error table receives the critiques.
 */
#include <QDate>

#include "BeneficiarioValidaCampoDivergente.h"
#include "KV.System.Exceptions.h"
#include "ComparacaoTestSupport.h"

namespace {

TEST_F(ComparacaoTest, FieldsOfTheOperatorsRegister)
{
    TBeneficiarioValidaCampoDivergente c{kPar};
    c.OrigemBeneficiario = obOPS;
    EXPECT_TRUE(c.Executar());
    EXPECT_TRUE(c.HasError());
    // Entries read id, error code, content. Row 2 differs only in case and blanks and gives no
    // critique, and its preset 1001 is gone because the run clears the table first. Row 4 has no
    // counterpart and counts as not found, so the total of 4 is 2 with errors, 1 without and 1 not
    // found.
    EXPECT_EQ(Criticas(QStringLiteral("BeneficiarioErro")),
              (QStringList{"1|9803|Na OPS: ANA SILVA     Na ANS: ANA SOUZA", "1|9804|Na OPS: 01/02/1980     Na ANS: 02/02/1980",
                           "3|9804|Na OPS:      Na ANS: 01/02/1980"}));
    EXPECT_EQ(c.TotalBeneficiario(), 4);
    EXPECT_EQ(c.TotalBeneficiarioComErro(), 2);
    EXPECT_EQ(c.TotalSemErro(), 1);
    EXPECT_EQ(c.TotalBeneficiarioNaoEncontrado(), 1);
    EXPECT_EQ(Column(QStringLiteral("select BENEFICIARIOID from Beneficiario where TEMERRO = 'S' order by 1")),
              (QVariantList{1, 3}));

    // Given another operator's pair, the run counts that operator's register (empty here).
    TBeneficiarioValidaCampoDivergente outra(TParTrabalho{QStringLiteral("999999"), kTrimestre});
    outra.OrigemBeneficiario = obOPS;
    EXPECT_TRUE(outra.Executar());
    EXPECT_FALSE(outra.HasError());
    EXPECT_EQ(outra.TotalBeneficiario(), 0);
}

TEST_F(ComparacaoTest, FieldsOfTheRegulatorsCopyKeepTheOperatorFirst)
{
    TBeneficiarioValidaCampoDivergente c{kPar};
    c.OrigemBeneficiario = obANS;
    c.CampoChave = QStringLiteral("1");
    c.SituacaoBeneficiario = sbAtivo;
    EXPECT_TRUE(c.Executar());
    // The operator has 11, 12, 13 and 15 in the copy. The sbAtivo filter drops 13, which is
    // cancelled, leaving 3, and 15 is the one not found. The critique ids are those of the copy,
    // 11 and not 1.
    EXPECT_EQ(Criticas(QStringLiteral("BeneficiarioANSErro")),
              (QStringList{"11|9803|Na OPS: ANA SILVA     Na ANS: ANA SOUZA", "11|9804|Na OPS: 01/02/1980     Na ANS: 02/02/1980"}));
    EXPECT_EQ(c.TotalBeneficiario(), 3);
    EXPECT_EQ(c.TotalBeneficiarioNaoEncontrado(), 1);
}

TEST_F(ComparacaoTest, PartialComparisonOfOneBeneficiary)
{
    // Marked as an import leaves every row: the one compared gets its own result.
    Exec(QStringLiteral("update Beneficiario set TEMERRO = 'S'"));
    TBeneficiarioValidaCampoDivergente c(kPar, 2);
    c.OrigemBeneficiario = obOPS;
    EXPECT_TRUE(c.Executar());
    EXPECT_FALSE(c.HasError());
    EXPECT_EQ(c.TotalSemErro(), 1);
    EXPECT_TRUE(Criticas(QStringLiteral("BeneficiarioErro")).isEmpty());
    // Only the compared row 2 loses its mark; the others keep the S set above, whatever a total
    // run would say of them.
    EXPECT_EQ(Column(QStringLiteral("select BENEFICIARIOID from Beneficiario where TEMERRO = 'S' order by 1")),
              (QVariantList{1, 3, 4}));

    TBeneficiarioValidaCampoDivergente d(kPar, 1);
    d.OrigemBeneficiario = obOPS;
    // Row 1 is unmarked first, so the S found afterwards can only come from this run.
    Exec(QStringLiteral("update Beneficiario set TEMERRO = 'N' where BENEFICIARIOID = 1"));
    EXPECT_TRUE(d.Executar());
    EXPECT_TRUE(d.HasError());
    EXPECT_EQ(Column(QStringLiteral("select BENEFICIARIOID from Beneficiario where TEMERRO = 'S' order by 1")),
              (QVariantList{1, 3, 4}));
}

TEST_F(ComparacaoTest, MarksOfATotalComparisonAreItsDivergencesOnly)
{
    // An import marks every row; the operator's other register and another operator's rows
    // are no part of the comparison.
    Ops(5, "000000000009", "OUTRA OPERADORA", QVariant(), "1", QStringLiteral("999999"));
    Ops(6, "000000000006", "CANCELADO", QVariant(), "3");
    Exec(QStringLiteral("update Beneficiario set TEMERRO = 'S'"));
    Exec(QStringLiteral("update Beneficiario_ANS set TEMERRO = 'S'"));
    for (const TSituacaoBeneficiario situacao : {sbTodos, sbAtivo}) {
        SCOPED_TRACE(int(situacao));
        TBeneficiarioValidaCampoDivergente c{kPar};
        c.OrigemBeneficiario = obOPS;
        c.SituacaoBeneficiario = situacao;
        EXPECT_TRUE(c.Executar());
        // Rows 4 and 6 have no counterpart and still lose their marks, since only a divergence
        // keeps one. The second pass starts from the marks the first one left.
        EXPECT_EQ(Column(QStringLiteral("select BENEFICIARIOID from Beneficiario where TEMERRO = 'S' order by 1")),
                  (QVariantList{1, 3, 5}));
        // All five rows of the copy, 11 to 15, keep their marks: a run over obOPS writes none
        // there.
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario_ANS where TEMERRO = 'S'")).toInt(), 5);
    }
}

TEST_F(ComparacaoTest, UnknownOriginStopsWithItsMessage)
{
    TBeneficiarioValidaCampoDivergente c{kPar};
    EXPECT_FALSE(c.Executar());
    EXPECT_EQ(c.Resultado(), TKVResultadoProcesso::rpErro);
    EXPECT_EQ(c.MensagemErro(), QStringLiteral("Não foi infomado a origem do beneficiário (OPS ou ANS)"));
    // 21001 is beneficiary 2 joined to error 1001, the preset critique: without an origin the run
    // stops before it clears the table.
    EXPECT_EQ(Column(QStringLiteral("select BENEFICIARIOID || ERROID from BeneficiarioErro")), (QVariantList{"21001"}));
}

namespace {

// Cancels at the first notification after the error table was cleared.
class TCancelaDepoisDeLimpar : public IObserver
{
public:
    void Update(TSubject*) override { ++m_vezes; }
    // The threshold depends on how many notifications Executar() sends up to the clearing. If that
    // number changes, 3 has to change with it, or the cancel falls at another stage.
    bool UserCanceled() const override { return m_vezes >= 3; }

private:
    int m_vezes = 0;
};

} // namespace

TEST_F(ComparacaoTest, ACancelLeavesTheErrorTableAndTheMarksAsTheyWere)
{
    TBeneficiarioValidaCampoDivergente c{kPar};
    c.OrigemBeneficiario = obOPS;
    TCancelaDepoisDeLimpar obs;
    c.AddObserver(&obs);
    EXPECT_FALSE(c.Executar());
    EXPECT_TRUE(c.Cancelado());
    EXPECT_FALSE(c.HasError());
    // The preset critique had already been deleted when the cancel came, so finding it here means
    // the delete was undone.
    EXPECT_EQ(Column(QStringLiteral("select BENEFICIARIOID || ERROID from BeneficiarioErro")), (QVariantList{"21001"}));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario where TEMERRO = 'S'")).toInt(), 0);
}

} // namespace
