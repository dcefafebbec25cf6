/*
 * Drives the beneficiary list page against a working database filled with numbered names, so the
 * expected page, count and row follow from arithmetic. The page reads up to 1,000 rows at a time
 * and its totals may arrive later than its rows, so a test waits with EsperarLeitura for rows and
 * with EsperarContagem for totals before looking at labels. Commands that open a window block
 * until it closes; their handlers are scheduled first with WhenModal and carry results out through
 * captured variables. Filtering, locating, deleting, importing and cancelling are each checked by
 * what the grid and counters then show.
 */
#include "Beneficiario.List.View.h"

#include "Beneficiario.Edit.View.h"
#include "EdicaoTestSupport.h"
#include "Frm.ErroBeneficiario.h"
#include "Frm.Exporta.h"
#include "Frm.ImportaBeneficiario.h"
#include "Frm.LocalizaBeneficiario.h"
#include "Frm.RelBeneficiario.h"
#include "Frm.ValidaCampoDivergenteParcial.h"
#include "KV.MemTableModel.h"
#include "KV.View.Router.h"
#include "SIB.Telas.h"
#include "GenericoValida.h"
#include "KV.Windows.AlertList.h"
#include "Beneficiario.Filter.View.h"
#include "KV.Data.h"
#include "KV.DateEdit.h"
#include "KV.Espera.h"
#include "KV.Tarefa.h"
#include "KV.FrmProgress.h"
#include "KV.PaginaKeyset.h"
#include "ImportaBeneficiario.h"
#include "KV.Data.Unidac.h"
#include "KVLinhaBeneficiario.h"
#include "KVListaTestSupport.h"
#include "KVScreenTestSupport.h"
#include "KVWorkingDatabaseTest.h"

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Opens list pages on the working database and reads from them what a user would see: the current
// row's name and the state of the pager.
class BeneficiarioListViewTest : public KVWorkingDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the indexes are ensured in the database it prepares.
        KVWorkingDatabaseTest::SetUp();
        kvlista::GarantirIndices();
    }

    // The page with its counts arrived.
    std::unique_ptr<TBeneficiarioListView> Abrir(TOrigemBeneficiario origem = obOPS)
    {
        // Loading only starts the reads, so the helper waits for the count before handing the page
        // out. It uses EXPECT because a fatal assertion cannot be used in a function that returns
        // a value; a page whose wait failed is still returned.
        auto page = std::make_unique<TBeneficiarioListView>(kPar, origem);
        page->Carregar();
        EXPECT_TRUE(kvlista::EsperarContagem(*page));
        return page;
    }

    static QString Nome(const TBeneficiarioListView& page)
    {
        // The grid gives the current row and the model gives the value by column name, so the
        // order of the visible columns does not matter.
        return page.Modelo()->Valor(page.Grade()->currentIndex().row(), QStringLiteral("NOME")).toString();
    }

    // The four paging buttons: first, previous, next, last.
    static QList<bool> Botoes(const TBeneficiarioListView& page)
    {
        return {page.btnPrimeira()->isEnabled(), page.btnAnterior()->isEnabled(), page.btnProxima()->isEnabled(),
                page.btnUltima()->isEnabled()};
    }
};

} // namespace

TEST_F(BeneficiarioListViewTest, PagesOfTwoThousandFiveHundredRows)
{
    // 2,500 rows at 1,000 a page make three pages of 1,000, 1,000 and 500. The seven rows of
    // another operator, numbered from 9001, must appear in neither the pages nor the total.
    kvlista::Preencher(QStringLiteral("Beneficiario"), 2500, kOperadora);
    kvlista::Preencher(QStringLiteral("Beneficiario"), 7, QStringLiteral("300001"), 9001);
    auto page = Abrir();
    EXPECT_EQ(page->objectName(), QStringLiteral("BeneficiarioListView"));
    EXPECT_EQ(page->lblPagina()->text(), QStringLiteral("Página 1 de 3"));
    EXPECT_EQ(page->lblContadores()->text(), QStringLiteral("Registros Filtrados 2.500 de um Total de 2.500"));
    EXPECT_EQ(Botoes(*page), (QList<bool>{false, false, true, true}));
    // The navigator counts inside the loaded page, so it says 1.000 and not 2.500.
    EXPECT_EQ(page->lblNavegador()->text(), QStringLiteral("1 de 1.000"));
    EXPECT_TRUE(page->lblAviso()->text().contains(QStringLiteral("no sistema de Gestão da Operadora")));
    page->btnUltima()->click();
    ASSERT_TRUE(kvlista::EsperarLeitura(*page));
    EXPECT_EQ(page->lblPagina()->text(), QStringLiteral("Página 3 de 3"));
    // The last page holds what is left after two full ones, 2,500 less 2,000, and begins with name
    // 2001.
    EXPECT_EQ(page->Modelo()->rowCount(), 500);
    EXPECT_EQ(page->Modelo()->Valor(0, QStringLiteral("NOME")).toString(), QStringLiteral("NOME 02001"));
    EXPECT_EQ(Botoes(*page), (QList<bool>{true, true, false, false}));
    page->btnAnterior()->click();
    ASSERT_TRUE(kvlista::EsperarLeitura(*page));
    EXPECT_EQ(page->lblPagina()->text(), QStringLiteral("Página 2 de 3"));
    EXPECT_EQ(Botoes(*page), (QList<bool>{true, true, true, true}));
    page->btnPrimeira()->click();
    ASSERT_TRUE(kvlista::EsperarLeitura(*page));
    // Rows count from zero, so row 999 is the thousandth and last of the first page.
    EXPECT_EQ(page->Modelo()->Valor(999, QStringLiteral("NOME")).toString(), QStringLiteral("NOME 01000"));
    // The grid: the situation as a picture, the CPF masked.
    const QModelIndex cpf = page->Modelo()->index(0, page->Modelo()->Coluna(QStringLiteral("CPF")));
    EXPECT_EQ(cpf.data().toString(), QStringLiteral("000.000.000-01"));
    EXPECT_EQ(page->Grade()->horizontalHeader()->height(), 28);
}

