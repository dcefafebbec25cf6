#pragma once

#include "KV.Report.Page.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

class TKVReportDefinition;
class TKVReportSpool;

// The table formats (spreadsheet, HTML, word processor) read a prepared report as rows of
// cells: each printed band is one row per line of its items (the line the band drew them
// on, so a picture beside a text is in the text's row, and the stacked parts of a head of
// several lines make one row), each cell placed in the column of its section's grid. Headers
// repeated on later pages are left out, so every band comes once.

// Stores in the spool the column grid of every section and of the page header (-1), made from
// the left edges of the bands' text and picture items.
void KVReportSetTableGrids(const TKVReportDefinition& definition, TKVReportSpool& spool);

struct TKVReportTableCell
{
    int Column = 0;
    // The columns its item covers on the page, itself included, up to the next cell of the
    // row (for formats that merge cells).
    int Span = 1;
    QString Text;                   // the parts of a stacked head joined by "\n"
    QVector<TKVPageToken> Tokens;   // only when the table keeps page tokens
    QVariant Value;                 // the raw number or date, when the cell shows one
    quint8 Flags = 0;               // TKVPageCell flags
    int Image = -1;                 // the spool's image index
    quint16 Format = 0;             // with cfFormat: the store's number format (TKVReportSpool::Format)
    // Where its item stands: from the page's left edge and from its band's top, in points.
    float X = 0;
    float Y = 0;
    float W = 0;

    bool Bold() const { return Flags & TKVPageCell::cfBold; }
    TKVReportAlign Align() const;
};

struct TKVReportTableRow
{
    TKVReportBandKind Kind = TKVReportBandKind::bkData;
    int Section = 0;       // -1 for the page header
    int Level = 0;         // group level of group headers and footers
    QVector<TKVReportTableCell> Cells;   // by column, at least one
};

class TKVReportTable
{
public:
    // keepPageTokens: cells holding "[Page]" or "[TotalPages#]" keep them as tokens (for a
    // format with page fields); otherwise such cells are left out, as a table has no pages.
    // "[Date]" and "[Time]" are always resolved.
    TKVReportTable(const TKVReportSpool& spool, bool keepPageTokens);

    // The rows of one page, appended to rows (cleared first).
    void Rows(const TKVReportPage& page, const TKVReportPageContext& context, QVector<TKVReportTableRow>& rows) const;

    // The grid of a section (-1: the page header); an empty one when it has none.
    const TKVReportTableGrid& Grid(int section) const;
    // The widest width (points) each column index has in any grid.
    const QVector<float>& ColumnWidths() const { return FWidths; }

private:
    const TKVReportSpool& FSpool;
    bool FKeepPageTokens;
    TKVReportTableGrid FEmpty;
    QVector<float> FWidths;
};

class TKVReportSpoolReader;
struct TKVReportExportControl;

// Every row of every page in order, each given to write, the progress told after each page.
// False when cancelled (before any page or at the end).
bool KVReportTableRows(TKVReportSpoolReader& reader, const TKVReportTable& table, const TKVReportExportControl& control,
                       const std::function<void(const TKVReportTableRow&)>& write);

// Text of a cell for formats without line breaks of their own: "\r\n" and "\r" become "\n".
QString KVReportTableText(const QString& text);
// What a cell says: its text, or for a picture alone what the picture means ("Erro", "Aviso").
QString KVReportCellText(const TKVReportTableCell& cell, const TKVReportSpool& spool);
