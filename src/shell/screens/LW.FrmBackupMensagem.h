#pragma once

#include "KV.FrmForm.h"
#include "LW.Lib.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// "Backup Concluído": the database and the backup with their sizes, a button that opens the
// backup's folder in the file manager and one that mails the backup to support (refused for
// attachments over 10 MB), with the operator's data the opener read (empty without a pair).
class TLWFrmBackupMensagem : public TKVfrmForm
{
    Q_OBJECT
public:
    TLWFrmBackupMensagem(const QString& origem, const QString& destino, const TOPCP& operadora,
                         QWidget* parent = nullptr);

    QString FOrigem;
    QString FDestino;

    QLineEdit* edtOrigem() const { return FedtOrigem; }
    QLineEdit* edtDestino() const { return FedtDestino; }
    QPushButton* btnAbrirLocal() const { return FbtnAbrirLocal; }
    QPushButton* btnEnviarSuporte() const { return FbtnEnviarSuporte; }
    QPushButton* btnOK() const { return FbtnOK; }
    QFrame* pnlAvisoTamanho() const { return FpnlAvisoTamanho; }

    // The largest attachment mail servers commonly take.
    static constexpr qint64 kTamanhoMaximoAnexo = 10 * 1024 * 1024;
    // " (" + megabytes as "##0,0" + "MB)"; empty for an empty or missing file.
    static QString TextoTamanho(qint64 bytes);

    void AbrirLocalArquivo();
    void EnviarSuporte();

private:
    const TOPCP FOperadora;
    QLineEdit* FedtOrigem;
    QLineEdit* FedtDestino;
    QPushButton* FbtnAbrirLocal;
    QPushButton* FbtnEnviarSuporte;
    QPushButton* FbtnOK;
    QFrame* FpnlAvisoTamanho;
};
