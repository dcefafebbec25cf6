/*
 * Runs the API client against small HTTP and HTTPS servers and checks both ends: the request the
 * server recorded, and the response or exception the caller gets. A test usually aims a client
 * with clientFor(), queues a reply or sets a handler, calls Execute() and reads Requests(). The
 * reply has to be in place before Execute(), which waits for the answer. Parameters last for one
 * call, failed or not, so a client can be used again without clearing them. Where a failure is
 * expected, execute() turns the exception into a TCall whose fields can be compared.
 */
#include <gtest/gtest.h>

#include "KVTestPrint.h"

#include "KV.APIServerClient.h"
#include "KVTestHttpServer.h"

#include <QElapsedTimer>

namespace {
// SiteClientLoadServer() reads scheme, host and port from the address, and
// SiteClientSetDefaultPort() follows because it fills in a port only where the address gave none.
// With an empty caFile the system's authorities decide on HTTPS.
TKVAPIServerClient clientFor(const KVTestHttpServer& server, const QString& caFile = QString())
{
    TKVAPIServerClient c;
    SiteClientLoadServer(c, server.BaseUrl());
    SiteClientSetDefaultPort(c);
    c.CAFile = caFile;
    c.Request.ResourceName = QStringLiteral("site/aplicativo");
    c.Request.Method = QStringLiteral("UltimaVersao");
    c.Request.ProductKey = QStringLiteral("dovrin");
    c.Request.ProductVersion = QStringLiteral("1.7.0.1");
    return c;
}

struct TCall
{
    bool raised = false;
    // Stays -1 when nothing was raised, since 0 is a real result: the status of calls that failed
    // without an HTTP answer.
    int status = -1;
    QString message;
    QString details;
};

// Catches EKVHttpError only. Any other exception leaves this function and fails the test, so a
// wrong exception type cannot pass for an expected failure.
TCall execute(TKVAPIServerClient& c)
{
    TCall call;
    try {
        c.Execute();
    } catch (const EKVHttpError& e) {
        call = {true, e.StatusCode(), e.message(), e.details()};
    }
    return call;
}

// RAII for an environment variable.
struct TEnvVar
{
    QByteArray name;
    QByteArray old;
    // Needed because qgetenv() returns an empty array both for an unset variable and for an empty
    // one, and the destructor must restore the right one of the two.
    bool had;
    // old and had are read in the initialiser list, before the body overwrites the variable.
    TEnvVar(const char* n, const QByteArray& value) : name(n), old(qgetenv(n)), had(qEnvironmentVariableIsSet(n))
    {
        qputenv(n, value);
    }
    ~TEnvVar() { had ? (void)qputenv(name.constData(), old) : (void)qunsetenv(name.constData()); }
};
} // namespace

TEST(KVAPIServerClient, SendsOnePostWithLowerCaseHeadersAndTheAsciiSafeBody)
{
    KVTestHttpServer server;
    server.Queue(KVTestHttpReply::Json("{\"result\":{\"versao\":\"1.7.0.2\"}}"));
    TKVAPIServerClient c = clientFor(server);
    c.Request.Params.Add(QStringLiteral("id_aplicativo"), QStringLiteral("dovrin"));
    c.Request.Params.Add(QStringLiteral("Nome"), QStringLiteral("Operação/ção"));
    c.Execute();
    ASSERT_EQ(server.RequestCount(), 1);
    const KVTestHttpRequest r = server.Requests().first();
    EXPECT_EQ(r.Method, "POST");
    EXPECT_EQ(r.Path, "/apis/site/aplicativo");
    EXPECT_EQ(r.Body, "{\"method\":\"UltimaVersao\",\"params\":{\"id_aplicativo\":\"dovrin\","
                      "\"nome\":\"Opera\\u00E7\\u00E3o\\/\\u00E7\\u00E3o\"}}");
    // The names are collected as received and compared byte for byte, so an upper-case letter
    // would be noticed.
    QList<QByteArray> names;
    for (const auto& h : r.Headers)
        names << h.first;
    EXPECT_TRUE(names.contains("content-type"));
    EXPECT_EQ(r.Header("content-type"), "application/json; charset=utf-8");
    // An "Expect: 100-continue" would ask the server for an interim answer before the body is
    // sent.
    EXPECT_FALSE(r.HasHeader("expect"));
    EXPECT_EQ(c.Response.Result, QStringLiteral("{\"result\":{\"versao\":\"1.7.0.2\"}}"));
    EXPECT_FALSE(c.Response.HasError);
    // Execute() empties the parameters, ready for the next call.
    EXPECT_EQ(c.Request.Params.Count(), 0);
}

