#include "KV.MailClient.h"

#include <exception>

namespace {
KVMail::TClientProvider& clientProvider()
{
    static KVMail::TClientProvider provider;
    return provider;
}

KVMail::TAddressProvider& addressProvider()
{
    static KVMail::TAddressProvider provider;
    return provider;
}
} // namespace

void KVMail::SetClientProvider(TClientProvider provider) { clientProvider() = std::move(provider); }

std::unique_ptr<IKVClientSmtp> KVMail::CreateClient()
{
    if (!clientProvider())
        return nullptr;
    // The error dialog asks for a client while something already went wrong: the database
    // may be unreadable, and a second error must not hide the first.
    try {
        return clientProvider()();
    } catch (const std::exception&) {
        return nullptr;
    }
}

void KVMail::SetSupportAddressProvider(TAddressProvider provider) { addressProvider() = std::move(provider); }

QString KVMail::SupportAddress()
{
    if (addressProvider()) {
        try {
            const QString address = addressProvider()().trimmed();
            if (!address.isEmpty())
                return address;
        } catch (const std::exception&) {
        }
    }
    return DefaultSupportAddress();
}

QString KVMail::DefaultSupportAddress() { return QStringLiteral("suporte@vortale.com.br"); }