TEST_F(BeneficiarioListViewTest, EmptyRegisterAndActionsEnabledByRows)
{
    auto page = Abrir();
    EXPECT_EQ(page->lblPagina()->text(), QStringLiteral("Página 1 de 1"));
    EXPECT_EQ(page->lblContadores()->text(), QStringLiteral("Registros Filtrados 0 de um Total de 0"));
    EXPECT_EQ(Botoes(*page), (QList<bool>{false, false, false, false}));
    // Walks the enumeration up to its closing value Quantidade and lists the enabled actions by
    // object name. The names come in enumeration order, so the lists expected below depend on that
    // order too.
    auto habilitadas = [](const TBeneficiarioListView& p) {
        QStringList out;
        for (int i = 0; i < int(TBeneficiarioListView::TAcao::Quantidade); ++i)
            if (QAction* a = p.Acao(TBeneficiarioListView::TAcao(i)); a->isEnabled())
                out << a->objectName();
        return out;
    };
    // No rows: a new one, or an import.
    EXPECT_EQ(habilitadas(*page), (QStringList{"alNovo", "alImportar"}));
    EXPECT_EQ(page->Acao(TBeneficiarioListView::TAcao::Novo)->toolTip(), QStringLiteral("Novo"));

    kvlista::Preencher(QStringLiteral("Beneficiario"), 3, kOperadora);
    // The rows were written behind the page's back. Until it loads again, its actions still follow
    // the empty register.
    page->Carregar();
    kvlista::EsperarContagem(*page);
    EXPECT_EQ(habilitadas(*page),
              (QStringList{"alNovo", "alEditar", "alExcluir", "alImportar", "alExportar", "alLocalizar", "alImprimir",
                           "alValidarBeneficiario", "alDivergenciaCampos", "alDivergenciaSituacao"}));
    // The conference file's page imports its own file.
    auto ans = Abrir(obANS);
    EXPECT_TRUE(ans->Acao(TBeneficiarioListView::TAcao::Importar)->isEnabled());
    EXPECT_TRUE(ans->lblAviso()->text().contains(QStringLiteral("junto a ANS (Agência Nacional de Saúde)")));
}

// Each command opens its own window with what the page knows: the register, the row.
TEST_F(BeneficiarioListViewTest, TheCommandsOpenTheirWindowsForTheRegisterAndTheRow)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 3, kOperadora);
    kvlista::Preencher(QStringLiteral("Beneficiario_ANS"), 3, kOperadora);
    // The same commands are run from both registers, since the window, its origin or its title
    // depends on which one the page shows.
    for (const TOrigemBeneficiario origem : {obOPS, obANS}) {
        SCOPED_TRACE(int(origem));
        auto page = Abrir(origem);
        // The second row is chosen so that a command that took the first row by default would
        // report the wrong id.
        page->Grade()->setCurrentIndex(page->Modelo()->index(1, 0));
        const int id = page->Modelo()->Valor(1, QStringLiteral("BENEFICIARIOID")).toInt();
        using A = TBeneficiarioListView::TAcao;
        QStringList abertas;
        // Schedules the handler, triggers the action and waits out the window. What is noted is
        // the window's class and, after a colon, whatever the reader passed in finds; the window
        // is then rejected so that nothing is changed.
        const auto abrir = [&](A acao, std::function<QString(QWidget*)> ler) {
            kvtest::WhenModal([&abertas, ler](QWidget* w) {
                ASSERT_NE(w, nullptr);
                abertas << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(':') + ler(w);
                qobject_cast<QDialog*>(w)->reject();
            });
            page->Acao(acao)->trigger();
            kvtest::FlushDeletes();
        };
        const QString registro = origem == obANS ? QStringLiteral("ANS") : QStringLiteral("OPS");
        abrir(A::Editar, [](QWidget* w) {
            auto* e = qobject_cast<TBeneficiarioEditView*>(w);
            return QString::number(e->GetBeneficiarioID()) + (e->Origem() == obANS ? "ANS" : "OPS");
        });
        abrir(A::Exportar, [](QWidget* w) { return qobject_cast<TfrmExportaBeneficiario*>(w)->Origem(); });
        abrir(A::DivergenciaCampos, [](QWidget* w) {
            auto* d = qobject_cast<TFrmValidaCampoDivergenteParcial*>(w);
            return QString::number(d->BeneficiarioID()) + (d->OrigemBeneficiario() == obANS ? "ANS" : "OPS");
        });
        abrir(A::Importar, [](QWidget* w) { return w->windowTitle(); });
        // For a row with id 2 in the operator's register the first entry reads
        // TBeneficiarioEditView:2OPS. One comparison checks the right class, the right row and the
        // right register, and also that each command opened just one window.
        EXPECT_EQ(abertas, (QStringList{QStringLiteral("TBeneficiarioEditView:%1").arg(id) + registro,
                                        QStringLiteral("TfrmExportaBeneficiario:") + registro,
                                        QStringLiteral("TFrmValidaCampoDivergenteParcial:%1").arg(id) + registro,
                                        origem == obANS ? QStringLiteral("TfrmImportaArqConferencia:Importar Arquivo de Conferência")
                                                        : QStringLiteral("TfrmImportaBeneficiario:Importar Beneficiários")}));
    }
}

TEST_F(BeneficiarioListViewTest, ConferenceFileWithoutPermissionIsOnlyViewed)
{
    for (const char* permite : {"N", "S"}) {
        SCOPED_TRACE(permite);
        // The option is written before the page is made, so each round gets a page that starts
        // with that permission.
        Exec(QStringLiteral("update Opcao set PermiteAlterarBaseANS = ?"), {QString::fromLatin1(permite)});
        auto page = Abrir(obANS);
        const bool pode = QLatin1String(permite) == QLatin1String("S");
        EXPECT_EQ(page->Acao(TBeneficiarioListView::TAcao::Novo)->isVisible(), pode);
        EXPECT_EQ(page->Acao(TBeneficiarioListView::TAcao::Excluir)->isVisible(), pode);
        // The edit command stays in both cases, since a row may still be looked at; only its text
        // changes.
        EXPECT_EQ(page->Acao(TBeneficiarioListView::TAcao::Editar)->text(), pode ? QStringLiteral("Editar") : QStringLiteral("Visualizar"));
    }
    // The operator's own register is always editable.
    EXPECT_TRUE(Abrir(obOPS)->Acao(TBeneficiarioListView::TAcao::Novo)->isVisible());
}

