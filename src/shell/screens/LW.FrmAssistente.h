#pragma once

#include "KV.FrmWizard.h"
#include "KV.WorkerTask.h"

class QProgressBar;

// The backup wizards' base: the framework's wizard with a job on one worker thread that the user
// can stop, and the "Aguarde..." busy bar. Descendants check a page in ValidarPagina before
// "&Próximo >" leaves it and do the work in Concluir, usually through ExecutarTrabalho.
class TLWFrmAssistente : public TKVfrmWizard
{
    Q_OBJECT
public:
    explicit TLWFrmAssistente(QWidget* parent = nullptr);

protected:
    // Checks the page before "&Próximo >" leaves it; false keeps it (the box already shown).
    virtual bool ValidarPagina(int index);
    // "&Concluir" on the last page.
    void Concluir() override = 0;

    // Runs job on one worker thread while the window keeps answering: Voltar, Próximo and
    // Concluir are disabled, the window refuses to close, and "&Cancelar" asks the job to
    // stop (its flag). The job reads no control. Returns the job's result.
    TKVWorkerTask::TResult ExecutarTrabalho(TKVWorkerTask::TJob job);
    // The marquee ("Aguarde...") that descendants place on their last page.
    QProgressBar* CriarProgresso(QWidget* parent);

    bool PodeAvancar(int pagina) override { return ValidarPagina(pagina); }
    void CancelarExecucao() override;

private:
    TKVWorkerTask* FTarefa = nullptr;
};
