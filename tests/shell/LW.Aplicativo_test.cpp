/*
 * Checks how a program version is compared with the latest published one, and how that latest
 * version is fetched over HTTP. Version texts go straight into LWCompararVersao and
 * LWVersaoValida. The query runs through TAplicativo against a local KVTestHttpServer, where a
 * reply has to be queued before the call that consumes it. A reply without a usable version gives
 * an empty string, while an unexpected JSON root or a firewall page raises EKVException.
 */
#include "LW.Aplicativo.h"

#include "KV.System.Exceptions.h"
#include "KVTestHttpServer.h"

#include <gtest/gtest.h>

TEST(LWAplicativo, VersionComparisonTable)
{
    const struct
    {
        const char* local;
        const char* latest;
        TLWVersaoStatus status;
    } cases[] = {
        {"1.3.28.0", "1.3.29.0", TLWVersaoStatus::Nova},
        {"1.3.28.0", "1.3.28.1", TLWVersaoStatus::Nova},
        {"1.3.28.0", "1.3.3.0", TLWVersaoStatus::NaoNova},
        {"1.3.28.0", "1.3.28.0", TLWVersaoStatus::NaoNova},
        {"1.3.28.0", "1.3.27.9", TLWVersaoStatus::NaoNova},
        {"1.3.28.0", "1.3.x", TLWVersaoStatus::Invalida},
        {"1.3.28.0", "1.3.28", TLWVersaoStatus::Invalida},
        {"1.7.0.1", "1.7.0.2", TLWVersaoStatus::Nova},
        {"1.7.0.1", "1.10.0.0", TLWVersaoStatus::Nova},
        // Four parts of digits, or no version at all: nothing is decided on the first parts.
        {"1.3.28", "1.3.28.1", TLWVersaoStatus::Invalida},
        {"1.7.0.1", "2.x.0.0", TLWVersaoStatus::Invalida},
        {"1.7.0.1", "10.0.0.0\"; $(touch /tmp/x)", TLWVersaoStatus::Invalida},
        {"1.7.0.1", "10.0.0.0 ", TLWVersaoStatus::Invalida},
        {"1.7.0.1", "+2.0.0.0", TLWVersaoStatus::Invalida},
        {"1.7.0.1", "2.0.0.-1", TLWVersaoStatus::Invalida},
        {"1.7.0.1", "2.0.0.0.0", TLWVersaoStatus::Invalida},
        {"1.7.0.1", "2..0.0", TLWVersaoStatus::Invalida},
        {"1.7.0.1", "<b>9</b>.0.0.0", TLWVersaoStatus::Invalida},
        {"1.7.0.1", "9999999999.0.0.0", TLWVersaoStatus::Invalida},
        {"1.7.0.1", "", TLWVersaoStatus::Invalida},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.local) + " / " + c.latest);
        EXPECT_EQ(LWCompararVersao(QString::fromLatin1(c.local), QString::fromLatin1(c.latest)), c.status);
        EXPECT_EQ(LWVersaoValida(QString::fromLatin1(c.latest)), c.status != TLWVersaoStatus::Invalida
                                                                      || !LWVersaoValida(QString::fromLatin1(c.local)));
    }
}

TEST(LWAplicativo, LatestVersionQuery)
{
    KVTestHttpServer server;
    TAplicativo app(TKVSiteSettings{server.BaseUrl(), QStringLiteral("admin"), QStringLiteral("x")});
    server.Queue(KVTestHttpReply::Json("{\"result\":{\"versao\":\"1.7.0.2\"}}"));
    EXPECT_EQ(app.GetUltimaVersaoAplicativo(QStringLiteral("dovrin"), QStringLiteral("R")), QStringLiteral("1.7.0.2"));
    const KVTestHttpRequest r = server.Requests().first();
    EXPECT_EQ(r.Path, "/apis/site/aplicativo");
    // The body is compared as exact text, so key order and the default search block are part of
    // what is checked.
    EXPECT_EQ(r.Body, "{\"method\":\"UltimaVersao\",\"params\":{\"search\":{\"fields\":\"versao\",\"filter\":\"\","
                      "\"groupby\":\"\",\"orderby\":\"\",\"start\":0,\"count\":200,\"responseasarray\":false},"
                      "\"id_aplicativo\":\"dovrin\",\"tipo_versao\":\"R\"}}");
    // A null result, a result without the field and a body that is not JSON all end as an empty
    // string, without an exception.
    for (const QByteArray& body : {QByteArray("{\"result\":null}"), QByteArray("{\"result\":{}}"), QByteArray("nope")}) {
        SCOPED_TRACE(body.toStdString());
        server.Queue(KVTestHttpReply::Json(body));
        EXPECT_EQ(app.GetUltimaVersaoAplicativo(QStringLiteral("dovrin"), QStringLiteral("R")), QString());
    }
    // An array parses as JSON but is not the expected object, and this case raises instead of
    // returning empty.
    server.Queue(KVTestHttpReply::Json("[1]"));
    EXPECT_THROW(app.GetUltimaVersaoAplicativo(QStringLiteral("dovrin"), QStringLiteral("R")), EKVException);
}

TEST(LWAplicativo, FirewallPageRaisesItsText)
{
    KVTestHttpServer server;
    KVTestHttpReply page;
    page.Headers = {{"X-Cache", "MISS"}};
    // The message keeps the text after the tags, "Bloqueado", and drops the title's "t".
    page.Body = "<!DOCTYPE html><title>t</title>Bloqueado";
    server.Queue(page);
    TAplicativo app(TKVSiteSettings{server.BaseUrl(), QString(), QString()});
    try {
        app.GetUltimaVersaoAplicativo(QStringLiteral("dovrin"), QStringLiteral("R"));
        FAIL() << "no error";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Status Erro:403\r\nCode:Firewall\r\nErro:Bloqueado"));
    }
    // The error stays readable on the object after the exception has been caught, with the same
    // text.
    EXPECT_TRUE(app.HasError());
    EXPECT_EQ(app.ObterErro(), QStringLiteral("Status Erro:403\r\nCode:Firewall\r\nErro:Bloqueado"));
}
