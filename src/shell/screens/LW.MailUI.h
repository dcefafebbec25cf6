#pragma once

#include "KV.MailMessage.h"

#include <QString>

class QWidget;
class TKVClientSmtp;
class TOpcaoModel;

// The mail operations that talk to the user: sending under the progress window, the mail
// settings page's test message, the compose window of a report or a backup, and the start-up
// hook that gives the error dialog its client.
class TLWMailUI
{
public:
    TLWMailUI() = delete;

    // How a send ended: ok, or the error's text.
    struct TEnvio
    {
        bool ok = false;
        QString message;
    };

    // Sends a copy of the message with a copy of the client as a job while the user waits under
    // the progress window ("Enviando e-mail", with a cancel button), which refuses to close the
    // windows under it. ok, or the error's text (TKVClientSmtp::MensagemCancelado after a
    // cancel).
    static TEnvio EnviarEmSegundoPlano(const TKVClientSmtp& client, const TKVMailMessage& message);

    // The same with a client of the options' account: not usable gives
    // "O Servidor SMTP não está configurado." and nothing is sent.
    static TEnvio EnviarComConta(const TKVMailMessage& message);

    // The mail settings page's "Testar Configurações da Conta...": the missing settings in the
    // alert window (nothing is sent), else the test message to the support mailbox through a
    // client made of the page's values (password as typed), then the success or the error box.
    // caFile, when given, holds the authorities to trust instead of the system's. True when the
    // message went.
    static bool TestarSMTP(const TOpcaoModel& opcao, const QString& caFile = QString());

    // True when the options hold a usable account (TLWLib::ConfigurarSMTP); false also when
    // the options cannot be read.
    static bool ContaConfigurada();
    // Opens the compose window modally for a message from de (the options' sender when its
    // address is blank) to para with the file attached, sent through the options' account.
    // The window's modal result: QDialog::Accepted once the message went.
    static int ComporEmail(const TKVMailAddress& de, const QString& para, const QString& anexo,
                           const QString& assunto = QString(), const QString& corpo = QString(),
                           QWidget* parent = nullptr);

    // Start-up: the error dialog gets a client of the options' account (none when it is not
    // usable) and the support mailbox of the INI file.
    static void Registrar();
};