// Text that reads as a JSON number, boolean or object is sent unquoted, and other text as a JSON
// string. Text already in quotes is no exception to the latter: its quotes are escaped and kept as
// part of the value.
TEST(KVAPIServerClient, ParameterValuesTravelAsTheJsonTheyHold)
{
    const struct
    {
        const char* name;
        QVariant value;
        // The single member expected between the braces of "params".
        const char* wire;
    } cases[] = {
        {"OperadoraID", QStringLiteral("123456"), "\"operadoraid\":123456"},
        {"id", QStringLiteral("000019"), "\"id\":\"000019\""},   // a leading zero is no JSON number
        {"tipo", QStringLiteral("R"), "\"tipo\":\"R\""},
        {"flag", QStringLiteral("true"), "\"flag\":true"},
        {"flag", true, "\"flag\":true"},
        {"search", QStringLiteral("{\"fields\":\"versao\"}"), "\"search\":{\"fields\":\"versao\"}"},
        {"quoted", QStringLiteral("\"x\""), "\"quoted\":\"\\\"x\\\"\""},
    };
    KVTestHttpServer server;
    server.SetHandler([](const KVTestHttpRequest&) { return KVTestHttpReply::Json("{}"); });
    TKVAPIServerClient c = clientFor(server);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.wire);
        // No Clear() is needed between the cases. It matters for "flag", which comes twice: a name
        // still in the list would be refused as a duplicate.
        c.Request.Params.Add(QString::fromLatin1(k.name), k.value);
        c.Execute();
        EXPECT_EQ(server.Requests().last().Body,
                  QByteArray("{\"method\":\"UltimaVersao\",\"params\":{") + k.wire + "}}");
    }
    // Without parameters the member is null, not an empty object.
    c.Execute();
    EXPECT_EQ(server.Requests().last().Body, "{\"method\":\"UltimaVersao\",\"params\":null}");
    c.Request.Params.Add(QStringLiteral("a"), 1);
    // Names are compared without regard to case, as "a" and "A" would be the same member on the
    // wire.
    EXPECT_THROW(c.Request.Params.Add(QStringLiteral("A"), 2), EKVException);
    // Only an object can supply named parameters, so an array is refused.
    EXPECT_THROW(c.Request.SetJsonToParam(QStringLiteral("[1]")), EKVException);
    // "a" is still in the list, since no Execute() came after it.
    c.Request.Params.Clear();
    c.Request.SetJsonToParam(QStringLiteral("{\"x\":[1],\"y\":\"s\"}"));
    c.Execute();
    EXPECT_EQ(server.Requests().last().Body, "{\"method\":\"UltimaVersao\",\"params\":{\"x\":[1],\"y\":\"s\"}}");
}

TEST(KVAPIServerClient, AddressReachesTheWireInLowerCase)
{
    KVTestHttpServer server;
    server.Queue(KVTestHttpReply::Json("{}"));
    TKVAPIServerClient c = clientFor(server);
    // Replaces the address set by clientFor(); scheme, host and resource are all given in mixed or
    // upper case to follow them to the wire.
    SiteClientLoadServer(c, QStringLiteral("HTTP://LOCALHOST:%1").arg(server.Port()));
    c.Request.ResourceName = QStringLiteral("Corvi/ANS_Operadora");
    c.Execute();
    // Execute() leaves the complete address it used in Request.URI.
    EXPECT_EQ(c.Request.URI, QStringLiteral("http://localhost:%1/apis/corvi/ans_operadora").arg(server.Port()));
    EXPECT_EQ(server.Requests().first().Path, "/apis/corvi/ans_operadora");
}

