#pragma once

#include "KV.FrmForm.h"

#include <QNetworkReply>
#include <QPointer>
#include <QUrl>

class QAction;
class QNetworkAccessManager;
class QTextBrowser;
class QTimer;
class QToolBar;

// "Página Inicial": the start-page service's page for this application and version, as text
// with its links (no scripts, no images fetched). When the machine is offline, the service
// fails, answers other than 2xx, or does not answer within the time limit, the built-in page
// is shown instead. Loading never blocks: the window and the program go on working. Links
// clicked in the page open in the desktop's browser (web links only).
class TLWFrmPaginaInicial : public TKVfrmForm
{
    Q_OBJECT
public:
    explicit TLWFrmPaginaInicial(QWidget* parent = nullptr);
    ~TLWFrmPaginaInicial() override;

    // The longest answer taken; a larger page is refused.
    static constexpr qint64 kTamanhoMaximo = 2 * 1024 * 1024;

    QTextBrowser* WebBrowser() const { return FWebBrowser; }
    QAction* alReload() const { return FalReload; }
    QToolBar* BarraFerramentas() const { return FToolBar; }
    // Milliseconds the page may take (4 seconds by default).
    void SetTempoLimite(int ms) { FTempoLimite = ms; }
    // The remote page is shown (false while loading and when the built-in page is).
    bool FLoadedPage = false;
    // The built-in page has been written for the current attempt.
    bool FcarregouErro = false;
    bool Carregando() const { return FReply != nullptr; }

    // Starts loading the page again (the action "Recarregar").
    void CarregarPagina();

signals:
    // An attempt ended: the remote page is shown (true) or the built-in one (false).
    void Carregada(bool remota);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void MostrarPaginaPadrao();
    void RespostaConcluida();
    void LinkClicado(const QUrl& url);

    QToolBar* FToolBar;
    QAction* FalReload;
    QTextBrowser* FWebBrowser;
    QNetworkAccessManager* FRede;
    QPointer<QNetworkReply> FReply;
    QUrl FUrl;
    int FTempoLimite = 4000;
    bool FPrimeiroAcesso = true;
};
