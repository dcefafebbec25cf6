#pragma once

#include "KV.Tarefa.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

class TKVConnection;

// What an attachment is made with, copied on the caller's thread for an attachment made on
// another (a connection belongs to the thread that made it).
struct TKVAjustesConexao
{
    QString Provider, Server, Database, Username, Password;
    int Port = 0;
    QStringList Opcoes;
    bool operator==(const TKVAjustesConexao&) const = default;
    // Those of modelo (the default connection when null).
    static TKVAjustesConexao De(const TKVConnection* modelo = nullptr);
    void Aplicar(TKVConnection& conexao) const;
};

// A job's work on the open database: on an attachment of its own (made with the settings of the
// window's connection, copied when the work is made, on the caller's thread), which no other
// job uses meanwhile. The attachment lives on a thread of its own that runs the work, so that no
// connection is ever used by two threads, and is kept for a later job when the work ended well;
// closing the database closes those kept (FecharReservas). A cancel of the job stops the
// statement the engine is running (fb_cancel_operation); the work then ends with the engine's
// error, TKVTarefa::TFim::Cancelada tells that apart from a failure, and its attachment is
// closed. The attachment reads what is committed.
class KVTarefaBanco
{
public:
    KVTarefaBanco() = delete;

    using TTrabalho = std::function<void(TKVConnection& conexao, TKVTarefa::TExecucao& execucao)>;

    // The settings come from modelo (the default connection when null).
    static TKVTarefa::TTrabalho NoAnexo(TTrabalho trabalho, const TKVConnection* modelo = nullptr);
    // A job of that work, owned by parent.
    static TKVTarefa* Nova(TTrabalho trabalho, QObject* parent, const TKVConnection* modelo = nullptr);
    // Makes, on a job of its own, as many attachments as are kept for later jobs (less those
    // kept already), each having run the statements given, and keeps them: a new attachment
    // costs its connection and, on its first statement on a table or in a collation, the
    // engine's reading of that table's description or its making of that collation, which the
    // first list the user opens (or its first page past the first) would otherwise wait for.
    // Done once the database is open; closing it stops the job (between statements) and closes
    // what it made. The job is deleted once its end reached the caller's thread; a failure is
    // only its end's (the lists' own reads say theirs).
    static TKVTarefa* Aquecer(const QStringList& comandos, QObject* parent = nullptr,
                              const TKVConnection* modelo = nullptr);
    // A long process's work as a job on an attachment of its own (the default connection's
    // settings; on its thread the attachment stands for the default connection, so that every
    // statement and transaction of the process is the job's), or the work as it is when no
    // database is open. Before a run that writes bytesAGravar of text, the job waits (bounded)
    // for the other jobs' attachments and has the window's thread size the engine's cache for
    // it, then takes its attachment. Set as the jobs' attachment maker (TKVTarefa::NoAnexo).
    static TKVTarefa::TTrabalho Processo(TKVTarefa::TTrabalho trabalho, qint64 bytesAGravar);
    // Closes the attachments kept for later jobs (those of running jobs close when they end):
    // the window's thread closes the database.
    static void FecharReservas();
};

// Counts on a job while the window goes on: a list shows its first rows at once and its totals
// when they arrive. One count at a time: a new one, Cancelar or the object's end cancels the
// running count in the engine, and a cancelled count is never delivered.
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
    // The running count's job (null when none): its ComandoIniciado tells when the engine runs it.
    TKVTarefa* Tarefa() const { return FTarefa; }

signals:
    void Contada(const QVariantList& valores);
    void Falhou(const QString& mensagem);

private:
    TKVTarefa* FTarefa = nullptr;
};
