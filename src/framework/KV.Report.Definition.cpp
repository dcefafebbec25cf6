/*
 * Builds a report's description in memory, answers the named values of a row and cuts text
 * templates into parts. The adding methods append to containers held by the band, section or
 * definition and return a reference for further set-up, so how long that reference lasts depends
 * on the container. Names are lower-cased when stored and when looked up, and templates yield
 * lower-case names too, so the column map given to a row needs lower-case keys. A value travels
 * from Value() through KVReportValueText to become printed text.
 */
#include "KV.Report.Definition.h"

#include "KV.Report.Source.h"
#include "KV.System.Numeric.h"

#include <QDate>

// The reference points into a std::vector: adding another item to the band may move the storage,
// so finish setting up one item before adding the next.
TKVReportItem& TKVReportBand::AddText(double left, double top, double width, double height, const QString& text)
{
    TKVReportItem item;
    item.Kind = TKVReportItemKind::rikText;
    item.Left = left;
    item.Top = top;
    item.Width = width;
    item.Height = height;
    item.Template = text;
    Items.push_back(item);
    return Items.back();
}

// The name must consist of characters IsNameChar accepts; with a space in it, the parser would
// leave the brackets and the name as literal text.
TKVReportItem& TKVReportBand::AddField(double left, double top, double width, double height, const QString& name)
{
    return AddText(left, top, width, height, QLatin1Char('[') + name + QLatin1Char(']'));
}

// Stores the extent, not the end point: a line from (10, 5) to (60, 5) gets Width 50 and Height 0,
// and one drawn leftwards or upwards gets a negative extent.
TKVReportItem& TKVReportBand::AddLine(double x1, double y1, double x2, double y2)
{
    TKVReportItem& item = AddText(x1, y1, x2 - x1, y2 - y1, QString());
    item.Kind = TKVReportItemKind::rikLine;
    return item;
}

TKVReportItem& TKVReportBand::AddFrame(double left, double top, double width, double height)
{
    TKVReportItem& item = AddText(left, top, width, height, QString());
    item.Kind = TKVReportItemKind::rikFrame;
    item.Framed = true;
    return item;
}

TKVReportItem& TKVReportBand::AddImage(double left, double top, double width, double height, const QString& imageId)
{
    TKVReportItem& item = AddText(left, top, width, height, imageId);
    item.Kind = TKVReportItemKind::rikImage;
    return item;
}

TKVReportSection::TKVReportSection(std::unique_ptr<IKVReportSource> source) : FSource(std::move(source)) {}

TKVReportSection::~TKVReportSection() = default;

// Appending to a deque leaves references to earlier groups valid, unlike the items of a band.
TKVReportGroup& TKVReportSection::AddGroup(const QStringList& keyFields)
{
    FGroups.emplace_back();
    FGroups.back().KeyFields = keyFields;
    return FGroups.back();
}

TKVReportDefinition::TKVReportDefinition() = default;

TKVReportDefinition::~TKVReportDefinition() = default;

// Sections are held by pointer, so the returned reference survives later additions.
TKVReportSection& TKVReportDefinition::AddSection(std::unique_ptr<IKVReportSource> source)
{
    FSections.push_back(std::make_unique<TKVReportSection>(std::move(source)));
    return *FSections.back();
}

void TKVReportDefinition::SetVariable(const QString& name, const QVariant& value)
{
    FVariables.insert(name.toLower(), value);
}

TKVReportRow::TKVReportRow(const QHash<QString, int>* columns, const QVector<QVariant>* values,
                           const QHash<QString, QVariant>* variables)
    : FColumns(columns), FValues(values), FVariables(variables)
{
}

// Changes only where fields are read from; per-row values stay until ClearPerRow. Both containers
// are borrowed and must outlive their use here.
void TKVReportRow::Bind(const QHash<QString, int>* columns, const QVector<QVariant>* values)
{
    FColumns = columns;
    FValues = values;
}

// An index of -1, a row without values and an index past the end all give an invalid QVariant,
// which reads as empty text.
QVariant TKVReportRow::Field(int index) const
{
    if (!FValues || index < 0 || index >= FValues->size())
        return QVariant();
    return FValues->at(index);
}

// The first place that knows the name wins, even when its value is null: a NULL column hides a
// variable of the same name instead of falling back to it.
QVariant TKVReportRow::Value(const QString& name) const
{
    const QString key = name.toLower();
    if (!FPerRow.isEmpty()) {
        const auto found = FPerRow.constFind(key);
        if (found != FPerRow.constEnd())
            return *found;
    }
    if (FColumns) {
        const auto column = FColumns->constFind(key);
        if (column != FColumns->constEnd())
            return Field(*column);
    }
    return FVariables ? FVariables->value(key) : QVariant();
}

QString TKVReportRow::Text(const QString& name) const
{
    return KVReportValueText(Value(name));
}

QString KVReportValueText(const QVariant& value)
{
    // Tested before the type, because a typed null would convert to its type's default and a NULL
    // number would read as zero.
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QString: return value.toString();
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float: return KVNumeric::FloatToStr(value.toDouble());
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("S") : QStringLiteral("N");
    default: return value.toString();
    }
}

namespace {
bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') || c == QLatin1Char('.');
}

// Expects a lower-case name. These names are taken before fields are considered, so a column
// called "date" cannot be shown through "[date]".
bool TokenOf(const QString& name, TKVReportToken& token)
{
    if (name == QLatin1String("page") || name == QLatin1String("page#"))
        token = TKVReportToken::rtPage;
    else if (name == QLatin1String("totalpages") || name == QLatin1String("totalpages#"))
        token = TKVReportToken::rtTotalPages;
    else if (name == QLatin1String("date"))
        token = TKVReportToken::rtDate;
    else if (name == QLatin1String("time"))
        token = TKVReportToken::rtTime;
    else
        return false;
    return true;
}
} // namespace

// "Pág. [Page] de [x y]" gives the literal "Pág. ", the page token and the literal " de [x y]",
// since the space ends the name before a closing bracket.
QVector<TKVReportTemplatePart> KVReportParseTemplate(const QString& text)
{
    QVector<TKVReportTemplatePart> parts;
    QString literal;
    auto flush = [&] {
        if (!literal.isEmpty()) {
            TKVReportTemplatePart part;
            part.Text = literal;
            parts << part;
            literal.clear();
        }
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('[')) {
            qsizetype j = i + 1;
            while (j < text.size() && IsNameChar(text.at(j)))
                ++j;
            if (j > i + 1 && j < text.size() && text.at(j) == QLatin1Char(']')) {
                flush();
                TKVReportTemplatePart part;
                part.Text = text.mid(i + 1, j - i - 1).toLower();
                part.Kind = TokenOf(part.Text, part.Token) ? TKVReportTemplatePart::tpToken
                                                           : TKVReportTemplatePart::tpName;
                parts << part;
                i = j + 1;
                continue;
            }
        }
        // Only the bracket itself becomes literal and scanning resumes right after it, so
        // "[[nome]" still yields "[" followed by the name.
        literal += c;
        ++i;
    }
    flush();
    return parts;
}
