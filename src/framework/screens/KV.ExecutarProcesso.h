#pragma once

#include <QString>
#include <functional>

class QWidget;
class TKVFrmProgress;
class TKVTarefa;
class TSubject;

// How a run under the progress window ended, as the window that started it decides what to show.
enum class TKVDesfecho {
    dsOk,        // the process did and stored its work
    dsCancelado, // the process honoured the user's cancel and undid its work
    dsErro       // an expected fault or an unexpected error stopped it (Mensagem says which)
};

// The outcome of KVExecutarProcesso / KVExecutarTarefa.
struct TKVExecucao
{
    TKVDesfecho Desfecho = TKVDesfecho::dsErro;
    // Why it failed: the process's MensagemErro() or the exception's message; empty otherwise.
    QString Mensagem;
    // The technical text behind an exception (shown only on request).
    QString Detalhes;
    // The run raised: a database or disk failure, nothing the process expected.
    bool Excecao = false;
    // The user confirmed a cancel the process never saw (it came after the last check): the
    // work is done and stored all the same, and the run counts as a success.
    bool CancelamentoNaoAtendido = false;

    bool Ok() const { return Desfecho == TKVDesfecho::dsOk; }
    bool Cancelado() const { return Desfecho == TKVDesfecho::dsCancelado; }
    bool Erro() const { return Desfecho == TKVDesfecho::dsErro; }
};

// How the progress window looks and what is shown after the run.
struct TKVOpcoesExecucao
{
    QString Titulo;                  // window title ("Validando Movimento")
    QString Texto;                   // fixed text of the item bar ("Apontamentos Validados:")
    bool MostrarVarText = true;      // the process's VarText beside it
    bool BarraGlobal = false;        // the outer bar of two-level processes
    QString TextoGlobal;
    // False for processes that cannot be cancelled: the cancel button is hidden, so the user
    // never asks for a cancel the run would not honour.
    bool PodeCancelar = true;
    QString PerguntaCancelar;        // the window's own question when empty
    // The panel the window is embedded in (a wizard page); null for a window of its own,
    // application-modal.
    QWidget* Painel = nullptr;
    // Boxes after the run, one for its real outcome, once the window is gone (until then the
    // window only shows that it is cancelling): a cancel honoured, "Processo cancelado pelo
    // usuário." unless MostrarCancelado is false (the caller says it in words of its own); a
    // cancel that came after the work was stored, the box that says so; an exception always; an
    // expected fault's message only with MostrarErro.
    bool MostrarCancelado = true;
    bool MostrarErro = true;
    QString LegendaErro = QStringLiteral("Erro");
    // Put before the message, two line breaks apart ("Ocorreu um erro ao tentar importar...").
    QString PrefixoErro;
    // Further set-up of the window before it is shown.
    std::function<void(TKVFrmProgress&)> Preparar;
    // The text the run is about to write into the database (an import's file size): the engine's
    // cache is sized for it before the run takes its attachment. 0 for none.
    qint64 BytesAGravar = 0;
};

// Runs `executar` (which calls the process's Executar...) as a job on an attachment of its own
// (TKVTarefa::NoAnexo: every statement and transaction of the process is the job's, never the
// window's), under the wait's progress window (TKVEspera), application-modal or embedded in
// opcoes.Painel. The window's thread only starts the job, keeps the window painted and takes the
// result: the process and what `executar` reads must hold copies of what they need (the pair,
// the options, the file name), never a window. The process is observed, on the job's thread, by
// an observer that hands a copy of its progress to the window and answers its question about a
// cancel with the job's token; "Cancelar" cancels the job, which also stops the statement the
// engine runs (the process then rolls back and throws: a cancel all the same). The outcome comes
// from the process's Resultado() and from the exception, never from the window's cancel flag: a
// cancel the process did not see leaves a success (CancelamentoNaoAtendido), said in a box of its
// own. Every exception is caught; see TKVOpcoesExecucao for the boxes. Call it on the user-interface thread.
TKVExecucao KVExecutarProcesso(TSubject& processo, const TKVOpcoesExecucao& opcoes,
                               const std::function<bool()>& executar);

// The same for a job (started here unless started): the window shows its marquee at once while
// the job runs; a cancel asks the job to stop. Ok when the job ran to its end; cancelled when
// the user cancelled and the job stopped on it; otherwise an error with what the job threw.
TKVExecucao KVExecutarTarefa(TKVTarefa& tarefa, const TKVOpcoesExecucao& opcoes);

// The box shown after a run that ended Ok with CancelamentoNaoAtendido, before the calling
// window's own word on its success: the work was done and stored despite the cancel.
QString KVMensagemCancelamentoNaoAtendido();
QString KVLegendaCancelamentoNaoAtendido();

// Runs a short action of a window (a read when the focus moves, a list opened): whatever it throws
// is shown in a box captioned legenda (the details behind its button), never left to the event
// loop, so the window stays usable. False after a failure.
bool KVTentar(const QString& legenda, const std::function<void()>& acao);
