#pragma once

#include "KV.FrmDialogWH.h"
#include "KV.MailClient.h"

#include <memory>

class QLabel;
class QPlainTextEdit;

// "Ocorreu um Problema": shows an unexpected technical error and can mail it as an error
// report. The caller creates it, sets MSGErro (and ClientSMTP when a report may be sent) and
// runs exec(). Without a client of the caller's it takes one from KVMail::CreateClient when
// shown; without any the report button stays disabled.
class TKVFrmGlobalError : public TKVfrmDialogWH
{
    Q_OBJECT
public:
    explicit TKVFrmGlobalError(QWidget* parent = nullptr);

    const QString& MSGErro() const { return FMsgErro; }
    void SetMSGErro(const QString& value) { FMsgErro = value; }
    // Borrowed; may be null.
    IKVClientSmtp* ClientSMTP() const { return FClientSMTP; }
    void SetClientSMTP(IKVClientSmtp* value) { FClientSMTP = value; }
    // Where the report goes.
    const QString& SupportAddress() const { return FSupportAddress; }

    QPlainTextEdit* MemoError() const { return FMemoError; }
    QLabel* cxLabel2() const { return FcxLabel2; }
    QLabel* cxLabel3() const { return FcxLabel3; }
    QLabel* lblLink() const { return FlblLink; }
    QLabel* lblLinkDescricao() const { return FlblLinkDescricao; }

public slots:
    // Sends the report; a failure shows a warning and the dialog still closes with OK.
    void btnOKClick() override;

protected:
    void showEvent(QShowEvent* event) override;
    virtual void FormShow();

private:
    QString FNomeAplicativo;
    QString FNomeEmpresa;
    QString FMsgErro;
    QString FSupportAddress;
    IKVClientSmtp* FClientSMTP = nullptr;
    std::unique_ptr<IKVClientSmtp> FOwnClient;
    bool FShown = false;
    QPlainTextEdit* FMemoError;
    QLabel* FcxLabel1;
    QLabel* FcxLabel2;
    QLabel* FcxLabel3;
    QLabel* FlblLinkDescricao;
    QLabel* FlblLink;
};
