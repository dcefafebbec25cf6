#pragma once

#include "KV.FrmDialog.h"

class QLabel;
class QLineEdit;

// "Selecionar uma página de 1 a N": asks for a page number of the preview. OK with a number
// above NumTotalPag refuses it and stays open; otherwise NumActualPag holds the number. The
// field takes whole numbers from 1 only.
class TKVFrmReportGoPage : public TKVfrmDialog
{
    Q_OBJECT
public:
    explicit TKVFrmReportGoPage(QWidget* parent = nullptr);

    int NumTotalPag() const { return FNumTotalPag; }
    void SetNumTotalPag(int value) { FNumTotalPag = value; }
    int NumActualPag() const { return FNumActualPag; }
    void SetNumActualPag(int value) { FNumActualPag = value; }

    QLabel* lblPagina() const { return FlblPagina; }
    QLineEdit* edtPagina() const { return FedtPagina; }

public slots:
    void btnOKClick() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int FNumTotalPag = 0;
    int FNumActualPag = 0;
    QLabel* FlblPagina;
    QLineEdit* FedtPagina;
};
