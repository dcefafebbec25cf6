/*
 * Drives the alert list window through KVWindows::AlertBox and checks what the user would see:
 * button states, counters, column visibility, row heights, size and the returned dialog result. A
 * callback registered with WhenModal before the box opens reads the widgets, then clicks a button
 * to close it. The model is also tested directly, with no window. Print handler and size store are
 * set through static calls on TKVFrmAlertList and outlive a single window, so a test that sets one
 * clears it again.
 */
#include <gtest/gtest.h>

#include "KV.FrmAlertList.h"
#include "KV.Windows.AlertList.h"
#include "KVScreenTestSupport.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <algorithm>

namespace {
// Copy of what the window showed while it was open, because the tests compare it after the window
// has closed. The row count starts at -1, a value the model's count does not take, so a callback
// that never ran is not mistaken for an empty list.
struct TWindowState
{
    bool okEnabled = false;
    bool printEnabled = false;
    bool headerVisible = false;
    bool codeHidden = false;
    int rows = -1;
    QString caption;
    QString header;
    QString errors;
    QString warnings;
};

// Opens the window through AlertBox, reads its state, then presses the buttons named in press.
int showAndPress(const std::function<int()>& open, const QStringList& press, TWindowState& state)
{
    // Must be registered before open() is called, since that call does not return until the window
    // closes. The state is read before the clicks, as a click may close the window. The names in
    // press are clicked in order, so the last one has to be a button that closes it.
    kvtest::WhenModal([&state, press](QWidget* w) {
        auto* window = qobject_cast<TKVFrmAlertList*>(w);
        ASSERT_NE(window, nullptr);
        state.okEnabled = window->btnOK()->isEnabled();
        state.printEnabled = window->btnImprimir()->isEnabled();
        state.headerVisible = !window->cxGridAlertList()->horizontalHeader()->isHidden();
        state.codeHidden = window->cxGridAlertList()->isColumnHidden(TKVAlertListModel::colCodigoErro);
        state.rows = window->cxGridAlertList()->model()->rowCount();
        state.caption = window->windowTitle();
        state.header = window->lblAviso()->text();
        state.errors = window->lblErrosCount()->text();
        state.warnings = window->lblAvisosCount()->text();
        for (const QString& name : press)
            window->findChild<QPushButton*>(name)->click();
    });
    const int result = open();
    kvtest::FlushDeletes();
    return result;
}

const QString kDefaultHeader = QStringLiteral(
    "Os erros são impeditivos de continuar, os aviso apenas alertam para uma possível situação de erro");
} // namespace

TEST(FrmAlertList, AnErrorDisablesOk)
{
    TKVAlertList list;
    list.AddError(QStringLiteral("Campo obrigatório"));
    list.AddWarning(QStringLiteral("Confira a data"));
    TWindowState state;
    // The window is left through btnCancelar because clicking a disabled button does nothing in
    // Qt, and an error in the list disables OK.
    const int result = showAndPress([&] { return KVWindows::AlertBox(&list); }, {QStringLiteral("btnCancelar")}, state);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(state.okEnabled);
    EXPECT_FALSE(state.printEnabled); // no print handler is registered in this program
    EXPECT_EQ(state.rows, 2);
    EXPECT_EQ(state.caption, QStringLiteral("Erros e Avisos"));
    EXPECT_EQ(state.header, kDefaultHeader);
    EXPECT_EQ(state.errors, QStringLiteral("1"));
    EXPECT_EQ(state.warnings, QStringLiteral("1"));
}

TEST(FrmAlertList, WarningsAloneCanBeConfirmed)
{
    TKVAlertList list;
    list.AddWarning(QStringLiteral("a"));
    list.AddWarning(QStringLiteral("b"));
    TWindowState state;
    // The caption is a plain char literal, while another call in these tests passes a bool in the
    // same position. C++ ranks a pointer-to-bool conversion above building a QString, so the
    // caption check below also shows that the literal was not taken for the flag.
    const int result = showAndPress([&] { return KVWindows::AlertBox(&list, QStringLiteral("Operadora X"), "Críticas"); },
                                    {QStringLiteral("btnOK")}, state);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(state.okEnabled);
    EXPECT_EQ(state.caption, QStringLiteral("Críticas"));
    EXPECT_EQ(state.warnings, QStringLiteral("2"));
}

