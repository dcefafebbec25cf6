/*
 * Fetches the start page over the network without blocking and falls back to built-in HTML when
 * that fails. The first show and the reload action both enter CarregarPagina, which drops a
 * running request, resets the flags and starts another; RespostaConcluida then shows the answer or
 * turns to MostrarPaginaPadrao. FReply is the shared state: it is set only while a request is
 * running. An attempt that runs to its end emits Carregada, while one replaced by a reload ends
 * silently.
 */
#include "LW.FrmPaginaInicial.h"

#include "KV.Structs.h"
#include "KV.Web.h"
#include "KV.Windows.h"
#include "LW.Icones.h"
#include "LW.PaginaInicial.h"
#include "Opcao.Entity.h"

#include <QAction>
#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// A text view that fetches nothing: a remote page's pictures and style sheets would otherwise
// be read from this machine's files. An empty value, not a null one, or the document itself
// would go on to read the file.
class TNavegadorTexto : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int /*type*/, const QUrl& /*name*/) override { return QVariant(QByteArray()); }
};

// Decodes by the encoding the HTML itself declares, or as UTF-8 when that yields none. The charset
// of the HTTP header is not looked at.
QString texto(const QByteArray& html)
{
    const auto encoding = QStringConverter::encodingForHtml(html);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    return decoder.decode(html);
}
} // namespace

