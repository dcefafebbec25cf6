/*
 * Connects the report preview's mail to TLWMailUI by translating report addresses and messages
 * into the mail types. Registrar installs Conta as the provider, Conta delivers the sender with a
 * TLWReportMailer, and that mailer then sends or composes through the options' account.
 */
#include "LW.ReportMail.h"

#include "KV.MailMessage.h"
#include "LW.Lib.h"
#include "LW.MailUI.h"
#include "KV.System.Exceptions.h"

#include <QApplication>

namespace {
TKVMailAddress Endereco(const TKVReportMailAddress& address)
{
    return TKVMailAddress(address.Address, address.DisplayName);
}

// Builds the full mail message for a direct send, with every recipient and attachment of the
// report. A blank sender is filled in from the options.
TKVMailMessage Mensagem(const TKVReportMailMessage& message)
{
    TKVMailMessage mail;
    mail.From = Endereco(message.From);
    if (mail.From.Address.trimmed().isEmpty())
        TLWLib::ConfigurarMailAddress(mail.From);
    for (const QString& to : message.To)
        mail.To << TKVMailAddress(to);
    mail.Subject = message.Subject;
    mail.Body = message.Body;
    mail.IsBodyHtml = message.Html;
    for (const QString& file : message.Attachments)
        mail.Attachments << TKVAttachment(file);
    return mail;
}
} // namespace

bool TLWReportMailer::Configured() const { return TLWMailUI::ContaConfigurada(); }

bool TLWReportMailer::Send(const TKVReportMailMessage& message)
{
    // Only success or failure is passed on; the error text in the result is dropped here.
    return TLWMailUI::EnviarComConta(Mensagem(message)).ok;
}

int TLWReportMailer::Compose(const TKVReportMailMessage& message)
{
    // value(0) gives an empty string for an empty list, where indexing would be out of range, and
    // ComporEmail treats a blank text as no recipient or attachment.
    return TLWMailUI::ComporEmail(Endereco(message.From), message.To.value(0), message.Attachments.value(0),
                                  message.Subject, message.Body, QApplication::activeWindow());
}

TKVReportMailAccount TLWReportMail::Conta()
{
    TKVReportMailAccount account;
    account.Mailer = std::make_shared<TLWReportMailer>();
    TKVMailAddress from;
    // Options that cannot be read leave the sender blank; the compose window then asks.
    try {
        TLWLib::ConfigurarMailAddress(from);
    } catch (const EKVException&) {
        // Clears whatever may have been filled in before the exception, so no half-read sender is
        // used.
        from = TKVMailAddress();
    }
    account.From = TKVReportMailAddress{from.Address, from.DisplayName};
    return account;
}

void TLWReportMail::Registrar() { KVReportMail::SetAccountProvider(&TLWReportMail::Conta); }
