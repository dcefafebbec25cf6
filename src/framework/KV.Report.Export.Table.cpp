/*
 * Rebuilds table rows from the positioned cells of stored pages, for the exporters that write
 * tables. The report's definition first gives each section a grid of column edges, kept in the
 * spool; Rows then sorts a page's cells by line and grid column, joins those that share a column
 * and works out how many columns each covers. KVReportTableRows runs this page by page and passes
 * the rows to a callback. The grids must be in the spool before a TKVReportTable is built, because
 * its constructor reads their widths.
 */
#include "KV.Report.Export.Table.h"

#include "KV.Report.Definition.h"
#include "KV.Report.Paint.h"
#include "KV.Report.Spool.h"

#include <algorithm>

namespace {
// Item positions and margins are in millimetres, cells in points: 10 mm is about 28.35 pt.
constexpr double kPointsPerMm = 72.0 / 25.4;
// Items whose left edges are closer than this share a column.
constexpr float kSameStop = 0.5f;
// Parts of a cell whose tops are closer than this stand side by side; lower ones are
// stacked under it.
constexpr float kSameLine = 1.0f;
// The width of a grid's last column when nothing wider is known.
constexpr float kMinWidth = 20.0f;

// Collects the left edges of the text and image items of all the bands, sorts them and merges the
// near ones into column stops. Edges 28 to 90, 28.3 to 120 and 150 to 200 give stops 28 and 150
// with widths 122 and 50.
TKVReportTableGrid GridOf(const TKVReportDefinition& definition, const std::vector<const TKVReportBand*>& bands)
{
    // Item positions start at the margin, so it is added to make the stops comparable with the X
    // of the page's cells.
    const double left = definition.Page.MarginLeft * kPointsPerMm;
    struct TEdge
    {
        float X;
        float Right;
    };
    std::vector<TEdge> edges;
    for (const TKVReportBand* band : bands)
        for (const TKVReportItem& item : band->Items)
            if (item.Kind == TKVReportItemKind::rikText || item.Kind == TKVReportItemKind::rikImage) {
                const float x = float(left + item.Left * kPointsPerMm);
                edges.push_back({x, float(x + item.Width * kPointsPerMm)});
            }
    std::sort(edges.begin(), edges.end(), [](const TEdge& a, const TEdge& b) { return a.X < b.X; });
    TKVReportTableGrid grid;
    QVector<float> rights;
    for (const TEdge& e : edges) {
        // Measured from the stop itself, not from the previous edge, so a run of close edges
        // cannot drift into one column: 28.0, 28.4 and 28.8 give stops at 28.0 and 28.8.
        if (!grid.Stops.isEmpty() && e.X - grid.Stops.constLast() < kSameStop) {
            rights.last() = qMax(rights.last(), e.Right);
            continue;
        }
        grid.Stops << e.X;
        rights << e.Right;
    }
    // A column reaches to the next stop; only the last one takes its width from its items' right
    // edge, and it gets at least kMinWidth.
    for (int i = 0; i < grid.Stops.size(); ++i) {
        const float next = i + 1 < grid.Stops.size() ? grid.Stops.at(i + 1) : rights.at(i);
        grid.Widths << qMax(i + 1 < grid.Stops.size() ? 1.0f : kMinWidth, next - grid.Stops.at(i));
    }
    return grid;
}

// True only for the page number and page total; a cell with other tokens alone still has a meaning
// outside a paged document.
bool HasPageTokens(const QVector<TKVPageToken>& tokens)
{
    for (const TKVPageToken& t : tokens)
        if (t.Token == TKVReportToken::rtPage || t.Token == TKVReportToken::rtTotalPages)
            return true;
    return false;
}

// A cell with its sort keys. It points into the page being read and is valid only as long as that
// page.
struct TPlaced
{
    int Line;
    int Column;
    const TKVPageCell* Cell;
};
} // namespace

