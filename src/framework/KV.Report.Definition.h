#pragma once

#include "KV.Report.Source.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

// A banded report described in code: page set-up, a page header printed on every page, and
// one or more sections, each reading its own row source. Measures are millimetres; fonts
// are points. Texts are templates: "[name]" is replaced once by the value of that name (a
// per-row value set in OnRow, else a field of the row, else a report variable), and the
// value goes in as literal text, never read again for placeholders. The page tokens
// "[Page]" (or "[Page#]"), "[TotalPages#]" (or "[TotalPages]"), "[Date]" and "[Time]" are
// kept as tokens and resolved when a page is painted or exported, so one pass suffices.

enum class TKVReportOrientation { roPortrait, roLandscape };
enum class TKVReportAlign { raLeft, raCenter, raRight };

// A4 in either orientation, the margins and the report's font.
struct TKVReportPageSetup
{
    TKVReportOrientation Orientation = TKVReportOrientation::roPortrait;
    double MarginLeft = 10;
    double MarginTop = 10;
    double MarginRight = 10;
    double MarginBottom = 10;
    QString FontFamily = QStringLiteral("DejaVu Sans");
    double FontSize = 8;

    void SetMargins(double mm) { MarginLeft = MarginTop = MarginRight = MarginBottom = mm; }
    double WidthMm() const { return Orientation == TKVReportOrientation::roPortrait ? 210.0 : 297.0; }
    double HeightMm() const { return Orientation == TKVReportOrientation::roPortrait ? 297.0 : 210.0; }
    // Width between the side margins.
    double BodyWidthMm() const { return WidthMm() - MarginLeft - MarginRight; }
};

enum class TKVReportItemKind { rikText, rikLine, rikFrame, rikImage };

// One object of a band, placed from the band's top left corner. A line runs from (Left, Top)
// to (Left + Width, Top + Height). An image names a picture registered with SetImage; the
// name may be a template ("[imagem]") chosen per row, and an empty result draws nothing.
class TKVReportItem
{
public:
    TKVReportItemKind Kind = TKVReportItemKind::rikText;
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    QString Template;
    bool Bold = false;
    double FontSize = 0;   // 0: the page's
    TKVReportAlign Align = TKVReportAlign::raLeft;
    // Keeps the text's line breaks. Any text wider than its item wraps at its words and the
    // band grows to it (items below it move down with it); a band taller than a page is split
    // between lines. No text is ever cut.
    bool Stretch = false;
    // The picture a number is shown with ("###,###,###0;0; ", "##0.00"): "0" and "#" digits,
    // "." the decimal point and "," grouping, written with "," and "."; up to three sections
    // "positive;negative;zero". Only an item showing one numeric value uses it; a spreadsheet
    // keeps the number with this format.
    QString Format;
    // A frame around the item; framed items and frames follow the band when it grows.
    bool Framed = false;
    double LineWidth = 0.5;   // points, of lines and frames

    TKVReportItem& SetBold(bool value = true) { Bold = value; return *this; }
    TKVReportItem& SetAlign(TKVReportAlign value) { Align = value; return *this; }
    TKVReportItem& SetStretch(bool value = true) { Stretch = value; return *this; }
    TKVReportItem& SetFramed(bool value = true) { Framed = value; return *this; }
    TKVReportItem& SetFontSize(double points) { FontSize = points; return *this; }
    TKVReportItem& SetFormat(const QString& picture) { Format = picture; return *this; }
    TKVReportItem& SetLineWidth(double points) { LineWidth = points; return *this; }
};

enum class TKVReportBandKind { bkPageHeader, bkColumnHeader, bkGroupHeader, bkData, bkGroupFooter, bkSummary };

class TKVReportRow;

// A horizontal strip of items printed as a whole (or split between lines of its stretched
// texts when it is taller than a page).
class TKVReportBand
{
public:
    explicit TKVReportBand(TKVReportBandKind kind) : Kind(kind) {}

    TKVReportBandKind Kind;
    double Height = 0;
    bool Visible = true;
    std::vector<TKVReportItem> Items;
    // Printed for a row only when this answers true; always when unset.
    std::function<bool(const TKVReportRow&)> PrintIf;

    TKVReportItem& AddText(double left, double top, double width, double height, const QString& text);
    // A text showing one value: "[name]".
    TKVReportItem& AddField(double left, double top, double width, double height, const QString& name);
    TKVReportItem& AddLine(double x1, double y1, double x2, double y2);
    TKVReportItem& AddFrame(double left, double top, double width, double height);
    TKVReportItem& AddImage(double left, double top, double width, double height, const QString& imageId);
    bool Empty() const { return Items.empty() && Height <= 0; }
};

// A level of grouping over an ordered source: a new group opens when any key field changes
// from one row to the next (one ordered query, no query per group).
struct TKVReportGroup
{
    QStringList KeyFields;
    TKVReportBand Header{TKVReportBandKind::bkGroupHeader};
    TKVReportBand Footer{TKVReportBandKind::bkGroupFooter};
    // The header never ends a page: it moves to the next one with the group's first row.
    bool KeepWithFirstDetail = true;
};

