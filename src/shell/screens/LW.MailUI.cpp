/*
 * Sends mail and opens the compose window with SMTP clients set up by TLWLib. EnviarEmSegundoPlano
 * is the common sending path: EnviarComConta reaches it with a client of the stored options,
 * TestarSMTP with one made from the values it is given. ComporEmail leaves the sending to its
 * window, and Registrar hands KVMail the callbacks it needs to obtain a client and the support
 * address.
 */
#include "LW.MailUI.h"

#include "KV.ClientSmtp.h"
#include "KV.Espera.h"
#include "KV.FrmSendMail.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.AlertList.h"
#include "KV.Windows.h"
#include "LW.Lib.h"
#include "Opcao.Base.Entity.h"

#include <QGuiApplication>
#include <exception>

TLWMailUI::TEnvio TLWMailUI::EnviarEmSegundoPlano(const TKVClientSmtp& client, const TKVMailMessage& message)
{
    // The job owns its copies: nothing it reads belongs to a window.
    TKVTarefa tarefa([client, message](TKVTarefa::TExecucao& execucao) { client.Send(message, &execucao.Cancelamento()); });
    // The job receives its own cancel flag through execucao and passes it to Send, which is how a
    // cancel in the waiting window reaches a transfer under way.
    TKVOpcoesEspera espera;
    espera.Titulo = QStringLiteral("Enviando e-mail");
    espera.Atraso = 0;
    espera.PerguntaCancelar = QStringLiteral("Deseja cancelar o envio do e-mail?");
    const TKVTarefa::TFim fim = TKVEspera::Executar(tarefa, espera);
    return {fim.Ok(), fim.Erro};
}

TLWMailUI::TEnvio TLWMailUI::EnviarComConta(const TKVMailMessage& message)
{
    TKVClientSmtp client;
    // An unusable account is reported as a failed result rather than by a box, so the caller
    // decides what the user sees.
    if (!TLWLib::ConfigurarSMTP(client))
        return {false, QStringLiteral("O Servidor SMTP não está configurado.")};
    return EnviarEmSegundoPlano(client, message);
}

bool TLWMailUI::TestarSMTP(const TOpcaoModel& opcao, const QString& caFile)
{
    TKVAlertList erros;
    if (!TLWLib::ValidarTesteSMTP(opcao, erros)) {
        KVWindows::AlertBox(&erros);
        return false;
    }
    TKVClientSmtp client = TLWLib::ClienteTesteSMTP(opcao);
    // Has to be set before the send, because EnviarEmSegundoPlano copies the client into the job
    // and later changes would not reach it.
    client.CAFile = caFile;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    const TEnvio result = EnviarEmSegundoPlano(client, TLWLib::MensagemTesteSMTP(opcao));
    // Qt keeps override cursors on a stack, so the one set above is taken off once, and before the
    // result box opens, which would otherwise show the busy cursor.
    QGuiApplication::restoreOverrideCursor();
    if (result.ok) {
        KVWindows::MessageBox(QStringLiteral("Parabéns! Todos os testes foram concluídos com êxito."),
                              QStringLiteral("Testar configurações da conta"), KVMB::MB_ICONWARNING);
        return true;
    }
    // A cancel is told apart by its text and brings up no error box, since the user asked for it;
    // the test still counts as not passed.
    if (result.message != TKVClientSmtp::MensagemCancelado())
        KVWindows::MessageBox(QStringLiteral("Erro no teste do SMTP+") + QStringLiteral("\r\n") + result.message,
                              QStringLiteral("Erro no teste do SMTP"), KVMB::MB_ICONWARNING);
    return false;
}

bool TLWMailUI::ContaConfigurada()
{
    try {
        TKVClientSmtp client;
        return TLWLib::ConfigurarSMTP(client);
    } catch (const std::exception&) {
        return false;
    }
}

int TLWMailUI::ComporEmail(const TKVMailAddress& de, const QString& para, const QString& anexo,
                           const QString& assunto, const QString& corpo, QWidget* parent)
{
    TKVClientSmtp client;
    TLWLib::ConfigurarSMTP(client);
    TKVMailMessage message;
    message.From = de;
    // A blank sender address is replaced from the options; one given by the caller is kept with
    // its display name.
    if (de.Address.trimmed().isEmpty())
        TLWLib::ConfigurarMailAddress(message.From);
    // Blank recipients and attachments are left out, so the message lists hold no empty entries.
    if (!para.trimmed().isEmpty())
        message.To << TKVMailAddress(para);
    if (!anexo.trimmed().isEmpty())
        message.Attachments << TKVAttachment(anexo);
    message.Subject = assunto;
    message.Body = corpo;
    auto* window = new TKVFrmSendMail(message, &client, parent);
    // The window reads the client only inside exec(); it is released afterwards.
    return window->exec();
}

void TLWMailUI::Registrar()
{
    // A new client is built from the options at each call, so changed settings count without
    // registering again. The caller owns the client; null means that no usable account exists.
    KVMail::SetClientProvider([]() -> std::unique_ptr<IKVClientSmtp> {
        auto client = std::make_unique<TKVClientSmtp>();
        if (!TLWLib::ConfigurarSMTP(*client))
            return nullptr;
        return client;
    });
    KVMail::SetSupportAddressProvider([] { return TLWLib::GetEmailSuporte(); });
}
