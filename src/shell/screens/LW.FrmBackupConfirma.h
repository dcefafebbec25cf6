#pragma once

#include "KV.FrmDialog.h"

#include <QDate>

class QLabel;
class QRadioButton;
class QSpinBox;

// "Backup Automático", asked when the user leaves with a backup due: make it now (the
// make-backup wizard; the period moves on), ask again in some days, or stop asking.
class TLWFrmBackupConfirma : public TKVfrmDialog
{
    Q_OBJECT
public:
    // operadora: the working pair's, whose backup settings the dialog edits.
    explicit TLWFrmBackupConfirma(const QString& operadora, QWidget* parent = nullptr, const QString& appKey = QString());

    QString FAppKey;
    QString FOperadora;
    QDate FDtUltimoBackup;

    QLabel* lblDescricao() const { return FlblDescricao; }
    QRadioButton* rbnFazerAgora() const { return FrbnFazerAgora; }
    QRadioButton* rbnFazerDepois() const { return FrbnFazerDepois; }
    QRadioButton* rbnNaoFazer() const { return FrbnNaoFazer; }
    QSpinBox* edtQTDDias() const { return FedtQTDDias; }

public slots:
    void btnOKClick() override;

private:
    void EscolhaMudou();

    QLabel* FlblDescricao;
    QRadioButton* FrbnFazerAgora;
    QRadioButton* FrbnFazerDepois;
    QRadioButton* FrbnNaoFazer;
    QSpinBox* FedtQTDDias;
};
