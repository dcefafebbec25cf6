/*
 * Checks the static TKVWeb calls against local HTTP servers and a URL spy, so no case depends on
 * an outside host. Replies are prepared first, by queue or by handler, then a download runs and
 * the test compares the file on disk, the requests the server recorded and the text of any
 * EKVException. Each download test writes into its own QTemporaryDir, which is removed when the
 * test ends. Proxy parsing and connectivity touch process-wide state, the environment and an
 * override, so those tests set it and then put it back or drop it.
 */
#include <gtest/gtest.h>

#include "KVTestPrint.h"

#include "KV.System.Exceptions.h"
#include "KV.Web.h"
#include "KVTestHttpServer.h"
#include "KVTestUrlSpy.h"
#include "KVTestSupport.h"

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace {
// Turns a thrown EKVException into its message so a test can compare it in one line. An empty
// result means nothing was thrown; the return value of Download is not looked at. details is
// written only when an exception arrives, and other exception types pass through to the test.
QString downloadError(const QString& url, const QString& target, const TKVProxyServerStruct& proxy = {},
                      QString* details = nullptr)
{
    try {
        TKVWeb::Download(url, target, proxy);
    } catch (const EKVException& e) {
        if (details)
            *details = e.details();
        return e.message();
    }
    return QString();
}
} // namespace

TEST(KVWeb, OpenURLIgnoresBlankAddresses)
{
    KVTestUrlSpy spy;
    TKVWeb::OpenURL(QStringLiteral("   "));
    TKVWeb::OpenURL(QString());
    EXPECT_TRUE(spy.opened.isEmpty());
    TKVWeb::OpenURL(QStringLiteral(" https://www.example.com/x "));
    // A size of 1 also proves that the two blank calls above recorded nothing, and the ASSERT
    // stops the test before first() is called on an empty list.
    ASSERT_EQ(spy.opened.size(), 1);
    // The blanks around the address must be gone, as the comparison is with the bare URL.
    EXPECT_EQ(spy.opened.first(), QUrl(QStringLiteral("https://www.example.com/x")));
}

TEST(KVWeb, DownloadWritesTheExactBodyAndNothingOnFailure)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("arquivo.bin"));
    KVTestHttpServer server;
    // The length is given because the data begins with a NUL, where a plain C string would end.
    // The 12 bytes are the 11 written in the literal plus its terminating NUL.
    const QByteArray bytes("\x00\x01\x02 corpo \xFF", 12);
    KVTestHttpReply ok;
    ok.Body = bytes;
    server.Queue(ok);
    ASSERT_TRUE(TKVWeb::Download(server.BaseUrl() + QStringLiteral("/f.bin"), target, TKVProxyServerStruct()));
    EXPECT_EQ(kvtest::readFile(target), bytes);
    EXPECT_EQ(server.Requests().first().Method, "GET");

    // An error reply with a body of its own, aimed at the same target, shows that the error page
    // does not replace the file already downloaded.
    KVTestHttpReply missing;
    missing.Status = 404;
    missing.Reason = "Not Found";
    missing.Body = "pagina de erro";
    server.Queue(missing);
    // The expected text is a fixed prefix, the cause in Portuguese, then the status and reason
    // phrase taken from the reply, here 404 and Not Found.
    EXPECT_EQ(downloadError(server.BaseUrl() + QStringLiteral("/nada"), target),
              QStringLiteral("Ocorreu um erro durante o download: O endereço não foi encontrado no servidor "
                             "(HTTP 404 Not Found)"));
    EXPECT_EQ(kvtest::readFile(target), bytes);   // the earlier file is untouched

    // A name not used before, so that the existence checks below can tell whether a failed
    // download leaves a file behind.
    const QString fresh = dir.filePath(QStringLiteral("novo.bin"));
    // The Portuguese alone in the message; the transfer library's words in its details.
    QString detalhes;
    const QString refused = downloadError(
        QStringLiteral("http://127.0.0.1:%1/x").arg(KVTestHttpServer::UnusedPort()), fresh, {}, &detalhes);
    EXPECT_EQ(refused, QStringLiteral("Ocorreu um erro durante o download: O servidor 127.0.0.1 recusou a conexão"));
    EXPECT_FALSE(detalhes.isEmpty());
    EXPECT_FALSE(QFile::exists(fresh));
    // DownloadFile reports the same refused connection by returning false. There is no try here,
    // so an exception would fail the test.
    EXPECT_FALSE(TKVWeb::DownloadFile(QStringLiteral("http://127.0.0.1:%1/x").arg(KVTestHttpServer::UnusedPort()), fresh));
    EXPECT_FALSE(QFile::exists(fresh));
}

TEST(KVWeb, DownloadFollowsRedirectsOnlyToHttp)
{
    QTemporaryDir dir;
    KVTestHttpServer server;
    // The reply depends on the path alone. /old leads to /new, which falls into the last branch
    // and gets the body "novo", so that body in the target proves the redirect was followed.
    server.SetHandler([](const KVTestHttpRequest& r) {
        KVTestHttpReply reply;
        if (r.Path == "/old") {
            reply.Status = 302;
            reply.Reason = "Found";
            reply.Headers = {{"Location", "/new"}};
        } else if (r.Path == "/local") {
            reply.Status = 302;
            reply.Reason = "Found";
            reply.Headers = {{"Location", "file:///etc/passwd"}};
        } else {
            reply.Body = "novo";
        }
        return reply;
    });
    const QString target = dir.filePath(QStringLiteral("r.txt"));
    ASSERT_TRUE(TKVWeb::Download(server.BaseUrl() + QStringLiteral("/old"), target, TKVProxyServerStruct()));
    EXPECT_EQ(kvtest::readFile(target), "novo");
    const QString local = dir.filePath(QStringLiteral("local.txt"));
    // Only the presence of an error is checked, not its wording; the next line makes sure no local
    // content was copied.
    EXPECT_FALSE(downloadError(server.BaseUrl() + QStringLiteral("/local"), local).isEmpty());
    EXPECT_FALSE(QFile::exists(local));
}

