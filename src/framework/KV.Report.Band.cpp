/*
 * Lays out report bands as positioned page content, in points. Compile runs once for a band: it
 * converts the millimetres, splits the templates and works out lines and pushing order. Build then
 * runs with a row, expands the texts, measures and wraps them through the cached faces of
 * TKVReportFonts and moves lower items down when a text grows. KVReportCutPoint and
 * KVReportSplitPiece divide a finished piece that is too tall for the space left. A compiled band
 * points into the band definition, which therefore has to outlive it and stay unchanged.
 */
#include "KV.Report.Band.h"

#include "KV.Report.Paint.h"
#include "KV.Report.Spool.h"
#include "KV.System.Numeric.h"

#include <QTextLayout>
#include <QTextOption>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>

namespace {
// An inch is 25.4 mm or 72 points, so 10 mm become about 28.35 points.
constexpr double kPointsPerMm = 72.0 / 25.4;
// Inner space of a text in its box, in points.
constexpr double kPadX = 1.5;
constexpr double kPadY = 1.0;
// Slack in points for comparing positions, so that rounding in the millimetre conversion does not
// make touching boxes overlap.
constexpr double kEpsilon = 0.01;
// Left edges and widths closer than this (points) are the same.
constexpr double kSameEdge = 0.5;

// Text runs and cells have flag bits of their own, so the caller passes the ones to use; left
// alignment is the absence of both.
quint8 AlignFlags(TKVReportAlign align, quint8 center, quint8 right)
{
    switch (align) {
    case TKVReportAlign::raCenter: return center;
    case TKVReportAlign::raRight: return right;
    default: return 0;
    }
}

bool HasBreaks(const QString& text)
{
    for (const QChar c : text)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            return true;
    return false;
}

QString OneLine(const QString& text)
{
    if (!HasBreaks(text))
        return text;
    QString line = text;
    // The pair goes first, otherwise each of its characters would become a space: "a\r\nb" gives
    // "a b" with one space.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar& c : line)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return line;
}

// The lines of a band, the order its items are placed in and what pushes what.
void AssignLines(TKVCompiledBand& band)
{
    QVector<TKVCompiledBand::TItem>& items = band.Items;
    const int count = int(items.size());
    band.Order.resize(count);
    for (int i = 0; i < count; ++i)
        band.Order[i] = i;
    // Top to bottom, then left to right; items at the same spot keep their order in the
    // definition. Build walks this order and needs an item's upper neighbours to be placed before
    // it.
    std::stable_sort(band.Order.begin(), band.Order.end(), [&items](int a, int b) {
        return items.at(a).Y != items.at(b).Y ? items.at(a).Y < items.at(b).Y : items.at(a).X < items.at(b).X;
    });

    // Lines: a text or picture joins the line of an item above whose box shares most of its
    // height (a picture a little lower than the text beside it is on the text's line); boxes
    // that only touch are on lines of their own.
    struct TLine
    {
        QVector<int> Items;
        double Top = 0;
    };
    QVector<TLine> lines;
    const auto shared = [&items](int a, int b) {
        const TKVCompiledBand::TItem& x = items.at(a);
        const TKVCompiledBand::TItem& y = items.at(b);
        const double low = qMin(x.H, y.H);
        // Two boxes 12 high with tops at 10 and 13 share 9 points, more than the 8 required, and
        // are on one line; with tops at 10 and 15 they share 7 and are not.
        const double overlap = qMin(x.Y + x.H, y.Y + y.H) - qMax(x.Y, y.Y);
        // A box without height can share nothing, so the tops decide instead.
        return low <= kEpsilon ? qAbs(x.Y - y.Y) <= kEpsilon : overlap >= low * 2 / 3 - kEpsilon;
    };
    for (const int i : std::as_const(band.Order)) {
        // Lines and frames are decoration and take no part in the line numbering.
        const TKVReportItemKind kind = items.at(i).Item->Kind;
        if (kind != TKVReportItemKind::rikText && kind != TKVReportItemKind::rikImage)
            continue;
        int found = -1;
        // Each candidate is compared with the first item of a line only, so a row of slightly
        // lower boxes cannot drag the line down step by step. The newest line is tried first.
        for (int l = int(lines.size()) - 1; l >= 0 && found < 0; --l)
            if (shared(lines.at(l).Items.constFirst(), i))
                found = l;
        if (found < 0) {
            lines.append(TLine{{}, items.at(i).Y});
            found = int(lines.size()) - 1;
        }
        lines[found].Items << i;
    }
    std::stable_sort(lines.begin(), lines.end(), [](const TLine& a, const TLine& b) { return a.Top < b.Top; });
    // A head of several lines in a column header: every part of a line stands under a part
    // of the line above, as wide as it; the parts make one line.
    const auto stacked = [&items](const TLine& upper, const TLine& lower) {
        // The test is one-sided: a part of the upper line may have nothing below it, but one lower
        // part without a match keeps the lines apart.
        for (const int i : lower.Items) {
            bool under = false;
            for (const int j : upper.Items)
                under = under
                        || (qAbs(items.at(i).X - items.at(j).X) < kSameEdge && qAbs(items.at(i).W - items.at(j).W) < kSameEdge);
            if (!under)
                return false;
        }
        return !lower.Items.isEmpty();
    };
    int line = 0;
    for (int l = 0; l < lines.size(); ++l) {
        // Each line is compared with the one directly above, so a column head stacked three high
        // gets a single number. In other kinds of band every line counts by itself.
        if (l > 0 && !(band.Band && band.Band->Kind == TKVReportBandKind::bkColumnHeader
                       && stacked(lines.at(l - 1), lines.at(l))))
            ++line;
        for (const int i : lines.at(l).Items)
            items[i].Line = static_cast<quint8>(qMin(line, 255));
    }

    // What pushes what when a text grows: the texts wholly above an item that overlap it across.
    for (int i = 0; i < count; ++i) {
        TKVCompiledBand::TItem& below = items[i];
        for (int j = 0; j < count; ++j) {
            const TKVCompiledBand::TItem& above = items.at(j);
            // A text with page tokens is left out because AddText keeps it at its box height, so
            // it can never push anything.
            if (j == i || above.Item->Kind != TKVReportItemKind::rikText || above.HasTokens)
                continue;
            // A negative width counts as zero, leaving a point at X that can still be pushed.
            const double right = below.X + qMax(below.W, 0.0);
            const bool across = above.X < right - kEpsilon && below.X < above.X + above.W - kEpsilon;
            // The upper text must start higher and end no lower than the top of the other box.
            // Starting higher also puts it earlier in Order, so its growth is known when Build
            // reaches the item below.
            if (above.Y < below.Y - kEpsilon && above.Y + above.H <= below.Y + kEpsilon && across)
                below.Above << j;
        }
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TKVReportFonts

TKVReportFonts::TKVReportFonts(const QString& family) : FFamily(family), FDevice(8, 8, QImage::Format_ARGB32)
{
    // Nothing is painted on this small image; it only fixes the resolution for measuring, so text
    // widths do not depend on the screen. An inch is 0.0254 m.
    const int dotsPerMeter = qRound(kDpi / 0.0254);
    FDevice.setDotsPerMeterX(dotsPerMeter);
    FDevice.setDotsPerMeterY(dotsPerMeter);
}

TKVReportFonts::~TKVReportFonts() = default;

const TKVReportFonts::TFace& TKVReportFonts::Face(quint16 size10, bool bold)
{
    // Size and weight share one key, the weight in the lowest bit: 10.5 points bold is 105 * 2 + 1
    // = 211.
    const quint32 key = (quint32(size10) << 1) | (bold ? 1u : 0u);
    auto found = FFaces.constFind(key);
    if (found != FFaces.constEnd())
        return **found;
    // The hash holds a shared pointer, so a reference handed out earlier stays valid when further
    // faces are inserted.
    auto face = std::make_shared<TFace>();
    face->Font = KVReportFont(FFamily, size10 / 10.0, bold);
    face->Metrics = std::make_unique<QFontMetricsF>(face->Font, &FDevice);
    face->Ascent = face->Metrics->ascent() * kPt;
    face->LineSpacing = face->Metrics->lineSpacing() * kPt;
    // Single advances from the space up to code 255, kept so that Estimate can add up a text
    // without asking the font.
    for (int c = 32; c < 256; ++c)
        face->Advance[static_cast<size_t>(c)] = float(face->Metrics->horizontalAdvance(QChar(c)) * kPt);
    FFaces.insert(key, face);
    return *face;
}

// The exact width of the text as a whole, kerning included; slower than Estimate.
double TKVReportFonts::Width(const TFace& face, const QString& text) const
{
    return face.Metrics->horizontalAdvance(text) * kPt;
}

double TKVReportFonts::Estimate(const TFace& face, const QString& text)
{
    double width = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // The table ends at 255, so one character beyond it makes the estimate impossible; -1
        // tells AddText to measure exactly.
        if (u >= 256)
            return -1;
        width += face.Advance[u];
    }
    return width;
}

QStringList TKVReportFonts::Wrap(const TFace& face, const QString& text, double width) const
{
    QString source = text;
    // QTextLayout breaks at the Unicode line separator and not at a newline, so all line ends are
    // changed to it. The two-character pair is replaced first, or it would leave an extra empty
    // line.
    source.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    for (QChar& c : source)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QChar::LineSeparator;
        else if (c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    QTextLayout layout(source, face.Font, &FDevice);
    QTextOption option;
    // A word wider than the box is broken inside, so no line has to run past the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width arrives in points while the layout works in device pixels. The minimum of 1
        // keeps a very narrow box usable.
        line.setLineWidth(qMax(1.0, width / kPt));
    }
    layout.endLayout();
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        QString part = source.mid(line.textStart(), line.textLength());
        // Separators and trailing blanks would shift right-aligned and centred lines. A line that
        // ends up empty stays in the list, because it still takes up height.
        while (!part.isEmpty() && (part.back() == QChar::LineSeparator || part.back().isSpace()))
            part.chop(1);
        lines << part;
    }
    return lines;
}

// ---------------------------------------------------------------------------------------------
// TKVBandBuilder

TKVBandBuilder::TKVBandBuilder(const TKVReportDefinition& definition, TKVReportSpool& spool, TKVReportFonts& fonts)
    : FDefinition(definition), FSpool(spool), FFonts(fonts), FLeft(definition.Page.MarginLeft * kPointsPerMm)
{
}

TKVCompiledBand TKVBandBuilder::Compile(const TKVReportBand& band, const QHash<QString, int>& columns,
                                        quint16 section, quint8 level) const
{
    TKVCompiledBand compiled;
    compiled.Band = &band;
    compiled.Height = band.Height * kPointsPerMm;
    compiled.Section = section;
    compiled.Level = level;
    for (const TKVReportItem& item : band.Items) {
        TKVCompiledBand::TItem c;
        c.Item = &item;
        // X is measured from the page edge, with the left margin included, whereas Y counts from
        // the top of the band.
        c.X = FLeft + item.Left * kPointsPerMm;
        c.Y = item.Top * kPointsPerMm;
        c.W = item.Width * kPointsPerMm;
        c.H = item.Height * kPointsPerMm;
        const double size = item.FontSize > 0 ? item.FontSize : FDefinition.Page.FontSize;
        // Tenths of a point, limited to 1 to 200 points: 10.5 is stored as 105, and 0.5 is raised
        // to 10.
        c.Size10 = static_cast<quint16>(qBound(10, int(std::lround(size * 10)), 2000));
        if (item.Kind == TKVReportItemKind::rikText || item.Kind == TKVReportItemKind::rikImage) {
            for (const TKVReportTemplatePart& part : KVReportParseTemplate(item.Template)) {
                TKVCompiledBand::TPart p;
                p.Kind = part.Kind;
                p.Text = part.Text;
                p.Token = part.Token;
                if (part.Kind == TKVReportTemplatePart::tpName) {
                    // Names are resolved to column indexes here so that rows need no lookup by
                    // name. One that is not a column gets -1 and is asked for by name in each row.
                    p.Field = columns.value(part.Text, -1);
                    c.HasNames = true;
                } else if (part.Kind == TKVReportTemplatePart::tpToken) {
                    c.HasTokens = true;
                }
                c.Parts << p;
            }
        }
        // Build uses the format only when its index is above zero and the text is a single number.
        if (item.Kind == TKVReportItemKind::rikText && !item.Format.trimmed().isEmpty())
            c.Format = FSpool.AddFormat(item.Format);
        compiled.HasNames = compiled.HasNames || c.HasNames;
        compiled.Items << c;
    }
    // Has to come after the last item is added, since Order and Above hold indexes into the
    // complete item list.
    AssignLines(compiled);
    return compiled;
}

QString TKVBandBuilder::Expand(const TKVCompiledBand::TItem& item, const TKVReportRow& row,
                               QVector<TKVPageToken>* tokens) const
{
    // A plain literal needs no row and no assembling, so its text is returned directly.
    if (item.Parts.size() == 1 && item.Parts.at(0).Kind == TKVReportTemplatePart::tpLiteral)
        return item.Parts.at(0).Text;
    QString text;
    for (const TKVCompiledBand::TPart& part : item.Parts) {
        switch (part.Kind) {
        case TKVReportTemplatePart::tpLiteral: text += part.Text; break;
        case TKVReportTemplatePart::tpName:
            // Values go in as they are: never scanned again for placeholders or tokens.
            if (part.Field >= 0 && !row.PerRow().contains(part.Text))
                text += KVReportValueText(row.Field(part.Field));
            else
                text += KVReportValueText(row.Value(part.Text));
            break;
        case TKVReportTemplatePart::tpToken:
            // A token adds no characters; its place is the length of the text so far. After the
            // literal "Page " it is stored at position 5. Without a token list it is left out.
            // Positions are 16 bits wide and stop at 65535.
            if (tokens)
                *tokens << TKVPageToken{static_cast<quint16>(qMin<qsizetype>(text.size(), 65535)), part.Token};
            break;
        }
    }
    return text;
}

QVariant TKVBandBuilder::SingleValue(const TKVCompiledBand::TItem& item, const TKVReportRow& row) const
{
    // Only a template that is exactly one name has a value; with a literal beside it the cell is
    // just text.
    if (item.Parts.size() != 1 || item.Parts.at(0).Kind != TKVReportTemplatePart::tpName)
        return QVariant();
    // The source is chosen as in Expand: the column index, unless the row lists the name as
    // per-row. Value and text of a cell therefore come from the same place.
    const TKVCompiledBand::TPart& part = item.Parts.at(0);
    const QVariant value =
        part.Field >= 0 && !row.PerRow().contains(part.Text) ? row.Field(part.Field) : row.Value(part.Text);
    // Numbers and dates keep their value for the table exports; texts are their own text.
    const int type = value.typeId();
    const bool raw = KVReportIsNumber(type) || type == QMetaType::QDate || type == QMetaType::QDateTime;
    return raw && !value.isNull() ? value : QVariant();
}

double TKVBandBuilder::AddText(TKVBandPiece& piece, const TKVCompiledBand::TItem& item, double y, const QString& text,
                               const QVector<TKVPageToken>& tokens, TKVPageCell& cell)
{
    const TKVReportItem& source = *item.Item;
    const TKVReportFonts::TFace& face = FFonts.Face(item.Size10, source.Bold);
    const double available = qMax(1.0, item.W - 2 * kPadX);
    const double lineHeight = face.LineSpacing;
    // One line is centred vertically: a 12 point line in a 20 point box starts 4 points down. A
    // box lower than the line starts it at the box top.
    const double top = y + qMax(0.0, (item.H - lineHeight) / 2);
    TKVPageText run;
    run.Size10 = item.Size10;
    run.Flags = static_cast<quint8>((source.Bold ? TKVPageText::tfBold : 0)
                                    | AlignFlags(source.Align, TKVPageText::tfAlignCenter, TKVPageText::tfAlignRight));
    run.H = float(lineHeight);
    if (!tokens.isEmpty()) {
        // Aligned when painted, once the tokens have their values.
        run.X = float(item.X + kPadX);
        run.W = float(available);
        run.Y = float(top);
        run.Baseline = float(top + face.Ascent);
        run.Text = text;
        run.Tokens = tokens;
        piece.Content.Texts << run;
        return y + item.H;
    }
    if (text.isEmpty())
        return y + item.H;

    const QString line = OneLine(text);
    double width = TKVReportFonts::Estimate(face, line);
    // Estimate ignores kerning, so 3 percent is held back. With 100 points available an estimate
    // of 96 is accepted, while 98 leads to an exact measurement.
    const bool fitsQuickly = width >= 0 && width <= available * 0.97;
    QStringList lines;
    // A stretching text keeps its own line breaks; in the other branch they have already become
    // spaces and only the width can cause wrapping.
    if (source.Stretch && (!fitsQuickly || HasBreaks(text))) {
        lines = FFonts.Wrap(face, text, available);
    } else {
        // Centred and right-aligned texts are measured even when they surely fit, because their
        // left edge is computed from the width.
        if (!fitsQuickly || source.Align != TKVReportAlign::raLeft)
            width = FFonts.Width(face, line);
        // Too long for its box: it goes on over as many lines as it needs, never cut.
        if (width > available)
            lines = FFonts.Wrap(face, line, available);
        else
            lines << line;
    }
    const bool single = lines.size() == 1;
    // Several lines fill the box from the top, just below the padding, instead of being centred.
    const double firstTop = single ? top : y + kPadY;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& part = lines.at(i);
        // An empty line gets no run, but its index still counts, which leaves the gap between its
        // neighbours.
        if (part.isEmpty())
            continue;
        // The width found above holds only for the unwrapped line. Wrapped parts are measured
        // again if their alignment needs it; left-aligned ones take the whole available width.
        double w = single && lines.at(0) == line && width >= 0 && width <= available ? width : -1;
        if (source.Align != TKVReportAlign::raLeft && w < 0)
            w = FFonts.Width(face, part);
        double x = item.X + kPadX;
        if (source.Align == TKVReportAlign::raCenter)
            x = item.X + (item.W - w) / 2;
        else if (source.Align == TKVReportAlign::raRight)
            x = item.X + item.W - kPadX - w;
        run.X = float(x);
        run.W = float(w >= 0 ? w : available);
        run.Y = float(firstTop + i * lineHeight);
        run.Baseline = float(run.Y + face.Ascent);
        run.Text = part;
        // The cell refers to a run only if that run shows its complete text. The index is taken
        // before the append: with 7 runs present, the new one is number 7.
        if (single && part == text)
            cell.Run = static_cast<qint32>(piece.Content.Texts.size());
        piece.Content.Texts << run;
    }
    // A single line never counts as growth, even when it is taller than its box.
    if (single)
        return y + item.H;
    // Three lines of 12 points need 36 plus 2 of padding, so a box 14 high ends at y + 38, and
    // Build sees a growth of 24.
    return y + qMax(item.H, lines.size() * lineHeight + 2 * kPadY);
}