// Stores the page header's grid under -1 and the sections' under 0, 1 and so on, the same numbers
// Rows looks up.
void KVReportSetTableGrids(const TKVReportDefinition& definition, TKVReportSpool& spool)
{
    spool.SetTableGrid(-1, GridOf(definition, {&definition.PageHeader}));
    const auto& sections = definition.Sections();
    for (int i = 0; i < int(sections.size()); ++i) {
        const TKVReportSection& section = *sections.at(size_t(i));
        // All the bands of a section share one grid, so heads, data, group lines and summary line
        // up as columns of one table.
        std::vector<const TKVReportBand*> bands{&section.ColumnHeader, &section.Data, &section.Summary};
        for (const TKVReportGroup& group : section.Groups()) {
            bands.push_back(&group.Header);
            bands.push_back(&group.Footer);
        }
        TKVReportTableGrid grid = GridOf(definition, bands);
        grid.StartsOnNewPage = section.StartOnNewPage;
        spool.SetTableGrid(i, grid);
    }
}

// Right wins if both flags are set; a cell with neither is left-aligned.
TKVReportAlign TKVReportTableCell::Align() const
{
    if (Flags & TKVPageCell::cfAlignRight)
        return TKVReportAlign::raRight;
    if (Flags & TKVPageCell::cfAlignCenter)
        return TKVReportAlign::raCenter;
    return TKVReportAlign::raLeft;
}

TKVReportTable::TKVReportTable(const TKVReportSpool& spool, bool keepPageTokens)
    : FSpool(spool), FKeepPageTokens(keepPageTokens)
{
    // Keeps for each column position the widest width among the grids: widths 100, 50 and 80, 60,
    // 40 give 100, 60, 40.
    for (const TKVReportTableGrid& grid : spool.TableGrids()) {
        if (FWidths.size() < grid.Widths.size())
            FWidths.resize(grid.Widths.size());
        for (int i = 0; i < grid.Widths.size(); ++i)
            FWidths[i] = qMax(FWidths.at(i), grid.Widths.at(i));
    }
}

// A section without a grid gets the empty one, so callers test Stops for emptiness instead of a
// null pointer.
const TKVReportTableGrid& TKVReportTable::Grid(int section) const
{
    const TKVReportTableGrid* grid = FSpool.TableGrid(section);
    return grid ? *grid : FEmpty;
}

