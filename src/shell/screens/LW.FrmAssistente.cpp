#include "LW.FrmAssistente.h"

#include "KV.Espera.h"
#include "KV.Patterns.h"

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
    if (!FTarefa || FTarefa->Cancelada())
        return;
    // The job stops at its next check and undoes what it began; the window waits for it.
    FTarefa->Cancelar();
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

TKVTarefa::TFim TLWFrmAssistente::ExecutarTrabalho(TKVTarefa::TTrabalho trabalho)
{
    TKVTarefa tarefa(std::move(trabalho));
    FTarefa = &tarefa;
    DesabilitarBotoes();
    btnCancelar()->setEnabled(true);
    TKVTarefa::TFim fim;
    {
        // Closing the window (Esc, the title bar) is refused while the job runs.
        const TKVProcessRun run;
        TKVOpcoesEspera espera;
        espera.Titulo = windowTitle();
        espera.Permitido = btnCancelar();
        fim = TKVEspera::Executar(tarefa, espera);
    }
    FTarefa = nullptr;
    AtualizarBotoes();
    return fim;
}
