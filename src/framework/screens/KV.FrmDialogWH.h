#pragma once

#include "KV.FrmDialog.h"

class QLabel;

// The white header band of the dialogs and wizards: no frame, no clicks, no focus.
QFrame* KVBuildHeaderBand(QWidget* parent, int height);

// OK / Cancel dialog with a white header band: an HTML text (one line per SetTextHeader)
// and a 32-pixel picture at its right. Controls go into ClientArea().
class TKVfrmDialogWH : public TKVfrmForm
{
    Q_OBJECT
public:
    explicit TKVfrmDialogWH(QWidget* parent = nullptr);

    // Appends text (HTML allowed) as a new line of the header.
    void SetTextHeader(const QString& text);
    // Loads the 32-pixel picture of that name into the header.
    void SetImageHeader(const QString& imageName);
    void SetHeaderHeight(int height);
    QString TextHeader() const;

    QWidget* ClientArea() const { return FClient; }
    QFrame* PHeader() const { return FPHeader; }
    QLabel* HTMLabel() const { return FHTMLabel; }
    QLabel* imgHeader() const { return FimgHeader; }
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
    QFrame* FPHeader;
    QLabel* FHTMLabel;
    QLabel* FimgHeader;
    QStringList FHeaderLines;
    QWidget* FClient;
    TKVDialogButtonBar FBar;
};
