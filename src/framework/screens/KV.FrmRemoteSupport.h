#pragma once

#include "KV.FrmDialog.h"
#include "KV.Structs.h"

class QLabel;
class QLineEdit;

// "Suporte Remoto": starts the remote-access program installed on this machine, named by
// its path (the setting SUPORTEREMOTO), so that the support team can reach the computer.
// It downloads nothing: a missing program is reported and the dialog stays open.
class TKVFrmRemoteSupport : public TKVfrmDialog
{
    Q_OBJECT
public:
    explicit TKVFrmRemoteSupport(QWidget* parent = nullptr);

    QLineEdit* edtCaminho() const { return FedtCaminho; }
    QLabel* cxImage() const { return FcxImage; }
    // The path in the field, trimmed.
    QString Caminho() const;

    // The options' proxy; kept for the opener, unused since nothing is downloaded.
    TKVProxyServerStruct FProxy;

public slots:
    void btnOKClick() override;

private:
    QLineEdit* FedtCaminho;
    QLabel* FcxImage;
};
