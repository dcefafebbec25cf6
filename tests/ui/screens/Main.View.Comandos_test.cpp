// Every command the main window offers does something: each command of the menus and the
// toolbar either opens its window through the window table, or is answered by a handler of the
// main window's own.
#include "MainViewTestSupport.h"

#include "KVScreenTestSupport.h"
#include "Main.Janelas.h"

#include <QMenu>
#include <algorithm>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

namespace {
using namespace mainviewtest;

// The actions of a menu bar, menu or toolbar, submenus walked into; those that only open a
// submenu are listed apart.
void coletar(const QList<QAction*>& acoes, QList<QAction*>& comandos, QStringList& submenus)
{
    for (QAction* a : acoes) {
        if (a->isSeparator())
            continue;
        if (a->menu()) {
            if (!a->objectName().isEmpty())
                submenus << a->objectName();
            coletar(a->menu()->actions(), comandos, submenus);
            continue;
        }
        comandos << a;
    }
}

// The window each window command opens: its class and caption.
QString janelaEsperada(TMainComando comando)
{
    using C = TMainComando;
    switch (comando) {
    case C::ValidarDados: return QStringLiteral("TfrmValidaMovimento");
    case C::GerarXML: return QStringLiteral("TfrmGeraEnviaXML");
    case C::ValidarBeneficiario: return QStringLiteral("TFrmValidaBeneficiario:Validar os Beneficiários");
    case C::ValidarArquivoConferencia: return QStringLiteral("TFrmValidaBeneficiario:Validar Arquivo de Conferência");
    case C::ValidarDivergencia: return QStringLiteral("TfrmCompara");
    case C::ImportarMovimento: return QStringLiteral("TfrmImportaMovimento");
    case C::ImportarBeneficiario: return QStringLiteral("TfrmImportaBeneficiario");
    case C::ImportarArquivoConferencia: return QStringLiteral("TfrmImportaArqConferencia");
    case C::ImportaPlano: return QStringLiteral("TfrmImportaPlano");
    case C::ExcluirMovimento: return QStringLiteral("TfrmExcluiTodoMovimento");
    case C::ExcluirBeneficiario: return QStringLiteral("TfrmExcluiBeneficiario:Excluir os Beneficiários");
    case C::ExcluirBeneficiarioANS: return QStringLiteral("TfrmExcluiBeneficiario:Excluir Arquivo de Conferência");
    case C::ManutencaoBD: return QStringLiteral("TLWFrmManutencaoDB");
    case C::Opcao: return QStringLiteral("TfrmOpcao");
    default: return QString();
    }
}

TEST_F(MainViewTest, EveryCommandOfTheMenusAndToolbarOpensItsWindowOrHasAHandler)
{
    TMainView view;
    primeiraExecucao(view);
    ASSERT_TRUE(view.PMain()->isVisibleTo(&view));

    QList<QAction*> comandos;
    QStringList submenus;
    coletar(view.menuBar()->actions(), comandos, submenus);
    const int doMenu = int(comandos.size());
    auto* barra = view.findChild<QToolBar*>(QStringLiteral("ToolBar"));
    ASSERT_NE(barra, nullptr);
    coletar(barra->actions(), comandos, submenus);
    auto* botaoPar = view.findChild<QToolButton*>(QStringLiteral("btnSelecionarCompetencia"));
    ASSERT_NE(botaoPar, nullptr);
    comandos << botaoPar->defaultAction();
    EXPECT_EQ(submenus, QStringList{QStringLiteral("alBackup")});
    EXPECT_GT(comandos.size(), doMenu);

    QSet<TMainComando> vistos;
    int janelas = 0;
    for (QAction* a : comandos) {
        const QString nome = a->objectName();
        SCOPED_TRACE(nome.toStdString());
        const auto linha = std::find_if(TMainAcoes::Lista().cbegin(), TMainAcoes::Lista().cend(),
                                        [&](const TMainAcao& acao) { return acao.Nome == nome; });
        ASSERT_NE(linha, TMainAcoes::Lista().cend());
        const TMainComando comando = linha->Id;
        EXPECT_EQ(view.Acao(comando), a);
        EXPECT_TRUE(view.TemComando(comando));
        // In the working state the rule alone decides, and it enables every command there.
        EXPECT_TRUE(a->isEnabled());
        if (TMainJanelas::Janela(comando) && !vistos.contains(comando)) {
            ++janelas;
            // The command opens its own window, modally; here it is closed at once.
            QString aberta;
            kvtest::WhenModal([&aberta](QWidget* w) {
                ASSERT_NE(w, nullptr);
                aberta = QString::fromLatin1(w->metaObject()->className());
                if (aberta == QLatin1String("TFrmValidaBeneficiario") || aberta == QLatin1String("TfrmExcluiBeneficiario"))
                    aberta += QLatin1Char(':') + w->windowTitle();
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
            });
            a->trigger();
            kvtest::FlushDeletes();
            EXPECT_EQ(aberta, janelaEsperada(comando));
        }
        vistos.insert(comando);
    }
    EXPECT_EQ(janelas, TMainJanelas::Lista().size());
    // Every command of the table is offered somewhere, and the window table has each window once.
    for (const TMainAcao& a : TMainAcoes::Lista()) {
        SCOPED_TRACE(a.Nome.toStdString());
        EXPECT_TRUE(vistos.contains(a.Id) || submenus.contains(a.Nome));
    }
    QSet<TMainComando> daTabela;
    for (const TMainJanela& j : TMainJanelas::Lista()) {
        EXPECT_FALSE(daTabela.contains(j.Comando));
        daTabela.insert(j.Comando);
        EXPECT_EQ(TMainJanelas::Janela(j.Comando), &j);
        EXPECT_FALSE(janelaEsperada(j.Comando).isEmpty());
    }
    EXPECT_EQ(TMainJanelas::Janela(TMainComando::Novo), nullptr);
    EXPECT_TRUE(TMainJanelas::Janela(TMainComando::ImportarMovimento)->ExigeMovimento);
}

} // namespace
