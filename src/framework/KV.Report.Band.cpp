#include "KV.Report.Band.h"

#include "KV.Report.Spool.h"

#include <QTextLayout>
#include <QTextOption>
#include <cmath>

namespace {
constexpr double kPointsPerMm = 72.0 / 25.4;
// Inner space of a text in its box, in points.
constexpr double kPadX = 1.5;
constexpr double kPadY = 1.0;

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
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar& c : line)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    return line;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// TKVReportFonts

TKVReportFonts::TKVReportFonts(const QString& family) : FFamily(family), FDevice(8, 8, QImage::Format_ARGB32)
{
    const int dotsPerMeter = qRound(kDpi / 0.0254);
    FDevice.setDotsPerMeterX(dotsPerMeter);
    FDevice.setDotsPerMeterY(dotsPerMeter);
}

TKVReportFonts::~TKVReportFonts() = default;

const TKVReportFonts::TFace& TKVReportFonts::Face(quint16 size10, bool bold)
{
    const quint32 key = (quint32(size10) << 1) | (bold ? 1u : 0u);
    auto found = FFaces.constFind(key);
    if (found != FFaces.constEnd())
        return **found;
    auto face = std::make_shared<TFace>();
    face->Font = QFont(FFamily);
    face->Font.setPointSizeF(size10 / 10.0);
    face->Font.setBold(bold);
    face->Font.setHintingPreference(QFont::PreferNoHinting);
    face->Metrics = std::make_unique<QFontMetricsF>(face->Font, &FDevice);
    face->Ascent = face->Metrics->ascent() * kPt;
    face->LineSpacing = face->Metrics->lineSpacing() * kPt;
    for (int c = 32; c < 256; ++c)
        face->Advance[static_cast<size_t>(c)] = float(face->Metrics->horizontalAdvance(QChar(c)) * kPt);
    FFaces.insert(key, face);
    return *face;
}

double TKVReportFonts::Width(const TFace& face, const QString& text) const
{
    return face.Metrics->horizontalAdvance(text) * kPt;
}

double TKVReportFonts::Estimate(const TFace& face, const QString& text)
{
    double width = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u >= 256)
            return -1;
        width += face.Advance[u];
    }
    return width;
}

QString TKVReportFonts::Elide(const TFace& face, const QString& text, double width) const
{
    return face.Metrics->elidedText(text, Qt::ElideRight, width / kPt);
}

QStringList TKVReportFonts::Wrap(const TFace& face, const QString& text, double width) const
{
    QString source = text;
    source.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    for (QChar& c : source)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QChar::LineSeparator;
        else if (c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    QTextLayout layout(source, face.Font, &FDevice);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(qMax(1.0, width / kPt));
    }
    layout.endLayout();
    QStringList lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        QString part = source.mid(line.textStart(), line.textLength());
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
        c.X = FLeft + item.Left * kPointsPerMm;
        c.Y = item.Top * kPointsPerMm;
        c.W = item.Width * kPointsPerMm;
        c.H = item.Height * kPointsPerMm;
        const double size = item.FontSize > 0 ? item.FontSize : FDefinition.Page.FontSize;
        c.Size10 = static_cast<quint16>(qBound(10, int(std::lround(size * 10)), 2000));
        if (item.Kind == TKVReportItemKind::rikText || item.Kind == TKVReportItemKind::rikImage) {
            for (const TKVReportTemplatePart& part : KVReportParseTemplate(item.Template)) {
                TKVCompiledBand::TPart p;
                p.Kind = part.Kind;
                p.Text = part.Text;
                p.Token = part.Token;
                if (part.Kind == TKVReportTemplatePart::tpName) {
                    p.Field = columns.value(part.Text, -1);
                    c.HasNames = true;
                } else if (part.Kind == TKVReportTemplatePart::tpToken) {
                    c.HasTokens = true;
                }
                c.Parts << p;
            }
        }
        compiled.HasNames = compiled.HasNames || c.HasNames;
        compiled.Items << c;
    }
    return compiled;
}

QString TKVBandBuilder::Expand(const TKVCompiledBand::TItem& item, const TKVReportRow& row,
                               QVector<TKVPageToken>* tokens) const
{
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
            if (tokens)
                *tokens << TKVPageToken{static_cast<quint16>(qMin<qsizetype>(text.size(), 65535)), part.Token};
            break;
        }
    }
    return text;
}

QVariant TKVBandBuilder::SingleValue(const TKVCompiledBand::TItem& item, const TKVReportRow& row) const
{
    if (item.Parts.size() != 1 || item.Parts.at(0).Kind != TKVReportTemplatePart::tpName)
        return QVariant();
    const TKVCompiledBand::TPart& part = item.Parts.at(0);
    const QVariant value =
        part.Field >= 0 && !row.PerRow().contains(part.Text) ? row.Field(part.Field) : row.Value(part.Text);
    // Numbers and dates keep their value for the table exports; texts are their own text.
    const int type = value.typeId();
    const bool raw = KVReportIsInteger(type) || type == QMetaType::Double || type == QMetaType::Float
                     || type == QMetaType::QDate || type == QMetaType::QDateTime;
    return raw && !value.isNull() ? value : QVariant();
}

