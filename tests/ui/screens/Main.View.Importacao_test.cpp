// The movement import command and the results page of the main window, opened by class name.
#include "MainViewTestSupport.h"

#include "DOVRIN.Lib.h"
#include "KV.View.Router.h"

#include <QDialog>
#include <QTreeWidget>

namespace {
using namespace mainviewtest;

// A window registered under a class name that closes with OK at once and counts its openings.
class TJanelaContada : public QDialog
{
public:
    TJanelaContada(QWidget* owner, int* aberturas) : QDialog(owner), FAberturas(aberturas) {}
    int exec() override
    {
        ++*FAberturas;
        return QDialog::Accepted;
    }

private:
    int* FAberturas;
};

} // namespace

TEST_F(MainViewTest, ImportingMovementsOpensItsWindowUnlessTheCompetenceHasNone)
{
    int aberturas = 0;
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmImportaMovimento"),
                                    [&aberturas](QWidget* owner) { return new TJanelaContada(owner, &aberturas); });
    TMainView view;
    primeiraExecucao(view);
    EXPECT_TRUE(view.Acao("alImportarMovimento")->isEnabled());
    view.Acao("alImportarMovimento")->trigger();
    EXPECT_EQ(aberturas, 1);

    // Marked without movement: the notice, and no wizard.
    KVData::CreateQuery("update operadora set inexistencia_atualizacao = 'S'", false)->ExecSQL();
    m_boxes.clear();
    view.Acao("alImportarMovimento")->trigger();
    EXPECT_EQ(aberturas, 1);
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes[0].text, TDOVRINLib::GetMsgInexistenciaBeneficiario());
    EXPECT_EQ(m_boxes[0].caption, QStringLiteral("Atenção"));
    TKVClassRegistry::UnRegisterClass(QStringLiteral("TfrmImportaMovimento"));
}

TEST_F(MainViewTest, TheResultsPageIsTheRegisteredOne)
{
    TMainView view;
    primeiraExecucao(view);
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmRetornoANS"), [](QWidget* owner) {
        auto* pagina = new QDialog(owner);
        pagina->setObjectName(QStringLiteral("frmRetornoANSTeste"));
        return pagina;
    });
    QTreeWidget* tree = view.TreeView();
    QTreeWidgetItem* no = tree->findItems(QStringLiteral("Arquivo de Resultado"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    ASSERT_NE(no, nullptr);
    tree->setCurrentItem(no);
    ASSERT_NE(view.PaginaAtual(), nullptr);
    EXPECT_EQ(view.PaginaAtual()->objectName(), QStringLiteral("frmRetornoANSTeste"));
    TKVClassRegistry::UnRegisterClass(QStringLiteral("TfrmRetornoANS"));
}
