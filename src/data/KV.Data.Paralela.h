#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TKVConnection;

// A job on the open database run on a worker thread, on an attachment of its own that the job's
// thread makes (with the settings of the window's connection) and closes: no connection is ever
// used by two threads, and the window's thread goes on meanwhile. Cancelar stops the statement the
// engine is running (fb_cancel_operation); the job then ends with the engine's error, and
// Cancelada() tells that apart from a failure. The attachment reads what is committed.
class TKVTarefaBanco
{
public:
    using TTrabalho = std::function<void(TKVConnection&)>;

    // The settings are copied from modelo (the default connection when null) here, on the
    // caller's thread.
    explicit TKVTarefaBanco(TTrabalho trabalho, const TKVConnection* modelo = nullptr);
    // Cancels a job still running and waits for its thread.
    ~TKVTarefaBanco();
    TKVTarefaBanco(const TKVTarefaBanco&) = delete;
    TKVTarefaBanco& operator=(const TKVTarefaBanco&) = delete;

    // Starts the thread once. aoTerminar, when given, runs on the worker thread when the job is
    // over (reach the window's thread through a queued call).
    void Iniciar(std::function<void()> aoTerminar = {});
    void Cancelar();
    bool Cancelada() const { return FCancelada; }
    bool Terminada() const { return FTerminada; }
    // Waits for the thread to end.
    void Esperar();
    // Once Terminada: empty when the job ran to its end, else the engine's (or the job's) text.
    QString Erro() const;

    // Cancels every job still running in the process and waits (up to a few seconds) until their
    // attachments are closed: done before the window's thread closes the database, so that no
    // attachment of a job keeps the file open under a backup or a replacement.
    static void EncerrarTodas();
    // Inside a job: the job that runs on this thread was cancelled (work the job itself hands to
    // other jobs stops with it). False outside any job.
    static bool AtualCancelada();
    // This thread runs the work of a job.
    static bool EmTarefa();

private:
    void Executar();

    TTrabalho FTrabalho;
    QString FProvider, FServer, FDatabase, FUsername, FPassword;
    int FPort = 0;
    QStringList FOpcoes;
    std::function<void()> FAoTerminar;
    std::atomic_bool FIniciada{false};
    std::atomic_bool FCancelada{false};
    std::atomic_bool FTerminada{false};
    mutable std::mutex FMutex;   // guards FAnexo and FErro
    unsigned int FAnexo = 0;     // the job's attachment (an isc_db_handle) while it is open
    QString FErro;
    std::thread FThread;
};

// Counts on a TKVTarefaBanco while the window goes on: a list shows its first rows at once and its
// totals when they arrive. One count at a time: a new one, Cancelar or the object's end cancels
// the running count in the engine, and a cancelled count is never delivered.
class TKVContagemParalela : public QObject
{
    Q_OBJECT
public:
    explicit TKVContagemParalela(QObject* parent = nullptr);
    ~TKVContagemParalela() override;

    // Runs a statement that returns one row of integers, with its bound values (":name"
    // placeholders); Contada brings that row's values.
    void Iniciar(const QStringList& sql, const QVariantMap& parametros);
    void Cancelar();
    // A count was started and has not been delivered (nor failed) yet.
    bool Pendente() const { return FTarefa != nullptr; }
    // The running count's thread is over (its result may still wait for delivery).
    bool Terminada() const { return !FTarefa || FTarefa->Terminada(); }
    // Delivers the running count now, waiting for its thread when it has not finished. Signals as
    // the count would have; nothing when none is pending.
    void Concluir();

signals:
    void Contada(const QVariantList& valores);
    void Falhou(const QString& mensagem);

private:
    struct TResultado;
    void Entregar(quint64 geracao);

    std::unique_ptr<TKVTarefaBanco> FTarefa;
    std::shared_ptr<TResultado> FResultado;
    quint64 FGeracao = 0;
};
