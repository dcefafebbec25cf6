/*
 * Puts an HTML notice on a white form, using the framework's message band and keeping pointers to
 * its picture and label.
 */
#include "LW.FrmPaginaAviso.h"

#include "KV.UI.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

TLWFrmPaginaAviso::TLWFrmPaginaAviso(QWidget* parent) : TKVfrmForm(parent)
{
    setObjectName(QStringLiteral("LWFrmPaginaAviso"));
    setWindowTitle(QStringLiteral("Pagina Aviso"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    // The framework's message band: tooltip colour, warning picture, HTML label.
    FFaixa = TKVUI::ShowMessageAlert(QString(), this, 56);
    // Both children are found by object name, so these names must match the ones the band gives
    // them; findChild returns null for an unknown name.
    FImagem = FFaixa->findChild<QLabel*>(QStringLiteral("imgWarning"));
    FAviso = FFaixa->findChild<QLabel*>(QStringLiteral("lblMessage"));
    FAviso->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

// Returns the text after setAviso's line break conversion, which may differ from the string passed
// in.
QString TLWFrmPaginaAviso::aviso() const { return FAviso->text(); }

void TLWFrmPaginaAviso::setAviso(const QString& value) { FAviso->setText(TKVUI::HtmlLineBreaks(value)); }
