/*
 * Loads the start page from an HTTP server run by the test and checks what is shown, what was
 * requested and where links go. A test queues a reply, carregar starts an attempt, and the
 * Carregada signal ends it with a flag telling whether the remote page or the built-in one is on
 * screen. The connectivity override decides whether the page tries the network at all. SetUp puts
 * the server's address in StartPage before the first load.
 */
#include "LW.FrmPaginaInicial.h"

#include "KV.Web.h"
#include "KV.Windows.Application.h"
#include "KVTestHttpServer.h"
#include "KVTestUrlSpy.h"
#include "LW.PaginaInicial.h"

#include <QAction>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// The heading is what the tests look for to tell this page from the built-in one. The picture
// names a local file, which the first test uses.
const char* const kPagina = "<html><body><h2>Novidades do SIB</h2><p>Bem-vindo.</p>"
                            "<a href=\"https://www.example.com/noticia\">noticia</a> "
                            "<a href=\"file:///etc/passwd\">arquivo</a> <a href=\"/ajuda.php\">ajuda</a>"
                            "<img src=\"file:///etc/hostname\"></body></html>";

// The start page against a service on this machine.
class PaginaInicialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TKVWeb::SetConnectivityOverride(true);
        TKVApplication* app = TKVApplication::GetInstance();
        app->SetProductKey("dovrin");
        app->SetVar("StartPage", server.BaseUrl() + "/");
        page = new TLWFrmPaginaInicial();
        // The fixture deletes the page in TearDown, so closing it must not delete it as well.
        page->setAttribute(Qt::WA_DeleteOnClose, false);
        // Far shorter than the wait in carregar, so a reply that does not come ends as a Carregada
        // signal and not as a failed wait.
        page->SetTempoLimite(2000);
    }
    void TearDown() override
    {
        delete page;
        TKVWeb::SetConnectivityOverride(false);
    }

    // Shows the page (or reloads it) and waits for the attempt's end; whether the remote page is shown.
    bool carregar(bool recarregar = false)
    {
        // The spy must exist before the load starts, since the signal can be emitted inside
        // show().
        QSignalSpy fim(page, &TLWFrmPaginaInicial::Carregada);
        // Showing a page that is already visible starts nothing, so a later attempt goes through
        // the reload action.
        if (recarregar)
            page->alReload()->trigger();
        else
            page->show();
        // wait() looks only for a new emission; after one that came at once it would run into its
        // limit.
        if (fim.isEmpty()) {
            EXPECT_TRUE(fim.wait(10000));
        }
        EXPECT_EQ(fim.size(), 1) << "the built-in page is written once per attempt";
        return !fim.isEmpty() && fim.first().first().toBool();
    }
    QString texto() const { return page->WebBrowser()->toPlainText(); }

    KVTestHttpServer server;
    TLWFrmPaginaInicial* page = nullptr;
};

TEST_F(PaginaInicialTest, ThePageOfTheServiceIsShownWithItsText)
{
    server.Queue({200, "OK", {{"Content-Type", "text/html; charset=utf-8"}}, kPagina});
    EXPECT_EQ(page->windowTitle(), "Página Inicial");
    EXPECT_EQ(page->alReload()->toolTip(), "Recarregar");
    EXPECT_FALSE(page->alReload()->icon().isNull());
    // With openLinks off the browser does not follow a click itself and only emits anchorClicked,
    // which leaves the decision to the page.
    EXPECT_FALSE(page->WebBrowser()->openLinks());
    ASSERT_TRUE(carregar());
    EXPECT_TRUE(page->FLoadedPage);
    EXPECT_TRUE(texto().contains("Novidades do SIB")) << texto().toStdString();
    ASSERT_EQ(server.RequestCount(), 1);
    const KVTestHttpRequest r = server.Requests().first();
    EXPECT_EQ(r.Method, "GET");
    // The request is the StartPage address plus index.php, with the product key from SetUp as
    // app_key.
    EXPECT_EQ(QString::fromLatin1(r.Path), "/index.php?app_key=dovrin&app_version=" + KVApp->ProductVersion());
    EXPECT_EQ(r.Header("Cache-Control"), "no-cache");
    // The page's picture names a file of this machine: nothing of it is read.
    EXPECT_TRUE(page->WebBrowser()
                    ->document()
                    ->resource(QTextDocument::ImageResource, QUrl("file:///etc/hostname"))
                    .toByteArray()
                    .isEmpty());
}

