/*
 * Sets the common behaviour, colours and column widths of grids, tool bars and the main tree.
 * SetListGridLayout starts from SetDefaultGridLayout and overrides parts of it, so the order of
 * the two matters. Column widths come either from the field definitions (ConfGridFromFieldList) or
 * from the contents (AjustarColunas), and the latter leaves a helper object on the grid that goes
 * on adjusting one column as the viewport changes. The functions do nothing on a null widget.
 */
#include "KV.Windows.h"

// Grids, bars and the main tree: the look every window shares.

#include "KV.Data.Field.h"
#include "DmUI.KV.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <algorithm>

void KVWindows::SetDefaultGridLayout(QTableView* grid)
{
    if (!grid)
        return;
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->verticalHeader()->setVisible(true);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setMinimumHeight(22);
    grid->horizontalHeader()->setFixedHeight(22);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    grid->setWordWrap(true);
    // Without the shared interface module the grid keeps the palette it has.
    if (dmUIKV) {
        QPalette palette = grid->palette();
        palette.setColor(QPalette::Base, dmUIKV->gridBackground());
        grid->setPalette(palette);
    }
}

void KVWindows::ConfGridFromFieldList(QTableView* grid, const TKVFieldList& fieldList, bool clear)
{
    if (!grid)
        return;
    // Without a model the number of fields stands in for the number of columns.
    const int colunas = grid->model() ? grid->model()->columnCount() : fieldList.Count();
    // Shows every column again, also those beyond the end of the field list, which the loop
    // further down does not reach.
    if (clear)
        for (int c = 0; c < colunas; ++c)
            grid->setColumnHidden(c, false);
    // A character of the width is a digit's (codes and numbers are the widest contents), and a
    // column is never narrower than its header.
    const int letra = grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const QFontMetrics cabecalho = grid->horizontalHeader()->fontMetrics();
    int linhas = 1;
    for (int i = 0; i < fieldList.Count() && i < colunas; ++i) {
        const TKVField* f = fieldList.GetField(i);
        grid->setColumnHidden(i, !(f->Visible && f->ColumnVisible));
        // A '|' in the label separates its lines, so the widest line counts and not the whole
        // text.
        int titulo = 0;
        for (const QString& linha : f->ColumnLabel.split(QLatin1Char('|')))
            titulo = std::max(titulo, cabecalho.horizontalAdvance(linha));
        // With a digit 7 pixels wide, a width of 10 gives 10 * 7 + 12 = 82; a title of 60 pixels
        // asks for 88 and wins. A width of zero or less leaves the column as it is.
        if (f->ColumnWidth > 0)
            grid->setColumnWidth(i, std::max(f->ColumnWidth * letra + 12, titulo + 28));
        linhas = std::max(linhas, int(f->ColumnLabel.count(QLatin1Char('|'))) + 1);
    }
    grid->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    // Three title lines give 60 pixels, a single one 22. SetDefaultGridLayout fixes the height at
    // 22, so it has to run before this function.
    grid->horizontalHeader()->setFixedHeight(std::max(22, 20 * linhas));
}

void KVWindows::SetListGridLayout(QTableView* grid)
{
    if (!grid)
        return;
    // Goes first, because it sets selection by cells and of several at once, which the next lines
    // replace.
    SetDefaultGridLayout(grid);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSortingEnabled(false);
    grid->horizontalHeader()->setSectionsMovable(false);
    grid->horizontalHeader()->setStretchLastSection(true);
}

namespace {
// Gives a grid's elastic column the width its viewport has left whenever that changes.
class TKVColunaElastica : public QObject
{
public:
    // The grid is the parent and frees this object. The viewport is watched and not the grid,
    // since it also changes width when the vertical scroll bar comes or goes.
    explicit TKVColunaElastica(QTableView* grid) : QObject(grid), FGrid(grid) { grid->viewport()->installEventFilter(this); }
    void Definir(int coluna, int minimo)
    {
        FColuna = coluna;
        FMinimo = minimo;
        Ajustar();
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::Resize)
            Ajustar();
        // The event is only observed; the base class lets it through to the viewport.
        return QObject::eventFilter(objeto, evento);
    }

private:
    void Ajustar()
    {
        QHeaderView* h = FGrid->horizontalHeader();
        // The index is checked each time, as the model may have lost columns since Definir.
        if (FColuna < 0 || FColuna >= h->count())
            return;
        int outras = 0;
        for (int c = 0; c < h->count(); ++c)
            if (c != FColuna && !h->isSectionHidden(c))
                outras += h->sectionSize(c);
        // With 600 pixels in the viewport and 450 in the other visible columns, the elastic one
        // gets 150; with 550 taken and a minimum of 100 it gets 100, and the grid scrolls
        // sideways.
        h->resizeSection(FColuna, std::max(FMinimo, FGrid->viewport()->width() - outras));
    }

    QTableView* FGrid;
    int FColuna = -1;
    int FMinimo = 0;
};
} // namespace

void KVWindows::AjustarColunas(QTableView* grid, int colunaElastica)
{
    if (!grid || !grid->model())
        return;
    QHeaderView* h = grid->horizontalHeader();
    // A stretched last section would claim the same free width as the elastic column.
    h->setStretchLastSection(false);
    for (int c = 0; c < h->count(); ++c)
        if (c != colunaElastica && !grid->isColumnHidden(c))
            grid->resizeColumnToContents(c);
    // An index outside the columns, such as -1, means no elastic column: the others have still
    // been fitted to their contents.
    if (colunaElastica < 0 || colunaElastica >= h->count())
        return;
    // A helper from an earlier call is used again, so that a grid never gets two resizing it.
    // dynamic_cast is needed because the class has no Q_OBJECT.
    TKVColunaElastica* elastica = nullptr;
    for (QObject* filho : grid->children())
        if ((elastica = dynamic_cast<TKVColunaElastica*>(filho)))
            break;
    if (!elastica)
        elastica = new TKVColunaElastica(grid);
    // Its title always shows whole; a longer text is cut at the width left.
    elastica->Definir(colunaElastica, h->sectionSizeHint(colunaElastica));
}

void KVWindows::SetDefaultBarManagerConfigure(QToolBar* bar)
{
    if (!bar)
        return;
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setAllowedAreas(Qt::TopToolBarArea);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    // Otherwise the bar could still be hidden through this action.
    bar->toggleViewAction()->setEnabled(false);
}

void KVWindows::ConfigureMainTreeView(QTreeView* tree)
{
    if (!tree)
        return;
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setAllColumnsShowFocus(true);
    tree->setFrameShape(QFrame::NoFrame);
    // The selection keeps its colour when the tree loses the focus.
    QPalette palette = tree->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    tree->setPalette(palette);
}
