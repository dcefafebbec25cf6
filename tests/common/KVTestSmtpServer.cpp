/*
 * Plays an SMTP server on a loopback port in a background thread, serving one connection after
 * another and recording what each client sent. Run() accepts a socket and hands it to a
 * TConversation, which answers command lines until QUIT, a failed read or a failed handshake. The
 * session is appended under the mutex only once its conversation is over, and that is what
 * WaitForSessions() waits for. Sockets are created and used in the same thread, which runs on
 * blocking waitFor calls instead of an event loop.
 */
#include "KVTestSmtpServer.h"
#include "KVTestPki.h"

#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

#include <memory>

namespace kvtest {

namespace {
// Produces TLS-capable sockets; each one starts plain.
class TSslServer : public QTcpServer
{
protected:
    void incomingConnection(qintptr descriptor) override
    {
        // Run() casts each pending connection to QSslSocket, which holds because this override
        // creates them.
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        addPendingConnection(socket);
    }
};

// Limits each single wait, not the whole conversation.
constexpr int kIoTimeoutMs = 10000;

class TConversation
{
public:
    TConversation(QSslSocket& socket, const TTestSmtpServer::TOptions& options, TSmtpSession& session)
        : FSocket(socket), FOptions(options), FSession(session)
    {
    }

    void Run()
    {
        // No greeting is sent: the client is left waiting until it disconnects or the timeout
        // passes.
        if (FOptions.silent) {
            FSocket.waitForDisconnected(kIoTimeoutMs);
            return;
        }
        // With implicit TLS the handshake comes before the greeting, so nothing travels in the
        // clear.
        if (FOptions.tls == TTestSmtpServer::TTls::Implicit && !StartTls())
            return;
        Reply("220 localhost ESMTP teste");
        QByteArray line;
        while (ReadLine(line)) {
            // AUTH continuation lines and message lines are read by Auth() and Data(), so they
            // don't appear among the commands.
            FSession.commands << QString::fromUtf8(line);
            const QByteArray upper = line.toUpper();
            if (upper.startsWith("EHLO ") || upper.startsWith("HELO ")) {
                FSession.ehlo = QString::fromUtf8(line.mid(5).trimmed());
                Ehlo(upper.startsWith("EHLO"));
            } else if (upper == "STARTTLS" && OffersStartTls()) {
                // This reply still goes out unencrypted, as the client starts its handshake on
                // receiving it. Once encrypted, OffersStartTls() is false and a second STARTTLS
                // gets 502.
                Reply("220 2.0.0 Ready to start TLS");
                if (!StartTls())
                    return;
            } else if (upper.startsWith("AUTH ") && !FOptions.user.isEmpty()) {
                // False means that the client stopped sending; refused credentials return true, so
                // it may try again on the same connection.
                if (!Auth(line.mid(5).trimmed()))
                    return;
            } else if (upper.startsWith("MAIL FROM:")) {
                if (!FOptions.user.isEmpty() && !FSession.authenticated) {
                    Reply("530 5.7.0 Authentication required");
                } else {
                    FSession.mailFrom = Address(line.mid(10));
                    Reply("250 2.1.0 Ok");
                }
            } else if (upper.startsWith("RCPT TO:")) {
                const QString address = Address(line.mid(8));
                // A refused address is answered but not recorded; if all are refused, DATA finds
                // no recipients and gets 554.
                if (FOptions.refusedRecipients.contains(address, Qt::CaseInsensitive)) {
                    Reply("550 5.1.1 <" + address.toUtf8() + ">: Recipient address rejected: User unknown");
                } else {
                    FSession.rcpt << address;
                    Reply("250 2.1.5 Ok");
                }
            } else if (upper == "DATA") {
                if (!Data())
                    return;
            } else if (upper == "RSET" || upper == "NOOP") {
                Reply("250 2.0.0 Ok");
            } else if (upper == "QUIT") {
                Reply("221 2.0.0 Bye");
                FSocket.waitForBytesWritten(kIoTimeoutMs);
                return;
            } else {
                Reply("502 5.5.2 Error: command not recognized");
            }
        }
    }

private:
    // Used both to advertise STARTTLS and to accept it, so the two can't disagree.
    bool OffersStartTls() const
    {
        return FOptions.tls == TTestSmtpServer::TTls::StartTls && FOptions.offerStartTls && !FSocket.isEncrypted();
    }

    void Ehlo(bool extended)
    {
        if (!extended) {
            Reply("250 localhost");
            return;
        }
        QList<QByteArray> lines{"localhost", "SIZE 52428800", "8BITMIME"};
        if (OffersStartTls())
            lines << "STARTTLS";
        if (!FOptions.user.isEmpty())
            lines << "AUTH PLAIN LOGIN";
        // In a multi-line reply a hyphen follows the code on each line but the last: without
        // STARTTLS and AUTH the client gets "250-localhost", "250-SIZE 52428800" and "250
        // 8BITMIME".
        for (int i = 0; i < lines.size(); ++i)
            Reply("250" + QByteArray(i + 1 < lines.size() ? "-" : " ") + lines.at(i));
    }

