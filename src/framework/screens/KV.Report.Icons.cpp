/*
 * Draws toolbar icons with painter calls on a 24 by 24 unit grid, without loading pictures. The
 * requested name selects a drawing, some of them built from a shared magnifier or arrow, and the
 * same drawing is rendered at two scales into one icon. Coordinates must stay within the grid, or
 * they are cut off at the pixmap's edge.
 */
#include "KV.Report.Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

namespace {
const QColor kInk(0x2f, 0x3b, 0x4c);
const QColor kBlue(0x2b, 0x6c, 0xc4);
const QColor kPaper(0xfb, 0xfb, 0xfb);

// The lens is centred on (9, 9) and the sign is drawn inside it. "+" is the "-" stroke plus a
// vertical one, "1" writes "1:1", and an empty sign leaves the lens plain.
void Magnifier(QPainter& p, const QString& sign)
{
    p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(QColor(0xdd, 0xea, 0xf8));
    p.drawEllipse(QRectF(3, 3, 12, 12));
    p.drawLine(QPointF(13.5, 13.5), QPointF(20, 20));
    p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap));
    if (sign == QLatin1String("+") || sign == QLatin1String("-"))
        p.drawLine(QPointF(6, 9), QPointF(12, 9));
    if (sign == QLatin1String("+"))
        p.drawLine(QPointF(9, 6), QPointF(9, 12));
    if (sign == QLatin1String("1")) {
        QFont font = p.font();
        // Sized in pixels, not points, so the text follows the painter's scale: 7 units become 14
        // pixels in the 48 pixel picture.
        font.setPixelSize(7);
        font.setBold(true);
        p.setFont(font);
        p.setPen(kBlue);
        p.drawText(QRectF(3, 3, 12, 12), Qt::AlignCenter, QStringLiteral("1:1"));
    }
}

void Arrow(QPainter& p, bool left, bool bar)
{
    // Without a pen the shapes keep their exact size, leaving a gap of 0.5 between the arrow's tip
    // and the bar.
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    // The two directions mirror each other about x = 12: the left tip at 7 matches the right one
    // at 17, and the bar from 4 to 6.5 matches 17.5 to 20.
    QPolygonF triangle = left ? QPolygonF({QPointF(16, 5), QPointF(16, 19), QPointF(7, 12)})
                              : QPolygonF({QPointF(8, 5), QPointF(8, 19), QPointF(17, 12)});
    p.drawPolygon(triangle);
    if (bar)
        p.drawRect(left ? QRectF(4, 5, 2.5, 14) : QRectF(17.5, 5, 2.5, 14));
}

void Draw(QPainter& p, const QString& name)
{
    p.setRenderHint(QPainter::Antialiasing);
    if (name == QLatin1String("print")) {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kPaper);
        // Painting order gives the depth: the body drawn next covers the foot of this sheet, and
        // the lower sheet then covers part of the body.
        p.drawRect(QRectF(7, 3, 10, 7));
        p.setBrush(QColor(0x9a, 0xa5, 0xb1));
        p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(7, 14, 10, 7));
        p.setPen(QPen(kInk, 0.8));
        p.drawLine(QPointF(9, 17), QPointF(15, 17));
        p.drawLine(QPointF(9, 19), QPointF(14, 19));
    } else if (name == QLatin1String("find")) {
        Magnifier(p, QString());
    } else if (name == QLatin1String("save")) {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(3, 3, 18, 18), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(6, 3, 12, 7));
        p.setBrush(QColor(0xdd, 0xe3, 0xea));
        p.drawRect(QRectF(7, 14, 10, 7));
    } else if (name == QLatin1String("mail")) {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(0xf3, 0xe7, 0xb5));
        p.drawRect(QRectF(3, 6, 18, 12));
        // A polyline is never filled, so the flap is only a line over the envelope.
        p.drawPolyline(QPolygonF({QPointF(3, 6), QPointF(12, 13), QPointF(21, 6)}));
    } else if (name == QLatin1String("first")) {
        Arrow(p, true, true);
    } else if (name == QLatin1String("previous")) {
        Arrow(p, true, false);
    } else if (name == QLatin1String("next")) {
        Arrow(p, false, false);
    } else if (name == QLatin1String("last")) {
        Arrow(p, false, true);
    } else if (name == QLatin1String("goto")) {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(kPaper);
        p.drawPolygon(QPolygonF({QPointF(5, 2), QPointF(15, 2), QPointF(19, 6), QPointF(19, 22), QPointF(5, 22)}));
        p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 13), QPointF(15, 13));
        p.drawPolyline(QPolygonF({QPointF(12, 10), QPointF(15, 13), QPointF(12, 16)}));
    } else if (name == QLatin1String("zoomin")) {
        Magnifier(p, QStringLiteral("+"));
    } else if (name == QLatin1String("zoomout")) {
        Magnifier(p, QStringLiteral("-"));
    } else if (name == QLatin1String("zoom100")) {
        Magnifier(p, QStringLiteral("1"));
    } else if (name == QLatin1String("exit")) {
        p.setPen(QPen(kInk, 1.2));
        p.setBrush(QColor(0xc8, 0x8a, 0x4b));
        p.drawRect(QRectF(4, 3, 10, 18));
        // The arrow comes after the door because it starts inside it, at x = 11, and leaves to the
        // right.
        p.setPen(QPen(QColor(0xc0, 0x30, 0x30), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 12), QPointF(21, 12));
        p.drawPolyline(QPolygonF({QPointF(17, 8), QPointF(21, 12), QPointF(17, 16)}));
    }
}
} // namespace

QIcon KVReportIcon(const QString& name)
{
    QIcon icon;
    // With two sizes Qt can choose the larger one for dense screens instead of enlarging the small
    // one.
    for (const int size : {24, 48}) {
        QPixmap pixmap(size, size);
        // A new pixmap has undefined content, so it must be cleared before drawing. With an
        // unknown name it stays fully transparent.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // At 48 the factor is 2, so a pen of 1.2 units becomes 2.4 pixels wide and the proportions
        // hold.
        painter.scale(size / 24.0, size / 24.0);
        Draw(painter, name);
        // Painting has to end before the pixmap is handed to the icon, since a pixmap should not
        // be copied while a painter is active on it.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