TEST_F(BeneficiarioListViewTest, FilterThroughThePopUp)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 1200, kOperadora);
    Insert(QStringLiteral("Beneficiario"),
           {{"BENEFICIARIOID", 5000}, {"ID_OPERADORA", kOperadora}, {"NOME", QStringLiteral("Maria da Silva")}});
    Insert(QStringLiteral("Beneficiario"),
           {{"BENEFICIARIOID", 5001}, {"ID_OPERADORA", kOperadora}, {"NOME", QStringLiteral("JOÃO D'AVILA")}});
    auto page = Abrir();
    kvtest::TMessageRecorder boxes;
    // The search ignores case and finds the text anywhere in the name. Quotes are part of the
    // text: "d'avila" finds one name, and the two texts that look like SQL find none, where all
    // 1,202 rows would mean they had run as a condition. "NOME 0119" matches 01190 to 01199, ten
    // rows.
    const struct
    {
        const char* nome;
        int linhas;
    } cases[] = {{"silva", 1}, {"d'avila", 1}, {"%') OR ('1'='1", 0}, {"' OR 1=1 --", 0}, {"NOME 0119", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        kvtest::WhenModal([&](QWidget* w) {
            auto* filtro = qobject_cast<TBeneficiarioFilterView*>(w);
            ASSERT_NE(filtro, nullptr);
            // The window opens with the cursor in the code field.
            EXPECT_EQ(filtro->focusWidget(), filtro->edtCodigo());
            filtro->edtNome()->setText(QString::fromUtf8(c.nome));
            filtro->btnAplicar()->click();
        });
        page->btnFiltro()->click();
        kvlista::EsperarContagem(*page);
        EXPECT_EQ(page->QuantidadeFiltro(), c.linhas);
        EXPECT_EQ(page->Modelo()->rowCount(), c.linhas);
        // The total is the whole register, 1,200 numbered rows and two named ones, and does not
        // move with the filter.
        EXPECT_EQ(page->lblContadores()->text(),
                  QStringLiteral("Registros Filtrados %1 de um Total de 1.202").arg(c.linhas));
        // An empty result still counts as one page, never as page 1 of 0.
        if (c.linhas == 0) {
            EXPECT_EQ(page->lblPagina()->text(), QStringLiteral("Página 1 de 1"));
        }
    }
    EXPECT_TRUE(boxes.requests.isEmpty());
    // A start date without its end: the message, the window stays and nothing is read.
    bool aberto = false;
    // Everything happens while the window is open: applying is refused, its visibility is noted,
    // and only then is it cancelled. Noted after the cancel it would say nothing about the
    // refusal.
    kvtest::WhenModal([&](QWidget* w) {
        auto* filtro = qobject_cast<TBeneficiarioFilterView*>(w);
        filtro->btnLimpar()->click();
        filtro->dtAdesaoInicial()->SetDataQt(QDate(2023, 1, 1));
        filtro->btnAplicar()->click();
        aberto = filtro->isVisible();
        filtro->btnCancelar()->click();
    });
    page->btnFiltro()->click();
    EXPECT_TRUE(aberto);
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests.first().text,
              QStringLiteral("\r\nA Data de Adesão Final deve ser maior que a Data de Adesão Inicial"));
    EXPECT_EQ(boxes.requests.first().caption, QStringLiteral("Atenção"));
    // The fields were cleared inside the window, but without a successful apply the page keeps the
    // last filter of the loop above.
    EXPECT_EQ(page->Filtro().Nome, QStringLiteral("NOME 0119"));
    // The filter is cleared: the whole register again.
    kvtest::WhenModal([](QWidget* w) {
        auto* filtro = qobject_cast<TBeneficiarioFilterView*>(w);
        filtro->btnLimpar()->click();
        filtro->btnAplicar()->click();
    });
    page->btnFiltro()->click();
    kvlista::EsperarContagem(*page);
    // With 1,202 rows the list has two pages again.
    EXPECT_EQ(page->QuantidadeFiltro(), 1202);
    EXPECT_EQ(page->lblPagina()->text(), QStringLiteral("Página 1 de 2"));
}

TEST_F(BeneficiarioListViewTest, LocateFindsRowsOnOtherPages)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 2500, kOperadora);
    // Two rows have a CPF beginning with 123. The search for "123" has to stop at row 2200, which
    // comes first in the list's name order, although row 2300 has the smaller CPF.
    Exec(QStringLiteral("update Beneficiario set CPF = '12399999999' where BeneficiarioID = 2200"));
    Exec(QStringLiteral("update Beneficiario set CPF = '12300000000' where BeneficiarioID = 2300"));
    auto page = Abrir();
    kvtest::TMessageRecorder boxes;
    // The expected page follows from the number in the name: 2345 and 2200 lie past 2,000 and so
    // on page 3, 1500 on page 2, 7 on page 1.
    const struct
    {
        const char* opcao;
        const char* texto;
        const char* nome;
        int pagina;
    } cases[] = {{"rbNome", "nome 02345", "NOME 02345", 3},
                 {"rbCPF", "123", "NOME 02200", 3},
                 {"rbCCO", "000000001500", "NOME 01500", 2},
                 {"rbCodigo", "B7", "NOME 00007", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texto);
        kvtest::WhenModal([&](QWidget* w) {
            auto* dlg = qobject_cast<TfrmLocalizaBeneficiario*>(w);
            ASSERT_NE(dlg, nullptr);
            // The kind of search is chosen before the text is typed, because the choice may change
            // how the field takes its input. The cursor goes to the start so that the keys fill a
            // masked field from its first position.
            dlg->findChild<QRadioButton*>(QString::fromLatin1(c.opcao))->click();
            dlg->edtConteudo()->setCursorPosition(0);
            QTest::keyClicks(dlg->edtConteudo(), QString::fromLatin1(c.texto));
            EXPECT_TRUE(kvlista::ConfirmarLocalizacao(*dlg));
        });
        page->Acao(TBeneficiarioListView::TAcao::Localizar)->trigger();
        // The found row at once; its page once counted, the row still selected.
        EXPECT_EQ(Nome(*page), QString::fromLatin1(c.nome));
        ASSERT_TRUE(kvlista::EsperarLeitura(*page));
        EXPECT_EQ(Nome(*page), QString::fromLatin1(c.nome));
        EXPECT_EQ(page->lblPagina()->text(), QStringLiteral("Página %1 de 3").arg(c.pagina));
    }
    EXPECT_TRUE(boxes.requests.isEmpty());
    // Missing: the message, and the dialog stays; empty: the other message.
    QStringList visivel;
    // Both refusals happen in one opening of the window: first the empty field, then a name nobody
    // has. The visibility is noted before the button closes it, and the order of the messages
    // below follows that of the two attempts.
    kvtest::WhenModal([&](QWidget* w) {
        auto* dlg = qobject_cast<TfrmLocalizaBeneficiario*>(w);
        EXPECT_FALSE(kvlista::ConfirmarLocalizacao(*dlg));
        dlg->edtConteudo()->setText(QStringLiteral("Zeca"));
        EXPECT_FALSE(kvlista::ConfirmarLocalizacao(*dlg));
        visivel << (dlg->isVisible() ? QStringLiteral("aberto") : QStringLiteral("fechado"));
        dlg->btnCancel()->click();
    });
    page->Acao(TBeneficiarioListView::TAcao::Localizar)->trigger();
    EXPECT_EQ(visivel, QStringList{QStringLiteral("aberto")});
    ASSERT_EQ(boxes.requests.size(), 2);
    EXPECT_EQ(boxes.requests.at(0).text, QStringLiteral("O campo 'Conteúdo a Localizar' é obrigatório"));
    EXPECT_EQ(boxes.requests.at(1).text, QStringLiteral("O Nome: Zeca\r\nNão foi encontrado"));
    EXPECT_EQ(boxes.requests.at(1).caption, QStringLiteral("Atenção"));
}

