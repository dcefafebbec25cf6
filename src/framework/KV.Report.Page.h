#pragma once

#include "KV.Report.Definition.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// One laid-out page as the page store keeps it: a display list in points from the page's
// top left corner (texts, lines, frames, images) and, for the table exports, one record per
// printed band with its cells. Page tokens stay tokens until a page is painted or exported.

// A page token at a position of a text: its value is inserted there.
struct TKVPageToken
{
    quint16 Position = 0;
    TKVReportToken Token = TKVReportToken::rtPage;
};

// What the tokens of a page resolve to.
struct TKVReportPageContext
{
    int Page = 1;         // 1-based
    int TotalPages = 1;   // 0 while it is not known yet: shown as "…"
    QDateTime Stamp;      // [Date] and [Time]
};

// An integer of any width.
bool KVReportIsInteger(int typeId);
// An integer or a floating-point number.
bool KVReportIsNumber(int typeId);

// A page number or count as reports and their preview show it: thousands grouped, "5.556".
QString KVReportPageNumber(int number);

QString KVReportResolveTokens(const QString& text, const QVector<TKVPageToken>& tokens,
                              const TKVReportPageContext& context);

struct TKVPageText
{
    enum TFlag : quint8 { tfBold = 0x01, tfAlignCenter = 0x02, tfAlignRight = 0x04 };
    // The text's box. Without tokens X is where the text starts (alignment done); with tokens
    // the text is aligned in the box when painted.
    float X = 0;
    float Y = 0;
    float W = 0;
    float H = 0;
    float Baseline = 0;
    quint16 Size10 = 80;   // font size in tenths of a point
    quint8 Flags = 0;
    QString Text;
    QVector<TKVPageToken> Tokens;

    bool Bold() const { return Flags & tfBold; }
    TKVReportAlign Align() const;
};

struct TKVPageLine
{
    float X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    float Width = 0.5f;
};

struct TKVPageRect
{
    float X = 0, Y = 0, W = 0, H = 0;
    float Width = 0.5f;
};

struct TKVPageImage
{
    float X = 0, Y = 0, W = 0, H = 0;
    quint16 Image = 0;   // index in the store's image table
};

// One cell of a band record: the full text (never cut), the raw value when the item shows a
// single number or date, or an image.
struct TKVPageCell
{
    enum TFlag : quint8 { cfBold = 0x01, cfAlignCenter = 0x02, cfAlignRight = 0x04, cfImage = 0x08, cfFormat = 0x10 };
    float X = 0;
    float W = 0;
    float Y = 0;         // the item's top within its band
    // The line of its band the item belongs to (0 the top one): a table export makes one row
    // of each line. The stacked parts of a head of several lines share one line.
    quint8 Line = 0;
    quint8 Flags = 0;
    QString Text;
    QVector<TKVPageToken> Tokens;
    QVariant Value;      // invalid unless the raw value differs from the text (numbers, dates)
    quint16 Image = 0;   // with cfImage
    quint16 Format = 0;  // with cfFormat: the store's number format the text was written with
    qint32 Run = -1;     // the page text holding the same text (shared in the store)

    bool Bold() const { return Flags & cfBold; }
    bool IsImage() const { return Flags & cfImage; }
    TKVReportAlign Align() const;
};

// One printed band instance. Page headers after the first page and column headers repeated
// under them are marked Repeated, so that a table export takes each once.
struct TKVPageBand
{
    TKVReportBandKind Kind = TKVReportBandKind::bkData;
    quint16 Section = 0;
    quint8 Level = 0;      // group level of group headers and footers (0 outermost)
    bool Repeated = false;
    float Y = 0;
    QVector<TKVPageCell> Cells;
};

// The columns a table export lays a section's cells into: the left edges of its bands' items
// (points from the page's left edge, ascending) and each column's width.
struct TKVReportTableGrid
{
    QVector<float> Stops;
    QVector<float> Widths;
    // The section starts on a fresh page once rows of the report came before it: a table
    // format with pages breaks the page there too.
    bool StartsOnNewPage = false;

    // The column of a cell starting at x: the last stop at or left of it (0 when none).
    int Column(float x) const;
};

struct TKVPageOutline
{
    QString Caption;
    float Y = 0;
};

struct TKVReportPage
{
    QVector<TKVPageText> Texts;
    QVector<TKVPageLine> Lines;
    QVector<TKVPageRect> Rects;
    QVector<TKVPageImage> Images;
    QVector<TKVPageBand> Bands;
    QVector<TKVPageOutline> Outline;

    bool Empty() const { return Texts.isEmpty() && Lines.isEmpty() && Rects.isEmpty() && Images.isEmpty(); }
    void Clear();

    // The store's record, appended to out (which keeps its capacity between pages). Decode
    // throws EKVFileError for a damaged record.
    void EncodeInto(QByteArray& out) const;
    QByteArray Encode() const
    {
        QByteArray out;
        EncodeInto(out);
        return out;
    }
    static TKVReportPage Decode(const QByteArray& data);

    // The page as text lines: texts sharing a baseline form one line, left to right,
    // separated by " | "; tokens resolved.
    QStringList TextLines(const TKVReportPageContext& context) const;
    // Index of the first text holding what (case ignored) at or after index from; -1 when none.
    int Find(const QString& what, const TKVReportPageContext& context, int from = 0) const;
};
