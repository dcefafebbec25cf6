/*
 * Checks which main window commands are enabled in a given state and that the command table is
 * complete. Habilitar turns three flags (open, pair selected, connected) into a map from command
 * to enabled, and the parameterised test compares it with the names expected to be off. The final
 * test walks the table by enum value.
 */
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

// The first set is taken by value because unite() changes the set it is called on; kSoComPar stays
// as it was for the next case.
QSet<QString> uniao(QSet<QString> a, const QSet<QString>& b) { return a.unite(b); }

// With no database 16 + 5 = 21 commands are off, with no pair the 16, and with all three flags
// true none.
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
    const QMap<TMainComando, bool> enabled = TMainAcoes::Habilitar(c.aberto, c.selecionado, c.conectado);
    // Without this a command missing from the map would go unnoticed, as the loop visits just the
    // entries it finds.
    ASSERT_EQ(enabled.size(), TMainAcoes::Lista().size());
    for (auto it = enabled.cbegin(); it != enabled.cend(); ++it) {
        const QString nome = TMainAcoes::Acao(it.key()).Nome;
        SCOPED_TRACE(nome.toStdString());
        EXPECT_EQ(it.value(), !c.disabled.contains(nome));
    }
}

// The case name becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Estados, MainAcoesTest, ::testing::ValuesIn(kEstados),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainAcoes, BackupFollowsTheConnectionNotThePair)
{
    using C = TMainComando;
    EXPECT_TRUE(TMainAcoes::Habilitar(true, false, true).value(C::Backup));
    EXPECT_TRUE(TMainAcoes::Habilitar(true, false, true).value(C::BackupRestaurar));
    EXPECT_FALSE(TMainAcoes::Habilitar(true, true, false).value(C::Backup));
}

TEST(MainAcoes, EveryCommandHasItsRowOnceByItsIdentity)
{
    QSet<QString> nomes;
    for (int i = 0; i < int(TMainComando::Quantidade); ++i) {
        const TMainAcao& a = TMainAcoes::Acao(TMainComando(i));
        SCOPED_TRACE(a.Nome.toStdString());
        // Asking for value i must give the row whose Id is i; Quantidade marks the end of the
        // range and has no row of its own.
        EXPECT_EQ(int(a.Id), i);
        EXPECT_TRUE(a.Nome.startsWith(QStringLiteral("al")));
        EXPECT_FALSE(a.Caption.isEmpty());
        EXPECT_FALSE(nomes.contains(a.Nome));
        nomes.insert(a.Nome);
    }
    EXPECT_EQ(TMainAcoes::Lista().size(), int(TMainComando::Quantidade));
    EXPECT_EQ(TMainAcoes::Acao(TMainComando::Novo).Atalho, "Ctrl+N");
    EXPECT_EQ(TMainAcoes::Acao(TMainComando::ExcluirBeneficiarioANS).Caption, "Excluir Arquivo de Conferência");
    EXPECT_EQ(TMainAcoes::Acao(TMainComando::ValidarDivergencia).Caption,
              "Comparar Beneficiários x Arquivo de Conferência...");
}

} // namespace