TKVBandPiece TKVBandBuilder::Build(const TKVCompiledBand& band, const TKVReportRow& row)
{
    TKVBandPiece piece;
    piece.Height = band.Height;
    TKVPageBand record;
    record.Kind = band.Band->Kind;
    record.Section = band.Section;
    record.Level = band.Level;
    // How far each text grew and each item moved down; kept only once something grew, so a
    // band whose texts fit costs nothing more.
    QVarLengthArray<double, 32> grown;
    QVarLengthArray<double, 32> moved;
    double lowest = 0;
    double pushed = 0;
    for (const int index : band.Order) {
        const TKVCompiledBand::TItem& item = band.Items.at(index);
        const TKVReportItem& source = *item.Item;
        double offset = 0;
        // The item moves by the largest push from above, including what moved the upper text
        // itself: one that moved 5 and grew 24 pushes by 29. Pushes from texts side by side are
        // not added up.
        if (!grown.isEmpty())
            for (const int above : item.Above)
                offset = qMax(offset, moved.at(above) + grown.at(above));
        if (!moved.isEmpty())
            moved[index] = offset;
        pushed = qMax(pushed, offset);
        const double y = item.Y + offset;
        switch (source.Kind) {
        case TKVReportItemKind::rikText: {
            TKVPageCell cell;
            cell.X = float(item.X);
            cell.W = float(item.W);
            cell.Y = float(y);
            cell.Line = item.Line;
            cell.Flags = static_cast<quint8>((source.Bold ? TKVPageCell::cfBold : 0)
                                             | AlignFlags(source.Align, TKVPageCell::cfAlignCenter,
                                                          TKVPageCell::cfAlignRight));
            QVector<TKVPageToken> tokens;
            cell.Value = SingleValue(item, row);
            // The cell keeps the raw number and the format index beside the formatted text. An
            // invalid value or a date falls through to Expand.
            if (item.Format > 0 && cell.Value.isValid() && KVReportIsNumber(cell.Value.typeId())) {
                cell.Text = KVNumeric::Format(source.Format, cell.Value.toDouble());
                cell.Flags |= TKVPageCell::cfFormat;
                cell.Format = item.Format;
            } else {
                cell.Text = Expand(item, row, item.HasTokens ? &tokens : nullptr);
            }
            cell.Tokens = tokens;
            const double bottom = AddText(piece, item, y, cell.Text, tokens, cell);
            const double growth = bottom - (y + item.H);
            // A stretching text extends the band to its bottom even without growing; one that does
            // not stretch may hang over the band's edge until it grows.
            if (source.Stretch || growth > kEpsilon)
                lowest = qMax(lowest, bottom);
            if (growth > kEpsilon) {
                // Until the first growth every offset was zero, so filling both arrays with zeros
                // is also right for the items already placed.
                if (grown.isEmpty()) {
                    grown.resize(band.Items.size());
                    moved.resize(band.Items.size());
                    std::fill(grown.begin(), grown.end(), 0.0);
                    std::fill(moved.begin(), moved.end(), 0.0);
                    moved[index] = offset;
                }
                grown[index] = growth;
            }
            record.Cells << cell;
            break;
        }
        case TKVReportItemKind::rikImage: {
            const QString id = Expand(item, row, nullptr);
            // The spool is asked first, so a picture repeated in many rows is added once and then
            // reused by its index.
            int image = id.isEmpty() ? -1 : FSpool.ImageIndex(id);
            if (image < 0 && !id.isEmpty() && FDefinition.Images().contains(id))
                image = FSpool.AddImage(id, FDefinition.Images().value(id), FDefinition.ImageText(id));
            TKVPageCell cell;
            cell.X = float(item.X);
            cell.W = float(item.W);
            cell.Y = float(y);
            cell.Line = item.Line;
            // Without a picture the cell is still recorded, unflagged, and keeps its place in the
            // line.
            if (image >= 0) {
                piece.Content.Images << TKVPageImage{float(item.X), float(y), float(item.W), float(item.H),
                                                     static_cast<quint16>(image)};
                cell.Flags = TKVPageCell::cfImage;
                cell.Image = static_cast<quint16>(image);
            }
            record.Cells << cell;
            break;
        }
        case TKVReportItemKind::rikLine:
            piece.Content.Lines << TKVPageLine{float(item.X), float(y), float(item.X + item.W),
                                               float(y + item.H), float(source.LineWidth)};
            break;
        // Drawn in the loop below, because the height of a frame depends on the final height of
        // the band.
        case TKVReportItemKind::rikFrame: break;
        }
    }
    // The band grows to its lowest text and with what was pushed down.
    piece.Height = qMax(band.Height + pushed, lowest);
    // Frames follow the band down to its bottom when a text made it taller.
    const bool taller = piece.Height > band.Height + kEpsilon;
    for (int index = 0; index < band.Items.size(); ++index) {
        const TKVCompiledBand::TItem& item = band.Items.at(index);
        // Any kind of item can be framed, and its frame starts at the moved position. If a band
        // grows from 20 to 44 points, a frame from its top becomes 44 high; one in a band that did
        // not grow keeps its own height.
        if (!item.Item->Framed)
            continue;
        const double y = item.Y + (moved.isEmpty() ? 0.0 : moved.at(index));
        piece.Content.Rects << TKVPageRect{float(item.X), float(y), float(item.W),
                                           float(taller ? qMax(item.H, piece.Height - y) : item.H),
                                           float(item.Item->LineWidth)};
    }
    // A band without items (a spacer) is nothing a table export could show.
    if (band.Items.isEmpty())
        piece.HasRecord = false;
    else
        piece.Content.Bands << record;
    return piece;
}

