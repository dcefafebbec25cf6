#pragma once

#include "KV.MailClient.h"
#include "KV.MailMessage.h"
#include "KV.Proxy.h"
#include "KV.Security.h"

#include <QString>
#include <atomic>

// SMTP client on libcurl. With EnableSSL the connection is always encrypted: port 465 speaks
// TLS from the first byte, any other port must accept STARTTLS before anything else is said,
// and a server that does not is left without the login or the message. The server's
// certificate is always verified, against the system's authorities or the CAFile given; there
// is no way to skip the check. Without EnableSSL the connection is plain, the user's choice for
// a relay in the local network. A value: copy it to send from a worker thread.
class TKVClientSmtp : public IKVClientSmtp
{
public:
    TKVClientSmtp() = default;
    explicit TKVClientSmtp(const QString& host) : Host(host) {}
    TKVClientSmtp(const QString& host, int port) : Port(port), Host(host) {}

    int Port = 25;
    QString Host;
    TKVCredentials Credentials;
    bool EnableSSL = false;
    // Kept for the settings; the connection never goes through the proxy.
    bool UseProxy = false;
    TKVProxy Proxy;
    // A PEM file of the authorities to trust instead of the system's (a private company CA).
    QString CAFile;
    // With EnableSSL, the port that speaks TLS from the first byte; every other port must
    // accept STARTTLS.
    int ImplicitTlsPort = 465;
    // The sender of Send(TKVMailData), whose messages carry none.
    TKVMailAddress From;
    int ConnectTimeoutMs = 30000;
    // The whole exchange, connection included.
    int TimeoutMs = 300000;

    // User name, password and host not blank.
    bool Configurado() const;

    // Sends the message; true once the server took it. Every failure throws EKVException:
    // before any connection for a missing attachment file ("Anexo de arquivo não encontrado: "
    // + name) or an address that cannot be sent to; afterwards the reason in Portuguese, one
    // per kind of fault (the server not found, refused or silent, no greeting, the secure
    // connection refused, a refused sender or recipient, the data refused), then libcurl's text
    // and the server's last refusal, one a line; only a refused login begins with "Falha de
    // autenticação, verifique as configurações do SMTP." + CR LF CR LF. A set canceled flag
    // stops the exchange (MensagemCancelado). The message is not changed.
    bool Send(const TKVMailMessage& message, const std::atomic_bool* canceled = nullptr) const;
    // The plain-text message from From: false, with the reason in LastError(), on any failure.
    bool Send(const TKVMailData& message) override;
    const QString& LastError() const { return FLastError; }

    // The text that begins a refused login.
    static QString MensagemFalhaAutenticacao();
    // The error of a send stopped through the canceled flag.
    static QString MensagemCancelado();

private:
    QString FLastError;
};
