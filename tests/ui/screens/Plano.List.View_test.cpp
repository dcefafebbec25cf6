/*
 * Drives the plan list page and its editor against a working database, then checks both what the
 * widgets show and what the Plano table holds. The seed gives two operators the same plan keys, so
 * a query or update that ignored the operator would show up as a wrong row count or a changed
 * foreign row. A modal window blocks the call that opens it, so its handler is registered first,
 * and the page action runs afterwards.
 */
#include "Plano.Edit.View.h"
#include "Plano.List.View.h"

#include "KV.TabelaModel.h"
#include "KV.Windows.AlertList.h"
#include "KVScreenTestSupport.h"
#include "KVWorkingDatabaseTest.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// Second operator, whose rows must stay out of the list and survive edits and deletes unchanged.
const QString kOutra = QStringLiteral("300001");

class PlanoListViewTest : public KVWorkingDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because the inserts below need its database. SCPA ABC1 gets
        // contract type 2 here and 3 for the other operator, so the two rows can be told apart.
        KVWorkingDatabaseTest::SetUp();
        Plano(kOperadora, "RPS", "123456789", 1);
        Plano(kOperadora, "SCPA", "ABC1", 2);
        Plano(kOutra, "RPS", "123456789", 1);
        Plano(kOutra, "SCPA", "ABC1", 3);
    }
    void TearDown() override
    {
        // Pending widget deletions run before the base fixture is torn down, not after it.
        kvtest::FlushDeletes();
        KVWorkingDatabaseTest::TearDown();
    }

    void Plano(const QString& operadora, const char* tipo, const char* id, int contratacao)
    {
        Insert(QStringLiteral("Plano"), {{"ID_OPERADORA", operadora}, {"TIPO_PLANO", QString::fromLatin1(tipo)},
                                         {"ID_PLANO", QString::fromLatin1(id)}, {"ID_TIPO_CONTRATACAO", contratacao}});
    }
    // Each row comes back as its columns joined by "|". The ordering makes snapshots comparable
    // and puts the working operator's SCPA row at index 1, as long as kOperadora sorts before
    // 300001.
    QStringList Planos()
    {
        return Rows(QStringLiteral("select id_operadora, tipo_plano, id_plano, id_tipo_contratacao from Plano "
                                   "order by id_operadora, tipo_plano, id_plano"));
    }
    std::unique_ptr<TPlanoListView> Abrir()
    {
        auto page = std::make_unique<TPlanoListView>(kPar);
        page->Carregar();
        return page;
    }
    // Runs the editor the page opens, with the edit applied before OK.
    void AoEditar(std::function<void(TPlanoEditView*)> edicao)
    {
        // The handler runs after AoEditar has returned, so it captures the edit by value; a
        // reference to the parameter would dangle.
        kvtest::WhenModal([edicao](QWidget* w) {
            auto* editor = qobject_cast<TPlanoEditView*>(w);
            ASSERT_NE(editor, nullptr);
            edicao(editor);
            editor->btnOK()->click();
            // Alerts keep the editor open: leave it.
            if (editor->isVisible())
                editor->btnCancel()->click();
        });
    }

    // Must be declared before alertas, which is a reference into it.
    kvtest::TAlertRecorder gravador;
    QStringList& alertas = gravador.textos;
};

