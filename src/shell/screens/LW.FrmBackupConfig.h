#pragma once

#include "KV.FrmDialog.h"
#include "LW.BackupLib.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;
class QToolButton;

// "Configurações do Backup": the operator's schedule (on or off, every how many days, from
// which base date) and default folder, with the last backup made shown read-only. The row is
// read (Carregar, before the dialog is shown) and written through TLWBackupLib; nothing is
// written on "Cancelar".
class TLWFrmBackupConfig : public TKVfrmDialog
{
    Q_OBJECT
public:
    // operadora: the working pair's, whose backup settings the dialog edits.
    explicit TLWFrmBackupConfig(const QString& operadora, QWidget* parent = nullptr, const QString& appKey = QString());

    // Reads the operator's row into the controls; throws EKVException.
    void Carregar();

    QString FAppKey;
    QString FOperadora;
    QString FOperadoraID;
    // What the controls show, as it will be saved.
    const TLWBackupConfig& Config() const { return FConfig; }

    QCheckBox* chkBackupAutomatico() const { return FchkBackupAutomatico; }
    QSpinBox* edtDiasBackup() const { return FedtDiasBackup; }
    QDateEdit* edtDataStart() const { return FedtDataStart; }
    QLineEdit* edtDataPrevista() const { return FedtDataPrevista; }
    QLineEdit* edtPasta() const { return FedtPasta; }
    QToolButton* btnPasta() const { return FbtnPasta; }
    QLineEdit* edtDataUltimoBackup() const { return FedtDataUltimoBackup; }
    QLineEdit* edtHoraUltimoBackup() const { return FedtHoraUltimoBackup; }

public slots:
    void btnOKClick() override;

private:
    void Mostrar();
    void LerControles();

    TLWBackupConfig FConfig;
    bool FMostrando = false;
    QCheckBox* FchkBackupAutomatico;
    QSpinBox* FedtDiasBackup;
    QDateEdit* FedtDataStart;
    QLineEdit* FedtDataPrevista;
    QLineEdit* FedtPasta;
    QToolButton* FbtnPasta;
    QLineEdit* FedtDataUltimoBackup;
    QLineEdit* FedtHoraUltimoBackup;
};