// A located row shows at once, before the count places it on its page; when the count comes and
// the page is read again from its first row, the row the clerk looks at (the found one, or one
// clicked meanwhile) stays on the same line of the view and stays selected, alone. A row clicked
// past the end of the found row's page is shown on its own page, selected.
TEST_F(BeneficiarioListViewTest, ARowShownBeforeItsPageWasCountedKeepsItsPlaceAndItsSelection)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 5000, kOperadora);
    TBeneficiarioListView page(kPar, obOPS);
    // The test compares pixel positions and clicks on rows, so the page needs a fixed size and has
    // to be shown; otherwise the grid has no usable layout.
    page.resize(1366, 700);
    page.show();
    page.Carregar();
    ASSERT_TRUE(kvlista::EsperarContagem(page));
    QTableView* grade = page.Grade();
    // The pages follow from the numbers. 3996 lies on page 4, but seven rows down is 4003, on page
    // 5, where the rows that stood above it are no longer present; so its line cannot be kept.
    // 3456 and 3461 both lie on page 4 and 2345 stays where it was found, so those two rows must
    // not move.
    const struct
    {
        const char* texto;
        int descer;   // rows the clerk moves down with a click before the count
        const char* nome;
        const char* pagina;
        bool mesmaLinha;   // the rows above it in the view are on its page
    } casos[] = {{"nome 03996", 7, "NOME 04003", "Página 5 de 5", false},
                 {"nome 02345", 0, "NOME 02345", "Página 3 de 5", true},
                 {"nome 03456", 5, "NOME 03461", "Página 4 de 5", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        // Holds the placing of the found row back until Soltar, so that the short state between
        // showing the row and knowing its page lasts long enough to be examined. It has to exist
        // before the search is started.
        kvlista::TPosicaoPresa presa;
        kvtest::WhenModal([&](QWidget* w) {
            auto* dlg = qobject_cast<TfrmLocalizaBeneficiario*>(w);
            ASSERT_NE(dlg, nullptr);
            dlg->rbNome()->click();
            dlg->edtConteudo()->setText(QString::fromLatin1(c.texto));
            EXPECT_TRUE(kvlista::ConfirmarLocalizacao(*dlg));
        });
        page.Acao(TBeneficiarioListView::TAcao::Localizar)->trigger();
        ASSERT_TRUE(presa.EsperarPresa());
        QApplication::processEvents();
        // The total is known from the first count; only the position of the shown row is open.
        ASSERT_EQ(page.lblPagina()->text(), QStringLiteral("Página … de 5"));
        if (c.descer > 0) {
            // Clicks the middle of the row that lies the given number of lines below the found
            // one, as seen in the view. Clicking, unlike setting the index, also goes through the
            // grid's own selection handling.
            const QRect linha = grade->visualRect(page.Modelo()->index(grade->currentIndex().row() + c.descer, 2));
            QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, linha.center());
        }
        ASSERT_EQ(Nome(page), QString::fromLatin1(c.nome));
        // The top of the row in pixels is the reference for the comparison after the second read.
        // The check below it makes sure the row was in view, since a place outside the view would
        // prove nothing.
        const int y = grade->visualRect(grade->currentIndex()).top();
        ASSERT_TRUE(grade->viewport()->rect().contains(grade->visualRect(grade->currentIndex())));

        // From here the page is placed and read again under the row being looked at.
        presa.Soltar();
        ASSERT_TRUE(kvlista::EsperarLeitura(page));
        QApplication::processEvents();
        EXPECT_EQ(page.lblPagina()->text(), QString::fromUtf8(c.pagina));
        EXPECT_EQ(Nome(page), QString::fromLatin1(c.nome));
        // The same height on screen is demanded only where the rows above belong to the same page.
        // The row has to be visible in every case.
        if (c.mesmaLinha) {
            EXPECT_EQ(grade->visualRect(grade->currentIndex()).top(), y);
        }
        EXPECT_TRUE(grade->viewport()->rect().contains(grade->visualRect(grade->currentIndex())));
        // One selected row, equal to the current one: the new read must not leave a selection on
        // the line where the earlier rows had it.
        const QModelIndexList selecionadas = grade->selectionModel()->selectedRows();
        ASSERT_EQ(selecionadas.size(), 1);
        EXPECT_EQ(selecionadas.at(0).row(), grade->currentIndex().row());
    }
}

// The critique lists reach this locate dialog through the interface the start-up installs.
TEST_F(BeneficiarioListViewTest, TheInstalledLocateSearchesTheGridItIsGiven)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 2500, kOperadora);
    auto page = Abrir();
    // Puts the locate dialog behind the interface, so that a caller can use it without knowing the
    // class. The test then calls it as such a caller, with nothing but a parent and a grid.
    TfrmLocalizaBeneficiario::InstalarLocalizacao();
    ILocalizacaoBeneficiario* localizacao = TKVClassRegistry::Instalado<ILocalizacaoBeneficiario>();
    ASSERT_NE(localizacao, nullptr);
    kvtest::WhenModal([](QWidget* w) {
        auto* dlg = qobject_cast<TfrmLocalizaBeneficiario*>(w);
        ASSERT_NE(dlg, nullptr);
        dlg->rbNome()->click();
        QTest::keyClicks(dlg->edtConteudo(), QStringLiteral("nome 02345"));
        EXPECT_TRUE(kvlista::ConfirmarLocalizacao(*dlg));
    });
    const bool achou = localizacao->Localizar(page.get(), page->Grade());
    // Withdrawn before the checks, since the installed interface would otherwise outlive a test
    // that ends early.
    TKVClassRegistry::Instalar<ILocalizacaoBeneficiario>(nullptr);
    kvtest::FlushDeletes();
    ASSERT_TRUE(kvlista::EsperarLeitura(*page));
    // The grid stands on the match, read from the page it lies on.
    EXPECT_TRUE(achou);
    EXPECT_EQ(Nome(*page), QStringLiteral("NOME 02345"));
    // Row 2345 lies past the first 2,000, so on the third page.
    EXPECT_EQ(page->Pagina().Paginacao().GetRecordSetDescription(), QStringLiteral("Página 3 de 3"));
}

