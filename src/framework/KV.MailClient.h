#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// A plain-text mail: recipients, subject and body.
struct TKVMailData
{
    QStringList To;
    QString Subject;
    QString Body;
};

// What the framework needs of an SMTP client (the error report of the error dialog). The
// shell's mail client implements it; the framework never owns one.
class IKVClientSmtp
{
public:
    virtual ~IKVClientSmtp() = default;
    // Sends one message through the configured server; false when sending failed.
    virtual bool Send(const TKVMailData& message) = 0;
};

// Where the framework's windows get a mail client from: the shell installs a provider at
// start-up that gives a client of the configured account, or null when none is usable.
namespace KVMail {
using TClientProvider = std::function<std::unique_ptr<IKVClientSmtp>()>;
void SetClientProvider(TClientProvider provider);
// A client of the provider; null without a provider, when it has no usable account, or when
// it failed (the account could not be read).
std::unique_ptr<IKVClientSmtp> CreateClient();

// The support mailbox of error reports: the provider's (the shell's setting), else the maker's.
using TAddressProvider = std::function<QString()>;
void SetSupportAddressProvider(TAddressProvider provider);
QString SupportAddress();
QString DefaultSupportAddress();
} // namespace KVMail
