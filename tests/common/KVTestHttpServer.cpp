/*
 * Answers HTTP or HTTPS requests on a loopback port from a background thread, one connection at a
 * time and one request per connection. The constructor binds and listens before it starts the
 * thread, so a client may connect as soon as it returns. For each request the thread records it,
 * takes a reply from the handler or the queue, waits out the reply's delay, sends it and closes.
 * One mutex guards the requests, the queue and the handler, which the test's thread and the
 * server's share. Destruction raises the stop flag, wakes the delay wait and the poll, then joins
 * the thread.
 */
#include "KVTestHttpServer.h"
#include "KVTestPki.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTest>
#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace {
// Reads until the end of the headers and the body its Content-Length announces.
template <typename Recv>
bool readRequest(Recv recv, KVTestHttpRequest& request)
{
    QByteArray data;
    qsizetype headerEnd = -1;
    char buffer[4096];
    while ((headerEnd = data.indexOf("\r\n\r\n")) < 0) {
        const int n = recv(buffer, sizeof buffer);
        // Zero means the client closed the connection, a negative value an error or the receive
        // timeout; either way the request is dropped without being recorded.
        if (n <= 0)
            return false;
        data.append(buffer, n);
    }
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    // "GET /a HTTP/1.1" gives three words; value() yields an empty array for a missing one, so a
    // short first line stays within range.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.Method = first.value(0);
    request.Path = first.value(1);
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        request.Headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        if (line.left(colon).trimmed().toLower() == "content-length")
            length = line.mid(colon + 1).trimmed().toLongLong();
    }
    // The last header read may already have brought part of the body along. With the blank line
    // found at 50, the body starts at 54, after the four bytes of the separator.
    QByteArray body = data.mid(headerEnd + 4);
    while (body.size() < length) {
        const int n = recv(buffer, sizeof buffer);
        if (n <= 0)
            return false;
        body.append(buffer, n);
    }
    // Bytes beyond the announced length are cut off; without a Content-Length the length stays 0
    // and the body is empty.
    request.Body = body.left(length);
    return true;
}
} // namespace

bool kvtest::WaitFor(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so it runs at least once even with a timeout of
    // 0, and once more after the last wait.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // qWait() keeps the event loop turning, so conditions that depend on signals or timers of
        // this thread can come true.
        QTest::qWait(10);
    }
    return true;
}

KVTestTls::KVTestTls()
{
    const kvtest::TTestPki pki = kvtest::MakeTestPki();
    QFile ca(CAFile());
    if (!ca.open(QIODevice::WriteOnly) || ca.write(pki.caPem) != pki.caPem.size())
        throw std::runtime_error("could not write the test authority");
    // Closing flushes the buffered bytes, so a client that opens the path finds the whole
    // certificate.
    ca.close();
    // The memory BIO reads straight from the PEM buffer without copying it, so pki has to outlive
    // the parsing.
    BIO* certBio = BIO_new_mem_buf(pki.certPem.constData(), int(pki.certPem.size()));
    X509* leaf = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
    BIO_free(certBio);
    BIO* keyBio = BIO_new_mem_buf(pki.keyPem.constData(), int(pki.keyPem.size()));
    EVP_PKEY* leafKey = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    BIO_free(keyBio);
    FContext = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(FContext, leaf);
    SSL_CTX_use_PrivateKey(FContext, leafKey);
    // The context holds its own references to the certificate and the key, so the local ones are
    // released here.
    X509_free(leaf);
    EVP_PKEY_free(leafKey);
}

KVTestTls::~KVTestTls() { SSL_CTX_free(FContext); }

QString KVTestTls::CAFile() const { return FDir.filePath(QStringLiteral("ca.pem")); }

QByteArray KVTestHttpRequest::Header(const QByteArray& name) const
{
    for (const auto& h : Headers)
        if (h.first.toLower() == name.toLower())
            return h.second;
    return QByteArray();
}

// Tells a header sent with an empty value from one that is absent; Header() returns an empty array
// for both.
bool KVTestHttpRequest::HasHeader(const QByteArray& name) const
{
    for (const auto& h : Headers)
        if (h.first.toLower() == name.toLower())
            return true;
    return false;
}

KVTestHttpReply KVTestHttpReply::Json(const QByteArray& body, int status)
{
    KVTestHttpReply r;
    r.Status = status;
    r.Reason = status == 200 ? QByteArray("OK") : QByteArray("Error");
    r.Headers = {{"Content-Type", "application/json; charset=utf-8"}};
    r.Body = body;
    return r;
}

