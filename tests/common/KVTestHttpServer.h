#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

typedef struct ssl_ctx_st SSL_CTX;

namespace kvtest {
// Handles events until condition holds or timeoutMs passed; the condition's last value.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 10000);
} // namespace kvtest

// A throw-away certificate authority and a server certificate it signed for "localhost" and
// 127.0.0.1, as PEM files in a temporary folder.
class KVTestTls
{
public:
    KVTestTls();
    ~KVTestTls();
    KVTestTls(const KVTestTls&) = delete;
    KVTestTls& operator=(const KVTestTls&) = delete;

    QString CAFile() const;   // the authority's certificate, for the client to trust
    SSL_CTX* ServerContext() const { return FContext; }

private:
    QTemporaryDir FDir;
    SSL_CTX* FContext = nullptr;
};

struct KVTestHttpRequest
{
    QByteArray Method;
    QByteArray Path;
    QList<QPair<QByteArray, QByteArray>> Headers;   // names as received
    QByteArray Body;

    // The first header of that name, case ignored; empty when none.
    QByteArray Header(const QByteArray& name) const;
    bool HasHeader(const QByteArray& name) const;
};

struct KVTestHttpReply
{
    int Status = 200;
    QByteArray Reason = "OK";
    QList<QPair<QByteArray, QByteArray>> Headers;
    QByteArray Body;
    int DelayMs = 0;          // the answer waits this long (the server's thread, not the test's)
    bool NeverAnswer = false; // holds the connection until the server stops

    static KVTestHttpReply Json(const QByteArray& body, int status = 200);
};

// An HTTP/1.1 server on 127.0.0.1 (a free port) on its own thread, so that synchronous
// clients can be tested from the test's thread. Each request is recorded and answered by
// the handler (by default the queued replies, then 500). With a KVTestTls it speaks HTTPS.
class KVTestHttpServer
{
public:
    using THandler = std::function<KVTestHttpReply(const KVTestHttpRequest&)>;

    explicit KVTestHttpServer(const KVTestTls* tls = nullptr);
    ~KVTestHttpServer();
    KVTestHttpServer(const KVTestHttpServer&) = delete;
    KVTestHttpServer& operator=(const KVTestHttpServer&) = delete;

    int Port() const { return FPort; }
    // "http://127.0.0.1:<port>" (https with TLS).
    QString BaseUrl() const;
    void Queue(KVTestHttpReply reply);
    void SetHandler(THandler handler);

    QList<KVTestHttpRequest> Requests() const;
    int RequestCount() const;
    // Connections accepted, and TLS handshakes that failed.
    int Connections() const { return FConnections; }
    int HandshakeFailures() const { return FHandshakeFailures; }

    // A port on 127.0.0.1 where nothing listens.
    static int UnusedPort();

private:
    void Run();
    void Serve(int fd);
    bool WaitOrStop(int ms);

    const KVTestTls* FTls;
    int FListen = -1;
    int FPort = 0;
    int FWake[2] = {-1, -1};
    std::atomic_bool FStop{false};
    std::atomic_int FConnections{0};
    std::atomic_int FHandshakeFailures{0};
    mutable std::mutex FMutex;
    std::condition_variable FStopped;
    std::deque<KVTestHttpReply> FQueue;
    THandler FHandler;
    QList<KVTestHttpRequest> FRequests;
    std::thread FThread;
};