TEST(FrmAlertList, EmptyListCannotBePrinted)
{
    // A null list has to behave like an empty one: no rows, a count of "0", and OK enabled because
    // no error stands in the way.
    for (const bool withList : {true, false}) {
        SCOPED_TRACE(withList);
        TKVAlertList list;
        TWindowState state;
        const int result = showAndPress([&] { return KVWindows::AlertBox(withList ? &list : nullptr); },
                                        {QStringLiteral("btnOK")}, state);
        EXPECT_EQ(result, QDialog::Accepted);
        EXPECT_FALSE(state.printEnabled);
        EXPECT_TRUE(state.okEnabled);
        EXPECT_EQ(state.rows, 0);
        EXPECT_EQ(state.errors, QStringLiteral("0"));
    }
}

TEST(FrmAlertList, ShowErrorCodeDecidesColumnAndHeaders)
{
    TKVAlertList list;
    list.AddWarning(QStringLiteral("a"));
    TWindowState hidden;
    // The short call passes the flag right after the second argument; the one further down gives
    // caption and header first. Both have to reach the same setting, which governs the header row
    // and the code column together.
    showAndPress([&] { return KVWindows::AlertBox(&list, QString(), false); }, {QStringLiteral("btnOK")}, hidden);
    EXPECT_FALSE(hidden.headerVisible);
    EXPECT_TRUE(hidden.codeHidden);
    TWindowState shown;
    showAndPress([&] { return KVWindows::AlertBox(&list, QString(), QStringLiteral("C"), QStringLiteral("H"), true); },
                 {QStringLiteral("btnOK")}, shown);
    EXPECT_TRUE(shown.headerVisible);
    EXPECT_FALSE(shown.codeHidden);
    EXPECT_EQ(shown.header, QStringLiteral("H"));
}

TEST(FrmAlertList, ModelShowsTypeCodeAndCutText)
{
    TKVAlertList list;
    auto alert = std::make_unique<TKVAlert>(TAlertType::atWarning, QString(300, QLatin1Char('x')));
    alert->AlertID = QStringLiteral("0042");
    list.AddAlert(std::move(alert));
    list.AddError(QStringLiteral("erro"));
    const TKVAlertListModel model(&list);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    // The description of 300 characters comes back cut to 255.
    EXPECT_EQ(model.data(model.index(0, TKVAlertListModel::colDescricao)).toString().size(), 255);
    // The identifier is text, "0042", but the model's value converts to the number 42, without the
    // leading zeros.
    EXPECT_EQ(model.data(model.index(0, TKVAlertListModel::colCodigoErro)).toLongLong(), 42);
    // The image column tells the alert type through UserRole: 1 for a warning, 0 for an error.
    // Rows keep the order in which the alerts were added.
    EXPECT_EQ(model.data(model.index(0, TKVAlertListModel::colImagem), Qt::UserRole).toInt(), 1);
    EXPECT_EQ(model.data(model.index(1, TKVAlertListModel::colImagem), Qt::UserRole).toInt(), 0);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Código Erro"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QString());
}

TEST(FrmAlertList, AHundredThousandAlertsOpen)
{
    TKVAlertList list;
    for (int i = 0; i < 100000; ++i) {
        // Multiples of ten from 0 to 99990 become errors, which makes 10000 of them and leaves
        // 90000 warnings. The labels are expected with a dot between thousands.
        if (i % 10 == 0)
            list.AddError(QStringLiteral("Erro %1").arg(i));
        else
            list.AddWarning(QStringLiteral("Aviso %1").arg(i));
    }
    TWindowState state;
    showAndPress([&] { return KVWindows::AlertBox(&list); }, {QStringLiteral("btnCancelar")}, state);
    EXPECT_EQ(state.rows, 100000);
    EXPECT_EQ(state.errors, QStringLiteral("10.000"));
    EXPECT_EQ(state.warnings, QStringLiteral("90.000"));
}

