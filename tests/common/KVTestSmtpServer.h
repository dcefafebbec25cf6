#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "KVTestPki.h"

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace kvtest {


// What one connection to the test SMTP server did.
struct TSmtpSession
{
    QStringList commands;    // every line the client sent outside DATA, as sent
    QString ehlo;            // the name of the last EHLO/HELO
    bool tls = false;        // the connection was encrypted when the message came
    bool handshakeFailed = false;
    QString authUser;        // the login the client offered (AUTH PLAIN or LOGIN)
    QString authPassword;
    bool authenticated = false;
    QString mailFrom;
    QStringList rcpt;
    QByteArray data;         // the message as received, dot-stuffing removed
};

// A small SMTP server on 127.0.0.1 in its own thread (the client under test blocks its caller).
// It speaks EHLO/HELO, STARTTLS, AUTH PLAIN and LOGIN (with 334 prompts), MAIL, RCPT (250, or
// 550 for the addresses it refuses), DATA, RSET, NOOP and QUIT, and records every session.
class TTestSmtpServer
{
public:
    enum class TTls { Plain, StartTls, Implicit };
    struct TOptions
    {
        TTls tls = TTls::Plain;
        // With TTls::StartTls: false leaves STARTTLS out of the EHLO reply.
        bool offerStartTls = true;
        QByteArray certPem;
        QByteArray keyPem;
        // The login accepted; a blank user offers no AUTH and needs none.
        QString user;
        QString password;
        QStringList refusedRecipients;
        // Accepts the connection and never answers (a server that hangs).
        bool silent = false;
    };

    explicit TTestSmtpServer(TOptions options);
    ~TTestSmtpServer();
    TTestSmtpServer(const TTestSmtpServer&) = delete;
    TTestSmtpServer& operator=(const TTestSmtpServer&) = delete;

    int Port() const { return FPort; }
    // Waits until count sessions have ended; false after timeoutMs.
    bool WaitForSessions(int count, int timeoutMs = 10000);
    QList<TSmtpSession> Sessions() const;
    // Connections accepted so far, ended or not.
    int Connections() const { return FConnections; }

private:
    void Run(std::promise<int>* port);

    TOptions FOptions;
    int FPort = 0;
    std::atomic_bool FStop{false};
    std::atomic_int FConnections{0};
    mutable std::mutex FMutex;
    std::condition_variable FChanged;
    QList<TSmtpSession> FSessions;
    std::thread FThread;
};

} // namespace kvtest