KVTestHttpServer::KVTestHttpServer(const KVTestTls* tls) : FTls(tls)
{
    // The TLS library writes with plain write(): a client that went away (a process ended
    // mid-request) would otherwise end the test program with SIGPIPE.
    if (FTls)
        ::signal(SIGPIPE, SIG_IGN);
    FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(FListen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname() below reads back which one it was.
    addr.sin_port = 0;
    if (::bind(FListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(FListen, 16) != 0)
        throw std::runtime_error("test server: bind/listen failed");
    socklen_t len = sizeof addr;
    ::getsockname(FListen, reinterpret_cast<sockaddr*>(&addr), &len);
    FPort = ntohs(addr.sin_port);
    // The thread polls without a timeout, so a byte in this pipe is what gets it out of an idle
    // wait.
    if (::pipe2(FWake, O_CLOEXEC) != 0)
        throw std::runtime_error("test server: pipe failed");
    // Started last, because Run() uses the listening socket and the pipe at once.
    FThread = std::thread([this] { Run(); });
}

KVTestHttpServer::~KVTestHttpServer()
{
    {
        // Setting the flag under the mutex keeps WaitOrStop() from testing it just before the
        // change and then sleeping through the notification.
        const std::lock_guard<std::mutex> lock(FMutex);
        FStop = true;
    }
    FStopped.notify_all();
    const char byte = 0;
    (void)!::write(FWake[1], &byte, 1);
    // The descriptors are closed only after the join, since the thread may use them until it ends.
    FThread.join();
    ::close(FListen);
    ::close(FWake[0]);
    ::close(FWake[1]);
}

QString KVTestHttpServer::BaseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(FTls ? QStringLiteral("https") : QStringLiteral("http")).arg(FPort);
}

void KVTestHttpServer::Queue(KVTestHttpReply reply)
{
    const std::lock_guard<std::mutex> lock(FMutex);
    FQueue.push_back(std::move(reply));
}

void KVTestHttpServer::SetHandler(THandler handler)
{
    const std::lock_guard<std::mutex> lock(FMutex);
    FHandler = std::move(handler);
}

QList<KVTestHttpRequest> KVTestHttpServer::Requests() const
{
    const std::lock_guard<std::mutex> lock(FMutex);
    return FRequests;
}

int KVTestHttpServer::RequestCount() const
{
    const std::lock_guard<std::mutex> lock(FMutex);
    return static_cast<int>(FRequests.size());
}

int KVTestHttpServer::UnusedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);   // bound but never listened: connecting is refused
    return ntohs(addr.sin_port);
}

// True when the server is stopping, false when the time ran out. The predicate also catches a stop
// raised before the wait began and ignores spurious wakeups.
bool KVTestHttpServer::WaitOrStop(int ms)
{
    std::unique_lock<std::mutex> lock(FMutex);
    return FStopped.wait_for(lock, std::chrono::milliseconds(ms), [this] { return FStop.load(); });
}

void KVTestHttpServer::Run()
{
    while (!FStop) {
        pollfd fds[2] = {{FListen, POLLIN, 0}, {FWake[0], POLLIN, 0}};
        // The wake byte is not read: going back to the loop condition is enough, as FStop was set
        // before the byte was written.
        if (::poll(fds, 2, -1) <= 0 || (fds[1].revents & POLLIN))
            continue;
        const int fd = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Counted before the handshake, so failed TLS handshakes are included.
        ++FConnections;
        // One read blocks for at most 10 seconds, so a client that sends nothing can't hold the
        // only serving thread for good.
        timeval timeout{10, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        Serve(fd);
        ::close(fd);
    }
}

void KVTestHttpServer::Serve(int fd)
{
    SSL* ssl = nullptr;
    if (FTls) {
        ssl = SSL_new(FTls->ServerContext());
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) != 1) {
            ++FHandshakeFailures;
            SSL_free(ssl);
            // OpenSSL keeps its errors in a queue per thread; leftovers would otherwise show up
            // while the next connection is served.
            ERR_clear_error();
            return;
        }
    }
    auto recv = [fd, ssl](char* buffer, int size) {
        return ssl ? SSL_read(ssl, buffer, size) : static_cast<int>(::recv(fd, buffer, size, 0));
    };
    auto send = [fd, ssl](const QByteArray& bytes) {
        if (ssl)
            SSL_write(ssl, bytes.constData(), static_cast<int>(bytes.size()));
        else
            (void)!::send(fd, bytes.constData(), bytes.size(), MSG_NOSIGNAL);
    };
    KVTestHttpRequest request;
    if (readRequest(recv, request)) {
        KVTestHttpReply reply;
        THandler handler;
        {
            const std::lock_guard<std::mutex> lock(FMutex);
            FRequests.append(request);
            handler = FHandler;
            // With a handler set, the queued replies stay where they are.
            if (!handler) {
                if (FQueue.empty()) {
                    reply.Status = 500;
                    reply.Reason = "No reply queued";
                } else {
                    reply = FQueue.front();
                    FQueue.pop_front();
                }
            }
        }
        // Called with the mutex released, so a handler may itself call Queue() or Requests()
        // without a deadlock.
        if (handler)
            reply = handler(request);
        // NeverAnswer waits for the stop for up to 60 seconds and then closes without a reply; a
        // stop during an ordinary delay also drops the reply.
        const bool stopped = reply.NeverAnswer ? WaitOrStop(60000) : (reply.DelayMs > 0 && WaitOrStop(reply.DelayMs));
        if (!stopped && !reply.NeverAnswer) {
            QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.Status) + ' ' + reply.Reason + "\r\n";
            for (const auto& h : reply.Headers)
                out += h.first + ": " + h.second + "\r\n";
            out += "Content-Length: " + QByteArray::number(reply.Body.size()) + "\r\nConnection: close\r\n\r\n";
            out += reply.Body;
            send(out);
        }
    }
    if (ssl) {
        // Sends the TLS closing alert, which has to go out before Run() closes the descriptor.
        SSL_shutdown(ssl);
        SSL_free(ssl);
    }
}
