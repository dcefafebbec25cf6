#pragma once

#include "KV.FrmForm.h"

class QFrame;
class QPushButton;
class QVBoxLayout;

// The bottom bar of the OK / Cancel dialogs: pnLeft (33 pixels) holding pnRight at its
// right with btnOK ("&OK", okWidth x 25) and btnCancel ("&Cancelar", 71 x 25).
struct TKVDialogButtonBar
{
    QFrame* pnLeft = nullptr;
    QFrame* pnRight = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
TKVDialogButtonBar KVBuildDialogButtonBar(QWidget* parent, int okWidth);

// OK / Cancel dialog: descendants put their controls into ClientArea(); "&OK" accepts and
// "&Cancelar" (or Esc, or closing) rejects. Descendants run their checks before btnOKClick.
class TKVfrmDialog : public TKVfrmForm
{
    Q_OBJECT
public:
    explicit TKVfrmDialog(QWidget* parent = nullptr);

    QWidget* ClientArea() const { return FClient; }
    QFrame* pnLeft() const { return FBar.pnLeft; }
    QFrame* pnRight() const { return FBar.pnRight; }
    QPushButton* btnOK() const { return FBar.btnOK; }
    QPushButton* btnCancel() const { return FBar.btnCancel; }

public slots:
    virtual void btnOKClick();
    virtual void btnCancelClick();

protected:
    // On a small screen the controls scroll; the buttons stay in view.
    QWidget* ScrollBody() const override { return FClient; }

private:
    QWidget* FClient;
    TKVDialogButtonBar FBar;
};