double TKVBandBuilder::AddText(TKVBandPiece& piece, const TKVCompiledBand::TItem& item, const QString& text,
                               const QVector<TKVPageToken>& tokens, TKVPageCell& cell)
{
    const TKVReportItem& source = *item.Item;
    const TKVReportFonts::TFace& face = FFonts.Face(item.Size10, source.Bold);
    const double available = qMax(1.0, item.W - 2 * kPadX);
    const double lineHeight = face.LineSpacing;
    const double top = item.Y + qMax(0.0, (item.H - lineHeight) / 2);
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
        return item.Y + item.H;
    }
    if (text.isEmpty())
        return item.Y + item.H;

    const QString line = OneLine(text);
    double width = TKVReportFonts::Estimate(face, line);
    const bool fitsQuickly = width >= 0 && width <= available * 0.97;
    QStringList lines;
    if (source.Stretch && (!fitsQuickly || HasBreaks(text))) {
        lines = FFonts.Wrap(face, text, available);
    } else {
        if (!fitsQuickly || source.Align != TKVReportAlign::raLeft)
            width = FFonts.Width(face, line);
        lines << (width > available ? FFonts.Elide(face, line, available) : line);
    }
    const bool single = lines.size() == 1;
    const double firstTop = single ? top : item.Y + kPadY;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& part = lines.at(i);
        if (part.isEmpty())
            continue;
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
        if (single && part == text)
            cell.Run = static_cast<qint32>(piece.Content.Texts.size());
        piece.Content.Texts << run;
    }
    if (single)
        return item.Y + item.H;
    return item.Y + qMax(item.H, lines.size() * lineHeight + 2 * kPadY);
}

TKVBandPiece TKVBandBuilder::Build(const TKVCompiledBand& band, const TKVReportRow& row)
{
    TKVBandPiece piece;
    piece.Height = band.Height;
    TKVPageBand record;
    record.Kind = band.Band->Kind;
    record.Section = band.Section;
    record.Level = band.Level;
    for (const TKVCompiledBand::TItem& item : band.Items) {
        const TKVReportItem& source = *item.Item;
        switch (source.Kind) {
        case TKVReportItemKind::rikText: {
            TKVPageCell cell;
            cell.X = float(item.X);
            cell.W = float(item.W);
            cell.Y = float(item.Y);
            cell.Flags = static_cast<quint8>((source.Bold ? TKVPageCell::cfBold : 0)
                                             | AlignFlags(source.Align, TKVPageCell::cfAlignCenter,
                                                          TKVPageCell::cfAlignRight));
            QVector<TKVPageToken> tokens;
            cell.Text = Expand(item, row, item.HasTokens ? &tokens : nullptr);
            cell.Tokens = tokens;
            cell.Value = SingleValue(item, row);
            const double bottom = AddText(piece, item, cell.Text, tokens, cell);
            if (source.Stretch)
                piece.Height = qMax(piece.Height, bottom);
            record.Cells << cell;
            break;
        }
        case TKVReportItemKind::rikImage: {
            const QString id = Expand(item, row, nullptr);
            int index = id.isEmpty() ? -1 : FSpool.ImageIndex(id);
            if (index < 0 && !id.isEmpty() && FDefinition.Images().contains(id))
                index = FSpool.AddImage(id, FDefinition.Images().value(id), FDefinition.ImageText(id));
            TKVPageCell cell;
            cell.X = float(item.X);
            cell.W = float(item.W);
            cell.Y = float(item.Y);
            if (index >= 0) {
                piece.Content.Images << TKVPageImage{float(item.X), float(item.Y), float(item.W), float(item.H),
                                                     static_cast<quint16>(index)};
                cell.Flags = TKVPageCell::cfImage;
                cell.Image = static_cast<quint16>(index);
            }
            record.Cells << cell;
            break;
        }
        case TKVReportItemKind::rikLine:
            piece.Content.Lines << TKVPageLine{float(item.X), float(item.Y), float(item.X + item.W),
                                               float(item.Y + item.H), float(source.LineWidth)};
            break;
        case TKVReportItemKind::rikFrame: break;
        }
    }
    // Frames follow the band down to its bottom when a stretched text made it taller.
    const bool grown = piece.Height > band.Height + 0.01;
    for (const TKVCompiledBand::TItem& item : band.Items)
        if (item.Item->Framed)
            piece.Content.Rects << TKVPageRect{float(item.X), float(item.Y), float(item.W),
                                               float(grown ? qMax(item.H, piece.Height - item.Y) : item.H),
                                               float(item.Item->LineWidth)};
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
    double cut = available;
    for (const TKVPageText& t : piece.Content.Texts)
        if (t.Y + t.H > available + 0.01)
            cut = qMin(cut, double(t.Y));
    for (const TKVPageImage& i : piece.Content.Images)
        if (i.Y + i.H > available + 0.01)
            cut = qMin(cut, double(i.Y));
    return qMax(0.0, cut);
}

TKVBandPiece KVReportSplitPiece(TKVBandPiece& piece, double cut)
{
    TKVBandPiece rest;
    rest.HasRecord = false;
    rest.Height = qMax(0.0, piece.Height - cut);
    const float c = float(cut);
    TKVReportPage& first = piece.Content;
    TKVReportPage& next = rest.Content;

    QVector<TKVPageText> keep;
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
    for (TKVPageBand& band : first.Bands)
        for (TKVPageCell& cell : band.Cells)
            cell.Run = cell.Run >= 0 && cell.Run < newIndex.size() ? newIndex.at(cell.Run) : -1;

    QVector<TKVPageRect> rects;
    for (const TKVPageRect& r : first.Rects) {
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
        if (top == bottom) {
            if (top <= c)
                lines << l;
            else
                next.Lines << TKVPageLine{l.X1, l.Y1 - c, l.X2, l.Y2 - c, l.Width};
            continue;
        }
        if (top < c)
            lines << TKVPageLine{l.X1, qMin(l.Y1, c), l.X2, qMin(l.Y2, c), l.Width};
        if (bottom > c)
            next.Lines << TKVPageLine{l.X1, qMax(l.Y1, c) - c, l.X2, qMax(l.Y2, c) - c, l.Width};
    }
    first.Lines = lines;

    QVector<TKVPageImage> images;
    for (TKVPageImage i : first.Images) {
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
