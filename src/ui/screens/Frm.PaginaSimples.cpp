/*
 * Lays out a bold title above a wrapped text on a white page; both strings are fixed at
 * construction.
 */
#include "Frm.PaginaSimples.h"

#include <QLabel>
#include <QVBoxLayout>

TfrmPaginaSimples::TfrmPaginaSimples(const QString& titulo, const QString& texto, QWidget* parent)
    : TKVfrmForm(parent), FTitulo(new QLabel(titulo, this)), FTexto(new QLabel(texto, this))
{
    setObjectName(QStringLiteral("frmPaginaSimples"));
    setWindowTitle(titulo);
    // The white of the palette below is painted because the widget fills its own background.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    FTitulo->setObjectName(QStringLiteral("lblTitulo"));
    FTexto->setObjectName(QStringLiteral("lblTexto"));
    QFont font = FTitulo->font();
    // The title grows with the inherited font: 10 points become 16.
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    FTitulo->setFont(font);
    FTitulo->setStyleSheet(QStringLiteral("color: #1f4e79;"));
    FTexto->setWordWrap(true);
    FTexto->setStyleSheet(QStringLiteral("color: #505050;"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(FTitulo);
    layout->addSpacing(8);
    layout->addWidget(FTexto);
    // The stretch takes the spare height and keeps both labels at the top.
    layout->addStretch(1);
}
