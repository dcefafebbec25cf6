#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

// One piece of work run off the window's thread: the one way the program leaves that thread.
// The work gets a copy of everything it reads (never a window's this) and a TExecucao, through
// which it sees the cancel, says that its statement started and how far it got. Started from the
// window's thread with a callback bound to a context object: the callback runs there once the
// work is over, and never after the context (or the job) is gone. A cancel sets the token the
// work reads and stops whatever the work blocks in (the engine's cancel of its attachment, see
// KVTarefaBanco); a job is never killed, so nothing it holds is left half-written.
//
// Neither the destructor nor any other call of the window's thread waits for the work: a job
// destroyed while it runs is cancelled and its thread ends on its own (EncerrarTodas waits for
// those before the database is closed, EsperarTodas for every one at the program's end). The
// wait a user sees is KVEspera's.
class TKVTarefa : public QObject
{
    Q_OBJECT
public:
    // How the work ended. A work that ran to its end is Ok even when a cancel came too late for
    // it (TKVTarefa::Cancelada tells that); one that stopped on the cancel (it threw, the
    // engine's cancel of its statement or PararSeCancelada) or never started is Cancelada.
    struct TFim
    {
        bool Cancelada = false;
        QString Erro;   // what it threw; with Cancelada, what the cancel made it throw
        bool Ok() const { return !Cancelada && Erro.isEmpty(); }
    };

    // What the work sees, on its own thread.
    class TExecucao
    {
    public:
        bool Cancelada() const;
        // Stops the work here when the job was cancelled.
        void PararSeCancelada() const;
        // The work gives up here (its end is Cancelada, as if the user had cancelled).
        [[noreturn]] void Parar() const;
        // The token itself, for work that hands it on.
        const std::atomic_bool& Cancelamento() const;
        // What stops the call the work blocks in when the job is cancelled; it runs on the
        // cancelling thread. Cleared with an empty function (before what it stops is gone).
        // Returns the one it replaces, for a step that blocks in a call of its own and gives
        // the work's back after it.
        std::function<void()> DefinirInterrupcao(std::function<void()> interromper);
        // The work opens an attachment of its own: EncerrarTodas waits for its end.
        void DeclararAnexo();
        // The work started a statement (or the blocking step a cancel is meant to stop).
        void ComandoIniciado();
        // How far it got; the window reads it through TKVTarefa::Progresso.
        void Progresso(qint64 feito, qint64 total);
        // The work of the job that runs on this thread; null outside any job.
        static TExecucao* Atual();
        // Makes the work the one Atual() gives on the calling thread, and returns the one it
        // gave before (to be given back): a thread that runs a piece of a job's work for it.
        static TExecucao* DefinirAtual(TExecucao* execucao);

        // Shared by the job object and its thread.
        struct TEstado;

    private:
        friend class TKVTarefa;
        explicit TExecucao(TEstado& estado) : FEstado(estado) {}
        TEstado& FEstado;
    };

    using TTrabalho = std::function<void(TExecucao&)>;
    using TAoTerminar = std::function<void(const TFim&)>;

    // Gives the work that runs a work on an attachment of its own to the database; bytesAGravar
    // is the text it is about to write (the engine's cache is sized for it first), 0 for none.
    using TAnexador = std::function<TTrabalho(TTrabalho trabalho, qint64 bytesAGravar)>;
    // Told by the data layer, which alone knows the database.
    static void DefinirAnexador(TAnexador anexador);
    // The work on an attachment of its own when the program has a database open; as it is
    // otherwise. Called on the window's thread, which holds the database's settings.
    static TTrabalho NoAnexo(TTrabalho trabalho, qint64 bytesAGravar = 0);

    // Another thread standing in for the work's own while it waits (a watcher telling the
    // progress): run there, it takes the work's place (the job, Atual, and what the layers keep
    // per thread, the data layer's attachment) and returns what gives that thread its own back.
    using TSubstituicao = std::function<std::function<void()>()>;
    // What a layer keeps per thread: called on the work's thread, it gives its part of that.
    using TContexto = std::function<TSubstituicao()>;
    // Told by the data layer.
    static void DefinirContexto(TContexto contexto);
    // Called on the work's thread (or any other: what it keeps is then that thread's).
    static TSubstituicao Substituicao();

    explicit TKVTarefa(TTrabalho trabalho, QObject* parent = nullptr);
    ~TKVTarefa() override;
    TKVTarefa(const TKVTarefa&) = delete;
    TKVTarefa& operator=(const TKVTarefa&) = delete;

    // Starts the work once (later calls do nothing). aoTerminar runs on the context's thread
    // after the work, unless the context or this job is gone by then; without a context, on
    // this job's thread (the one that made it).
    void Iniciar(QObject* contexto = nullptr, TAoTerminar aoTerminar = {});
    void Cancelar();
    bool Iniciada() const;
    bool Cancelada() const;
    // The work is over (its end may still be on its way to the callback).
    bool Terminada() const;
    // Its end reached this object's thread (Terminou was emitted).
    bool Entregue() const { return FEntregue; }
    // Once Terminada.
    TFim Fim() const;
    // The last progress the work told.
    qint64 Feito() const;
    qint64 Total() const;

    // Off the window's thread only (a job that waits for jobs it started, a benchmark, a test's
    // worker): blocks until the work is over, at most ms milliseconds (forever when negative).
    // True when it is over.
    bool Esperar(int ms = -1) const;

    // Cancels every job still running in the process and waits, bounded, until the work of
    // those that hold an attachment is over: done before the window's thread closes the
    // database, so that no attachment of a job keeps the file open under a backup or a
    // replacement. Jobs without one are only cancelled.
    static void EncerrarTodas();
    // Jobs whose work has not ended.
    static int EmAndamento();
    // Blocks until no job's work runs and every thread the jobs ran on has ended, at most ms
    // milliseconds: at the program's end, after EncerrarTodas, so that no thread outlives what it
    // uses. A job is told ended here only once its end is on its way to its callback. True when
    // none runs.
    static bool EsperarTodas(int ms);
    // Blocks until no job holding an attachment of its own runs, at most ms milliseconds, without
    // cancelling any: before the database is opened again. True when none runs.
    static bool EsperarAnexos(int ms);

signals:
    // Queued from the work's thread.
    void ComandoIniciado();
    void Progresso(qint64 feito, qint64 total);
    // On this job's thread, right before the callback.
    void Terminou();

private:
    std::shared_ptr<TExecucao::TEstado> FEstado;
    TTrabalho FTrabalho;
    bool FEntregue = false;
};
