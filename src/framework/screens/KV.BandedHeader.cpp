/*
 * Paints a two-row header in which a band title spans several columns. Qt asks for one section at
 * a time, so paintSection finds the section's band, draws the caption below and then its own slice
 * of the title above. Pintar does the drawing for both rows through the current style.
 */
#include "KV.BandedHeader.h"

#include <QPainter>
#include <QStyleOptionHeader>

TKVBandedHeader::TKVBandedHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("KVBandedHeader"));
    // Bands are ranges of model columns and are painted from the first column's left edge to the
    // last one's right, which requires the columns to stay in model order.
    setSectionsMovable(false);
    setSectionsClickable(false);
    setSectionResizeMode(QHeaderView::Fixed);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignCenter);
}

void TKVBandedHeader::SetBandas(const QList<TBanda>& bandas)
{
    FBandas = bandas;
    updateGeometry();
    viewport()->update();
}

// Primeira 2 with Quantidade 3 covers columns 2, 3 and 4. If bands overlap, the first in the list
// wins. The pointer leads into FBandas, so it must not be kept across SetBandas.
const TKVBandedHeader::TBanda* TKVBandedHeader::BandaDe(int coluna) const
{
    for (const TBanda& b : FBandas)
        if (coluna >= b.Primeira && coluna < b.Primeira + b.Quantidade)
            return &b;
    return nullptr;
}

int TKVBandedHeader::AlturaLinha() const { return fontMetrics().height() + 8; }

QSize TKVBandedHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    s.setHeight(2 * AlturaLinha());
    return s;
}

// The text is centred in rect but only the part inside recorte is drawn.
void TKVBandedHeader::Pintar(QPainter* painter, const QRect& rect, const QString& texto, const QRect& recorte) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    opt.text = texto;
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    opt.sortIndicator = QStyleOptionHeader::None;
    painter->save();
    painter->setClipRect(recorte);
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}

void TKVBandedHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const QString texto = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
    const TBanda* banda = BandaDe(logicalIndex);
    if (!banda) {
        Pintar(painter, rect, texto, rect);
        return;
    }
    const int meio = rect.top() + rect.height() / 2;
    // QRect::bottom() is top + height - 1, hence the + 1. For a height of 41 from 0, meio is 20:
    // the upper row gets 20 pixels and the lower 21.
    const QRect baixo(rect.left(), meio, rect.width(), rect.bottom() - meio + 1);
    Pintar(painter, baixo, texto, baixo);
    // Each section paints its own part of the band, which is drawn whole across them.
    const int ultima = banda->Primeira + banda->Quantidade - 1;
    // Columns 2 to 4, 50, 80 and 70 wide from x = 100, give a strip from 100 to 300; painting
    // column 3 shows only its 80 pixels from x = 150.
    const int esquerda = sectionViewportPosition(banda->Primeira);
    const int direita = sectionViewportPosition(ultima) + sectionSize(ultima);
    const QRect faixa(esquerda, rect.top(), direita - esquerda, meio - rect.top());
    Pintar(painter, faixa, banda->Titulo, QRect(rect.left(), rect.top(), rect.width(), meio - rect.top()));
}
