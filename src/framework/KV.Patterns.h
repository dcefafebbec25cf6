#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "KV.Windows.AlertList.h"

// Progress state of one long process. The process writes it directly; observers read it in
// Update.
struct TSubjectInfo
{
    int Max = 0;              // items of the current pass (the item bar's maximum)
    int Position = 0;         // items done so far
    int GlobalMax = 0;        // outer steps (files...) of a two-level process
    int GlobalPosition = 0;   // outer steps done
    bool UserCanceled = false; // the observers' answer at the last notification
    QString VarText;          // the text beside the item bar (usually the count done)
    QDateTime StartDateTime;  // for processes that time themselves; not read by the framework
    QDateTime FinishDateTime;
    int Tag = 0;              // free for the process
    // What the run does now ("Lendo o arquivo", "Gravando as alterações"); with Max 0 the
    // window shows a moving bar with it, for a step whose length cannot be known.
    QString Fase;
};

class TSubject;

// Watches a process. Observers are borrowed: the subject never owns or frees them.
class IObserver
{
public:
    virtual ~IObserver() = default;
    // Called after the subject's SubjectInfo was updated.
    virtual void Update(TSubject* subject) = 0;
    // True once the user asked to stop.
    virtual bool UserCanceled() const = 0;
    // The subject began a step of its run (SubjectInfo's Fase, and Max 0 for one of unknown
    // length); for observers that show it, beside the notifications whose rhythm the others keep.
    virtual void UpdateFase(TSubject* subject) { (void)subject; }
};

class ISubject
{
public:
    virtual ~ISubject() = default;
    virtual void AddObserver(IObserver* observer) = 0;
    virtual void DeleteObserver(IObserver* observer) = 0;
    virtual void NotifyObservers() = 0;
};

// How a run ended, as the window that started it reads it.
enum class TKVResultadoProcesso {
    rpNaoExecutado, // Executar was not called yet
    rpSucesso,      // all of the work is done and stored
    rpCancelado,    // the run honoured the user's cancel and undid its work
    rpErro          // an expected fault stopped the run (MensagemErro says which) and its work was undone
};

// Base of every long process. The process runs on the user-interface thread inside one call
// returning bool: it sets FSubjectInfo.Max and calls NotifyObservers once before its loop,
// advances Position (and VarText) per item, notifies every N items, and after each
// notification stops when FSubjectInfo.UserCanceled is true (so a cancel is seen at the next
// notification, up to N items later).
//
// The one contract every process keeps, and every window relies on:
// - Executar(...) starts with IniciarExecucao() and returns true only through Concluir(): the
//   whole run is done and committed.
// - Otherwise it returns false through Cancelar() (a cancel honoured) or Falhar(message) (an
//   expected fault: a missing or wrong file, a business rule, a stopping policy), after undoing
//   its work. Resultado() tells which; MensagemErro() says why in Portuguese.
// - Findings about the data (critiques, rejected lines) go into AlertList(): they are data the
//   window shows, and a run may succeed with findings.
// - An exception means the unexpected (a database or disk failure). It always derives from
//   EKVException, and the run has rolled its transaction back before it leaves.
// - A process never opens a window or a message box.
class TSubject : public ISubject
{
public:
    // What a step that waits inside the engine measures of its work (EsperarNoMotor); mmDisco: the
    // bytes written, for a step that waits for the disk rather than the engine (a file's last
    // writes made durable), whose waits are told as the disk's.
    enum class TMedidaMotor { mmGravados, mmLidos, mmDisco };

    TSubject() = default;
    virtual ~TSubject() = default;
    TSubject(const TSubject&) = delete;
    TSubject& operator=(const TSubject&) = delete;

    // Adds the observer unless it is already registered (an observer is kept once).
    void AddObserver(IObserver* observer) override;
    void DeleteObserver(IObserver* observer) override;
    // For each observer in the order of addition: Update(this), then its UserCanceled is
    // copied into FSubjectInfo.UserCanceled (the last one's answer stands). Nothing without
    // observers.
    void NotifyObservers() override;
    // Tells each observer the step the run begins (UpdateFase): not a notification.
    void NotifyFase();
    // The first observer, or null.
    IObserver* GetObserver() const { return FObserverList.empty() ? nullptr : FObserverList.front(); }
    int ObserverCount() const { return static_cast<int>(FObserverList.size()); }

    const TSubjectInfo& SubjectInfo() const { return FSubjectInfo; }

    TKVResultadoProcesso Resultado() const { return FResultado; }
    bool Cancelado() const { return FResultado == TKVResultadoProcesso::rpCancelado; }
    // Why the last run failed or was cancelled; empty after a success.
    const QString& MensagemErro() const { return FMensagemErro; }
    const TKVAlertList& AlertList() const { return FAlertList; }

