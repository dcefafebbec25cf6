#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// What the report preview needs to e-mail a report. The mail classes (SMTP client, the
// options' account, the compose window) sit above the framework; they reach reports through
// this hook: the mail side registers an account provider at start-up, and reports "with a
// mail account" ask KVReportMail::Account() before the preview.

// A sender or recipient, as the mail side's address gives it (that class sits above the
// framework).
struct TKVReportMailAddress
{
    QString Address;
    QString DisplayName;
};

// A mail of a report: HTML body, the exported report attached.
struct TKVReportMailMessage
{
    TKVReportMailAddress From;
    QStringList To;
    QString Subject;
    QString Body;
    bool Html = true;
    QStringList Attachments;
};

// The mail side's client and compose window.
class IKVReportMailer
{
public:
    virtual ~IKVReportMailer() = default;
    // User name, password and host are filled in.
    virtual bool Configured() const = 0;
    // Sends at once; false when sending failed.
    virtual bool Send(const TKVReportMailMessage& message) = 0;
    // Opens the compose window modally over the message (sender, recipient, the attachment)
    // and sends from there; the window's result.
    virtual int Compose(const TKVReportMailMessage& message) = 0;
};

// The sender and client a report mails with; an empty account (no mailer) means mail is
// not configured.
struct TKVReportMailAccount
{
    std::shared_ptr<IKVReportMailer> Mailer;
    TKVReportMailAddress From;
};

class KVReportMail
{
public:
    KVReportMail() = delete;

    using TAccountProvider = std::function<TKVReportMailAccount()>;
    // Installed by the mail side at start-up; an empty provider removes it.
    static void SetAccountProvider(TAccountProvider provider);
    // The configured account, or an empty one when no provider is installed.
    static TKVReportMailAccount Account();
};
