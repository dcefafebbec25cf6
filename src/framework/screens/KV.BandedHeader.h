#pragma once

#include <QHeaderView>
#include <QList>

// A horizontal grid header of two rows: bands spanning several columns above the columns' own
// captions. A column outside every band takes both rows for its caption. Read-only: sections
// cannot be moved, sized by the user or clicked to sort.
class TKVBandedHeader : public QHeaderView
{
    Q_OBJECT
public:
    struct TBanda
    {
        QString Titulo;
        int Primeira = 0;   // first model column of the band
        int Quantidade = 1; // columns it spans
    };

    explicit TKVBandedHeader(QWidget* parent = nullptr);

    void SetBandas(const QList<TBanda>& bandas);
    const QList<TBanda>& Bandas() const { return FBandas; }
    // The band over a column; null for a column outside every band.
    const TBanda* BandaDe(int coluna) const;
    // Height of one of the two rows.
    int AlturaLinha() const;

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    void Pintar(QPainter* painter, const QRect& rect, const QString& texto, const QRect& recorte) const;

    QList<TBanda> FBandas;
};