    static QString MensagemCancelado() { return QStringLiteral("Processo cancelado pelo usuário."); }

protected:
    // Clears the outcome, the message and the alert list of an earlier run.
    void IniciarExecucao();
    bool Concluir();
    bool Cancelar();
    bool Falhar(const QString& mensagem);
    // True once an observer asked to stop (read between notifications too).
    bool CancelamentoPedido() const;
    // Begins a step of the run: its name and the bar's length (0 when it cannot be known: the
    // window shows a moving bar with the name), told to the observers at once.
    void Fase(const QString& fase, int max);
    // For a step that works range by range of a key (KVData::ExecutarPorFaixas): each range
    // notifies the step's name with the count done ("Removendo as críticas anteriores: 20.000")
    // and answers whether to go on. Handed on as it is (not wrapped in another callable), it
    // also has each range's calls into the engine watched (TKVVigiaFaixas).
    std::function<bool(qint64 feitas)> FaseEmLotes(const QString& fase);
    // The same for a step whose rows are known (max): the bar's Position and VarText carry the
    // count, the notifications carry the name alone, and only the watch's news add the count to it
    // ("Excluindo os beneficiários: 40.000 (aguardando o banco de dados há 3 s)").
    std::function<bool(qint64 feitas)> FaseEmLotes(const QString& fase, int max);
    // The run's last notification: no step named, the bar full at max.
    void NotificarFim(int max);

    // Watches this thread's calls into the engine during a step: a few times a second, while one
    // call given to Dentro has lasted since the watcher's last look (a commit writing out the
    // pages the run changed, a row's insert waiting while the cache writes pages out to make
    // room), the observers are told (UpdateFase) how many bytes the program has written (or read)
    // since the watch began, beside the name the step had then: "Lendo o arquivo: 12,3 MB
    // gravados"; while they do not move, for how long the call has waited ("... (aguardando o
    // banco de dados há 3 s)"). They are told from a watcher thread standing in for this one, and only while
    // this one is inside Dentro: it takes a lock back before it touches the progress again, so
    // the two never notify at once and what they show never goes back. On the window's thread, or
    // without observers, Dentro only makes the call (nothing could show more while it waits).
    class TVigiaMotor
    {
    public:
        TVigiaMotor(TSubject& subject, TMedidaMotor medida);
        ~TVigiaMotor();
        TVigiaMotor(const TVigiaMotor&) = delete;
        TVigiaMotor& operator=(const TVigiaMotor&) = delete;

        template <class F>
        decltype(auto) Dentro(F&& chamada)
        {
            Entrar();
            const struct TSair
            {
                TVigiaMotor& Vigia;
                ~TSair() { Vigia.Sair(); }
            } sair{*this};
            return chamada();
        }

        // The text the watcher's news begin with from now on (the step's name with its count):
        // called outside Dentro, so that no news is being told meanwhile.
        void Base(const QString& texto);

    private:
        friend class TKVVigiaFaixas;
        TVigiaMotor(TSubject& subject, TMedidaMotor medida, const QString& base);
        void Entrar();
        void Sair();
        struct TEstado;
        std::unique_ptr<TEstado> F;
    };

    // Runs a call in which this thread waits inside the engine for long (a commit writing out
    // the pages the run changed, the index statistics) as the step fase, whose length cannot be
    // known, watched (TVigiaMotor) for the bytes written (or read) meanwhile. Max is 0 during the
    // step and comes back after it.
    void EsperarNoMotor(const QString& fase, TMedidaMotor medida, const std::function<void()>& chamada);

    TSubjectInfo FSubjectInfo;
    TKVAlertList FAlertList;

private:
    friend class TKVVigiaFaixas;
    // The callable FaseEmLotes gives, found by TKVVigiaFaixas in the std::function.
    struct TLotes;
    std::vector<IObserver*> FObserverList;
    TKVResultadoProcesso FResultado = TKVResultadoProcesso::rpNaoExecutado;
    QString FMensagemErro;
};

// Watches the calls into the engine of work done range by range of a key (KVData::ExecutarPorFaixas)
// whose callback is a step's (TSubject::FaseEmLotes): while one range's statement lasts (the range
// query, a delete the engine does its garbage collection in, one waiting on a row lock), the
// observers are told the step's name with its count and the bytes written since the watch began,
// or the seconds the statement has waited (TSubject::TVigiaMotor). The watch ends with this object.
// With any other callback, or where the step's watch does nothing, Dentro only makes the call.
class TKVVigiaFaixas
{
public:
    // Made while the step's ranges are already watched (one walk of several, watched as one), it
    // uses that watch.
    explicit TKVVigiaFaixas(const std::function<bool(qint64)>& aCadaLote);
    ~TKVVigiaFaixas();
    TKVVigiaFaixas(const TKVVigiaFaixas&) = delete;
    TKVVigiaFaixas& operator=(const TKVVigiaFaixas&) = delete;

    template <class F>
    decltype(auto) Dentro(F&& chamada)
    {
        if (!FEmUso)
            return chamada();
        return FEmUso->Dentro(std::forward<F>(chamada));
    }

    // The callback for a later walk of the same step, which goes on from the anteriores rows the
    // earlier walks did: still the step's (and so still watched) when aCadaLote is one.
    static std::function<bool(qint64)> Adiante(const std::function<bool(qint64)>& aCadaLote, qint64 anteriores);

private:
    const TSubject::TLotes* FLotes = nullptr;   // the step's callback, when this watch is its own
    std::unique_ptr<TSubject::TVigiaMotor> FVigia;
    TSubject::TVigiaMotor* FEmUso = nullptr;
};

// Marks a process run as active for as long as it lives. Windows that must not be closed
// or freed under a running process (the main window, embedded pages) ask IsActive().
class TKVProcessRun
{
public:
    TKVProcessRun();
    ~TKVProcessRun();
    TKVProcessRun(const TKVProcessRun&) = delete;
    TKVProcessRun& operator=(const TKVProcessRun&) = delete;

    static bool IsActive() { return Depth() > 0; }
    // Runs in progress (nested runs count each).
    static int Depth();
};