    bool Auth(const QByteArray& argument)
    {
        const QList<QByteArray> words = argument.split(' ');
        const QByteArray mechanism = words.value(0).toUpper();
        QByteArray first = words.value(1);
        if (mechanism == "PLAIN") {
            // The client may send its credentials along with the command or wait for this empty
            // prompt.
            if (first.isEmpty()) {
                Reply("334 ");
                if (!ReadLine(first))
                    return false;
            }
            // The decoded text is an optional identity, the user and the password, separated by
            // NUL: "\0user\0pass" splits into "", "user" and "pass", hence parts 1 and 2. Missing
            // parts come out empty and fail the comparison.
            const QList<QByteArray> parts = QByteArray::fromBase64(first).split('\0');
            FSession.authUser = QString::fromUtf8(parts.value(1));
            FSession.authPassword = QString::fromUtf8(parts.value(2));
        } else if (mechanism == "LOGIN") {
            // The user name may come with the command, but the password is always asked for
            // separately.
            if (first.isEmpty()) {
                Reply("334 VXNlcm5hbWU6");
                if (!ReadLine(first))
                    return false;
            }
            QByteArray password;
            Reply("334 UGFzc3dvcmQ6");
            if (!ReadLine(password))
                return false;
            FSession.authUser = QString::fromUtf8(QByteArray::fromBase64(first));
            FSession.authPassword = QString::fromUtf8(QByteArray::fromBase64(password));
        } else {
            Reply("504 5.5.4 Unrecognized authentication type");
            return true;
        }
        FSession.authenticated = FSession.authUser == FOptions.user && FSession.authPassword == FOptions.password;
        Reply(FSession.authenticated ? "235 2.7.0 Authentication successful"
                                     : "535 5.7.8 Error: authentication failed");
        return true;
    }

    bool Data()
    {
        if (FSession.rcpt.isEmpty()) {
            Reply("554 5.5.1 Error: no valid recipients");
            return true;
        }
        Reply("354 End data with <CR><LF>.<CR><LF>");
        QByteArray data;
        for (;;) {
            while (!FSocket.canReadLine())
                if (!FSocket.waitForReadyRead(kIoTimeoutMs))
                    return false;
            QByteArray line = FSocket.readLine();
            // Line ends are kept in the recorded data, so only a dot alone with its CRLF ends the
            // message.
            if (line == ".\r\n")
                break;
            // Undoes the client's dot-stuffing: a text line ".x" is sent as "..x" and is stored as
            // ".x" again.
            if (line.startsWith('.'))
                line.remove(0, 1);
            data += line;
        }
        FSession.data = data;
        // Taken when the message arrives, so it tells whether the message itself travelled
        // encrypted.
        FSession.tls = FSocket.isEncrypted();
        Reply("250 2.0.0 Ok: queued");
        return true;
    }

    bool StartTls()
    {
        FSocket.setLocalCertificate(QSslCertificate(FOptions.certPem));
        // The key is parsed as an elliptic curve key, the kind MakeTestPki() makes; an RSA key
        // would not load here.
        FSocket.setPrivateKey(QSslKey(FOptions.keyPem, QSsl::Ec));
        // The client is not asked for a certificate of its own.
        FSocket.setPeerVerifyMode(QSslSocket::VerifyNone);
        FSocket.startServerEncryption();
        if (!FSocket.waitForEncrypted(kIoTimeoutMs)) {
            FSession.handshakeFailed = true;
            return false;
        }
        return true;
    }

    static QString Address(QByteArray text)
    {
        text = text.trimmed();
        const qsizetype open = text.indexOf('<');
        const qsizetype close = text.indexOf('>');
        // "<a@b> SIZE=100" gives "a@b", dropping the parameters; without a pair of brackets the
        // whole trimmed text is taken.
        if (open >= 0 && close > open)
            text = text.mid(open + 1, close - open - 1);
        return QString::fromUtf8(text);
    }

    bool ReadLine(QByteArray& line)
    {
        // Waits only while no full line is buffered, since several commands can arrive in one
        // packet.
        while (!FSocket.canReadLine())
            if (!FSocket.waitForReadyRead(kIoTimeoutMs))
                return false;
        line = FSocket.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        return true;
    }

    void Reply(const QByteArray& text)
    {
        FSocket.write(text + "\r\n");
        FSocket.flush();
        // No event loop runs in this thread to write the data later, so it is pushed out before
        // the next read.
        FSocket.waitForBytesWritten(kIoTimeoutMs);
    }

    QSslSocket& FSocket;
    const TTestSmtpServer::TOptions& FOptions;
    TSmtpSession& FSession;
};
} // namespace


TTestSmtpServer::TTestSmtpServer(TOptions options) : FOptions(std::move(options))
{
    std::promise<int> port;
    std::future<int> ready = port.get_future();
    // The thread gets a pointer to a local promise; it stays valid because the constructor blocks
    // below until the port is set.
    FThread = std::thread([this, &port] { Run(&port); });
    FPort = ready.get();
}

TTestSmtpServer::~TTestSmtpServer()
{
    // The flag is looked at only between connections, so the join waits for a conversation in
    // progress to end.
    FStop = true;
    if (FThread.joinable())
        FThread.join();
}

void TTestSmtpServer::Run(std::promise<int>* port)
{
    TSslServer server;
    server.listen(QHostAddress::LocalHost, 0);
    port->set_value(server.serverPort());
    while (!FStop) {
        // Wakes up now and then to see whether the test is over.
        if (!server.waitForNewConnection(50))
            continue;
        // The socket is also a child of the server; declared later, it is destroyed first and
        // leaves its parent, so it is deleted once.
        std::unique_ptr<QSslSocket> socket(static_cast<QSslSocket*>(server.nextPendingConnection()));
        ++FConnections;
        TSmtpSession session;
        TConversation(*socket, FOptions, session).Run();
        socket->disconnectFromHost();
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FSessions << session;
        }
        FChanged.notify_all();
    }
}

// Counts sessions since the server started, not new ones: after one has finished, waiting for 2
// needs just one more. False when the time runs out.
bool TTestSmtpServer::WaitForSessions(int count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(FMutex);
    return FChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return FSessions.size() >= count; });
}

QList<TSmtpSession> TTestSmtpServer::Sessions() const
{
    const std::lock_guard<std::mutex> lock(FMutex);
    return FSessions;
}

} // namespace kvtest
