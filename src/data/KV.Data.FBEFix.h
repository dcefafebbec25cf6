#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TKVConnection;

// Compaction (backup and restore) and repair (mend pass) of a database file with the engine's
// own tools, run as child processes with argument vectors. Every attachment handed over is
// closed before and reopened after. The work is done on copies: the original file is replaced,
// by a rename, only by a copy that the tool finished with exit code 0 and that opens; on any
// failure the original (and the backup) stay as they were and an exception says why.
class TKVFBEFix
{
public:
    TKVFBEFix();
    ~TKVFBEFix();
    TKVFBEFix(const TKVFBEFix&) = delete;
    TKVFBEFix& operator=(const TKVFBEFix&) = delete;

    // The work connection to close and reopen (not owned).
    void SetDBConnection(TKVConnection* DBConnection) { FDBConnection = DBConnection; }
    // Further attachments to close and reopen (the script connection, for one); not owned.
    void AddConnection(TKVConnection* connection);

    // The tools' paths ("/usr/bin/gbak" and "/usr/bin/gfix" unless set).
    QString GBakPath() const { return FGBak; }
    void SetGBakPath(const QString& path) { FGBak = path; }
    QString GFixPath() const { return FGFix; }
    void SetGFixPath(const QString& path) { FGFix = path; }

    // Backs the database up into the file; throws with the tool's output when it fails.
    void Backup(const QString& BancoOrigem, const QString& BancoDestino);
    void Compactar(const QString& DatabaseName);
    void Reparar(const QString& DatabaseName);
    // What the tools wrote during the last operation.
    QString GetLog() const { return FLog.join(QLatin1Char('\n')); }

private:
    struct TRun
    {
        int ExitCode = -1;
        bool Started = false;
        QString Output;
    };
    TRun Run(const QString& program, const QStringList& arguments);
    QList<TKVConnection*> CloseAttachments(const QString& databaseName);
    static void Reopen(const QList<TKVConnection*>& closed);
    static QString TestOpen(const QString& databaseName);
    static QString BackupFileName(const QString& databaseName);

    TKVConnection* FDBConnection = nullptr;
    QList<TKVConnection*> FOthers;
    QStringList FLog;
    QString FGBak;
    QString FGFix;
};