// Without a scheme the client uses HTTPS. A port in the address wins; otherwise it is 443 for
// HTTPS and 80 for HTTP, and a trailing slash is dropped. An unknown scheme, a port that is no
// number or a blank address leaves the server empty, which Execute() refuses.
TEST(KVAPIServerClient, ServerAddressesAreReadWithSchemeAndPort)
{
    const struct
    {
        const char* host;
        TKVAPIServerClient::THTTPProtocol protocol;
        const char* server;
        int port;
    } cases[] = {
        {"api.vortale.com.br", TKVAPIServerClient::THTTPProtocol::enHTTPS, "api.vortale.com.br", 443},
        {"https://api.x:8443", TKVAPIServerClient::THTTPProtocol::enHTTPS, "api.x", 8443},
        {"http://127.0.0.1:8080/", TKVAPIServerClient::THTTPProtocol::enHTTP, "127.0.0.1", 8080},
        {"http://h", TKVAPIServerClient::THTTPProtocol::enHTTP, "h", 80},
        {"ftp://h", TKVAPIServerClient::THTTPProtocol::enHTTPS, "", 443},
        {"h:abc", TKVAPIServerClient::THTTPProtocol::enHTTPS, "", 443},
        {"  ", TKVAPIServerClient::THTTPProtocol::enHTTPS, "", 443},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.host);
        TKVAPIServerClient c;
        SiteClientLoadServer(c, QString::fromLatin1(k.host));
        SiteClientSetDefaultPort(c);
        EXPECT_EQ(c.Protocol, k.protocol);
        EXPECT_EQ(c.Server, QString::fromLatin1(k.server));
        EXPECT_EQ(c.Port, k.port);
    }
}

// The refusal has the same form as a transport failure, an exception with status 0, and it drops
// the parameters too.
TEST(KVAPIServerClient, EmptyServerIsRefusedBeforeConnecting)
{
    TKVAPIServerClient c;
    c.Request.Params.Add(QStringLiteral("a"), 1);
    const TCall call = execute(c);
    EXPECT_TRUE(call.raised);
    EXPECT_EQ(call.status, 0);
    EXPECT_EQ(c.Request.Params.Count(), 0);
}

TEST(KVAPIServerClient, StatusAnswersRaiseTheirTexts)
{
    const struct
    {
        int status;
        QByteArray body;
        QString message;
        // Left empty in the 401 and 403 rows, which expect no details. The 502 row shows the cut:
        // line breaks become blanks, so "<html> <body> " takes 14 characters, then come 183 x and
        // three dots, 200 in all after the "HTTP 502: " prefix.
        QString details = QString();   // the status and the body on one line
    } cases[] = {
        {401, "{}", QStringLiteral("Credenciais de Autenticação inválidas.\r\n\r\nVerifique seu usuário e senha e tente novamente !")},
        {403, "{}", QStringLiteral("Várias tentativas de acesso com Credenciais de Autenticação inválidas.\r\n\r\n"
                                   "Verifique seu usuário e senha, AGUARDE 2 minutos, e tente novamente.")},
        {400, "{\"erro\":\"pedido\"}", QStringLiteral("O servidor de aplicação recusou o pedido."),
         QStringLiteral("HTTP 400: {\"erro\":\"pedido\"}")},
        {404, "300", QStringLiteral("O servidor de aplicação não encontrou o serviço pedido."), QStringLiteral("HTTP 404: 300")},
        {429, "", QStringLiteral("O servidor de aplicação recebeu pedidos demais. Aguarde alguns minutos e tente novamente."),
         QStringLiteral("HTTP 429")},
        {500, "{\"erro\":\"falhou\"}",
         QStringLiteral("O servidor de aplicação falhou ao atender o pedido. Tente novamente mais tarde."),
         QStringLiteral("HTTP 500: {\"erro\":\"falhou\"}")},
        // A page of many lines comes on one line, cut.
        {502, "<html>\r\n<body>\r\n" + QByteArray(400, 'x') + "\r\n</body></html>",
         QStringLiteral("O servidor de aplicação está indisponível no momento. Tente novamente mais tarde."),
         QStringLiteral("HTTP 502: <html> <body> ") + QString(183, QLatin1Char('x')) + QStringLiteral("...")},
        {503, "Service Unavailable",
         QStringLiteral("O servidor de aplicação está indisponível no momento. Tente novamente mais tarde."),
         QStringLiteral("HTTP 503: Service Unavailable")},
    };
    KVTestHttpServer server;
    // One client serves all the rows, so texts left over from the row before would show up as a
    // mismatch.
    TKVAPIServerClient c = clientFor(server);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.status);
        server.Queue(KVTestHttpReply::Json(k.body, k.status));
        const TCall call = execute(c);
        EXPECT_TRUE(call.raised);
        EXPECT_EQ(call.status, k.status);
        EXPECT_EQ(call.message, k.message);
        EXPECT_EQ(call.details, k.details);
    }
}