// ---------------------------------------------------------------------------------------------
// Splitting

double KVReportCutPoint(const TKVBandPiece& piece, double available)
{
    // The cut moves up to the top of whatever would cross the limit: with 100 available, a text
    // from 94 to 106 gives 94, and an image from 60 to 110 gives 60. Something from 50 to 80 then
    // reaches past that cut but still fits the available space. Rectangles and lines do not count,
    // since they can be divided.
    double cut = available;
    for (const TKVPageText& t : piece.Content.Texts)
        if (t.Y + t.H > available + 0.01)
            cut = qMin(cut, double(t.Y));
    for (const TKVPageImage& i : piece.Content.Images)
        if (i.Y + i.H > available + 0.01)
            cut = qMin(cut, double(i.Y));
    // Zero means that something at the very top does not fit. Splitting there would move every
    // text and image to the rest, so a caller that loops must pick another cut to make progress.
    return qMax(0.0, cut);
}

TKVBandPiece KVReportSplitPiece(TKVBandPiece& piece, double cut)
{
    TKVBandPiece rest;
    // The cells stay with the upper part, so a table export meets a divided band once.
    rest.HasRecord = false;
    // Read before piece.Height is set to the cut at the end; a cut below the piece leaves a rest
    // of height zero.
    rest.Height = qMax(0.0, piece.Height - cut);
    // Positions are floats, so the cut is compared as one too. The text whose top set the cut is
    // then equal to it, not above it, and moves to the rest.
    const float c = float(cut);
    TKVReportPage& first = piece.Content;
    TKVReportPage& next = rest.Content;

    QVector<TKVPageText> keep;
    // Maps each old run index to its new one; -1 marks a run that went to the rest.
    QVector<int> newIndex(first.Texts.size(), -1);
    for (int i = 0; i < first.Texts.size(); ++i) {
        TKVPageText t = first.Texts.at(i);
        if (t.Y < c) {
            newIndex[i] = static_cast<int>(keep.size());
            keep << t;
        } else {
            t.Y -= c;
            t.Baseline -= c;
            next.Texts << t;
        }
    }
    first.Texts = keep;
    // Cells refer to runs by index, and removing runs shifts the later ones. A cell whose run
    // moved away gets -1 but keeps its own text.
    for (TKVPageBand& band : first.Bands)
        for (TKVPageCell& cell : band.Cells)
            cell.Run = cell.Run >= 0 && cell.Run < newIndex.size() ? newIndex.at(cell.Run) : -1;

    QVector<TKVPageRect> rects;
    for (const TKVPageRect& r : first.Rects) {
        // A frame across the cut is drawn in both parts: Y 10 and height 50 cut at 40 gives 10 to
        // 40 here and 0 to 20 in the rest.
        if (r.Y < c)
            rects << TKVPageRect{r.X, r.Y, r.W, qMin(r.H, c - r.Y), r.Width};
        if (r.Y + r.H > c) {
            const float top = qMax(r.Y, c);
            next.Rects << TKVPageRect{r.X, top - c, r.W, r.Y + r.H - top, r.Width};
        }
    }
    first.Rects = rects;

    QVector<TKVPageLine> lines;
    for (const TKVPageLine& l : first.Lines) {
        const float top = qMin(l.Y1, l.Y2);
        const float bottom = qMax(l.Y1, l.Y2);
        // A horizontal line cannot be divided; exactly on the cut it stays in the upper part and
        // closes it at the bottom.
        if (top == bottom) {
            if (top <= c)
                lines << l;
            else
                next.Lines << TKVPageLine{l.X1, l.Y1 - c, l.X2, l.Y2 - c, l.Width};
            continue;
        }
        // A vertical line from 10 to 60 cut at 40 leaves 10 to 40 here and 0 to 20 in the rest.
        // Limiting both ends separately works whichever end is the upper one.
        if (top < c)
            lines << TKVPageLine{l.X1, qMin(l.Y1, c), l.X2, qMin(l.Y2, c), l.Width};
        if (bottom > c)
            next.Lines << TKVPageLine{l.X1, qMax(l.Y1, c) - c, l.X2, qMax(l.Y2, c) - c, l.Width};
    }
    first.Lines = lines;

    QVector<TKVPageImage> images;
    for (TKVPageImage i : first.Images) {
        // Images are never divided: the top edge alone decides which part gets the whole picture.
        if (i.Y < c) {
            images << i;
        } else {
            i.Y -= c;
            next.Images << i;
        }
    }
    first.Images = images;
    piece.Height = cut;
    return rest;
}
