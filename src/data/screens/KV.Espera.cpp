/*
 * Keeps a window responsive while a job runs elsewhere, by spinning a local event loop until the
 * job reports its end. Executar starts the task and hands Aguardar two callbacks, one to poll for
 * completion and one to cancel. It then joins the task and turns its outcome into true, false or
 * an exception.
 */
#include "KV.Espera.h"

#include "KV.Data.Unidac.h"
#include "KV.FrmProgress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <memory>

namespace {
std::atomic_int g_atraso{2000};
}

int KVEspera::AtrasoJanela() { return g_atraso; }

// A negative delay becomes 0, which brings up the progress window on the first pass of the wait.
void KVEspera::SetAtrasoJanela(int ms) { g_atraso = qMax(0, ms); }

TKVCursorEspera::TKVCursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }

TKVCursorEspera::~TKVCursorEspera() { QApplication::restoreOverrideCursor(); }

bool KVEspera::Aguardar(const QString& titulo, const std::function<bool()>& terminou,
                        const std::function<void()>& cancelar)
{
    if (terminou())
        return true;
    const TKVCursorEspera cursor;
    QElapsedTimer relogio;
    relogio.start();
    TKVFrmProgress* janela = nullptr;
    std::unique_ptr<TKVProgressRun> execucao;
    bool cancelado = false;
    QEventLoop loop;
    // Ends each loop.exec() after about 10 ms, so that completion, the delay and cancellation are
    // checked again even when no other event arrives.
    QTimer pulso;
    pulso.setInterval(10);
    QObject::connect(&pulso, &QTimer::timeout, &loop, &QEventLoop::quit);
    pulso.start();
    while (!terminou()) {
        if (!execucao && relogio.elapsed() >= AtrasoJanela()) {
            janela = new TKVFrmProgress;
            janela->SetTitleText(titulo);
            janela->SetShowAnimateImage(true);
            janela->SetShowProgress(false);
            janela->SetCancelTextMsg(QStringLiteral("Deseja cancelar a operação?"));
            janela->SetProgressInformation();
            execucao = std::make_unique<TKVProgressRun>(janela);
        }
        // The flag lets cancelar run only once, although the loop goes on until the job has really
        // ended.
        if (janela && !cancelado && janela->UserCanceled()) {
            cancelado = true;
            if (cancelar)
                cancelar();
        }
        // Before the window shows, a click must not start another command of the window.
        loop.exec(execucao ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    return !cancelado;
}

bool KVEspera::Executar(const QString& titulo, const TKVTarefaBanco::TTrabalho& trabalho)
{
    TKVTarefaBanco tarefa(trabalho);
    tarefa.Iniciar();
    const bool concluida = Aguardar(titulo, [&] { return tarefa.Terminada(); }, [&] { tarefa.Cancelar(); });
    // Joins the task before its result is read and before the local objects its callbacks refer to
    // go away.
    tarefa.Esperar();
    if (!concluida || tarefa.Cancelada())
        return false;
    const QString erro = tarefa.Erro();
    if (!erro.isEmpty())
        throw EKVDatabaseError(erro);
    return true;
}