// One pass over a source: its column heads, groups, one band per row and a summary. A
// section without a source prints its column header and summary once.
class TKVReportSection
{
public:
    explicit TKVReportSection(std::unique_ptr<IKVReportSource> source);
    ~TKVReportSection();
    TKVReportSection(const TKVReportSection&) = delete;
    TKVReportSection& operator=(const TKVReportSection&) = delete;

    IKVReportSource* Source() const { return FSource.get(); }

    bool Visible = true;
    // Starts on a fresh page when the current one already holds rows of the report.
    bool StartOnNewPage = false;
    // An entry of the preview's outline pointing at the section's first page.
    QString OutlineCaption;
    TKVReportBand ColumnHeader{TKVReportBandKind::bkColumnHeader};
    // The column header repeats under the page header of every page of the section;
    // otherwise it prints once, where the section starts.
    bool ColumnHeaderOnEveryPage = true;
    TKVReportBand Data{TKVReportBandKind::bkData};
    TKVReportBand Summary{TKVReportBandKind::bkSummary};
    // Computes the derived values of a row (masks, names looked up in a loaded table,
    // percentages) before its bands print: row.Set(name, value).
    std::function<void(TKVReportRow&)> OnRow;

    // Outermost first.
    TKVReportGroup& AddGroup(const QStringList& keyFields);
    const std::deque<TKVReportGroup>& Groups() const { return FGroups; }

private:
    std::unique_ptr<IKVReportSource> FSource;
    std::deque<TKVReportGroup> FGroups;
};

// The whole report. Owns its sections and their sources.
class TKVReportDefinition
{
public:
    TKVReportDefinition();
    ~TKVReportDefinition();
    TKVReportDefinition(const TKVReportDefinition&) = delete;
    TKVReportDefinition& operator=(const TKVReportDefinition&) = delete;

    TKVReportPageSetup Page;
    // The document title of exports.
    QString Title;
    TKVReportBand PageHeader{TKVReportBandKind::bkPageHeader};

    TKVReportSection& AddSection(std::unique_ptr<IKVReportSource> source = nullptr);
    const std::vector<std::unique_ptr<TKVReportSection>>& Sections() const { return FSections; }

    // Plain values: a text goes in as written (no quoting, never evaluated).
    void SetVariable(const QString& name, const QVariant& value);
    QVariant Variable(const QString& name) const { return FVariables.value(name.toLower()); }
    bool HasVariable(const QString& name) const { return FVariables.contains(name.toLower()); }
    const QHash<QString, QVariant>& Variables() const { return FVariables; }   // keys lower-case

    // A picture items may name; text stands for it where a table export shows no pictures
    // (a spreadsheet cell), and is the picture's caption elsewhere.
    void SetImage(const QString& id, const QImage& image, const QString& text = QString())
    {
        FImages.insert(id, image);
        FImageTexts.insert(id, text);
    }
    const QHash<QString, QImage>& Images() const { return FImages; }
    QString ImageText(const QString& id) const { return FImageTexts.value(id); }

    // The moment "[Date]" and "[Time]" show; when unset, the moment preparation starts.
    QDateTime Now;

private:
    std::vector<std::unique_ptr<TKVReportSection>> FSections;
    QHash<QString, QVariant> FVariables;
    QHash<QString, QImage> FImages;
    QHash<QString, QString> FImageTexts;
};

// The values one row offers to templates, PrintIf and OnRow.
class TKVReportRow
{
public:
    TKVReportRow(const QHash<QString, int>* columns, const QVector<QVariant>* values,
                 const QHash<QString, QVariant>* variables);

    // A per-row value, else the field, else the variable of that name (case ignored);
    // an invalid QVariant when none.
    QVariant Value(const QString& name) const;
    QString Text(const QString& name) const;
    bool IsNull(const QString& name) const { return Value(name).isNull(); }
    // Sets a per-row value (cleared before the next row).
    void Set(const QString& name, const QVariant& value) { FPerRow.insert(name.toLower(), value); }

    // Engine use.
    void Bind(const QHash<QString, int>* columns, const QVector<QVariant>* values);
    void ClearPerRow() { FPerRow.clear(); }
    const QHash<QString, QVariant>& PerRow() const { return FPerRow; }
    QVariant Field(int index) const;

private:
    const QHash<QString, int>* FColumns;
    const QVector<QVariant>* FValues;
    const QHash<QString, QVariant>* FVariables;
    QHash<QString, QVariant> FPerRow;
};

// The page tokens a template may hold; they stay tokens until a page is painted.
enum class TKVReportToken : quint8 { rtPage = 1, rtTotalPages = 2, rtDate = 3, rtTime = 4 };

// A template cut into literal text, names to look up and page tokens.
struct TKVReportTemplatePart
{
    enum TKind : quint8 { tpLiteral, tpName, tpToken };
    TKind Kind = tpLiteral;
    QString Text;   // the literal, or the name (lower-case)
    TKVReportToken Token = TKVReportToken::rtPage;
};
// "[name]" with a name of letters, digits, "_", "#" and "." is a placeholder; any other
// bracket is literal text.
QVector<TKVReportTemplatePart> KVReportParseTemplate(const QString& text);

// How a value reads in a report: dates dd/MM/yyyy, date-times with the time, numbers as
// written by the database (no grouping) with the decimal comma, NULL empty.
QString KVReportValueText(const QVariant& value);