TEST_F(BeneficiarioListViewTest, DeletingARowTakesItsCritiquesAndStaysOnThePage)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 1500, kOperadora);
    // Row 1200 is the one to be deleted; the critique of its neighbour 1201 is there to show that
    // only its own are removed.
    Exec(QStringLiteral("insert into BeneficiarioErro (BeneficiarioErroID, BeneficiarioID, ErroID) values (1, 1200, '1001')"));
    Exec(QStringLiteral("insert into BeneficiarioErro (BeneficiarioErroID, BeneficiarioID, ErroID) values (2, 1201, '1001')"));
    auto page = Abrir();
    page->ProximaPagina();
    ASSERT_TRUE(kvlista::EsperarLeitura(*page));
    // The row is looked up in the loaded page only, so the second page, rows 1001 to 1500, must
    // have been read before.
    const int row = page->Modelo()->IndexOf(QStringLiteral("BENEFICIARIOID"), 1200);
    page->Grade()->setCurrentIndex(page->Modelo()->index(row, 0));
    // The first attempt is answered with No and must change nothing. Yes is queued for the second
    // one only, so both questions end up in the recorder.
    kvtest::TMessageRecorder boxes(KVMB::IDNO);
    page->Excluir();
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario")).toInt(), 1500);
    boxes.Queue({KVMB::IDYES});
    page->Excluir();
    ASSERT_TRUE(kvlista::EsperarLeitura(*page));
    ASSERT_EQ(boxes.requests.size(), 2);
    // The question names the row so the user can recognise it. The CPF stored for row 1200 is
    // shown with its mask: 00000001200 becomes 000.000.012-00.
    EXPECT_EQ(boxes.requests.at(1).text, QStringLiteral("Deseja excluir o beneficiário:\r\n\r\nCódigo Beneficiário: B1200\r\n"
                                                         "Nome: NOME 01200\r\nCPF: 000.000.012-00"));
    EXPECT_EQ(boxes.requests.at(1).caption, QStringLiteral("Excluir Beneficiário"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario where BeneficiarioID = 1200")).toInt(), 0);
    EXPECT_EQ(Column(QStringLiteral("select BeneficiarioID from BeneficiarioErro")), QVariantList{1201});
    // The page stays the second although it was read again, now with 499 of its 500 rows.
    EXPECT_EQ(page->lblPagina()->text(), QStringLiteral("Página 2 de 2"));
    EXPECT_EQ(page->lblContadores()->text(), QStringLiteral("Registros Filtrados 1.499 de um Total de 1.499"));
    EXPECT_EQ(page->Modelo()->rowCount(), 499);
}

TEST_F(BeneficiarioListViewTest, PrintGetsTheWholeFilteredListAndAnEditorsRowIsShown)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 2500, kOperadora);
    auto page = Abrir();
    TBeneficiarioFiltroDTO filtro;
    // "nome 01" matches 01000 to 01999, exactly 1,000 of the 2,500 rows.
    filtro.Nome = QStringLiteral("nome 01");
    page->AplicarFiltro(filtro);
    kvlista::EsperarContagem(*page);
    ASSERT_EQ(page->QuantidadeFiltro(), 1000);
    page->PrimeiraPagina();
    ASSERT_TRUE(kvlista::EsperarLeitura(*page));
    TRptFonteDados fonte;
    // Takes the data source out of the print dialog before rejecting it. It carries the SQL text
    // and its parameters, not rows, so it can be used after the dialog is gone.
    kvtest::WhenModal([&fonte](QWidget* w) {
        auto* dialogo = qobject_cast<TFrmRelBeneficiario*>(w);
        ASSERT_NE(dialogo, nullptr);
        fonte = dialogo->FonteDados();
        dialogo->reject();
    });
    page->Acao(TBeneficiarioListView::TAcao::Imprimir)->trigger();
    ASSERT_FALSE(fonte.Vazia());
    // Runs the source as the report would and counts its rows. 1,000 means the filter travelled
    // with it; 2,500 would mean the whole register was printed.
    auto q = KVData::CreateQuery(fonte.SQL, false);
    for (auto it = fonte.Parametros.cbegin(); it != fonte.Parametros.cend(); ++it)
        q->SetParam(it.key(), it.value());
    q->Open();
    int linhas = 0;
    for (; !q->Eof(); q->Next())
        ++linhas;
    EXPECT_EQ(linhas, 1000);

    // The editor opens on a new record; the row it saves is shown on its own page.
    int editado = -1;
    TRespostaAlertas alertas;
    kvtest::WhenModal([&editado](QWidget* w) {
        auto* editor = qobject_cast<TBeneficiarioEditView*>(w);
        ASSERT_NE(editor, nullptr);
        editado = editor->GetBeneficiarioID();
        // The name still matches the filter and sorts right after NOME 01999. It becomes row 1,001
        // of the filtered list, which is why the page shown afterwards is the second of two.
        editor->Campos().NOME->setText(QStringLiteral("NOME 01999 NOVO"));
        editor->btnOK()->click();
    });
    page->Acao(TBeneficiarioListView::TAcao::Novo)->trigger();
    kvlista::EsperarContagem(*page);
    kvtest::FlushDeletes();
    EXPECT_EQ(editado, 0);
    EXPECT_EQ(Nome(*page), QStringLiteral("NOME 01999 NOVO"));
    EXPECT_EQ(page->lblContadores()->text(), QStringLiteral("Registros Filtrados 1.001 de um Total de 2.501"));
    EXPECT_EQ(page->lblPagina()->text(), QStringLiteral("Página 2 de 2"));
}

TEST_F(BeneficiarioListViewTest, RowChecksTellACleanRow)
{
    Insert(QStringLiteral("Beneficiario"), {{"BENEFICIARIOID", 1},
                                            {"ID_OPERADORA", kOperadora},
                                            {"NOME", QStringLiteral("ANA")},
                                            {"CPF", QStringLiteral("12345678909")},
                                            {"CCO", QStringLiteral("000000000001")},
                                            {"SITUACAO", QStringLiteral("1")}});
    // The regulator's row has the same situation but no CPF. The check must still find no
    // divergence, since it compares the situation only.
    Insert(QStringLiteral("Beneficiario_ANS"), {{"BENEFICIARIOID", 1},
                                                {"ID_OPERADORA", kOperadora},
                                                {"NOME", QStringLiteral("ANA")},
                                                {"CCO", QStringLiteral("000000000001")},
                                                {"SITUACAO", QStringLiteral("1")}});
    auto page = Abrir();
    kvtest::TMessageRecorder boxes;
    page->DivergenciaSituacao();
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests.first().text, QStringLiteral("O beneficiário não possui divergência de situação \r\n\r\n"
                                                          "Nome: ANA\r\nCPF: 123.456.789-09"));
    EXPECT_EQ(boxes.requests.first().caption, QStringLiteral("Comparação Concluída"));
    // A divergence: the critique list of that beneficiary.
    Exec(QStringLiteral("update Beneficiario_ANS set SITUACAO = '3'"));
    QString lista;
    kvtest::WhenModal([&lista](QWidget* w) {
        auto* criticas = qobject_cast<TfrmErroBeneficiario*>(w);
        ASSERT_NE(criticas, nullptr);
        // The list reports which beneficiary it was opened for and the origin as a number, giving
        // "1:0" for row 1 of this page.
        lista = QStringLiteral("%1:%2").arg(criticas->BeneficiarioID()).arg(int(criticas->Origem()));
        criticas->reject();
    });
    page->DivergenciaSituacao();
    kvtest::FlushDeletes();
    ASSERT_TRUE(kvlista::EsperarLeitura(*page));
    EXPECT_EQ(lista, QStringLiteral("1:0"));
    // Still the one message from the first check: a divergence is shown in the list and not also
    // in a box.
    EXPECT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(page->Modelo()->rowCount(), 1);
}