TLWFrmPaginaInicial::TLWFrmPaginaInicial(QWidget* parent)
    : TKVfrmForm(parent), FToolBar(new QToolBar(this)), FalReload(new QAction(this)),
      FWebBrowser(new TNavegadorTexto(this)), FRede(new QNetworkAccessManager(this))
{
    setObjectName(QStringLiteral("LWFrmPaginaInicial"));
    setWindowTitle(QStringLiteral("Página Inicial"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FToolBar->setObjectName(QStringLiteral("BarManager"));
    KVWindows::SetDefaultBarManagerConfigure(FToolBar);
    FToolBar->setIconSize(QSize(16, 16));
    FToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FalReload->setObjectName(QStringLiteral("alReload"));
    FalReload->setText(QStringLiteral("Recarregar"));
    FalReload->setToolTip(QStringLiteral("Recarregar"));
    FalReload->setIcon(TLWIcones::Icone(QStringLiteral("KV_Synchronize16")));
    FToolBar->addAction(FalReload);
    layout->addWidget(FToolBar);

    FWebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    // Links are the program's to follow, never the browser's own navigation.
    FWebBrowser->setOpenLinks(false);
    FWebBrowser->setOpenExternalLinks(false);
    FWebBrowser->setFrameShape(QFrame::NoFrame);
    layout->addWidget(FWebBrowser, 1);

    connect(FalReload, &QAction::triggered, this, [this] { CarregarPagina(); });
    // With both link options off, a click changes nothing in the view and only emits this signal.
    connect(FWebBrowser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { LinkClicado(url); });
}

TLWFrmPaginaInicial::~TLWFrmPaginaInicial()
{
    // Aborting emits finished, which runs RespostaConcluida; done here, in the destructor's body,
    // the members and child widgets it uses still exist.
    if (FReply)
        FReply->abort();
}

void TLWFrmPaginaInicial::showEvent(QShowEvent* event)
{
    TKVfrmForm::showEvent(event);
    // Only the first show loads; showing the window again keeps the page it has.
    if (!FPrimeiroAcesso)
        return;
    FPrimeiroAcesso = false;
    CarregarPagina();
}

void TLWFrmPaginaInicial::CarregarPagina()
{
    // The old reply is disconnected before it is aborted. Otherwise its finished signal would
    // reach RespostaConcluida and count as the end of an attempt.
    if (FReply) {
        QNetworkReply* old = FReply;
        FReply = nullptr;
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
    // Clearing FcarregouErro also lets MostrarPaginaPadrao write the built-in page again in this
    // attempt.
    FLoadedPage = false;
    FcarregouErro = false;
    const QUrl url = TLWPaginaInicial::GetStartPageURL();
    FUrl = url;
    // On this path Carregada(false) is emitted before CarregarPagina returns, so a listener has to
    // be connected before the call.
    if (!url.isValid() || !TKVWeb::IsInternetConnected()) {
        MostrarPaginaPadrao();
        return;
    }
    // The options' proxy when they enable one; the environment's is never taken silently.
    QNetworkProxy proxy(QNetworkProxy::NoProxy);
    try {
        TKVProxyServerStruct opcoes;
        TOpcaoDAL::ConfigurarProxy(opcoes);
        // A proxy that is enabled but has a blank host counts as none, and the request goes out
        // directly.
        if (opcoes.EnableProxy && !opcoes.Host.trimmed().isEmpty())
            proxy = QNetworkProxy(QNetworkProxy::HttpProxy, opcoes.Host.trimmed(), quint16(opcoes.Port),
                                  opcoes.Username, opcoes.Password);
    } catch (const std::exception&) {
        // Without options (no database open) there is no proxy.
    }
    // Set on each load, even to no proxy, because the manager is reused and would otherwise keep
    // the proxy of the attempt before.
    FRede->setProxy(proxy);
    QNetworkRequest request(url);
    // The limit counts time without any transfer, not the whole load: a page that keeps sending
    // may take longer than the default 4000 ms. When it expires the reply ends with an error,
    // which leads to the built-in page.
    request.setTransferTimeout(FTempoLimite);
    // Always asked afresh: the page is the service's current one.
    request.setRawHeader("Cache-Control", "no-cache");
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Redirects from https to http are refused, and more than five end in an error; both give the
    // built-in page.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    FReply = FRede->get(request);
    // Stops an oversized answer while it is still arriving, without waiting for its end. The abort
    // emits finished, so RespostaConcluida handles it like any other failure.
    connect(FReply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > kTamanhoMaximo && FReply)
            FReply->abort();
    });
    connect(FReply, &QNetworkReply::finished, this, [this] { RespostaConcluida(); });
}

void TLWFrmPaginaInicial::RespostaConcluida()
{
    // FReply is cleared first, so that Carregando() is already false when Carregada is emitted and
    // a listener may start a new load without touching this reply.
    QNetworkReply* reply = FReply;
    FReply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Without an HTTP answer the status attribute is missing and converts to 0, which is outside
    // 200..299. The size is tested again because the last bytes may arrive without a progress
    // signal of their own; exactly 2097152 bytes still pass.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299
        || reply->bytesAvailable() > kTamanhoMaximo) {
        MostrarPaginaPadrao();
        return;
    }
    FWebBrowser->setHtml(texto(reply->readAll()));
    FLoadedPage = true;
    emit Carregada(true);
}

void TLWFrmPaginaInicial::MostrarPaginaPadrao()
{
    // A second failure in the same attempt neither writes the page again nor emits Carregada
    // twice.
    if (FcarregouErro)
        return;
    FWebBrowser->setHtml(TLWPaginaInicial::GetHTMLDEfault());
    FcarregouErro = true;
    emit Carregada(false);
}

void TLWFrmPaginaInicial::LinkClicado(const QUrl& url)
{
    // A bare fragment such as "#topo" points inside the page shown, so it only scrolls and never
    // reaches the desktop's browser.
    if (url.isRelative() && url.path().isEmpty() && url.hasFragment()) {
        FWebBrowser->scrollToAnchor(url.fragment());
        return;
    }
    // The page stays as it is; only web links leave the program.
    const QUrl alvo = url.isRelative() && FUrl.isValid() ? FUrl.resolved(url) : url;
    // The check is made on the resolved address, not on the link as written: a relative "ajuda/1"
    // has first been joined to the start page's address.
    if (TLWPaginaInicial::LinkPermitido(alvo))
        QDesktopServices::openUrl(alvo);
}
