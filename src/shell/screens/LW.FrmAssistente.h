#pragma once

#include "KV.FrmForm.h"
#include "KV.WorkerTask.h"

#include <QStringList>
#include <memory>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

// A small wizard on the framework's form (its keys and its refusal to close during a run):
// a white header with the page's title, description and picture, the pages in a stack, and
// the buttons "< &Voltar", "&Próximo >", "&Concluir" and "&Cancelar". Descendants add their
// pages, check a page in ValidarPagina before "Próximo" leaves it, and do the work in
// Concluir, usually through ExecutarTrabalho.
class TLWFrmAssistente : public TKVfrmForm
{
    Q_OBJECT
public:
    explicit TLWFrmAssistente(QWidget* parent = nullptr);
    ~TLWFrmAssistente() override;

    int AddPage(QWidget* page, const QString& titulo, const QString& descricao);
    int CurrentPage() const;
    void SetCurrentPage(int index);
    void SetImageHeader(const QString& imageName);

    QStackedWidget* Paginas() const { return FPaginas; }
    QLabel* lblTitulo() const { return FlblTitulo; }
    QLabel* lblDescricao() const { return FlblDescricao; }
    QLabel* imgHeader() const { return FimgHeader; }
    QPushButton* btnVoltar() const { return FbtnVoltar; }
    QPushButton* btnProximo() const { return FbtnProximo; }
    QPushButton* btnConcluir() const { return FbtnConcluir; }
    QPushButton* btnCancelar() const { return FbtnCancelar; }

    // The work is running (buttons disabled, the window refuses to close).
    bool Trabalhando() const { return FTarefa != nullptr; }

protected:
    // Checks the page before "Próximo" leaves it; false keeps it (the box already shown).
    virtual bool ValidarPagina(int index);
    // "&Concluir" on the last page.
    virtual void Concluir() = 0;

    // Runs job on one worker thread while the window keeps answering: Voltar, Próximo and
    // Concluir are disabled, the window refuses to close, and "&Cancelar" asks the job to
    // stop (its flag). The job reads no control. Returns the job's result.
    TKVWorkerTask::TResult ExecutarTrabalho(TKVWorkerTask::TJob job);
    // The marquee ("Aguarde...") that descendants place on their last page.
    QProgressBar* CriarProgresso(QWidget* parent);

private:
    void AtualizarBotoes();
    void Proximo();
    void Voltar();
    void Cancelar();

    QFrame* FPHeader;
    QLabel* FlblTitulo;
    QLabel* FlblDescricao;
    QLabel* FimgHeader;
    QStackedWidget* FPaginas;
    QPushButton* FbtnVoltar;
    QPushButton* FbtnProximo;
    QPushButton* FbtnConcluir;
    QPushButton* FbtnCancelar;
    QStringList FTitulos;
    QStringList FDescricoes;
    TKVWorkerTask* FTarefa = nullptr;
};
