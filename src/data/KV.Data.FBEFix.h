#pragma once

#include "KV.IO.Seguro.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TKVConnection;
class TKVManutencao;

// Compaction (backup and restore) and repair (mend pass) of a database file with the engine's
// own tools, run as child processes with argument vectors, their standard input the null
// device (gbak asks there for a new volume when the disk is full) and a time limit that grows
// with the file's size. Every attachment handed over is closed before and reopened after. The
// work is done on copies: the original file is replaced only by a copy that the tool finished
// with exit code 0 and that opens, kept first under its previous-copy name and then replaced
// in one rename; on any failure the original stays as it was, the copies are removed and an
// exception says why (a full disk, a read-only folder or the time limit among the reasons).
class TKVFBEFix
{
public:
    TKVFBEFix();
    ~TKVFBEFix();
    TKVFBEFix(const TKVFBEFix&) = delete;
    TKVFBEFix& operator=(const TKVFBEFix&) = delete;

    // Of a tool's output, the lines a failure's message shows.
    static constexpr int kLinhasDaFerramenta = 5;

    // The work connection to close and reopen (not owned).
    void SetDBConnection(TKVConnection* DBConnection) { FDBConnection = DBConnection; }
    // Further attachments to close and reopen (the script connection, for one); not owned.
    void AddConnection(TKVConnection* connection);

    // The tools' paths ("/usr/bin/gbak" and "/usr/bin/gfix" unless set).
    QString GBakPath() const { return FGBak; }
    void SetGBakPath(const QString& path) { FGBak = path; }
    QString GFixPath() const { return FGFix; }
    void SetGFixPath(const QString& path) { FGFix = path; }

    // The time limit of one tool run: fixed when set (ms > 0), else LimitePadrao of the file.
    void SetLimiteTempo(qint64 ms) { FLimiteMs = ms; }
    // Ten minutes and two seconds per megabyte of the database file, in milliseconds.
    static qint64 LimitePadrao(qint64 bytes);
    // What a killed compaction or repair leaves beside the database.
    static QList<TKVArquivoSeguro::TSobra> Sobras(const QString& databaseName);
    // What it leaves in the program's private temporary folder (the tools' logs).
    static QList<TKVArquivoSeguro::TSobra> SobrasTemporarias();
    // The file starts with the header page of a database of the engine.
    static bool EhBancoDeDados(const QString& arquivo);
    // The file is a gbak backup of databaseName.
    static bool EhBackupDoBanco(const QString& arquivo, const QString& databaseName);
    // The file is the backup a compaction of before left of databaseName: a gbak backup of it, named
    // after the moment the compaction began ("<ddMMyyyyHHmmss>[_<n>].bk") and written within the
    // tool's time limit after it.
    static bool EhBackupDaCompactacao(const QString& arquivo, const QString& databaseName);
    // The moment the engine created the database in the file (kept by a copy of the file); invalid
    // when the file holds no database.
    static QDateTime CriacaoDoBanco(const QString& arquivo);
    // For tests: called between the two steps of a compaction or a repair.
    void SetEntrePassos(std::function<void()> f) { FEntrePassos = std::move(f); }

    // Backs the database up into the file; throws with the reason and the tool's output when
    // it fails (the partial file removed).
    void Backup(const QString& BancoOrigem, const QString& BancoDestino);
    // Restores a gbak backup into the new database file banco (page size 4096), within limiteMs
    // (LimitePadrao of the backup's size when 0); throws with the reason and the tool's log.
    void Restaurar(const QString& backup, const QString& banco, qint64 limiteMs = 0);
    // Both hold the database's lock (TKVManutencao) from before they close the attachments handed
    // over until the new file is in place. They refuse at once, touching nothing, while another copy
    // of the program maintains the database or another program holds it, and they put nothing in its
    // place when it changed after their first step (a program that ignored the lock wrote to it): the
    // exception says which work was not done.
    void Compactar(const QString& DatabaseName);
    void Reparar(const QString& DatabaseName);
    // What the tools wrote during the last operation.
    QString GetLog() const { return FLog.join(QLatin1Char('\n')); }

    // How a run of a tool ended.
    struct TRun
    {
        int ExitCode = -1;
        bool Started = false;
        bool TimedOut = false;
        bool AskedForVolume = false;
        QString Output;
        QString Erro;   // why it did not start
    };
    // Runs a tool: by default at once, blocking the calling thread; a window runs it as a job
    // while the user waits (executar gets the run and gives back its end).
    using TExecutor = std::function<TRun(const std::function<TRun()>& rodar)>;
    void SetExecutor(TExecutor executor) { FExecutor = std::move(executor); }

private:
    // Runs the tool on this thread until it ends, asks for a volume or takes longer than
    // limitMs (then it is killed).
    static TRun Executar(const QString& program, const QStringList& arguments, qint64 limitMs);
    TRun Run(const QString& program, const QStringList& arguments, qint64 limitMs);
    qint64 Limite(const QString& databaseName) const;
    // The lead, the reason (a full disk and its folder, the time limit or the exit code) and
    // the last kLinhasDaFerramenta lines of the tool's output; the whole output is in GetLog().
    static QString Failure(const TRun& run, const QString& lead, const QString& folder, qint64 limitMs);
    QList<TKVConnection*> CloseAttachments(const QString& databaseName);
    static void Reopen(const QList<TKVConnection*>& closed);
    // Throws (reopening closed) when the operation may not begin: lead + the reason.
    static void Iniciar(const TKVManutencao& manutencao, const QList<TKVConnection*>& closed, const QString& lead);
    static QString TestOpen(const QString& databaseName);

    TKVConnection* FDBConnection = nullptr;
    QList<TKVConnection*> FOthers;
    QStringList FLog;
    QString FGBak;
    QString FGFix;
    qint64 FLimiteMs = 0;
    std::function<void()> FEntrePassos;
    TExecutor FExecutor;
};
