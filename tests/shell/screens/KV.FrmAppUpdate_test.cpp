/*
 * Runs the update check against a local HTTP server that gives prepared answers, and looks at
 * whether the notice window appears. The check takes its settings from application variables,
 * posts one query, compares the version in the answer with its own and reports the end through the
 * signal Concluida. It works in the background, so a test has to let the event loop run before it
 * looks at the result. The fixture sets variables and connectivity anew for each test, since both
 * are shared by the whole process.
 */
#include "KV.FrmAppUpdate.h"

#include "KV.FileVersionInfo.h"
#include "KV.Web.h"
#include "KV.Windows.Application.h"
#include "KVTestHttpServer.h"
#include "KVTestUrlSpy.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QUrl>

namespace {
class AppUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Forces the state to online, so that the result does not hang on the network of the
        // machine.
        TKVWeb::SetConnectivityOverride(true);
        app()->SetProductName(QStringLiteral("SIB"));
        app()->SetVar(QStringLiteral("AutoUpdate"), QStringLiteral("TRUE"));
        app()->SetVar(QStringLiteral("APIHost"), m_server.BaseUrl());
        app()->SetVar(QStringLiteral("APIUser"), QStringLiteral("admin"));
        app()->SetVar(QStringLiteral("APIPassword"), QStringLiteral("segredo"));
        app()->SetVar(QStringLiteral("DownloadPage"), QStringLiteral("https://downloads.example/sib"));
    }
    // Leaves the state forced to offline, so a later test that needs a connection has to set it
    // itself.
    void TearDown() override { TKVWeb::SetConnectivityOverride(false); }

    static TKVApplication* app() { return TKVApplication::GetInstance(); }

    // The constructor takes the identity from the running program, here the test binary, so fixed
    // values replace it and the queries and comparisons can be foretold.
    std::unique_ptr<TKVFrmAppUpdate> checker()
    {
        auto c = std::make_unique<TKVFrmAppUpdate>();
        c->FIdAplicativo = QStringLiteral("dovrin");
        c->FTipoVersao = QStringLiteral("R");
        c->FVersaoAtual = QStringLiteral("1.7.0.1");
        return c;
    }

    // Runs one check to its end; whether the notice came up.
    bool run(TKVFrmAppUpdate& c)
    {
        // The spy has to be in place before Execute. Its wait counts only signals that arrive
        // after it is called, so the end must come through the event loop and not from inside
        // Execute.
        QSignalSpy done(&c, &TKVFrmAppUpdate::Concluida);
        c.Execute();
        EXPECT_TRUE(done.wait(15000));
        return c.Aviso() != nullptr;
    }

    KVTestHttpServer m_server;
};
} // namespace