TEST(KVWeb, DisabledProxyIsIgnoredEvenWhenFilled)
{
    QTemporaryDir dir;
    KVTestHttpServer server;
    KVTestHttpServer proxyServer;
    // Each server answers every request with its own word, so the downloaded body tells which one
    // was reached. The proxy server need not forward anything.
    server.SetHandler([](const KVTestHttpRequest&) { return KVTestHttpReply::Json("direto"); });
    proxyServer.SetHandler([](const KVTestHttpRequest&) { return KVTestHttpReply::Json("proxy"); });
    // EnableProxy is left at its default, which must be off for the first download to go direct
    // despite the host, port and login filled in below.
    TKVProxyServerStruct proxy;
    proxy.Host = QStringLiteral("127.0.0.1");
    proxy.Port = proxyServer.Port();
    proxy.Username = QStringLiteral("u");
    proxy.Password = QStringLiteral("p");
    const QString target = dir.filePath(QStringLiteral("p.txt"));
    TKVWeb::Download(server.BaseUrl() + QStringLiteral("/a"), target, proxy);
    EXPECT_EQ(kvtest::readFile(target), "direto");
    EXPECT_EQ(proxyServer.RequestCount(), 0);
    EXPECT_EQ(server.Requests().first().Path, "/a");
    // Same structure and same URL; the flag is the sole change, and the body switches from
    // "direto" to "proxy".
    proxy.EnableProxy = true;
    TKVWeb::Download(server.BaseUrl() + QStringLiteral("/a"), target, proxy);
    EXPECT_EQ(kvtest::readFile(target), "proxy");
}

TEST(KVWeb, PageHelpers)
{
    QTemporaryDir dir;
    KVTestHttpServer server;
    KVTestHttpReply blank;
    blank.Body = "  \n ";
    // Replies are queued in the order of the three calls below: the blank one for the call that
    // must fail, then one page for the file and one for the stream.
    server.Queue(blank);
    KVTestHttpReply page;
    page.Body = "linha 1\nlinha 2\n";
    server.Queue(page);
    server.Queue(page);
    const QString target = dir.filePath(QStringLiteral("page.txt"));
    try {
        TKVWeb::DownloadUrlToFile(server.BaseUrl(), target);
        FAIL() << "no error";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Pãgina não encontrada."));
    }
    // A body of nothing but white space counts as a missing page, and the target must not be left
    // behind.
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(TKVWeb::DownloadUrlToFile(server.BaseUrl(), target));
    EXPECT_EQ(kvtest::readFile(target), "linha 1\nlinha 2\n");
    // Existing content shows that the page is appended to the buffer rather than replacing it.
    QByteArray stream("antes:");
    EXPECT_TRUE(TKVWeb::DownloadUrlToStream(server.BaseUrl(), stream));
    EXPECT_EQ(stream, "antes:linha 1\nlinha 2\n");
}

TEST(KVWeb, ProxyOfTheEnvironmentIsReadNotEnabled)
{
    const struct
    {
        const char* value;
        const char* host;
        int port;
        const char* user;
    } cases[] = {
        {"http://proxy.local:3128", "proxy.local", 3128, ""},
        {"proxy.local", "proxy.local", 0, ""},
        {"proxy.local:x", "proxy.local", 0, ""},
        {"http://ana@proxy.local:8080/", "proxy.local", 8080, "ana"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const auto p = TKVWeb::ParseProxy(QString::fromLatin1(c.value));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Host, QString::fromLatin1(c.host));
        EXPECT_EQ(p->Port, c.port);
        EXPECT_EQ(p->Username, QString::fromLatin1(c.user));
        // Reading a proxy never switches it on; the caller has to set EnableProxy.
        EXPECT_FALSE(p->EnableProxy);
    }
    EXPECT_EQ(TKVWeb::ParseProxy(QStringLiteral("  ")), nullptr);
    const QByteArray oldHttps = qgetenv("https_proxy");
    const QByteArray oldHttp = qgetenv("http_proxy");
    // https_proxy is removed so that a value set on the machine cannot affect either result.
    qunsetenv("https_proxy");
    qputenv("http_proxy", "http://p2:81");
    const auto fromEnv = TKVWeb::GetProxyInf();
    qunsetenv("http_proxy");
    const auto none = TKVWeb::GetProxyInf();
    qputenv("https_proxy", oldHttps);
    qputenv("http_proxy", oldHttp);
    // The checks wait until the variables have been written back, because a failing ASSERT_TRUE
    // leaves the test at once and would skip that step.
    ASSERT_TRUE(fromEnv);
    EXPECT_EQ(fromEnv->Host, QStringLiteral("p2"));
    EXPECT_EQ(fromEnv->Port, 81);
    EXPECT_EQ(none, nullptr);
}

TEST(KVWeb, ConnectivityCanBeForced)
{
    TKVWeb::SetConnectivityOverride(false);
    EXPECT_FALSE(TKVWeb::IsInternetConnected());
    TKVWeb::SetConnectivityOverride(true);
    EXPECT_TRUE(TKVWeb::IsInternetConnected());
    // An empty optional drops the override, so later tests in the same process do not inherit the
    // forced answer.
    TKVWeb::SetConnectivityOverride(std::nullopt);
    (void)TKVWeb::IsInternetConnected();   // the system's verdict, whatever it is, without raising
}

