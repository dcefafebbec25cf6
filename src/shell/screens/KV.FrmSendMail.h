#pragma once

#include "KV.FrmForm.h"
#include "KV.MailMessage.h"

class QAction;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QToolBar;
class TKVClientSmtp;

// "Enviar e-mail": the user completes a prepared message and sends it with the given client
// (borrowed, may be null: sending then says the server is not configured). The sender is
// copied; the message itself is neither kept nor changed. Shown modally; the result is
// Accepted once the message went, Rejected otherwise. A failed send leaves every field as
// typed, so the user can correct it and send again.
class TKVFrmSendMail : public TKVfrmForm
{
    Q_OBJECT
public:
    TKVFrmSendMail(const TKVMailMessage& mailMessage, TKVClientSmtp* clientSMTP, QWidget* parent = nullptr);

    QLineEdit* edtPara() const { return FedtPara; }
    QLineEdit* edtCc() const { return FedtCc; }
    QLineEdit* edtCco() const { return FedtCco; }
    QLineEdit* edtAssunto() const { return FedtAssunto; }
    QListWidget* lstAnexos() const { return FlstAnexos; }
    QPlainTextEdit* memMensagem() const { return FmemMensagem; }
    QStatusBar* StatusBar() const { return FStatusBar; }
    QAction* alAnexar() const { return FalAnexar; }
    QAction* alEnviar() const { return FalEnviar; }
    QAction* alSair() const { return FalSair; }
    // The attachment paths as listed.
    QStringList Anexos() const;

public slots:
    void alAnexarExecute();
    void alEnviarExecute();
    void alSairExecute();

protected:
    void showEvent(QShowEvent* event) override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    // The checks before sending, in order; false after the first that failed (it told the user).
    bool Validar();
    void SetEnviando(bool enviando);
    void RemoverAnexosSelecionados();

    TKVClientSmtp* FClient;
    TKVMailAddress FFrom;
    bool FShownOnce = false;
    QToolBar* FToolBar;
    QAction* FalAnexar;
    QAction* FalEnviar;
    QAction* FalSair;
    QPushButton* FbtnPara;
    QPushButton* FbtnCc;
    QPushButton* FbtnCco;
    QLineEdit* FedtPara;
    QLineEdit* FedtCc;
    QLineEdit* FedtCco;
    QLineEdit* FedtAssunto;
    QListWidget* FlstAnexos;
    QPlainTextEdit* FmemMensagem;
    QStatusBar* FStatusBar;
};