TEST_F(PlanoListViewTest, ListsOnlyTheWorkingOperatorsPlansWithTheContractTypeByName)
{
    auto page = Abrir();
    ASSERT_EQ(page->Modelo()->rowCount(), 2);
    const QAbstractItemModel* grade = page->Grade()->model();
    EXPECT_EQ(grade->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Tipo"));
    // RPS sorts ahead of SCPA, so the working operator's SCPA plan is in row 1.
    EXPECT_EQ(grade->index(1, 0).data().toString().trimmed(), QStringLiteral("SCPA"));
    EXPECT_EQ(grade->index(1, 2).data().toString(), QStringLiteral("Coletivo Empresarial"));
    // Masking keeps only the right-align bit, so a vertical alignment flag in the same value does
    // not affect the check.
    EXPECT_EQ(grade->index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
    EXPECT_EQ(page->Grade()->selectionMode(), QAbstractItemView::ExtendedSelection);
}

TEST_F(PlanoListViewTest, AnEditRewritesExactlyThatPlan)
{
    auto page = Abrir();
    const QStringList antes = Planos();
    // Editar and Excluir work on the selected plan, so the row is looked up by type and code and
    // made current first.
    page->Grade()->setCurrentIndex(page->Grade()->model()->index(page->LinhaDoPlano("SCPA", "ABC1"), 0));
    AoEditar([](TPlanoEditView* e) {
        EXPECT_EQ(e->edtCodigo()->text(), QStringLiteral("ABC1"));
        e->edtCodigo()->setText(QStringLiteral("XYZ9"));
        // Combo positions count from 0 and stored contract types from 1, so index 2 is saved as 3.
        e->cbTipoContratacao()->setCurrentIndex(2);
    });
    page->Editar();
    QStringList esperado = antes;
    esperado[1] = kOperadora + QStringLiteral("|SCPA|XYZ9|3");
    // Both lists are sorted so that the comparison does not depend on where the new code falls in
    // key order.
    esperado.sort();
    QStringList depois = Planos();
    depois.sort();
    EXPECT_EQ(depois, esperado);
    EXPECT_TRUE(alertas.isEmpty()) << alertas.join('\n').toStdString();
    // A row number of 0 or more means the page has picked up the new code, not just the table.
    EXPECT_GE(page->LinhaDoPlano("SCPA", "XYZ9"), 0);
}

TEST_F(PlanoListViewTest, EditingOntoAnotherPlansKeyAlertsAndStoresNothing)
{
    auto page = Abrir();
    const QStringList antes = Planos();
    page->Grade()->setCurrentIndex(page->Grade()->model()->index(page->LinhaDoPlano("SCPA", "ABC1"), 0));
    kvtest::TMessageRecorder boxes;
    AoEditar([](TPlanoEditView* e) {
        // The type is set before the code because changing the type empties the code. Together
        // they form RPS 123456789, which this operator already has.
        e->cbTipoPlano()->setCurrentIndex(0);
        e->edtCodigo()->setText(QStringLiteral("123456789"));
    });
    page->Editar();
    EXPECT_EQ(Planos(), antes);
    ASSERT_EQ(alertas.size(), 1);
    EXPECT_TRUE(alertas.first().startsWith(QStringLiteral("Tipo de Plano e Código/Número de Plano já cadastrado.")));
    EXPECT_TRUE(boxes.requests.isEmpty());
}

TEST_F(PlanoListViewTest, DeleteAsksAndRemovesExactlyThatPlan)
{
    auto page = Abrir();
    page->Grade()->setCurrentIndex(page->Grade()->model()->index(page->LinhaDoPlano("RPS", "123456789"), 0));
    const QStringList antes = Planos();
    {
        // Answers No to the confirmation. The inner scope ends this recorder before the one
        // answering Yes is created.
        kvtest::TMessageRecorder boxes(KVMB::IDNO);
        page->Excluir();
        ASSERT_EQ(boxes.requests.size(), 1);
        EXPECT_EQ(boxes.requests.first().caption, QStringLiteral("Excluir Plano"));
        EXPECT_EQ(boxes.requests.first().text, QStringLiteral("Tipo: RPS\r\nNúmero/Código Plano: 123456789"));
        EXPECT_EQ(Planos(), antes);
    }
    kvtest::TMessageRecorder boxes(KVMB::IDYES);
    page->Excluir();
    QStringList esperado = antes;
    // The full row text includes the operator, so the other operator's identical RPS plan stays in
    // the expected list: 4 rows become 3.
    esperado.removeAll(kOperadora + QStringLiteral("|RPS|123456789|1"));
    EXPECT_EQ(Planos(), esperado);
    EXPECT_EQ(esperado.size(), 3);
    EXPECT_EQ(page->Modelo()->rowCount(), 1);
}

TEST_F(PlanoListViewTest, ANewPlanStartsAsRpsIndividualWithNineDigitsAndTypeChangeEmptiesTheCode)
{
    TPlanoEditView editor{kPar};
    editor.Carregar(QStringLiteral("Incluir"));
    EXPECT_EQ(editor.cbTipoPlano()->currentText(), QStringLiteral("RPS"));
    EXPECT_EQ(editor.cbTipoContratacao()->currentText(), QStringLiteral("Individual ou Familiar"));
    // Thirteen characters go in and the first nine digits come out.
    editor.edtCodigo()->setText(QStringLiteral("12345678901AB"));
    EXPECT_EQ(editor.PlanoEditado().ID_PLANO, QStringLiteral("123456789"));
    editor.cbTipoPlano()->setCurrentText(QStringLiteral("SCPA"));
    EXPECT_TRUE(editor.PlanoEditado().ID_PLANO.isEmpty());
    // With SCPA selected, letters and a hyphen are kept, unlike the digits-only result under RPS.
    editor.edtCodigo()->setText(QStringLiteral("AB-12"));
    EXPECT_EQ(editor.PlanoEditado().ID_PLANO, QStringLiteral("AB-12"));
    EXPECT_EQ(editor.PlanoEditado().ID_OPERADORA, kOperadora);
}

TEST_F(PlanoListViewTest, NewPlanIsStoredForTheWorkingOperator)
{
    auto page = Abrir();
    // Only the code is filled in; the RPS type and contract type 1 checked below come from the
    // editor's defaults.
    AoEditar([](TPlanoEditView* e) { e->edtCodigo()->setText(QStringLiteral("987654321")); });
    page->Novo();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Plano where id_operadora = ? and tipo_plano = 'RPS' and "
                                    "id_plano = '987654321' and id_tipo_contratacao = 1"),
                     {kOperadora})
                  .toInt(),
              1);
    EXPECT_EQ(page->Modelo()->rowCount(), 3);
    EXPECT_EQ(Planos().size(), 5);
}

