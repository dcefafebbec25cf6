#include "KV.Encerramento.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The pair the handler writes into (0) and the event loop reads from (1).
int gPipe[2] = {-1, -1};
struct sigaction gOldTerm {};
struct sigaction gOldInt {};

extern "C" void onSignal(int)
{
    const char byte = 1;
    // Only what is safe in a signal handler: one write; a full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(gPipe[0], &byte, 1);
}

// Modal windows still open are closed one pass of the event loop at a time; a window that
// refuses is given up on after this many passes.
constexpr int kMaxTentativas = 50;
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
    ::sigaction(SIGTERM, &action, &gOldTerm);
    ::sigaction(SIGINT, &action, &gOldInt);
}

TKVEncerramento::~TKVEncerramento()
{
    if (gPipe[0] < 0)
        return;
    ::sigaction(SIGTERM, &gOldTerm, nullptr);
    ::sigaction(SIGINT, &gOldInt, nullptr);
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

void TKVEncerramento::Encerrar()
{
    if (FEncerrando)
        return;
    FEncerrando = true;
    FTentativas = 0;
    Prosseguir();
}

void TKVEncerramento::Prosseguir()
{
    if (FConcluido)
        return;
    // The dialogs first, innermost first: each modal loop returns to its caller, which ends
    // its own work before the database is closed under it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && FTentativas < kMaxTentativas) {
        ++FTentativas;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(0, this, &TKVEncerramento::Prosseguir);
        return;
    }
    FConcluido = true;
    emit encerrando();
    if (FEncerrar)
        FEncerrar();
}
