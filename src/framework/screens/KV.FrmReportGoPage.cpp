/*
 * Asks for a page number in a small fixed-size dialog and hands it back through FNumActualPag. The
 * total has to be set before the dialog is shown, because showEvent writes it into the title and
 * btnOKClick checks the typed number against it. The number is stored only once both checks have
 * passed, and the base class's OK handling runs last.
 */
#include "KV.FrmReportGoPage.h"

#include "KV.Windows.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <climits>

TKVFrmReportGoPage::TKVFrmReportGoPage(QWidget* parent)
    : TKVfrmDialog(parent), FlblPagina(new QLabel(QStringLiteral("Entre com o número da página"), ClientArea())),
      FedtPagina(new QLineEdit(ClientArea()))
{
    setObjectName(QStringLiteral("KVFrmReportGoPage"));
    FlblPagina->setObjectName(QStringLiteral("lblPagina"));
    FedtPagina->setObjectName(QStringLiteral("edtPagina"));
    // Not a spin box capped at the page count: a number above it must reach the check below.
    FedtPagina->setValidator(new QIntValidator(1, INT_MAX, FedtPagina));
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(12, 12, 12, 8);
    layout->setSpacing(6);
    layout->addWidget(FlblPagina);
    layout->addWidget(FedtPagina);
    layout->addStretch(1);
    setFixedSize(300, 120);
}

void TKVFrmReportGoPage::showEvent(QShowEvent* event)
{
    setWindowTitle(QStringLiteral("Selecionar uma página de 1 a ") + QString::number(FNumTotalPag));
    TKVfrmDialog::showEvent(event);
    FedtPagina->setFocus();
    FedtPagina->selectAll();
}

void TKVFrmReportGoPage::btnOKClick()
{
    bool ok = false;
    const int page = FedtPagina->text().trimmed().toInt(&ok);
    // An empty field gives ok = false, so the dialog stays open with the focus back in the field
    // and no message.
    if (!ok || page < 1) {
        FedtPagina->setFocus();
        return;
    }
    // With a total of 10, page 10 is accepted and 11 brings up the box.
    if (page > FNumTotalPag) {
        KVWindows::MessageBox(QStringLiteral("O número da página deve ser menor ou igual a ") + QString::number(FNumTotalPag)
                                  + QLatin1Char('.'),
                              QStringLiteral("Atenção!"), KVMB::MB_ICONWARNING);
        FedtPagina->setFocus();
        return;
    }
    FNumActualPag = page;
    TKVfrmDialog::btnOKClick();
}