TEST_F(BeneficiarioListViewTest, ValidatingARowStoresItsCritiquesAndShowsThem)
{
    TGenericoValida::Registrar();
    // The row holds little more than a one-letter name, so the rules have something to report.
    Insert(QStringLiteral("Beneficiario"),
           {{"BENEFICIARIOID", 1}, {"ID_OPERADORA", kOperadora}, {"NOME", QStringLiteral("A")}, {"SITUACAO", QStringLiteral("1")}});
    auto page = Abrir();
    kvtest::TMessageRecorder boxes;
    // The critiques are shown in the beneficiary's critique list, as stored.
    int beneficiario = 0;
    int criticas = 0;
    kvtest::WhenModal([&](QWidget* w) {
        auto* lista = qobject_cast<TfrmErroBeneficiario*>(w);
        ASSERT_NE(lista, nullptr);
        beneficiario = lista->BeneficiarioID();
        criticas = lista->ModeloDescricao()->rowCount();
        lista->reject();
    });
    // Validating stores the critiques and then opens their list, so the handler above has to be
    // scheduled before this call.
    page->ValidarBeneficiario();
    kvtest::FlushDeletes();
    ASSERT_TRUE(kvlista::EsperarLeitura(*page));
    const int gravadas = Scalar(QStringLiteral("select count(*) from BeneficiarioErro where BeneficiarioID = 1")).toInt();
    // Without this check the comparison of shown and stored critiques would also pass with none of
    // either.
    EXPECT_GT(gravadas, 0);
    EXPECT_EQ(beneficiario, 1);
    EXPECT_EQ(criticas, gravadas);
    EXPECT_TRUE(boxes.requests.isEmpty());
    EXPECT_EQ(page->Modelo()->rowCount(), 1);
}

TEST_F(BeneficiarioListViewTest, FirstRowsComeBeforeTheCount)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 2500, kOperadora);
    // Made directly and not through Abrir, which would wait for the count and so miss the state
    // under test.
    TBeneficiarioListView page(kPar, obOPS);
    page.Carregar();
    // The page, before anything was counted.
    ASSERT_TRUE(kvlista::EsperarLeitura(page));
    EXPECT_EQ(page.Modelo()->rowCount(), 1000);
    // The rows are there while the count is still on its way. The labels show an ellipsis for each
    // number not yet known, and the buttons for next and last are already enabled.
    EXPECT_TRUE(page.ContagemPendente());
    EXPECT_EQ(page.lblPagina()->text(), QStringLiteral("Página 1 de …"));
    EXPECT_EQ(page.lblContadores()->text(), QStringLiteral("Registros Filtrados … de um Total de …"));
    EXPECT_EQ(Botoes(page), (QList<bool>{false, false, true, true}));
    // The last page is known by the count: it waits for it.
    page.UltimaPagina();
    ASSERT_TRUE(kvlista::EsperarContagem(page));
    EXPECT_FALSE(page.ContagemPendente());
    EXPECT_EQ(page.lblPagina()->text(), QStringLiteral("Página 3 de 3"));
    EXPECT_EQ(page.lblContadores()->text(), QStringLiteral("Registros Filtrados 2.500 de um Total de 2.500"));
    EXPECT_EQ(page.Modelo()->rowCount(), 500);
    EXPECT_EQ(page.Modelo()->Valor(0, QStringLiteral("NOME")).toString(), QStringLiteral("NOME 02001"));
    // A filter while a count is on its way: only the filter's counts arrive.
    page.Carregar();
    TBeneficiarioFiltroDTO filtro;
    filtro.Nome = QStringLiteral("nome 02");
    page.AplicarFiltro(filtro);
    EXPECT_TRUE(kvlista::EsperarContagem(page));
    EXPECT_EQ(page.lblContadores()->text(), QStringLiteral("Registros Filtrados 501 de um Total de 2.500"));
    EXPECT_EQ(page.lblPagina()->text(), QStringLiteral("Página 1 de 1"));
    EXPECT_EQ(page.Modelo()->rowCount(), 501);
}

