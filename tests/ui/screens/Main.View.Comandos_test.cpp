// Every command the main window offers does something: with the windows registered as the
// program's start-up registers them, each command of the menus and the toolbar either opens a
// registered window or is answered by the window itself.
#include "MainViewTestSupport.h"

#include "Main.Registro.h"

#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

namespace {
using namespace mainviewtest;

// The registrations the test adds are taken back, so that later tests see the registry as it was.
class TRegistroDoPrograma
{
public:
    TRegistroDoPrograma() : FAntes(TKVClassRegistry::Nomes()) { TMainRegistro::RegistrarJanelas(); }
    ~TRegistroDoPrograma()
    {
        for (const QString& nome : TKVClassRegistry::Nomes())
            if (!FAntes.contains(nome))
                TKVClassRegistry::UnRegisterClass(nome);
    }

private:
    QStringList FAntes;
};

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

TEST_F(MainViewTest, EveryCommandOfTheMenusAndToolbarOpensARegisteredWindowOrHasAHandler)
{
    const TRegistroDoPrograma registro;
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

    QSet<QString> vistos;
    int janelas = 0;
    for (QAction* a : comandos) {
        const QString nome = a->objectName();
        SCOPED_TRACE(nome.toStdString());
        ASSERT_FALSE(nome.isEmpty());
        EXPECT_EQ(view.Acao(nome), a);
        EXPECT_TRUE(view.TemComando(nome));
        if (const TMainJanela* janela = TMainAcoes::Janela(nome)) {
            ++janelas;
            EXPECT_TRUE(TKVClassRegistry::IsRegistered(janela->Classe)) << janela->Classe.toStdString();
            // The window is made as the command makes it, and is one that runs modally.
            std::unique_ptr<QWidget> w(TKVClassRegistry::Create(janela->Classe, &view));
            ASSERT_NE(w, nullptr) << janela->Classe.toStdString();
            EXPECT_NE(qobject_cast<QDialog*>(w.get()), nullptr) << janela->Classe.toStdString();
        }
        // In the working state the rule alone decides, and it enables every command there.
        EXPECT_TRUE(a->isEnabled());
        vistos.insert(nome);
    }
    EXPECT_GT(janelas, 0);
    // Every command of the table is offered somewhere, and the table has each window command.
    for (const TMainAcao& a : TMainAcoes::Lista()) {
        SCOPED_TRACE(a.Nome.toStdString());
        EXPECT_TRUE(vistos.contains(a.Nome) || submenus.contains(a.Nome));
    }
    for (const TMainJanela& j : TMainAcoes::Janelas())
        EXPECT_TRUE(vistos.contains(j.Acao)) << j.Acao.toStdString();
}

} // namespace