// An HTML page from a firewall is reported through Response.HasError, not by an exception. The
// second reply has an X-Cache header and "<!DOCTYPE" within its JSON, and must still count as a
// normal answer.
TEST(KVAPIServerClient, FirewallPageSetsHasErrorWithoutRaising)
{
    KVTestHttpServer server;
    KVTestHttpReply page;
    // The order matters: X-After comes behind X-Cache so that the check below can tell where
    // copying ended.
    page.Headers = {{"X-Cache", "MISS from fw"}, {"X-After", "1"}};
    page.Body = "<!DOCTYPE html><html><head><title>x</title></head><body><h1>Acesso   bloqueado</h1>\n\n\n\n"
                "<p class=\"m\">Contate o suporte</p></body></html>";
    server.Queue(page);
    TKVAPIServerClient c = clientFor(server);
    const TCall call = execute(c);
    EXPECT_FALSE(call.raised) << call.message.toStdString();
    EXPECT_TRUE(c.Response.HasError);
    // This status belongs to the error record, filled in for the firewall page.
    EXPECT_EQ(c.Response.ResponseError.StatusErro, 403);
    EXPECT_EQ(c.Response.ResponseError.Code, QStringLiteral("Firewall"));
    // The title is left out, the three blanks shrink to one and the four line feeds to two.
    EXPECT_EQ(c.Response.ResponseError.Message, QStringLiteral("Acesso bloqueado\n\nContate o suporte"));
    EXPECT_FALSE(c.Response.Header.Exists(QStringLiteral("X-After")));   // copying stopped at the page's header

    KVTestHttpReply json = KVTestHttpReply::Json("{\"result\":\"<!DOCTYPE\"}");
    json.Headers.append(qMakePair(QByteArray("X-Cache"), QByteArray("MISS")));
    json.Headers.append(qMakePair(QByteArray("X-Vortale-Request-Id"), QByteArray("req-7")));
    server.Queue(json);
    EXPECT_FALSE(execute(c).raised);
    EXPECT_FALSE(c.Response.HasError);
    EXPECT_EQ(c.Response.ResponseError.Code, QString());   // no stale error of the earlier call
    EXPECT_EQ(c.Response.RequestID, QStringLiteral("req-7"));
}

// The text starts after </title>, or at the beginning if there is none, and tags are dropped.
// Blanks in a row become one and line feeds in a row at most two. A blank between line feeds does
// not restart their count: of the three in "a\n \n \nb" the last is dropped while both blanks
// stay.
TEST(KVAPIServerClient, FirewallPageTextWalksTagsBlanksAndLineFeeds)
{
    const struct
    {
        const char* page;
        const char* text;
    } cases[] = {
        {"<title>t</title>a  b", "a b"},
        {"no title <b>x</b>", "no title x"},
        {"</title>a\n\n\n\nend", "a\n\nend"},
        {"</title>a\n \n \nb", "a\n \n b"},
        {"</title>it's <b>x</b>", "itx"},
        {"</title>last>", "last"},
        {"</title>a<", "a"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.page);
        EXPECT_EQ(TKVAPIServerClient::FirewallPageText(QString::fromLatin1(k.page)), QString::fromLatin1(k.text));
    }
}

TEST(KVAPIServerClient, TransportFailuresRaiseStatusZeroAndLeakNoParameters)
{
    TKVAPIServerClient c;
    // Nothing listens on this port, so the connection itself fails and there is no HTTP status to
    // report.
    SiteClientLoadServer(c, QStringLiteral("http://127.0.0.1:%1").arg(KVTestHttpServer::UnusedPort()));
    c.Request.Params.Add(QStringLiteral("primeira"), 1);
    const TCall refused = execute(c);
    EXPECT_TRUE(refused.raised);
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.message.isEmpty());

    KVTestHttpServer server;
    server.Queue(KVTestHttpReply::Json("{}"));
    SiteClientLoadServer(c, server.BaseUrl());
    c.Request.Params.Add(QStringLiteral("segunda"), 2);
    c.Execute();
    // Only "segunda" may appear: "primeira" went with the failed call. The method is empty because
    // this client was not prepared by clientFor().
    EXPECT_EQ(server.Requests().first().Body, "{\"method\":\"\",\"params\":{\"segunda\":2}}");
}