TEST_F(PaginaInicialTest, OfflineTheBuiltInPageComesAtOnceAndNothingIsAsked)
{
    TKVWeb::SetConnectivityOverride(false);
    QSignalSpy fim(page, &TLWFrmPaginaInicial::Carregada);
    page->show();
    // carregar is not used here because it would hide a late signal by waiting for it.
    ASSERT_EQ(fim.size(), 1) << "at once, before any event runs";
    EXPECT_FALSE(fim.first().first().toBool());
    EXPECT_TRUE(page->FcarregouErro);
    EXPECT_TRUE(texto().contains("Não foi possível exibir a página"));
    EXPECT_EQ(server.RequestCount(), 0);
}

TEST_F(PaginaInicialTest, ASlowServiceGivesTheBuiltInPageAndReloadTriesAgain)
{
    // The limit of 300 runs out well before the reply, which is held back for 1500. The second
    // reply has no delay and gets a limit of 5000.
    page->SetTempoLimite(300);
    server.Queue({200, "OK", {{"Content-Type", "text/html"}}, kPagina, 1500});
    EXPECT_FALSE(carregar());
    EXPECT_TRUE(texto().contains("Não foi possível exibir a página"));
    EXPECT_FALSE(page->Carregando());
    server.Queue({200, "OK", {{"Content-Type", "text/html"}}, kPagina});
    page->SetTempoLimite(5000);
    EXPECT_TRUE(carregar(true));
    EXPECT_TRUE(texto().contains("Novidades do SIB"));
}

TEST_F(PaginaInicialTest, AnErrorAnswerOrAnOversizedPageGivesTheBuiltInPage)
{
    // The last case answers 200, so only its size, 1024 bytes past kTamanhoMaximo, can make it
    // fail.
    const struct
    {
        const char* name;
        KVTestHttpReply reply;
    } cases[] = {
        {"notFound", {404, "Not Found", {}, "<html>sumiu</html>"}},
        {"serverError", {500, "Erro", {}, "<html>erro</html>"}},
        {"tooLarge", {200, "OK", {}, QByteArray(TLWFrmPaginaInicial::kTamanhoMaximo + 1024, 'a')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.Queue(c.reply);
        // The page is still hidden in the first case, so show() loads it; the later cases find it
        // visible and reload.
        EXPECT_FALSE(carregar(page->isVisible()));
        EXPECT_TRUE(texto().contains("Não foi possível exibir a página"));
        EXPECT_FALSE(page->FLoadedPage);
    }
    page->hide();
    // A service that is not there at all.
    TKVApplication::GetInstance()->SetVar("StartPage",
                                          QStringLiteral("http://127.0.0.1:%1/").arg(KVTestHttpServer::UnusedPort()));
    // The page is hidden now, so this also shows that the reload action works without a show
    // event.
    EXPECT_FALSE(carregar(true));
}

TEST_F(PaginaInicialTest, OnlyWebLinksGoToTheDesktopAndThePageStays)
{
    server.Queue({200, "OK", {{"Content-Type", "text/html"}}, kPagina});
    ASSERT_TRUE(carregar());
    // One spy for each scheme, so a link handed over under the wrong one is noticed too.
    KVTestUrlSpy web("https");
    KVTestUrlSpy local("http");
    KVTestUrlSpy arquivos("file");
    KVTestUrlSpy correio("mailto");
    // Emitting the signal stands for a click and needs no link positions in the text.
    emit page->WebBrowser()->anchorClicked(QUrl("https://www.example.com/noticia"));
    emit page->WebBrowser()->anchorClicked(QUrl("file:///etc/passwd"));
    emit page->WebBrowser()->anchorClicked(QUrl("mailto:suporte@example.com"));
    emit page->WebBrowser()->anchorClicked(QUrl("/ajuda.php"));
    ASSERT_EQ(web.opened.size(), 1);
    EXPECT_EQ(web.opened.first(), QUrl("https://www.example.com/noticia"));
    EXPECT_TRUE(arquivos.opened.isEmpty());
    EXPECT_TRUE(correio.opened.isEmpty());
    ASSERT_EQ(local.opened.size(), 1) << "a link of the service's own is taken from its address";
    // "/ajuda.php" has no scheme or host of its own; joined to the server's address it becomes an
    // http link and so lands in that spy.
    EXPECT_EQ(local.opened.first(), QUrl(server.BaseUrl() + "/ajuda.php"));
    EXPECT_TRUE(texto().contains("Novidades do SIB"));
    // Still the one request of the first load: no link made the page fetch anything.
    EXPECT_EQ(server.RequestCount(), 1);
}

} // namespace
