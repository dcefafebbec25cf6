#include "NovaCompetencia.Regras.h"

#include <gtest/gtest.h>

namespace {

TEST(NovaCompetenciaRegras, PeriodListAndShownCompetence)
{
    const QStringList periodos = TNovaCompetenciaRegras::Periodos();
    ASSERT_EQ(periodos.size(), 236);
    EXPECT_EQ(periodos.first(), "2011/05");
    EXPECT_EQ(periodos.last(), "2030/12");
    EXPECT_EQ(TNovaCompetenciaRegras::PeriodoExibido("202305"), "2023/05");
    EXPECT_EQ(TNovaCompetenciaRegras::PeriodoExibido("2023/05"), "2023/05");
}

TEST(NovaCompetenciaRegras, TypedRegistrationNumber)
{
    const struct
    {
        const char* typed;
        const char* stored;
    } cases[] = {{"1234 - ", "001234"}, {"12345-5", "123455"}, {"     - ", ""}, {"", ""}, {" 4123-4", "041234"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(TNovaCompetenciaRegras::NormalizarRegistroANS(QString::fromUtf8(c.typed)), QString::fromUtf8(c.stored));
    }
}

TEST(NovaCompetenciaRegras, CriticalMark)
{
    const struct
    {
        const char* name;
        const char* antesAtual;
        const char* antesBenef;
        const char* depoisAtual;
        const char* depoisBenef;
        const char* caption;
    } cases[] = {
        {"None", "N", "N", "N", "N", ""},
        {"AtualizacaoNew", "N", "N", "S", "N", "A"},
        {"BeneficiarioNew", "N", "N", "N", "S", "B"},
        {"AlreadyMarked", "N", "S", "N", "S", ""},
        {"SwitchToAtualizacao", "N", "S", "S", "N", "A"},
        {"EmptyBeforeCountsAsUnmarked", "", "", "N", "sim", "B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOperadoraModel antes;
        antes.INEXISTENCIA_ATUALIZACAO = c.antesAtual;
        antes.INEXISTENCIA_BENEFICIARIO = c.antesBenef;
        TOperadoraModel depois;
        depois.INEXISTENCIA_ATUALIZACAO = c.depoisAtual;
        depois.INEXISTENCIA_BENEFICIARIO = c.depoisBenef;
        EXPECT_EQ(TNovaCompetenciaRegras::MarcaCritica(antes, depois, "A", "B"), QString::fromUtf8(c.caption));
    }
    EXPECT_EQ(TNovaCompetenciaRegras::PerguntaCritica("X"),
              "Você marcou a X.\r\n\r\nTodos os Procedimentos apontados serão excluídos. Confirma ?");
}

} // namespace
