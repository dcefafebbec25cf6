#pragma once

#include "KV.Report.Definition.h"
#include "KV.Report.Page.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QString>
#include <QVector>
#include <array>
#include <memory>

class TKVReportSpool;

// The layout engine's measuring and band building; report modules use TKVReportDocument.

// Fonts measured on a 1200-dpi reference device, so that layout does not depend on the
// screen and matches the PDF. Sizes come out in points.
class TKVReportFonts
{
public:
    struct TFace
    {
        QFont Font;
        std::unique_ptr<QFontMetricsF> Metrics;
        double Ascent = 0;
        double LineSpacing = 0;
        // Advances of the Latin-1 characters, for a quick upper estimate of a text's width.
        std::array<float, 256> Advance{};
    };

    explicit TKVReportFonts(const QString& family);
    ~TKVReportFonts();
    const TFace& Face(quint16 size10, bool bold);
    // Exact width of a one-line text, in points.
    double Width(const TFace& face, const QString& text) const;
    // Width of the text estimated from its characters' advances; -1 when it holds characters
    // outside Latin-1.
    static double Estimate(const TFace& face, const QString& text);
    // The lines of a word-wrapped text (line breaks kept) within width points.
    QStringList Wrap(const TFace& face, const QString& text, double width) const;
    // Points per reference pixel.
    static constexpr double kDpi = 1200.0;
    static constexpr double kPt = 72.0 / kDpi;

private:
    QString FFamily;
    QImage FDevice;
    QHash<quint32, std::shared_ptr<TFace>> FFaces;
};

// A band laid out for one row, at the page's left margin and from y = 0.
struct TKVBandPiece
{
    double Height = 0;
    TKVReportPage Content;      // texts, lines, frames and images; Bands holds its one record
    bool HasRecord = true;
};

// A band prepared for the rows of one source: templates cut into parts, names bound to the
// source's columns, measures in points.
class TKVCompiledBand
{
public:
    struct TPart
    {
        TKVReportTemplatePart::TKind Kind;
        QString Text;
        int Field = -1;
        TKVReportToken Token = TKVReportToken::rtPage;
    };
    struct TItem
    {
        const TKVReportItem* Item = nullptr;
        QVector<TPart> Parts;
        bool HasTokens = false;
        bool HasNames = false;
        double X = 0, Y = 0, W = 0, H = 0;
        quint16 Size10 = 80;
        quint16 Format = 0;   // the store's number format, 0 for none
        quint8 Line = 0;      // TKVPageCell::Line
        // Texts above this item that overlap it across: when one of them grows, this item
        // moves down with it.
        QVector<int> Above;
    };

    const TKVReportBand* Band = nullptr;
    QVector<TItem> Items;
    // Items top to bottom: a text that grows pushes the ones below it before they are placed.
    QVector<int> Order;
    double Height = 0;
    bool HasNames = false;   // needs a row; otherwise it is the same for every row
    quint16 Section = 0;
    quint8 Level = 0;
};

class TKVBandBuilder
{
public:
    TKVBandBuilder(const TKVReportDefinition& definition, TKVReportSpool& spool, TKVReportFonts& fonts);

    TKVCompiledBand Compile(const TKVReportBand& band, const QHash<QString, int>& columns, quint16 section = 0,
                            quint8 level = 0) const;
    TKVBandPiece Build(const TKVCompiledBand& band, const TKVReportRow& row);

private:
    QString Expand(const TKVCompiledBand::TItem& item, const TKVReportRow& row, QVector<TKVPageToken>* tokens) const;
    QVariant SingleValue(const TKVCompiledBand::TItem& item, const TKVReportRow& row) const;
    double AddText(TKVBandPiece& piece, const TKVCompiledBand::TItem& item, double y, const QString& text,
                   const QVector<TKVPageToken>& tokens, TKVPageCell& cell);

    const TKVReportDefinition& FDefinition;
    TKVReportSpool& FSpool;
    TKVReportFonts& FFonts;
    double FLeft;
};

// Splits a piece at cut points from its top (a line boundary): the part above stays, the
// rest comes back shifted up, without the band record.
TKVBandPiece KVReportSplitPiece(TKVBandPiece& piece, double cut);
// The highest line boundary at or above available points from the piece's top; 0 when not
// even its first line fits.
double KVReportCutPoint(const TKVBandPiece& piece, double available);