// An import of a large file while the list is open: the database opens again under the page with
// a cache for what the file stores, and the page then reads the new register.
TEST_F(BeneficiarioListViewTest, ALargeImportUnderTheOpenListGetsItsCacheAndTheListReadsTheNewRegister)
{
    TGenericoValida::Registrar();
    kvlista::Preencher(QStringLiteral("Beneficiario"), 2500, kOperadora);
    auto page = Abrir();
    page->ProximaPagina();
    ASSERT_TRUE(kvlista::EsperarLeitura(*page));
    // The same connection object is asked before and after the import, so the change in its cache
    // can be seen although the database is opened again in between.
    TKVConnection* conexao = KVData::DefaultConnection();
    // The starting size is asserted, so the larger figure expected below is known to come from the
    // import.
    ASSERT_EQ(conexao->PaginasEmCache(), 2048);
    QFile arquivo(dir.filePath(QStringLiteral("grande.csv")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    // The file is large in bytes but holds only two beneficiaries, so the cache has to follow its
    // size while the list ends up with two rows.
    arquivo.write(ArquivoGrandeDeDoisBeneficiarios());
    arquivo.close();

    TImportaBeneficiario importacao(kPar);
    importacao.FImportarComErro = true;
    EXPECT_TRUE(importacao.Execute(arquivo.fileName())) << importacao.MensagemErro().toStdString();
    EXPECT_GT(conexao->PaginasEmCache(), 4096);
    // The import is run directly and not by the page's command, so the page has to be told to read
    // again. Two rows and not 2,502 show that the file replaced the register.
    page->Carregar();
    ASSERT_TRUE(kvlista::EsperarContagem(*page));
    EXPECT_EQ(page->Modelo()->rowCount(), 2);
    EXPECT_EQ(page->lblContadores()->text(), QStringLiteral("Registros Filtrados 2 de um Total de 2"));
}

// The list's import command: the import runs as a job on its own attachment while the page,
// with a page of the old register read, stays open on the window's; when it ends the page shows
// the new file's rows and counts, not what its earlier reads saw.
TEST_F(BeneficiarioListViewTest, AListOpenUnderAnImportShowsTheNewFilesRowsWhenItEnds)
{
    TGenericoValida::Registrar();
    kvtest::TMessageRecorder caixas;
    kvlista::Preencher(QStringLiteral("Beneficiario"), 2500, kOperadora);
    auto page = Abrir();
    page->ProximaPagina();
    ASSERT_TRUE(kvlista::EsperarLeitura(*page));
    // Makes sure the page really stands on a row of the old register, since the end of the test is
    // about those rows going away.
    ASSERT_EQ(Nome(*page).left(5), QStringLiteral("NOME "));
    QFile arquivo(dir.filePath(QStringLiteral("novos.csv")));
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    // Each line gets the initial and a 9 as its code, such as C9 for CARLA, so the three rows have
    // different codes.
    for (const char* nome : {"CARLA", "DAVI", "ELISA"})
        arquivo.write((LinhaBeneficiarioCSV(QString::fromLatin1(nome).left(1) + QStringLiteral("9"), QString::fromLatin1(nome))
                       + QStringLiteral("\r\n"))
                          .toUtf8());
    arquivo.close();

    bool concluido = false;
    // Goes through the assistant as a user would: next, the file and its option, next twice,
    // finish. The result is read while the window still exists.
    kvtest::WhenModal([&](QWidget* w) {
        auto* assistente = qobject_cast<TfrmImportaBeneficiario*>(w);
        ASSERT_NE(assistente, nullptr);
        assistente->btnProximo()->click();
        assistente->edtNomeArquivo()->setText(arquivo.fileName());
        assistente->chkImportarComErro()->setChecked(true);
        assistente->btnProximo()->click();
        assistente->btnProximo()->click();
        assistente->btnConcluir()->click();
        concluido = assistente->result() == QDialog::Accepted;
        // An assistant that did not finish is closed here; left open, it would keep the command
        // below from returning.
        if (!concluido)
            assistente->reject();
    });
    page->Acao(TBeneficiarioListView::TAcao::Importar)->trigger();
    kvtest::FlushDeletes();
    ASSERT_TRUE(concluido);
    // Nothing in the test asks for a reload. The command itself has to bring the page from the
    // second page of 2,500 old rows to the only page of three new ones.
    ASSERT_TRUE(kvlista::EsperarContagem(*page));
    QStringList nomes;
    for (int i = 0; i < page->Modelo()->rowCount(); ++i)
        nomes << page->Modelo()->Valor(i, QStringLiteral("NOME")).toString();
    // Sorted here so that the comparison is about which rows arrived and not about their order.
    nomes.sort();
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("CARLA"), QStringLiteral("DAVI"), QStringLiteral("ELISA")}));
    EXPECT_EQ(page->lblContadores()->text(), QStringLiteral("Registros Filtrados 3 de um Total de 3"));
    EXPECT_EQ(page->lblPagina()->text(), QStringLiteral("Página 1 de 1"));
    EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Beneficiario")).toInt(), 3);
}

TEST_F(BeneficiarioListViewTest, AFilterSortedCountsItsRowsOnTheWayAndAReloadCountsAgain)
{
    // 6,000 rows first in the order that the filters below do not keep, then 6,000 marked ones:
    // the sort answers them, and counts them on its way.
    kvlista::Preencher(QStringLiteral("Beneficiario"), 12000, kOperadora, 1,
                       QStringLiteral("IIF(:i > 6000, 'ZZ MARCA ', 'AA ') || LPAD(:i, 5, '0')"));
    // Names 00001 to 06000 begin with AA and 06001 to 12000 with ZZ MARCA, so the filter "marca"
    // keeps exactly the later half.
    auto page = Abrir();
    kvlista::EsperarContagem(*page);
    ASSERT_EQ(page->lblContadores()->text(), QStringLiteral("Registros Filtrados 12.000 de um Total de 12.000"));
    // The filter's rows come counted, and the register's total stands.
    TBeneficiarioFiltroDTO filtro;
    filtro.Nome = QStringLiteral("marca");
    page->AplicarFiltro(filtro);
    // Waits for the rows only. That no count is pending right afterwards shows that the number
    // came with them and not from a separate count.
    ASSERT_TRUE(kvlista::EsperarLeitura(*page));
    EXPECT_FALSE(page->ContagemPendente());
    EXPECT_EQ(page->lblContadores()->text(), QStringLiteral("Registros Filtrados 6.000 de um Total de 12.000"));
    EXPECT_EQ(page->lblPagina()->text(), QStringLiteral("Página 1 de 6"));
    // Within the marked half, 07 matches 07000 to 07999: 1,000 rows, just one full page.
    filtro.Nome = QStringLiteral("marca 07");
    page->AplicarFiltro(filtro);
    ASSERT_TRUE(kvlista::EsperarLeitura(*page));
    EXPECT_FALSE(page->ContagemPendente());
    EXPECT_EQ(page->lblContadores()->text(), QStringLiteral("Registros Filtrados 1.000 de um Total de 12.000"));
    EXPECT_EQ(page->lblPagina()->text(), QStringLiteral("Página 1 de 1"));
    // Rows added elsewhere: a reload counts the register again.
    kvlista::Preencher(QStringLiteral("Beneficiario"), 10, kOperadora, 19000);
    page->Carregar();
    EXPECT_TRUE(kvlista::EsperarContagem(*page));
    EXPECT_EQ(page->lblContadores()->text(), QStringLiteral("Registros Filtrados 1.000 de um Total de 12.010"));
}

