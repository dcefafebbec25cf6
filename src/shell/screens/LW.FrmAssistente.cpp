#include "LW.FrmAssistente.h"

#include "KV.Patterns.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>

TLWFrmAssistente::TLWFrmAssistente(QWidget* parent) : TKVfrmWizard(parent)
{
    setObjectName(QStringLiteral("LWFrmAssistente"));
    Paginas()->setContentsMargins(16, 12, 16, 12);
    resize(520, 300);
}

bool TLWFrmAssistente::ValidarPagina(int /*index*/) { return true; }

void TLWFrmAssistente::CancelarExecucao()
{
    if (!FTarefa || FTarefa->Canceled())
        return;
    // The job stops at its next check and undoes what it began; the window waits for it.
    FTarefa->Cancel();
    btnCancelar()->setEnabled(false);
}

QProgressBar* TLWFrmAssistente::CriarProgresso(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("cxProgressBar"));
    bar->setRange(0, 0);
    bar->setTextVisible(true);
    bar->setFormat(QStringLiteral("Aguarde..."));
    bar->setAlignment(Qt::AlignCenter);
    bar->setVisible(false);
    return bar;
}

TKVWorkerTask::TResult TLWFrmAssistente::ExecutarTrabalho(TKVWorkerTask::TJob job)
{
    QEventLoop loop;
    TKVWorkerTask task(std::move(job));
    FTarefa = &task;
    DesabilitarBotoes();
    btnCancelar()->setEnabled(true);
    {
        // Closing the window (Esc, the title bar) is refused while the worker runs.
        const TKVProcessRun run;
        task.Start([&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
        while (!task.Finished())
            loop.exec();
        task.Join();
    }
    // The worker's wake-up must not reach the loop once it is gone.
    QCoreApplication::removePostedEvents(&loop);
    FTarefa = nullptr;
    AtualizarBotoes();
    return task.Result();
}