TEST_F(AppUpdateTest, NewerVersionShowsTheNoticeWithBothVersionsAndThePage)
{
    m_server.Queue(KVTestHttpReply::Json("{\"result\":{\"versao\":\"1.7.0.2\"}}"));
    auto c = checker();
    ASSERT_TRUE(run(*c));
    // The body is compared as text, so the order of the fields counts as well as their values.
    EXPECT_EQ(m_server.Requests().first().Body,
              "{\"method\":\"UltimaVersao\",\"params\":{\"search\":{\"fields\":\"versao\",\"filter\":\"\",\"groupby\":\"\","
              "\"orderby\":\"\",\"start\":0,\"count\":200,\"responseasarray\":false},\"id_aplicativo\":\"dovrin\","
              "\"tipo_versao\":\"R\"}}");
    TKVFrmAppUpdateAviso* aviso = c->Aviso();
    EXPECT_TRUE(aviso->isVisible());
    EXPECT_FALSE(aviso->isModal());
    EXPECT_EQ(aviso->windowTitle(),
              QStringLiteral("Atualização automática ") + KVApp->ProductName() + QLatin1Char(' ')
                  + TKVFileVersionInfo().Architecture());
    QStringList texts;
    for (const QLabel* l : aviso->findChildren<QLabel*>())
        texts << l->text();
    // The list is searched for whole label texts, so the two blanks in the first one have to match
    // too.
    for (const char* t : {"Uma  nova versão está disponível", "Nova versão", "Versão atual", "1.7.0.2", "1.7.0.1",
                          "https://downloads.example/sib"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(aviso->btnSair()->text(), QStringLiteral("Sair"));
    // What the server and the settings say is shown as text, never read as markup.
    for (const QLabel* l : aviso->findChildren<QLabel*>())
        EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->text().toStdString();

    // Made before the click, so that the address the button opens is recorded here.
    KVTestUrlSpy spy;
    aviso->btnContinuar()->click();
    ASSERT_EQ(spy.opened.size(), 1);
    EXPECT_EQ(spy.opened.first(), QUrl(QStringLiteral("https://downloads.example/sib")));
}

TEST_F(AppUpdateTest, NoNoticeWhenNothingNewerOrTheServerFails)
{
    KVTestHttpReply firewall;
    firewall.Headers = {{"X-Cache", "MISS"}};
    firewall.Body = "<!DOCTYPE html><title>t</title>x";
    const KVTestHttpReply replies[] = {
        KVTestHttpReply::Json("{\"result\":{\"versao\":\"1.7.0.1\"}}"),
        KVTestHttpReply::Json("{\"result\":null}"),
        KVTestHttpReply::Json("{\"erro\":1}", 500),
        KVTestHttpReply::Json("{\"result\":{\"versao\":\"1.7.x\"}}"),
        firewall,
        KVTestHttpReply::Json("{\"result\":{\"versao\":\"10.0.0.0\\\"; $(touch /tmp/dovrin-versao)\"}}"),
        KVTestHttpReply::Json("{\"result\":{\"versao\":\"<b>9</b>.0.0.0\"}}"),
        KVTestHttpReply::Json("{\"result\":{\"versao\":\"2.0.0\"}}"),
    };
    for (const KVTestHttpReply& reply : replies) {
        SCOPED_TRACE(reply.Body.toStdString());
        m_server.Queue(reply);
        auto c = checker();
        EXPECT_FALSE(run(*c));
    }
    // One request for each reply shows that every answer was really fetched and that a failed one
    // was not tried again.
    EXPECT_EQ(m_server.RequestCount(), 8);

    // A program without a version of its own is told of a version only.
    m_server.Queue(KVTestHttpReply::Json("{\"result\":{\"versao\":\"<h1>9.0.0.0</h1>\"}}"));
    auto semVersao = checker();
    semVersao->FVersaoAtual.clear();
    EXPECT_FALSE(run(*semVersao));

    // Nothing listens on this port, and the check still has to end with its signal, or run would
    // time out.
    app()->SetVar(QStringLiteral("APIHost"), QStringLiteral("http://127.0.0.1:%1").arg(KVTestHttpServer::UnusedPort()));
    auto away = checker();
    EXPECT_FALSE(run(*away));
}

TEST_F(AppUpdateTest, NoQueryWhenSwitchedOffOrOffline)
{
    app()->SetVar(QStringLiteral("AutoUpdate"), QStringLiteral("false"));
    auto c = checker();
    c->Execute();
    EXPECT_FALSE(c->Running());
    // Switched on again, so that the second Execute is held back by the missing connection alone.
    app()->SetVar(QStringLiteral("AutoUpdate"), QStringLiteral("TRUE"));
    TKVWeb::SetConnectivityOverride(false);
    c->Execute();
    EXPECT_FALSE(c->Running());
    // Destroying the check waits for its worker, so a query started by mistake would be counted
    // below.
    c.reset();
    EXPECT_EQ(m_server.RequestCount(), 0);
}

TEST_F(AppUpdateTest, ExecuteReturnsAtOnceAndALateAnswerIsDroppedWithTheCheck)
{
    KVTestHttpReply late = KVTestHttpReply::Json("{\"result\":{\"versao\":\"9.0.0.0\"}}");
    // Long enough for the check to be still running at the two checks after Execute.
    late.DelayMs = 3000;
    m_server.Queue(late);
    auto c = checker();
    c->Execute();
    EXPECT_TRUE(c->Running());
    EXPECT_EQ(c->Aviso(), nullptr);
    c.reset();   // cancels the query and waits for its worker
    // Delivers whatever the worker may have queued, so that a notice raised by the late answer
    // would be found below.
    QCoreApplication::processEvents();
    // The check is gone and cannot be asked for its notice, so the windows of the application are
    // searched instead.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && qobject_cast<TKVFrmAppUpdateAviso*>(w));
}

TEST_F(AppUpdateTest, IdentityComesFromTheProgram)
{
    const TKVFrmAppUpdate c;
    EXPECT_EQ(c.FIdAplicativo, QFileInfo(QCoreApplication::applicationFilePath()).fileName().toLower());
    EXPECT_EQ(c.FTipoVersao, TKVApplication::IsPreRelease() ? QStringLiteral("B") : QStringLiteral("R"));
}

