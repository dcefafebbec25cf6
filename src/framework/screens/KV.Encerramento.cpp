#include "KV.Encerramento.h"

#include "KV.FrmProgressBase.h"
#include "KV.GuardedApplication.h"
#include "KV.Patterns.h"
#include "KV.Windows.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The pair the handler writes into (0) and the event loop reads from (1).
int gPipe[2] = {-1, -1};
constexpr int kSinais[] = {SIGTERM, SIGHUP, SIGINT};
struct sigaction gAntigos[std::size(kSinais)] {};

extern "C" void onSignal(int)
{
    const char byte = 1;
    // Only what is safe in a signal handler: one write; a full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(gPipe[0], &byte, 1);
}

// Modal windows still open are closed one pass of the event loop at a time; a window that
// refuses is given up on after this many passes.
constexpr int kMaxTentativas = 50;
// A process cancelled stops at its next step: its end is looked for this often, this many times.
constexpr int kIntervaloEsperaMs = 100;
constexpr int kMaxEsperas = 600;

// The progress windows shown, embedded ones included.
QList<TKVFrmProgressBase*> janelasDeProgresso()
{
    QList<TKVFrmProgressBase*> janelas;
    for (QWidget* topo : QApplication::topLevelWidgets()) {
        if (auto* janela = qobject_cast<TKVFrmProgressBase*>(topo))
            janelas << janela;
        janelas << topo->findChildren<TKVFrmProgressBase*>();
    }
    return janelas;
}
} // namespace

TKVEncerramento::TKVEncerramento(std::function<void()> encerrar, QObject* parent)
    : QObject(parent), FEncerrar(std::move(encerrar))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gPipe) != 0)
        return;
    for (const int fd : gPipe)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    FNotifier = new QSocketNotifier(gPipe[1], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TKVEncerramento::SinalRecebido);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSinais); ++i)
        ::sigaction(kSinais[i], &action, &gAntigos[i]);
}

TKVEncerramento::~TKVEncerramento()
{
    if (FEncerrando) {
        KVWindows::SetMessageBoxHandler(nullptr);
        KVWindows::SetGlobalErrorHandler(nullptr);
    }
    if (gPipe[0] < 0)
        return;
    for (size_t i = 0; i < std::size(kSinais); ++i)
        ::sigaction(kSinais[i], &gAntigos[i], nullptr);
    delete FNotifier;
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
}

void TKVEncerramento::SinalRecebido()
{
    char buffer[16];
    while (::read(gPipe[1], buffer, sizeof buffer) > 0) {
    }
    Encerrar();
}

int TKVEncerramento::RespostaSemClique(int flags)
{
    return (flags & 0xF) == KVMB::MB_YESNO ? KVMB::IDNO : KVMB::IDCANCEL;
}

void TKVEncerramento::Encerrar()
{
    if (FEncerrando)
        return;
    FEncerrando = true;
    FTentativas = 0;
    FEsperas = 0;
    KVWindows::SetMessageBoxHandler([](const TKVMessageRequest& caixa) {
        TKVGuardedApplication::Registrar(QStringLiteral("Ao encerrar a pedido do sistema: ") + caixa.caption
                                         + QStringLiteral(": ") + caixa.text.trimmed());
        return RespostaSemClique(caixa.flags);
    });
    // The error itself is in the log already.
    KVWindows::SetGlobalErrorHandler([](const QString&) {});
    Prosseguir();
}

void TKVEncerramento::Prosseguir()
{
    if (FConcluido)
        return;
    QWidget* modal = QApplication::activeModalWidget();
    auto* progresso = qobject_cast<TKVFrmProgressBase*>(modal);
    // A box or a dialog first, innermost first: each modal loop returns to its caller, which ends
    // its own work before the database is closed under it. A progress window stays while its
    // process runs.
    if (modal && (!progresso || !TKVProcessRun::IsActive()) && FTentativas < kMaxTentativas) {
        ++FTentativas;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(0, this, &TKVEncerramento::Prosseguir);
        return;
    }
    // A process under way is cancelled as the user's "Cancelar" does, without its question, and
    // its end awaited.
    if (TKVProcessRun::IsActive() && FEsperas < kMaxEsperas) {
        ++FEsperas;
        for (TKVFrmProgressBase* janela : janelasDeProgresso())
            janela->Cancelar();
        QTimer::singleShot(kIntervaloEsperaMs, this, &TKVEncerramento::Prosseguir);
        return;
    }
    FConcluido = true;
    emit encerrando();
    if (FEncerrar)
        FEncerrar();
}
