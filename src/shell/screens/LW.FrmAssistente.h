#pragma once

#include "KV.FrmWizard.h"
#include "KV.Tarefa.h"

class QProgressBar;

// The backup wizards' base: the framework's wizard with a job the user can stop, and the
// "Aguarde..." busy bar. Descendants check a page in ValidarPagina before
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

    // Runs the work as a job while the user waits: Voltar, Próximo and Concluir are disabled,
    // the window refuses to close, and "&Cancelar", the one control left to the user, asks the
    // job to stop (its token). The work reads no control. How it ended.
    TKVTarefa::TFim ExecutarTrabalho(TKVTarefa::TTrabalho trabalho);
    // The marquee ("Aguarde...") that descendants place on their last page.
    QProgressBar* CriarProgresso(QWidget* parent);

    bool PodeAvancar(int pagina) override { return ValidarPagina(pagina); }
    void CancelarExecucao() override;

private:
    TKVTarefa* FTarefa = nullptr;
};