// Replaces the content of rows with the lines of one page. Each row it returns has at least one
// cell, and its columns strictly increase; the span calculation and the HTML writer rely on both.
void TKVReportTable::Rows(const TKVReportPage& page, const TKVReportPageContext& context,
                          QVector<TKVReportTableRow>& rows) const
{
    rows.clear();
    std::vector<TPlaced> placed;
    for (const TKVPageBand& band : page.Bands) {
        // Bands marked as repeated are skipped, so column heads shown again on a following page do
        // not break into the table's rows.
        if (band.Repeated)
            continue;
        const int section = band.Kind == TKVReportBandKind::bkPageHeader ? -1 : int(band.Section);
        const TKVReportTableGrid& grid = Grid(section);
        placed.clear();
        for (const TKVPageCell& cell : band.Cells) {
            if (cell.Text.isEmpty() && !cell.IsImage())
                continue;
            if (!FKeepPageTokens && HasPageTokens(cell.Tokens))
                continue;
            placed.push_back({cell.Line, grid.Stops.isEmpty() ? 0 : grid.Column(cell.X), &cell});
        }
        // A band whose cells were all left out gives no row at all.
        if (placed.empty())
            continue;
        // One row per line of the band, cells left to right; the parts of one column top to
        // bottom.
        std::stable_sort(placed.begin(), placed.end(), [](const TPlaced& a, const TPlaced& b) {
            if (a.Line != b.Line)
                return a.Line < b.Line;
            if (a.Column != b.Column)
                return a.Column < b.Column;
            return a.Cell->Y != b.Cell->Y ? a.Cell->Y < b.Cell->Y : a.Cell->X < b.Cell->X;
        });
        size_t start = 0;
        while (start < placed.size()) {
            size_t end = start + 1;
            while (end < placed.size() && placed.at(end).Line == placed.at(start).Line)
                ++end;
            TKVReportTableRow row;
            row.Kind = band.Kind;
            row.Section = section;
            row.Level = band.Level;
            for (size_t k = start; k < end; ++k) {
                const TKVPageCell& source = *placed.at(k).Cell;
                // Without a grid the cells of a line follow each other.
                const int column = grid.Stops.isEmpty() ? int(k - start) : placed.at(k).Column;
                QString text = source.Text;
                QVector<TKVPageToken> tokens;
                if (!source.Tokens.isEmpty()) {
                    if (FKeepPageTokens) {
                        tokens = source.Tokens;
                    } else {
                        text = KVReportResolveTokens(source.Text, source.Tokens, context);
                    }
                }
                // The sort put cells of one column next to each other, so comparing with the last
                // cell is enough. Without a grid the numbers all differ and nothing is joined.
                if (!row.Cells.isEmpty() && row.Cells.constLast().Column == column) {
                    // Two items in one column of a line: one cell with both, side by side or,
                    // for the parts of a stacked head, one under the other.
                    TKVReportTableCell& last = row.Cells.last();
                    if (last.Image < 0 && source.IsImage()) {
                        last.Image = source.Image;
                    } else if (!text.isEmpty()) {
                        // Tops at 40 and 52 are stacked with a line break; tops at 40 and 40.4 are
                        // joined with a space.
                        const QChar glue = source.Y - last.Y >= kSameLine ? QLatin1Char('\n') : QLatin1Char(' ');
                        last.Text = last.Text.isEmpty() ? text : last.Text + glue + text;
                        // The value and format belonged to the first text alone and would misstate
                        // the joined one, so the cell goes on as plain text.
                        last.Tokens.clear();
                        last.Value = QVariant();
                        last.Flags &= quint8(~TKVPageCell::cfFormat);
                        // The next part is compared with the one just added, not with the first of
                        // the stack.
                        last.Y = source.Y;
                    }
                    // Stretches the cell to the farther right edge: X 100 with width 50, joined by
                    // a part at 130 with width 60, becomes 90 wide. The span below depends on it.
                    last.W = qMax(last.X + last.W, source.X + source.W) - last.X;
                    continue;
                }
                TKVReportTableCell cell;
                cell.Column = column;
                cell.Text = text;
                cell.Tokens = tokens;
                cell.Value = source.Value;
                cell.Flags = source.Flags;
                // -1 marks a cell without a picture, which the exporters test with Image >= 0.
                cell.Image = source.IsImage() ? int(source.Image) : -1;
                cell.Format = source.Format;
                cell.X = source.X;
                cell.Y = source.Y;
                cell.W = source.W;
                row.Cells << cell;
            }
            // A cell takes the columns its item covers, never one of the next cell's.
            const int columns = qMax(int(grid.Stops.size()), row.Cells.constLast().Column + 1);
            // Spans are set only now because each is limited by the column of the following cell.
            // A cell in column 1 whose item reaches through column 3 would span 3, but with the
            // next cell in column 3 it gets 2. The one point taken off the right edge keeps an
            // item that just touches the next stop from claiming that column.
            for (int c = 0; c < row.Cells.size(); ++c) {
                const int next = c + 1 < row.Cells.size() ? row.Cells.at(c + 1).Column : columns;
                const TKVReportTableCell& cell = row.Cells.at(c);
                const int covered = grid.Stops.isEmpty() ? 1 : grid.Column(cell.X + cell.W - 1.0f) + 1;
                row.Cells[c].Span = qBound(1, covered - row.Cells.at(c).Column, next - row.Cells.at(c).Column);
            }
            rows << row;
            start = end;
        }
    }
}

// Hands the rows of all pages to write in page order and returns false if canceled. One vector
// serves every page, so the callback must copy what it wants to keep.
bool KVReportTableRows(TKVReportSpoolReader& reader, const TKVReportTable& table, const TKVReportExportControl& control,
                       const std::function<void(const TKVReportTableRow&)>& write)
{
    QVector<TKVReportTableRow> rows;
    const int pages = reader.PageCount();
    for (int i = 0; i < pages; ++i) {
        // Cancellation is checked between pages: the rows of a page already begun are all written.
        if (control.IsCanceled())
            return false;
        table.Rows(reader.ReadPage(i), reader.Context(i), rows);
        for (const TKVReportTableRow& row : rows)
            write(row);
        if (control.Progress)
            control.Progress(i + 1, pages);
    }
    // Asked again because the user may cancel during the last page, after the loop's last check.
    return !control.IsCanceled();
}

// Makes every line end a single LF. The pairs are replaced before the lone CRs; the other way
// round, each CR LF would become two breaks.
QString KVReportTableText(const QString& text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

// The text to write for a cell: its own, or the picture's meaning when it shows a picture and has
// no text.
QString KVReportCellText(const TKVReportTableCell& cell, const TKVReportSpool& spool)
{
    if (cell.Text.isEmpty() && cell.Image >= 0)
        return spool.ImageTexts().value(cell.Image);
    return cell.Text;
}