TEST_F(BeneficiarioListViewTest, AFilterCancelledInTheProgressWindowLeavesTheListAsItWas)
{
    kvlista::Preencher(QStringLiteral("Beneficiario"), 1500, kOperadora);
    auto page = Abrir();
    TBeneficiarioFiltroDTO filtro;
    // Matches 01000 to 01500, which is 501 of the 1,500 rows; this is the state that the cancel
    // has to bring back.
    filtro.Nome = QStringLiteral("nome 01");
    page->AplicarFiltro(filtro);
    ASSERT_TRUE(kvlista::EsperarContagem(*page));
    const QString contadores = page->lblContadores()->text();
    ASSERT_EQ(contadores, QStringLiteral("Registros Filtrados 501 de um Total de 1.500"));
    // The window shows at once, and the user cancels the next filter there.
    TKVEspera::SetAtrasoJanela(0);
    // Answers Yes to the question whether to cancel.
    kvtest::TMessageRecorder respostas(KVMB::IDYES);
    QTimer cancelar;
    // The page waits inside AplicarFiltro, so only an event can reach the progress window. The
    // timer fires whenever events are processed and looks among the top-level windows for a
    // visible one.
    QObject::connect(&cancelar, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<TKVFrmProgress*>(w); p && p->isVisible()) {
                // Stopped before the click, because the click raises a question whose event
                // handling could fire the timer again and cancel twice.
                cancelar.stop();
                p->btnCancel()->click();
            }
    });
    cancelar.start(0);
    TBeneficiarioFiltroDTO outro;
    outro.Nome = QStringLiteral("nome 00");
    page->AplicarFiltro(outro);
    ASSERT_TRUE(kvlista::EsperarContagem(*page));
    TKVEspera::SetAtrasoJanela(2000);
    ASSERT_EQ(respostas.requests.size(), 2);   // the question and the notice of the cancel
    // The filter that was cancelled must leave no trace: the filter kept, both numbers and the
    // first row are those of the earlier one.
    EXPECT_EQ(page->Filtro().Nome, QStringLiteral("nome 01"));
    EXPECT_FALSE(page->ContagemPendente());
    EXPECT_EQ(page->lblContadores()->text(), contadores);
    EXPECT_EQ(page->Modelo()->Valor(0, QStringLiteral("NOME")).toString(), QStringLiteral("NOME 01000"));
}

TEST_F(BeneficiarioListViewTest, NamesInTheOrderOfABrazilianReader)
{
    const char* nomes[] = {"Zé Carlos", "Conceição Souza", "celia lima", "Célia Lima", "CELIA LIMA", "ANA", "Álvaro", "Ana"};
    int id = 0;
    // The rows go in unsorted, with ids in that same order, so the order expected below can come
    // neither from the insert nor from the key.
    for (const char* n : nomes)
        Insert(QStringLiteral("Beneficiario"), {{"BENEFICIARIOID", ++id}, {"ID_OPERADORA", kOperadora}, {"NOME", QString::fromUtf8(n)}});
    auto page = Abrir();
    QStringList ordem;
    for (int r = 0; r < page->Modelo()->rowCount(); ++r)
        ordem << page->Modelo()->Valor(r, QStringLiteral("NOME")).toString();
    // Accents and case do not separate names: the spellings of one name stand together, lower
    // case and unaccented first.
    EXPECT_EQ(ordem, (QStringList{QString::fromUtf8("Álvaro"), "Ana", "ANA", "celia lima", "CELIA LIMA",
                                  QString::fromUtf8("Célia Lima"), QString::fromUtf8("Conceição Souza"),
                                  QString::fromUtf8("Zé Carlos")}));
    // The search text may lack the accents or differ in case. "CELIA" matches three spellings and
    // has to stop at the one that the list puts first; "alv" shows that the beginning of a name is
    // enough.
    const struct
    {
        const char* texto;
        const char* nome;
    } casos[] = {{"CELIA", "celia lima"}, {"conceicao", "Conceição Souza"}, {"ze", "Zé Carlos"}, {"alv", "Álvaro"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        // Each search starts from the last row, so a match further up is found only if the search
        // does not just go downwards from the current row.
        page->Grade()->setCurrentIndex(page->Modelo()->index(page->Modelo()->rowCount() - 1, 0));
        TfrmLocalizaBeneficiario dlg(page->Grade(), page.get());
        dlg.edtConteudo()->setText(QString::fromUtf8(c.texto));
        ASSERT_TRUE(kvlista::Localizar(dlg));
        EXPECT_EQ(Nome(*page), QString::fromUtf8(c.nome));
        ASSERT_TRUE(kvlista::EsperarLeitura(*page));
    }
}

// Repeated clicks at one spot hit one button: the pager's buttons stay where they are whatever
// the page texts, from "Página 1 de 1" through "Página 1 de …" to "Página 1.000 de 1.000".
TEST_F(BeneficiarioListViewTest, ThePagerButtonsStayWhereTheyAreWhateverThePageNumbers)
{
    // The last argument is the number of rows in a page. With one row a page, 1,000 rows are
    // enough to reach "Página 1.000 de 1.000".
    TBeneficiarioListView page(kPar, obOPS, nullptr, 1);
    page.resize(1366, 700);
    page.show();
    // Pending layout work is finished first, then the left edge of each button is taken relative
    // to the page. Reading earlier would return places from before the text changed.
    const auto posicoes = [&] {
        QApplication::processEvents();
        QList<int> x;
        for (const QToolButton* b : {page.btnPrimeira(), page.btnAnterior(), page.btnProxima(), page.btnUltima()})
            x << b->mapTo(&page, QPoint(0, 0)).x();
        // The text is never cut.
        EXPECT_LE(page.lblPagina()->sizeHint().width(), page.lblPagina()->width()) << page.lblPagina()->text().toStdString();
        return x;
    };
    page.Carregar();
    ASSERT_TRUE(kvlista::EsperarContagem(page));
    ASSERT_EQ(page.lblPagina()->text(), QStringLiteral("Página 1 de 1"));
    // The empty register has the shortest text. Its positions are the reference for all the longer
    // ones that follow.
    const QList<int> vazia = posicoes();

    kvlista::Preencher(QStringLiteral("Beneficiario"), 1000, kOperadora);
    page.Carregar();
    ASSERT_TRUE(kvlista::EsperarLeitura(page));
    // Looked at between the rows and the count, when the text has an ellipsis in place of the
    // total.
    ASSERT_EQ(page.lblPagina()->text(), QStringLiteral("Página 1 de …"));
    EXPECT_EQ(posicoes(), vazia);
    ASSERT_TRUE(kvlista::EsperarContagem(page));
    ASSERT_EQ(page.lblPagina()->text(), QStringLiteral("Página 1 de 1.000"));
    EXPECT_EQ(posicoes(), vazia);
    page.btnUltima()->click();
    ASSERT_TRUE(kvlista::EsperarLeitura(page));
    ASSERT_EQ(page.lblPagina()->text(), QStringLiteral("Página 1.000 de 1.000"));
    EXPECT_EQ(page.Modelo()->Valor(0, QStringLiteral("NOME")).toString(), QStringLiteral("NOME 01000"));
    EXPECT_EQ(posicoes(), vazia);
    page.btnAnterior()->click();
    ASSERT_TRUE(kvlista::EsperarLeitura(page));
    // Going from 1.000 to 999 makes the text shorter again, and the buttons may not move back
    // either.
    ASSERT_EQ(page.lblPagina()->text(), QStringLiteral("Página 999 de 1.000"));
    EXPECT_EQ(posicoes(), vazia);
}
