/*
 * Gives dialogs a client area above a bar with OK and Cancel. Derived dialogs lay out their own
 * controls in the client area, and a click on OK goes through btnOKClick, which they can override
 * to decide whether to close.
 */
#include "KV.FrmDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// The frames and buttons belong to parent, and the returned struct only points to them. The caller
// still has to put pnLeft into a layout.
TKVDialogButtonBar KVBuildDialogButtonBar(QWidget* parent, int okWidth)
{
    TKVDialogButtonBar bar;
    bar.pnLeft = new QFrame(parent);
    bar.pnLeft->setObjectName(QStringLiteral("pnLeft"));
    bar.pnLeft->setFixedHeight(33);
    auto* row = new QHBoxLayout(bar.pnLeft);
    row->setContentsMargins(0, 0, 0, 0);
    // The stretch takes the free width and keeps the buttons at the right edge.
    row->addStretch(1);
    bar.pnRight = new QFrame(bar.pnLeft);
    bar.pnRight->setObjectName(QStringLiteral("pnRight"));
    auto* buttons = new QHBoxLayout(bar.pnRight);
    buttons->setContentsMargins(4, 4, 8, 4);
    buttons->setSpacing(6);
    bar.btnOK = new QPushButton(QStringLiteral("&OK"), bar.pnRight);
    bar.btnOK->setObjectName(QStringLiteral("btnOK"));
    bar.btnOK->setFixedSize(okWidth, 25);
    bar.btnCancel = new QPushButton(QStringLiteral("&Cancelar"), bar.pnRight);
    bar.btnCancel->setObjectName(QStringLiteral("btnCancel"));
    bar.btnCancel->setFixedSize(71, 25);
    buttons->addWidget(bar.btnOK);
    buttons->addWidget(bar.btnCancel);
    row->addWidget(bar.pnRight);
    return bar;
}

TKVfrmDialog::TKVfrmDialog(QWidget* parent) : TKVfrmForm(parent), FClient(new QWidget(this))
{
    setObjectName(QStringLiteral("KVfrmDialog"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FClient->setObjectName(QStringLiteral("ClientArea"));
    layout->addWidget(FClient, 1);
    FBar = KVBuildDialogButtonBar(this, 71);
    layout->addWidget(FBar.pnLeft);
    // Calling through a lambda reaches a derived class's override at the time of the click.
    connect(FBar.btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(FBar.btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
}

void TKVfrmDialog::btnOKClick() { done(QDialog::Accepted); }

void TKVfrmDialog::btnCancelClick() { done(QDialog::Rejected); }
