/*
 * Checks how the three record kinds are brought into one generic model and how the DAL then adds
 * derived facts to it. The constructors copy the columns and note the source;
 * ObterInformacoesAdicionais later works out procedure, plan, contract type, beneficiary type and
 * age from those columns and a list of plans. No database is used, since the plans are passed in.
 */
#include <gtest/gtest.h>

#include "Beneficiario.Base.Entity.h"
#include "Beneficiario_ANS.Base.Entity.h"
#include "GenericoDAL.h"
#include "KV.System.Date.h"

namespace {

TPlanoModel Plano(const QString& tipo, const QString& numero, int contratacao)
{
    TPlanoModel p;
    p.TIPO_PLANO = tipo;
    p.ID_PLANO = numero;
    p.ID_TIPO_CONTRATACAO = contratacao;
    return p;
}

} // namespace

TEST(TGenericoModelTest, CopiesSameNamedColumns)
{
    TBeneficiarioModel b;
    b.BENEFICIARIOID = 7;
    b.NOME = QStringLiteral("ANA");
    b.RG = QStringLiteral("123");
    b.ID_MUNICIPIO = 110001;
    b.DATA_ADESAO = 44000;
    b.TEMERRO = QStringLiteral("S");
    const TGenericoModel g(b);
    EXPECT_EQ(g.Entidade, etBeneficiario);
    EXPECT_EQ(g.OrigemBeneficiario, obOPS);
    EXPECT_EQ(g.NOME, QStringLiteral("ANA"));
    EXPECT_EQ(g.ID_MUNICIPIO, 110001);
    EXPECT_EQ(g.DATA_ADESAO, 44000);
    EXPECT_EQ(g.TemErro, QStringLiteral("S"));
    // A register row has no movement data, so those fields keep their empty values.
    EXPECT_TRUE(g.ID_TIPO_MOVIMENTO.isEmpty());
    EXPECT_EQ(g.MovimentoID, 0);

    TBeneficiario_ANSModel a;
    a.Nome = QStringLiteral("BIA");
    a.Data_Nascimento = 30000;
    const TGenericoModel ga(a);
    EXPECT_EQ(ga.OrigemBeneficiario, obANS);
    EXPECT_EQ(ga.NOME, QStringLiteral("BIA"));
    EXPECT_EQ(ga.DATA_NASCIMENTO, 30000);

    TMovimentoModel m;
    m.MovimentoID = 3;
    m.ID_TIPO_MOVIMENTO = QStringLiteral("4");
    const TGenericoModel gm(m);
    EXPECT_EQ(gm.Entidade, etMovimento);
    // A movement comes from neither register, so its origin stays unknown.
    EXPECT_EQ(gm.OrigemBeneficiario, obDesconhecido);
    EXPECT_EQ(gm.MovimentoID, 3);
}

TEST(TGenericoDALTest, AdditionalFacts)
{
    // The second plan's type is in lower case and its number in upper case, while the cases below
    // search for abc: both comparisons must ignore case.
    const std::vector<TPlanoModel> planos = {Plano(QStringLiteral("RPS"), QStringLiteral("123456789"), 1),
                                             Plano(QStringLiteral("scpa"), QStringLiteral("ABC"), 3)};
    struct Case { const char* name; const char* tipo; const char* rps; const char* scpa; int relacao;
                  TProcedimento procedimento; bool existe; TTipoContratacao contratacao; TTipoBeneficiario beneficiario; };
    // A plan is looked up only when exactly one of RPS and SCPA is filled. Rps finds the first
    // plan, whose contract type 1 gives tcIndividual; ScpaAnyCase finds the second, whose 3 gives
    // tcColetivo. Both fails although each number exists on its own. The code " 3" in Neither is
    // unknown because of its blank. Relationship 1 gives the holder, while 0 and 4 give
    // tbDependenteMaior18.
    const Case cases[] = {
        {"Rps", "3", "123456789", "", 1, ptMudancaContratual, true, tcIndividual, tbTitular},
        {"ScpaAnyCase", "1", "", "abc", 0, ptInclusao, true, tcColetivo, tbDependenteMaior18},
        {"Both", "2", "123456789", "ABC", 4, ptRetificacao, false, tcIndefinido, tbDependenteMaior18},
        {"Neither", " 3", "", "", 1, ptDesconhecido, false, tcIndefinido, tbTitular},
        {"Unknown", "", "999999999", "", 1, ptDesconhecido, false, tcIndefinido, tbTitular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMovimentoModel m;
        m.ID_TIPO_MOVIMENTO = QString::fromLatin1(c.tipo);
        m.RPS = QString::fromLatin1(c.rps);
        m.SCPA = QString::fromLatin1(c.scpa);
        m.ID_RELACAO_DEPENDENCIA = c.relacao;
        TGenericoModel g(m);
        // A marker value that no calculation here would produce, so an overwritten age would show.
        g.Idade = 99;
        TGenericoDAL().ObterInformacoesAdicionais(planos, g);
        EXPECT_EQ(g.TipoMovimento, c.procedimento);
        EXPECT_EQ(g.ExistePlano, c.existe);
        EXPECT_EQ(g.TipoContratacao, c.contratacao);
        EXPECT_EQ(g.TipoBeneficiario, c.beneficiario);
        EXPECT_EQ(g.Idade, 99);   // no birth date: kept
    }
    TMovimentoModel m;
    // Thirty years and ten days ago: the last birthday has passed whatever day the test runs, so
    // the age is 30.
    m.DATA_NASCIMENTO = KVDate::FromQDate(QDate::currentDate().addYears(-30).addDays(-10));
    TGenericoModel g(m);
    TGenericoDAL().ObterInformacoesAdicionais({}, g);
    EXPECT_EQ(g.Idade, 30);
}
