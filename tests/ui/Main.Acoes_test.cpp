#include "Main.Acoes.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

struct EstadoCase
{
    const char* name;
    bool aberto;
    bool selecionado;
    bool conectado;
    QSet<QString> disabled;   // by the rule alone
};

// Every command is enabled except those listed.
const QSet<QString> kSoComPar = {"alValidarDados",        "alGerarXML",           "alValidarBeneficiario",
                                 "alValidarArquivoConferencia", "alValidarDivergencia", "alImportarMovimento",
                                 "alImportarBeneficiario", "alImportarArquivoConferencia", "alImportaPlano",
                                 "alExcluirMovimento",    "alExcluirBeneficiario", "alExcluirBeneficiarioANS",
                                 "alRelDemonstrativoPeriodo", "alBackupFazer", "alBackupConfigurar", "alOpcao"};

QSet<QString> uniao(QSet<QString> a, const QSet<QString>& b) { return a.unite(b); }

const EstadoCase kEstados[] = {
    {"SemBanco", false, false, false,
     uniao(kSoComPar, {"alFechar", "alSalvarComo", "alSelecionarCompetencia", "alBackup", "alBackupRestaurar"})},
    {"AbertoSemPar", true, false, true, kSoComPar},
    {"Trabalhando", true, true, true, {}},
};

class MainAcoesTest : public ::testing::TestWithParam<EstadoCase>
{
};

TEST_P(MainAcoesTest, EnablingRule)
{
    const EstadoCase& c = GetParam();
    const QMap<QString, bool> enabled = TMainAcoes::Habilitar(c.aberto, c.selecionado, c.conectado);
    ASSERT_EQ(enabled.size(), TMainAcoes::Lista().size());
    for (auto it = enabled.cbegin(); it != enabled.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(it.value(), !c.disabled.contains(it.key()));
    }
}

INSTANTIATE_TEST_SUITE_P(Estados, MainAcoesTest, ::testing::ValuesIn(kEstados),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainAcoes, BackupFollowsTheConnectionNotThePair)
{
    EXPECT_TRUE(TMainAcoes::Habilitar(true, false, true).value("alBackup"));
    EXPECT_TRUE(TMainAcoes::Habilitar(true, false, true).value("alBackupRestaurar"));
    EXPECT_FALSE(TMainAcoes::Habilitar(true, true, false).value("alBackup"));
}

TEST(MainAcoes, EveryWindowCommandIsACommandOfTheListOnce)
{
    QSet<QString> vistas;
    for (const TMainJanela& j : TMainAcoes::Janelas()) {
        SCOPED_TRACE(j.Acao.toStdString());
        EXPECT_NE(TMainAcoes::Acao(j.Acao), nullptr);
        EXPECT_FALSE(j.Classe.isEmpty());
        EXPECT_FALSE(vistas.contains(j.Acao));
        vistas.insert(j.Acao);
        EXPECT_EQ(TMainAcoes::Janela(j.Acao), &j);
    }
    EXPECT_EQ(TMainAcoes::Janela(QStringLiteral("alNovo")), nullptr);
    // The two validations of a register and the import of each register say which one.
    EXPECT_EQ(TMainAcoes::Janela(QStringLiteral("alValidarArquivoConferencia"))->Propriedades.value("Origem").toInt(), 1);
    EXPECT_EQ(TMainAcoes::Janela(QStringLiteral("alImportarBeneficiario"))->Propriedades.value("Origem").toInt(), 0);
    EXPECT_TRUE(TMainAcoes::Janela(QStringLiteral("alImportarMovimento"))->ExigeMovimento);
    EXPECT_EQ(TMainAcoes::Acao("alNovo")->Atalho, "Ctrl+N");
    EXPECT_EQ(TMainAcoes::Acao("alExcluirBeneficiarioANS")->Caption, "Excluir Arquivo de Conferência");
    EXPECT_EQ(TMainAcoes::Acao("nada"), nullptr);
}

} // namespace
