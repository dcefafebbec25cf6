/*
 * Reads the code tables that the test database already holds: municipalities, cancellation
 * reasons, sexes and family relationships. No test here inserts a row, so the expected texts and
 * counts depend on the data loaded with the schema. The tests also fix what an unknown code gives
 * and how the selection lists are filled.
 */
#include <gtest/gtest.h>

#include "DomainTestDatabase.h"
#include "TB_Motivo_Cancelamento.Entity.h"
#include "TB_Municipio.Entity.h"
#include "TB_RELACAO_DEPENDENCIA.Entity.h"
#include "TB_Sexo.Entity.h"

namespace {

class CodeTablesTest : public DomainDatabaseTest
{
};

} // namespace

TEST_F(CodeTablesTest, MunicipalityText)
{
    TTB_MunicipioDAL dal;
    EXPECT_EQ(dal.GetDescricaoComUF(110001), QStringLiteral("Alta Floresta D'Oeste - Rondônia [RO]"));
    EXPECT_EQ(dal.GetID_UFFromMunicipio(110001), QStringLiteral("RO"));
    // Zero and a code that is not in the table give the same question mark, not an empty text or
    // an error.
    EXPECT_EQ(dal.GetDescricaoComUF(0), QStringLiteral("?"));
    EXPECT_EQ(dal.GetID_UFFromMunicipio(0), QStringLiteral("?"));
    EXPECT_EQ(dal.GetDescricaoComUF(999999), QStringLiteral("?"));
    // Without an order, the query may return any municipality of the state, so only the end of the
    // text is compared.
    const int mt = Scalar(QStringLiteral("select first 1 ID_MUNICIPIO from TB_MUNICIPIO where ID_UF = 'MT'")).toInt();
    EXPECT_TRUE(dal.GetDescricaoComUF(mt).endsWith(QStringLiteral(" - Mago Grosso [MT]")));
    EXPECT_GT(dal.RecordCount(), 5500);
    TTB_MUNICIPIOModel m;
    ASSERT_TRUE(dal.Find(m, 530010));
    EXPECT_EQ(m.DESCRICAO, QStringLiteral("Brasília"));
    EXPECT_EQ(m.ID_UF, QStringLiteral("DF"));
}

TEST_F(CodeTablesTest, CancellationReason)
{
    TTB_Motivo_CancelamentoDAL dal;
    EXPECT_EQ(dal.GetDescricaoMotivoCancelamento(44), QStringLiteral("Óbito"));
    // An unknown reason gives an empty text here, unlike the question mark for municipalities.
    EXPECT_EQ(dal.GetDescricaoMotivoCancelamento(99), QString());
    EXPECT_EQ(dal.RecordCount(), 10);
    EXPECT_TRUE(dal.Exists(0));
}

TEST_F(CodeTablesTest, SelectionLists)
{
    TTB_SexoBLL sexo;
    // The list starts with a stale entry and is loaded twice. Two codes and a final blank make 3,
    // so each load has to replace what was there.
    TKVItensCombo itens{{QStringLiteral("velho"), 9}};
    sexo.CarregarComboBox(itens);
    sexo.CarregarComboBox(itens);
    ASSERT_EQ(itens.size(), 3);
    EXPECT_EQ(itens[0].Descricao, QStringLiteral("Masculino"));
    // The values are text, not numbers.
    EXPECT_EQ(itens[0].Valor, QVariant(QStringLiteral("1")));
    EXPECT_EQ(itens[1].Valor, QVariant(QStringLiteral("3")));
    EXPECT_TRUE(itens[2].Descricao.isEmpty());

    TTB_RELACAO_DEPENDENCIADAL rel;
    // The same list is reused, so the entries for sex must disappear as well.
    rel.CarregarComboBox(itens);
    rel.CarregarComboBox(itens);
    ASSERT_EQ(itens.size(), 7);
    QList<int> codigos;
    for (const TKVItemCombo& i : itens)
        codigos << i.Valor.toInt();
    // The order of the codes is left open by sorting them, but the last entry is kept out of the
    // sort so that the blank is still checked in its place. Its value converts to 0.
    std::sort(codigos.begin(), codigos.end() - 1);
    EXPECT_EQ(codigos, (QList<int>{1, 3, 4, 6, 8, 10, 0}));
    EXPECT_TRUE(itens.last().Descricao.isEmpty());
    EXPECT_EQ(rel.RecordCount(), 7);
}

TEST(TTB_SexoBaseBLLTest, GeneratedChecks)
{
    TTB_SexoBaseBLL bll;
    TTB_SexoModel m;
    EXPECT_FALSE(bll.IsValid(m, true));
    ASSERT_EQ(bll.GetAlertList().Count(), 2);
    EXPECT_EQ(bll.GetAlertList().GetAlert(0).Text, QStringLiteral("O campo \"ID_SEXO\" deve ser preenchido."));
    EXPECT_EQ(bll.GetAlertList().GetAlert(1).Text, QStringLiteral("O campo \"DESCRICAO\" deve ser preenchido."));
    m.ID_SEXO = QStringLiteral("11");
    m.DESCRICAO = QStringLiteral("Masculino!!");
    // The second run on the same object yields 2 messages, not 4, because the list restarts with
    // each check. "11" has 2 characters against 1, and the description has 11 against 10.
    EXPECT_FALSE(bll.IsValid(m, true));
    ASSERT_EQ(bll.GetAlertList().Count(), 2);
    EXPECT_EQ(bll.GetAlertList().GetAlert(0).Text, QStringLiteral("O tamanho máximo para o campo \"ID_SEXO\" deve ser 1 caracteres."));
    EXPECT_EQ(bll.GetAlertList().GetAlert(1).Text, QStringLiteral("O tamanho máximo para o campo \"DESCRICAO\" deve ser 10 caracteres."));
}