TEST_F(PlanoListViewTest, AnEmptyListDisablesEditDeleteAndPrint)
{
    // Deleting before the page loads leaves the other operator's two plans in the table, so the
    // list is empty for this operator only.
    Exec(QStringLiteral("delete from Plano where id_operadora = ?"), {kOperadora});
    auto page = Abrir();
    EXPECT_EQ(page->Modelo()->rowCount(), 0);
    using A = TPlanoListView::TAcao;
    for (const A a : {A::Novo, A::Importar, A::Exportar})
        EXPECT_TRUE(page->Acao(a)->isEnabled()) << page->Acao(a)->objectName().toStdString();
    for (const A a : {A::Editar, A::Excluir, A::Imprimir})
        EXPECT_FALSE(page->Acao(a)->isEnabled()) << page->Acao(a)->objectName().toStdString();
}

TEST_F(PlanoListViewTest, ImportExportAndPrintOpenTheirWindows)
{
    auto page = Abrir();
    using A = TPlanoListView::TAcao;
    QStringList abertas;
    for (const A a : {A::Importar, A::Exportar, A::Imprimir}) {
        kvtest::WhenModal([&abertas](QWidget* w) {
            ASSERT_NE(w, nullptr);
            abertas << QString::fromLatin1(w->metaObject()->className());
            // Rejecting ends the modal loop, which lets trigger() return and the next action
            // start.
            qobject_cast<QDialog*>(w)->reject();
        });
        page->Acao(a)->trigger();
        kvtest::FlushDeletes();
    }
    EXPECT_EQ(abertas, (QStringList{"TfrmImportaPlano", "TfrmExportaPlano", "TfrmRelPlano"}));
    // Nothing imported: the list is as it was.
    EXPECT_EQ(page->Modelo()->rowCount(), 2);
}

// The beneficiary editor's "Planos..." opens the list as a window of its own, which Esc closes.
TEST_F(PlanoListViewTest, AsAWindowOfItsOwnEscClosesIt)
{
    // Both starting values fail the final checks, so the test cannot pass if the handler never
    // runs.
    bool esc = false;
    int linhas = -1;
    kvtest::WhenModal([&](QWidget* w) {
        auto* lista = qobject_cast<TPlanoListView*>(w);
        ASSERT_NE(lista, nullptr);
        // State is copied out while the window is open, since the test holds no pointer to it once
        // Executar returns.
        esc = lista->KeyEsc();
        linhas = lista->Modelo()->rowCount();
        lista->reject();
    });
    TPlanoListView::Executar(nullptr, kPar);
    kvtest::FlushDeletes();
    EXPECT_TRUE(esc);
    EXPECT_EQ(linhas, 2);
}

} // namespace