// "Imprimir" does something only when a print handler is registered and there is something to
// print; otherwise it is disabled.
TEST(FrmAlertList, PrintIsEnabledOnlyWithAHandlerAndRows)
{
    struct Case
    {
        const char* name;
        bool handler;
        int rows;
        bool enabled;
    };
    const Case cases[] = {
        {"NoHandler", false, 1, false},
        {"HandlerAndRows", true, 1, true},
        {"HandlerNoRows", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKVAlertList list;
        for (int i = 0; i < c.rows; ++i)
            list.AddWarning(QStringLiteral("a"));
        if (c.handler)
            TKVFrmAlertList::SetPrintHandler([](const TKVAlertListReport&) {});
        TWindowState state;
        showAndPress([&] { return KVWindows::AlertBox(&list); }, {QStringLiteral("btnCancelar")}, state);
        // The handler belongs to the class, not to the window, so it is cleared on each pass;
        // otherwise it would still be registered in later tests that expect printing to be
        // disabled.
        TKVFrmAlertList::SetPrintHandler({});
        EXPECT_EQ(state.printEnabled, c.enabled);
    }
}

TEST(FrmAlertList, PrintGoesThroughTheHandler)
{
    TKVAlertList list;
    list.AddError(QStringLiteral("a"));
    QList<TKVAlertListReport> printed;
    TKVFrmAlertList::SetPrintHandler([&](const TKVAlertListReport& report) { printed << report; });
    TWindowState state;
    // Printing leaves the window open, so a second click on btnCancelar is needed to end the modal
    // call.
    showAndPress([&] { return KVWindows::AlertBox(&list, QStringLiteral("Operadora Teste")); },
                 {QStringLiteral("btnImprimir"), QStringLiteral("btnCancelar")}, state);
    // Cleared before the ASSERT below, which returns from the test on failure. The handler holds a
    // reference to the local list printed and must not stay registered after it is gone.
    TKVFrmAlertList::SetPrintHandler({});
    ASSERT_EQ(printed.size(), 1);
    // The report points to the caller's own list rather than to a copy. Its title is the default
    // caption, as none was given, and the second argument of AlertBox arrives as varOperadora.
    EXPECT_EQ(printed.at(0).AlertList, &list);
    EXPECT_EQ(printed.at(0).varTituloRelatorio, QStringLiteral("Erros e Avisos"));
    EXPECT_EQ(printed.at(0).varOperadora, QStringLiteral("Operadora Teste"));
}

namespace {
// The rows of the grid in view whose text does not fit in them: the text wrapped a little
// narrower than its cell (the cell's margins) must be no higher than the cell above its line.
QStringList CutRows(const QTableView& grid)
{
    QStringList cut;
    const QFontMetrics metrics(grid.font());
    // rowAt gives -1 when no row lies at that height, as in an empty grid, so the start is raised
    // to 0. The loop ends at the first row that begins below the viewport.
    for (int row = std::max(0, grid.rowAt(0)); row < grid.model()->rowCount(); ++row) {
        const QModelIndex index = grid.model()->index(row, TKVAlertListModel::colDescricao);
        const QRect cell = grid.visualRect(index);
        if (cell.top() >= grid.viewport()->height())
            break;
        const QRect text = metrics.boundingRect(cell.adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::TextWordWrap,
                                                index.data().toString());
        // One pixel of the cell is kept for the grid line: text 48 high in a cell of 48 counts as
        // cut, since 48 > 47, while a cell of 49 holds it. The entry names the row and both
        // heights, so a failed comparison shows what did not fit.
        if (text.height() > cell.height() - 1)
            cut << QStringLiteral("%1: %2 > %3").arg(row).arg(text.height()).arg(cell.height());
    }
    return cut;
}

int Lines(const QTableView& grid, int row)
{
    // Counts lines as the height of the wrapped text divided by the line spacing, for example 80 /
    // 16 = 5. The full cell width is used here, without the margins that CutRows takes off.
    const QModelIndex index = grid.model()->index(row, TKVAlertListModel::colDescricao);
    const QFontMetrics metrics(grid.font());
    return metrics.boundingRect(grid.visualRect(index), Qt::AlignLeft | Qt::TextWordWrap, index.data().toString()).height()
           / metrics.lineSpacing();
}
} // namespace

// A critique whose message wraps shows its end: every row is as high as its text, the third line
// naming the field and its value and the fifth line of a longer one included; rows scrolled into
// view are fitted too.
TEST(FrmAlertList, CritiquesOfThreeAndOfFiveLinesAreShownWhole)
{
    TKVAlertList list;
    // Only one line break is written in this text, so its third line has to come from wrapping.
    // The next text has four breaks and short lines, which gives exactly five.
    const QString tres = QStringLiteral(
        "3203: O motivo de cancelamento informado não é permitido para o beneficiário de um plano do tipo Coletivo "
        "Empresarial ou Coletivo por Adesão contratado pela pessoa jurídica\r\nMotivo Cancelamento: 42");
    const QString cinco = QStringLiteral("1312: Linha um da crítica\r\nLinha dois\r\nLinha três\r\nLinha quatro\r\n"
                                         "Campo: 42");
    // The three kinds repeat in turn, so row 0 holds the wrapped text and row 1 the five-line one,
    // the two rows measured below. Row 150, the scroll target, is again a wrapped one because 150
    // % 3 is 0.
    for (int i = 0; i < 300; ++i) {
        auto alert = std::make_unique<TKVAlert>(i % 3 == 2 ? TAlertType::atWarning : TAlertType::atError,
                                                i % 3 == 0 ? tres : i % 3 == 1 ? cinco : QStringLiteral("Aviso %1").arg(i));
        alert->AlertID = QStringLiteral("3203");
        list.AddAlert(std::move(alert));
    }
    for (const bool codigo : {false, true}) {
        SCOPED_TRACE(codigo);
        QStringList cortadas;
        int linhasTres = 0;
        int linhasCinco = 0;
        QSize tamanho;
        kvtest::WhenModal([&](QWidget* w) {
            auto* window = qobject_cast<TKVFrmAlertList*>(w);
            ASSERT_NE(window, nullptr);
            tamanho = window->frameGeometry().size();
            QTableView& grid = *window->cxGridAlertList();
            // Waits with the event loop running, up to five seconds, because the rows may be
            // fitted after the window is shown. The rows still cut are then collected, so that the
            // final comparison lists them.
            EXPECT_TRUE(QTest::qWaitFor([&] { return CutRows(grid).isEmpty(); }, 5000));
            cortadas << CutRows(grid);
            linhasTres = Lines(grid, 0);
            linhasCinco = Lines(grid, 1);
            // Further down the list.
            grid.scrollTo(grid.model()->index(150, 0), QAbstractItemView::PositionAtTop);
            // Rows that come into view by scrolling are given the same time to be fitted; the
            // bottom of the list is checked in the same way.
            EXPECT_TRUE(QTest::qWaitFor([&] { return CutRows(grid).isEmpty(); }, 5000));
            cortadas << CutRows(grid);
            grid.scrollToBottom();
            EXPECT_TRUE(QTest::qWaitFor([&] { return CutRows(grid).isEmpty(); }, 5000));
            cortadas << CutRows(grid);
            window->btnCancelar()->click();
        });
        KVWindows::AlertBox(&list, QString(), codigo);
        kvtest::FlushDeletes();
        EXPECT_EQ(cortadas, QStringList());
        EXPECT_GE(linhasTres, 3);
        EXPECT_EQ(linhasCinco, 5);
        // On a screen of 1366 by 768.
        EXPECT_LE(tamanho.width(), 1366);
        EXPECT_LE(tamanho.height(), 768);
    }
}

// The window can be made larger, and opens again at the size it was closed with: kept in the
// program's settings through the store, or for the run without one.
TEST(FrmAlertList, TheWindowKeepsTheSizeTheUserGaveIt)
{
    TKVAlertList list;
    list.AddWarning(QStringLiteral("a"));
    // Opens the window once and returns the size it opened with, read before the resize. A valid
    // size is applied before OK closes the window; QSize() is invalid and leaves the size as it
    // was.
    const auto abrir = [&](const QSize& novo) {
        QSize aberto;
        bool redimensionavel = false;
        kvtest::WhenModal([&](QWidget* w) {
            aberto = w->size();
            redimensionavel = w->minimumSize() != w->maximumSize();
            if (novo.isValid())
                w->resize(novo);
            qobject_cast<TKVFrmAlertList*>(w)->btnOK()->click();
        });
        KVWindows::AlertBox(&list);
        kvtest::FlushDeletes();
        EXPECT_TRUE(redimensionavel);
        return aberto;
    };
    // With no store set, the first opening has the default size, provided no earlier window of
    // this run was closed at another one. The second opening then gets the 900 by 600 left by the
    // first.
    EXPECT_EQ(abrir(QSize(900, 600)), QSize(TKVFrmAlertList::kLargura, TKVFrmAlertList::kAltura));
    EXPECT_EQ(abrir(QSize()), QSize(900, 600));

    QList<QSize> gravados;
    QSize guardado(1000, 500);
    // The store is a pair of functions, one that reads the size and one that writes it. What it
    // reads, 1000 by 500, wins over the 900 by 600 remembered from the run.
    TKVFrmAlertList::SetArmazemTamanho({[&] { return guardado; }, [&](const QSize& s) { gravados << s; }});
    EXPECT_EQ(abrir(QSize(800, 450)), QSize(1000, 500));
    TKVFrmAlertList::SetArmazemTamanho({});
    // Closing wrote once, with the final 800 by 450, and not the size the window had opened with.
    EXPECT_EQ(gravados, (QList<QSize>{QSize(800, 450)}));
    // Never smaller than the window's own size.
    guardado = QSize(200, 100);
    // The stored 200 by 100 is below the default in both directions, so the window opens at
    // kLargura by kAltura instead. This store discards what it is asked to write.
    TKVFrmAlertList::SetArmazemTamanho({[&] { return guardado; }, [](const QSize&) {}});
    EXPECT_EQ(abrir(QSize()), QSize(TKVFrmAlertList::kLargura, TKVFrmAlertList::kAltura));
    TKVFrmAlertList::SetArmazemTamanho({});
}
