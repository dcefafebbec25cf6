#pragma once

#include "KV.Report.Mail.h"

// The report preview's "E-mail" through the options' account: the compose window and the
// sending of the mail side (TLWMailUI).
class TLWReportMailer : public IKVReportMailer
{
public:
    bool Configured() const override;
    // Sends under the progress window; false when it did not go.
    bool Send(const TKVReportMailMessage& message) override;
    // The compose window over the message (its first recipient and first attachment).
    int Compose(const TKVReportMailMessage& message) override;
};

class TLWReportMail
{
public:
    TLWReportMail() = delete;

    // The account reports mail with: the options' sender and a TLWReportMailer. Reports ask for
    // it before each preview, so a change in the options counts at the next one.
    static TKVReportMailAccount Conta();
    // Start-up: installs Conta as the reports' account provider.
    static void Registrar();
};
