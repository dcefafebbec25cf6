/*
 * Checks the rules of the edit forms without a window: how the alerts of a record decide whether
 * it is saved, when residence counts as Brazil, and which caption a stored value shows. The first
 * and last tests are tables in which each row is a full case, so a new combination is covered by
 * adding a row.
 */
#include <gtest/gtest.h>

#include "Edicao.Regras.h"
#include "KV.Windows.AlertList.h"

TEST(EdicaoRegrasTest, AlertsWeighOnTheSaveByTheFormsRule)
{
    // The two answers are S or N as text and differ on warnings: the beneficiary one is S for
    // errors and warnings alike, the movement one for errors alone.
    struct TCaso
    {
        const char* nome;
        int erros;
        int avisos;
        TKVRegraGravacao regra;
        TKVGravacao esperado;
        const char* temErroBeneficiario;
        const char* temErroMovimento;
    };
    // The rule matters only when there are errors: one error gives Perguntar under
    // ContinuarComErros and SoMostrar under ErrosImpedem, while warnings alone give Perguntar
    // under both.
    const TCaso casos[] = {
        {"NoAlert", 0, 0, TKVRegraGravacao::ContinuarComErros, TKVGravacao::Gravar, "N", "N"},
        {"NoAlertStrict", 0, 0, TKVRegraGravacao::ErrosImpedem, TKVGravacao::Gravar, "N", "N"},
        {"WarningsMayContinue", 0, 2, TKVRegraGravacao::ContinuarComErros, TKVGravacao::Perguntar, "S", "N"},
        {"WarningsOnlyAskEvenWhereErrorsBlock", 0, 1, TKVRegraGravacao::ErrosImpedem, TKVGravacao::Perguntar, "S", "N"},
        {"ErrorsMayContinue", 1, 1, TKVRegraGravacao::ContinuarComErros, TKVGravacao::Perguntar, "S", "S"},
        {"ErrorsBlock", 1, 0, TKVRegraGravacao::ErrosImpedem, TKVGravacao::SoMostrar, "S", "S"},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        TKVAlertList alertas;
        for (int i = 0; i < c.erros; ++i)
            alertas.AddError(QStringLiteral("erro"));
        for (int i = 0; i < c.avisos; ++i)
            alertas.AddWarning(QStringLiteral("aviso"));
        EXPECT_EQ(KVEdicaoRegras::Avaliar(alertas, c.regra), c.esperado);
        EXPECT_EQ(KVEdicaoRegras::TemErroBeneficiario(alertas), QString::fromLatin1(c.temErroBeneficiario));
        EXPECT_EQ(KVEdicaoRegras::TemErroMovimento(alertas), QString::fromLatin1(c.temErroMovimento));
    }
}

TEST(EdicaoRegrasTest, AnEmptyResidenceIsBrazil)
{
    EXPECT_TRUE(KVEdicaoRegras::ResideNoBrasil(QString()));
    EXPECT_TRUE(KVEdicaoRegras::ResideNoBrasil(QStringLiteral(" 0")));
    EXPECT_FALSE(KVEdicaoRegras::ResideNoBrasil(QStringLiteral("1")));
    // Both conditions are needed: the first argument is 1 and the residence is Brazil. Each of the
    // two refusals below breaks one of them.
    EXPECT_TRUE(KVEdicaoRegras::MunicipioResidenciaEditavel(QStringLiteral("1"), QString()));
    EXPECT_FALSE(KVEdicaoRegras::MunicipioResidenciaEditavel(QStringLiteral("2"), QStringLiteral("0")));
    EXPECT_FALSE(KVEdicaoRegras::MunicipioResidenciaEditavel(QStringLiteral("1"), QStringLiteral("1")));
    EXPECT_TRUE(KVEdicaoRegras::Titular(1));
    EXPECT_FALSE(KVEdicaoRegras::Titular(4));
}

TEST(EdicaoRegrasTest, AListValueShowsItsCaption)
{
    struct TCaso
    {
        const char* nome;
        TKVItensCombo itens;
        QVariant valor;
        const char* texto;
    };
    // An item is found by number or by text alike. A value with no item, such as 2, is shown as it
    // is, while blank and null give an empty text.
    const TCaso casos[] = {
        {"Coverage", KVEdicaoRegras::ItensCoberturaParcial(), QStringLiteral("1"), "1 - Possui cobertura parcial temporária"},
        {"ExcludedItems", KVEdicaoRegras::ItensItensExcluidos(), QStringLiteral("0"),
         "0 - Não possui itens de procedimentos excluídos"},
        {"HolderByNumber", KVEdicaoRegras::ItensRelacaoDependencia(), 1, "1- Beneficiário Titular"},
        {"RelationAsText", KVEdicaoRegras::ItensRelacaoDependencia(), QStringLiteral("10"), "10 - Agregado/Outros"},
        {"UnknownValueItself", KVEdicaoRegras::ItensRelacaoDependencia(), 2, "2"},
        {"BlankIsNothing", KVEdicaoRegras::ItensCoberturaParcial(), QStringLiteral(" "), ""},
        {"NullIsNothing", KVEdicaoRegras::ItensCoberturaParcial(), QVariant(), ""},
    };
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(KVEdicaoRegras::TextoDoItem(c.itens, c.valor), QString::fromUtf8(c.texto));
    }
    EXPECT_EQ(KVEdicaoRegras::ItensRelacaoDependencia().size(), 6);
}