TEST(KVAPIServerClient, ServerThatNeverAnswersEndsWithinTheTimeOuts)
{
    KVTestHttpServer server;
    KVTestHttpReply hang;
    hang.NeverAnswer = true;
    server.Queue(hang);
    TKVAPIServerClient c = clientFor(server);
    // Both limits are set low to keep the test short. The bound of 5000 ms below leaves room for a
    // slow machine, yet a wait far beyond the limits fails.
    c.Request.TimeOut = 500;
    c.Request.ReadTimeout = 1000;
    QElapsedTimer clock;
    clock.start();
    const TCall call = execute(c);
    EXPECT_TRUE(call.raised);
    EXPECT_EQ(call.status, 0);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(KVAPIServerClient, OversizedAnswerIsAnError)
{
    KVTestHttpServer server;
    // 16777217 bytes, one more than 16 MiB: the smallest body that is over the limit.
    server.Queue(KVTestHttpReply::Json(QByteArray(16 * 1024 * 1024 + 1, 'x')));
    TKVAPIServerClient c = clientFor(server);
    const TCall call = execute(c);
    EXPECT_TRUE(call.raised);
    EXPECT_TRUE(call.message.contains(QStringLiteral("16 MiB")));
}

// The same server is called with its own CA, with the system's authorities and with a foreign CA.
// Only the first may get a request through; the others must fail in the handshake, before anything
// is sent.
TEST(KVAPIServerClient, HttpsIsVerifiedAgainstTheGivenAuthorityOnly)
{
    KVTestTls tls;
    KVTestHttpServer server(&tls);
    // A handler, not a queued reply, because more than one request is answered.
    server.SetHandler([](const KVTestHttpRequest&) { return KVTestHttpReply::Json("{\"result\":1}"); });

    TKVAPIServerClient trusted = clientFor(server, tls.CAFile());
    trusted.BasicAuthentication.Username = QStringLiteral("admin");
    trusted.BasicAuthentication.Password = QStringLiteral("segredo");
    trusted.Execute();
    // Has to be an ASSERT: first() on an empty list is undefined.
    ASSERT_EQ(server.RequestCount(), 1);
    // A copy: the list Requests() returns is gone by the end of the statement.
    const KVTestHttpRequest first = server.Requests().first();
    EXPECT_EQ(first.Header("authorization"), "Basic " + QByteArray("admin:segredo").toBase64());
    QList<QByteArray> names;
    for (const auto& h : first.Headers)
        names << h.first;
    EXPECT_TRUE(names.contains("x-vortale-application"));   // in lower case
    EXPECT_EQ(first.Header("x-vortale-application"), "dovrin;1.7.0.1");

    // A user name of blanks counts as none, so no authorization header is sent although the
    // password is still set.
    trusted.BasicAuthentication.Username = QStringLiteral("   ");
    trusted.Execute();
    EXPECT_FALSE(server.Requests().last().HasHeader("authorization"));

    // The system's authorities do not know the test CA; nor does another throw-away CA.
    KVTestTls other;
    for (const QString& ca : {QString(), other.CAFile()}) {
        SCOPED_TRACE(ca.toStdString());
        TKVAPIServerClient c = clientFor(server, ca);
        c.Request.Params.Add(QStringLiteral("x"), 1);
        const TCall call = execute(c);
        EXPECT_TRUE(call.raised);
        EXPECT_EQ(call.status, 0);
    }
    // These are the two calls of the trusted client.
    EXPECT_EQ(server.RequestCount(), 2);   // no request of the refused calls got through
    // The server's thread records a failed handshake after the client has already given up.
    EXPECT_TRUE(kvtest::WaitFor([&] { return server.HandshakeFailures() >= 2; }));
    // The wait accepts two or more, so this line is what catches a surplus handshake, such as a
    // retry.
    EXPECT_EQ(server.HandshakeFailures(), 2);
}

TEST(KVAPIServerClient, CredentialsAndTheProductKeyAreNotSentInClear)
{
    KVTestHttpServer server;
    server.Queue(KVTestHttpReply::Json("{}"));
    TKVAPIServerClient c = clientFor(server);
    // The checks below mean something only over plain HTTP, so the test stops here if the scheme
    // was read otherwise.
    ASSERT_EQ(c.Protocol, TKVAPIServerClient::THTTPProtocol::enHTTP);   // the address said http://
    c.BasicAuthentication.Username = QStringLiteral("admin");
    c.BasicAuthentication.Password = QStringLiteral("segredo");
    c.Execute();
    const KVTestHttpRequest r = server.Requests().first();
    EXPECT_FALSE(r.HasHeader("authorization"));
    EXPECT_FALSE(r.HasHeader("x-vortale-application"));
    EXPECT_FALSE(r.Body.contains("dovrin"));
    // The header is not even prepared on the client's side, let alone sent.
    EXPECT_FALSE(c.Request.Header.Exists(QStringLiteral("x-vortale-application")));
}

TEST(KVAPIServerClient, ProxyOnlyWhenEnabledNeverFromTheEnvironment)
{
    KVTestHttpServer target;
    KVTestHttpServer proxy;
    target.SetHandler([](const KVTestHttpRequest&) { return KVTestHttpReply::Json("{}"); });
    proxy.SetHandler([](const KVTestHttpRequest&) { return KVTestHttpReply::Json("{\"via\":\"proxy\"}"); });
    // Both spellings are set, pointing at a proxy that would answer, so a client that read either
    // variable would be seen in the proxy's request count.
    const TEnvVar env("http_proxy", proxy.BaseUrl().toUtf8());
    const TEnvVar envUpper("HTTP_PROXY", proxy.BaseUrl().toUtf8());

    TKVAPIServerClient c = clientFor(target);
    // Host and port alone must change nothing while EnableProxy is off.
    c.Proxy.Host = QStringLiteral("127.0.0.1");
    c.Proxy.Port = proxy.Port();
    c.Execute();
    EXPECT_EQ(target.RequestCount(), 1);
    EXPECT_EQ(proxy.RequestCount(), 0);

    c.Proxy.EnableProxy = true;
    c.Proxy.Username = QStringLiteral("px");
    c.Proxy.Password = QStringLiteral("pw");
    c.Execute();
    // Still 1: the proxy answers by itself and does not forward, so the second call can only have
    // reached the proxy.
    EXPECT_EQ(target.RequestCount(), 1);
    ASSERT_EQ(proxy.RequestCount(), 1);
    const KVTestHttpRequest r = proxy.Requests().first();
    // A plain HTTP request through a proxy names the full address in its request line, not just
    // the path.
    EXPECT_EQ(r.Path, (target.BaseUrl() + QStringLiteral("/apis/site/aplicativo")).toUtf8());
    EXPECT_EQ(r.Header("proxy-authorization"), "Basic " + QByteArray("px:pw").toBase64());
}

TEST(KVHttpResponse, ErrorDocumentKeepsItsMemberOrder)
{
    TKVHttpResponse r;
    r.SetError(QStringLiteral("sem conexão"));
    EXPECT_TRUE(r.HasError);
    EXPECT_EQ(r.StatusCode, 500u);
    EXPECT_EQ(r.Content, QStringLiteral("{\"status\":500,\"type\":null,\"title\":\"Servi\\u00E7o indispon\\u00EDvel\","
                                        "\"subtitle\":\"Service Unavaliable\",\"detail\":\"sem conex\\u00E3o\","
                                        "\"instance\":null}"));
    TKVHttpHeaders h;
    h.SetValue(QStringLiteral("A"), QStringLiteral("1"));
    // The same name again replaces the value and adds no entry, hence a count of 2 after three
    // calls.
    h.SetValue(QStringLiteral("A"), QStringLiteral("2"));
    h.SetValue(QStringLiteral("b"), QStringLiteral("3"));
    EXPECT_EQ(h.Count(), 2);
    EXPECT_EQ(h.Get(QStringLiteral("a")), QStringLiteral("2"));
    EXPECT_EQ(h.GetHeaderName(1), QStringLiteral("b"));
    // An index beyond the end gives an empty string and does not throw.
    EXPECT_EQ(h.GetHeaderValue(5), QString());
    EXPECT_TRUE(h.Remove(QStringLiteral("a")));   // exact name only
    EXPECT_EQ(h.Count(), 2);
    h.Remove(QStringLiteral("A"));
    EXPECT_FALSE(h.Exists(QStringLiteral("A")));
}
