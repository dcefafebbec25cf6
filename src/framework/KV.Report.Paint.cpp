#include "KV.Report.Paint.h"

#include "KV.Report.Band.h"
#include "KV.Report.Spool.h"
#include "KV.System.Exceptions.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <memory>

namespace {

// What the advances of a face are measured on: letters of every width, capitals, accents, digits.
const QString kAmostra = QStringLiteral("Código Beneficiário Nome da Mãe CPF 0123456789 AaBbCcDdEeFfGgHhIiJjKkLlMm"
                                        "NnOoPpQqRrSsTtUuVvWwXxYyZz ÁÉÍÓÚÂÊÔÃÕÇ áéíóúâêôãõç .,:;-/()%");

// One QFont per size and weight of a page, sized for the device and the scale: the font's
// point size is what a point of the page measures on the device. A device whose pixel is not the
// layout's gets its fonts at a whole number of pixels (a screen: 13 pixels for 13.33), so a text
// would come out a few percent wider or narrower than the layout measured it and run into the
// next column; its letters are spaced to the layout's advances instead, as the PDF has them.
class TFonts
{
public:
    TFonts(const QString& family, const QPaintDevice* device, double scale)
        : FFamily(family), FDevice(device), FPoint(scale),
          FScale(scale * 72.0 / qMax(1, device ? device->logicalDpiY() : 72))
    {
    }
    const QFont& Get(quint16 size10, bool bold)
    {
        const quint32 key = (quint32(size10) << 1) | (bold ? 1u : 0u);
        auto found = FFonts.find(key);
        if (found == FFonts.end())
            found = FFonts.insert(key, Make(size10, bold));
        return *found;
    }

private:
    QFont Make(quint16 size10, bool bold)
    {
        QFont font = KVReportFont(FFamily, size10 / 10.0 * FScale, bold);
        if (!FDevice || qAbs(FPoint - TKVReportFonts::kDpi / 72.0) < 1e-9)
            return font;
        if (!FLayout)
            FLayout = std::make_unique<TKVReportFonts>(FFamily);
        const double medida = FLayout->Width(FLayout->Face(size10, bold), kAmostra) * FPoint;
        const double desenhada = QFontMetricsF(font, const_cast<QPaintDevice*>(FDevice)).horizontalAdvance(kAmostra);
        if (medida > 0 && desenhada > 0 && qAbs(medida / desenhada - 1) > 1e-4)
            font.setLetterSpacing(QFont::PercentageSpacing, 100.0 * medida / desenhada);
        return font;
    }

    QString FFamily;
    const QPaintDevice* FDevice;
    double FPoint;   // device units per point
    double FScale;
    std::unique_ptr<TKVReportFonts> FLayout;
    QHash<quint32, QFont> FFonts;
};

Qt::Alignment QtAlign(TKVReportAlign align)
{
    switch (align) {
    case TKVReportAlign::raCenter: return Qt::AlignHCenter;
    case TKVReportAlign::raRight: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

} // namespace

QFont KVReportFont(const QString& family, double pointSize, bool bold)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    // Latin text needs no shaping: without it no ligatures are formed (nor kerning applied,
    // the same for layout and drawing).
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

void KVReportPaintPage(QPainter& painter, const TKVReportPage& page, const TKVReportPageContext& context,
                       const QString& fontFamily, const QVector<QImage>& images, const TKVReportPaintPlace& place,
                       int highlight)
{
    const double k = place.Scale;
    const double ox = place.Origin.x();
    const double oy = place.Origin.y();
    auto at = [&](double x, double y) { return QPointF(ox + x * k, oy + y * k); };
    auto box = [&](double x, double y, double w, double h) { return QRectF(ox + x * k, oy + y * k, w * k, h * k); };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setBrush(Qt::NoBrush);

    if (highlight >= 0 && highlight < page.Texts.size()) {
        const TKVPageText& t = page.Texts.at(highlight);
        painter.fillRect(box(t.X - 1, t.Y, t.W + 2, t.H), QColor(255, 230, 0, 150));
    }

    QPen pen(Qt::black);
    pen.setCapStyle(Qt::FlatCap);
    for (const TKVPageRect& r : page.Rects) {
        pen.setWidthF(r.Width * k);
        painter.setPen(pen);
        painter.drawRect(box(r.X, r.Y, r.W, r.H));
    }
    for (const TKVPageLine& l : page.Lines) {
        pen.setWidthF(l.Width * k);
        painter.setPen(pen);
        painter.drawLine(at(l.X1, l.Y1), at(l.X2, l.Y2));
    }
    for (const TKVPageImage& i : page.Images)
        if (i.Image < images.size())
            painter.drawImage(box(i.X, i.Y, i.W, i.H), images.at(i.Image));

    painter.setPen(Qt::black);
    TFonts fonts(fontFamily, painter.device(), k);
    quint32 current = ~0u;
    for (const TKVPageText& t : page.Texts) {
        const quint32 key = (quint32(t.Size10) << 1) | (t.Bold() ? 1u : 0u);
        if (key != current) {
            painter.setFont(fonts.Get(t.Size10, t.Bold()));
            current = key;
        }
        if (t.Tokens.isEmpty()) {
            painter.drawText(at(t.X, t.Baseline), t.Text);
        } else {
            // A page counter is aligned in its box whatever its length; its values came after
            // the layout, so a box too small for them never cuts them.
            const QString text = KVReportResolveTokens(t.Text, t.Tokens, context);
            painter.drawText(box(t.X, t.Y, t.W, t.H), int(QtAlign(t.Align()) | Qt::AlignVCenter | Qt::TextDontClip), text);
        }
    }
    painter.restore();
}

bool KVReportRenderPages(QPagedPaintDevice& device, TKVReportSpoolReader& reader, int first, int last,
                         const TKVReportExportControl& control)
{
    const TKVReportSpool& spool = reader.Spool();
    first = qMax(0, first);
    last = qMin(last, reader.PageCount() - 1);
    const QPageLayout::Orientation orientation = spool.PageSetup().Orientation == TKVReportOrientation::roLandscape
                                                     ? QPageLayout::Landscape
                                                     : QPageLayout::Portrait;
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&device))
        throw EKVFileError(QStringLiteral("Não foi possível iniciar a impressão do relatório."));
    const int total = qMax(0, last - first + 1);
    const TKVReportPaintPlace place{QPointF(0, 0), device.logicalDpiY() / 72.0};
    for (int index = first; index <= last; ++index) {
        if (control.IsCanceled()) {
            painter.end();
            return false;
        }
        if (index > first)
            device.newPage();
        const TKVReportPage page = reader.ReadPage(index);
        KVReportPaintPage(painter, page, reader.Context(index), spool.PageSetup().FontFamily, spool.Images(), place);
        if (control.Progress)
            control.Progress(index - first + 1, total);
    }
    painter.end();
    return true;
}
