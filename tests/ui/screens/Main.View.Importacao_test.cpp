// The movement import command, the results page and the choice of a page by the entry's data.
#include "MainViewTestSupport.h"

#include "DOVRIN.Lib.h"
#include "Frm.ImportaMovimento.h"
#include "Frm.RetornoANS.h"
#include "Movimento.List.View.h"

#include <QDialog>
#include <QLabel>
#include <QTreeWidget>

namespace {
using namespace mainviewtest;
} // namespace

// The window must look the mark up when the command runs: the table is changed by plain SQL
// between the two triggers, and nothing tells the window about it.
TEST_F(MainViewTest, ImportingMovementsOpensItsWindowUnlessTheCompetenceHasNone)
{
    const kvtest::TJanelasVistas<TfrmImportaMovimento> assistentes;
    TMainView view;
    primeiraExecucao(view);
    EXPECT_TRUE(view.Acao(TMainComando::ImportarMovimento)->isEnabled());
    view.Acao(TMainComando::ImportarMovimento)->trigger();
    EXPECT_EQ(assistentes.Vistas(), 1);

    // Marked without movement: the notice, and no wizard.
    KVData::CreateQuery("update operadora set inexistencia_atualizacao = 'S'", false)->ExecSQL();
    m_boxes.clear();
    view.Acao(TMainComando::ImportarMovimento)->trigger();
    // The counter adds up over the whole test, so a value still at 1 after the second trigger
    // means that no further window was opened.
    EXPECT_EQ(assistentes.Vistas(), 1);
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes[0].text, TDOVRINLib::GetMsgInexistenciaBeneficiario());
    EXPECT_EQ(m_boxes[0].caption, QStringLiteral("Atenção"));
}

TEST_F(MainViewTest, TheResultsEntryShowsTheReturnScreen)
{
    TMainView view;
    primeiraExecucao(view);
    QTreeWidget* tree = view.TreeView();
    // An empty result gives a null item here instead of an out-of-range access, so a renamed entry
    // stops the test at the next line.
    QTreeWidgetItem* no = tree->findItems(QStringLiteral("Arquivo de Resultado"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_NE(no, nullptr);
    tree->setCurrentItem(no);
    ASSERT_NE(view.PaginaAtual(), nullptr);
    EXPECT_NE(qobject_cast<TfrmRetornoANS*>(view.PaginaAtual()), nullptr);
    EXPECT_EQ(view.cxHeader()->text(), QStringLiteral(" Arquivo de Resultado"));
}

// The page of an entry is the one its data names: a caption changed does not change the page.
TEST_F(MainViewTest, TheEntrysDataNotItsCaptionChoosesThePage)
{
    TMainView view;
    primeiraExecucao(view);
    QTreeWidget* tree = view.TreeView();
    QTreeWidgetItem* planos = tree->findItems(QStringLiteral("Planos"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    QTreeWidgetItem* cancelamento =
        tree->findItems(QStringLiteral("Cancelamento"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_NE(planos, nullptr);
    ASSERT_NE(cancelamento, nullptr);
    // Each entry takes the caption of another one before it is selected. A choice by text would
    // open the beneficiaries for "Planos" and another movement kind for "Cancelamento"; the checks
    // below expect the plans page and kind "4" all the same.
    planos->setText(0, QStringLiteral("Beneficiários na OPS"));
    cancelamento->setText(0, QStringLiteral("Inclusão"));
    tree->setCurrentItem(planos);
    ASSERT_NE(view.PaginaAtual(), nullptr);
    EXPECT_EQ(view.PaginaAtual()->objectName(), QStringLiteral("PlanoListView"));
    tree->setCurrentItem(cancelamento);
    // The cast gives null for a page of another class, so the kind is read only from a real
    // movement list.
    auto* movimentos = qobject_cast<TMovimentoListView*>(view.PaginaAtual());
    ASSERT_NE(movimentos, nullptr);
    EXPECT_EQ(movimentos->TipoMovimento(), QStringLiteral("4"));
}
