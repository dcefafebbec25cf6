#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <QStringList>
#include <map>
#include <memory>

#include "KV.System.Exceptions.h"

class QThread;
class TKVDatabaseServerStruct;

// A failure reported by the database engine (or by the toolkit on its behalf); message()
// holds the engine's own text.
class EKVDatabaseError : public EKVException
{
public:
    explicit EKVDatabaseError(const QString& message);
    QString className() const override { return QStringLiteral("EKVDatabaseError"); }
};

// An open refused because another copy of the program is maintaining the file (a compaction, a
// repair, a restore or "Novo" holds its lock, TKVTrava): nothing was opened.
class EKVBancoEmManutencao : public EKVException
{
public:
    explicit EKVBancoEmManutencao(const QString& message);
    QString className() const override { return QStringLiteral("EKVBancoEmManutencao"); }
};

// One database connection: the settings a profile gives it and the Qt connection it drives.
// Configuring does not connect; Connect() opens the file with the settings in force.
class TKVConnection
{
public:
    TKVConnection();
    ~TKVConnection();
    TKVConnection(const TKVConnection&) = delete;
    TKVConnection& operator=(const TKVConnection&) = delete;

    QString ProviderName;
    QString Server;
    QString DatabaseName;
    int Port = 0;
    QString Username;
    QString Password;
    // Provider-specific "name=value" lines; the first line of a name is the one in force.
    QStringList SpecificOptions;

    // The value of the first option line of that name (case ignored), empty when none.
    QString SpecificOption(const QString& name) const;

    // Throws EKVDatabaseError with the engine's message; EKVBancoEmManutencao while another copy of
    // the program maintains the file (this process's own operations do not stop it).
    void Connect();
    void Disconnect();
    bool Connected() const;
    void SetConnected(bool value);

    // The Qt connection (valid also while disconnected).
    QSqlDatabase Database() const;
    // Names of the user tables (system tables left out), as the engine stores them.
    QStringList GetTableNames() const;

    // Before a run that writes about that many bytes of text into the database: when the engine's
    // page cache for the file is much smaller than the database will be, the file is opened again
    // with a cache sized for it (every connection of this thread on the file closes and opens
    // again; statements prepared before are prepared anew). Nothing is done while a transaction
    // is open, a job still reads the file after a wait, or another thread holds the file. True
    // when the database was opened again.
    bool PrepararGravacao(qint64 bytes);
    // The same for a job about to write, on its own thread, with the window's thread (which owns
    // the connections) kept to what is quick: naJanela runs a function there and waits for it
    // (false when it gave up: the job was cancelled). The window's thread closes its connections,
    // the engine's new cache is made here, and the window's thread opens them again; one of them
    // asked for meanwhile on the window's thread is opened again at once.
    bool PrepararGravacaoDaTarefa(qint64 bytes, const std::function<bool(const std::function<void()>&)>& naJanela);
    // The page buffers of the engine's cache for this database (0 when not known).
    qint64 PaginasEmCache() const;

private:
    // Closes the Qt connection, the jobs left as they are.
    void Fechar();
    // PrepararGravacao's halves: every connection of this thread on the file closed, for a
    // larger cache (true when they were; they are to be opened again), and opened again.
    bool FecharParaCache(qint64 bytes);
    static void ReabrirFechadasParaCache();
    // On the connection's thread: opens again what FecharParaCache left closed, before use.
    void ReabrirSePendente() const;

    QString m_qtName;
    QThread* m_thread = nullptr;   // where it was made: a Qt connection belongs to that thread
};

// Where the embedded engine lives on this machine: the client library the program is linked
// with and the folder of its plugins, which holds the engine itself.
class TKVEmbeddedEngine
{
public:
    TKVEmbeddedEngine() = delete;

    static QString ClientLibrary();   // full path of the loaded client library
    static QString PluginFolder();
    // The engine plugin's file inside a plugin folder.
    static QString EnginePlugin(const QString& pluginFolder);
    // The client library, the engine plugin in that folder and Qt's Firebird driver are there.
    static bool IsPresent(const QString& pluginFolder);
    // The engine's configuration for a database file of the program, in the form of its
    // configuration file, as an attachment passes it (isc_dpb_config): its page cache holds the
    // whole database, from the engine's default of 2048 pages to kBytesDeCacheMaximo of pages
    // (12,288 pages of 4 KB), and what a run about to write that many bytes of text will add to
    // it. A cache once made larger for the file (PrepararGravacao) stays so while the program
    // runs.
    static QByteArray Configuracao(const QString& arquivo, qint64 bytesAGravar = 0);
    // The largest cache, in bytes of pages.
    static constexpr qint64 kBytesDeCacheMaximo = 48 * 1024 * 1024;
    // The pages of that cache.
    static qint64 PaginasDeCache(const QString& arquivo, qint64 bytesAGravar = 0);
};

// The process-wide registry of named connections. "default" always exists; names are kept
// lower-case. The registry owns its connections.
class TKVDBConnection
{
public:
    static TKVDBConnection* GetInstance();
    // Frees the registry and every connection (end of the program, or a test starting afresh).
    static void ReleaseInstance();

    TKVDBConnection();
    ~TKVDBConnection();
    TKVDBConnection(const TKVDBConnection&) = delete;
    TKVDBConnection& operator=(const TKVDBConnection&) = delete;

    void AddConnection(const TKVDatabaseServerStruct& databaseServer);
    void AddConnection(const QString& connectionID, const TKVDatabaseServerStruct& databaseServer);
    // The default connection; on the thread of a job's work, the job's own attachment, which
    // stands for it there (DefinirConexaoDaTarefa).
    TKVConnection* GetConnection() const;
    // Makes conexao the one GetConnection() gives on the calling thread (null: the registry's
    // again) and returns the one it replaces.
    static TKVConnection* DefinirConexaoDaTarefa(TKVConnection* conexao);
    static TKVConnection* ConexaoDaTarefa();
    TKVConnection* GetConnection(const QString& connectionID) const;   // nullptr when not registered
    bool DeleteConnection(const QString& connectionID);
    int ConnectionCount() const { return static_cast<int>(FUniConnectionList.size()); }

private:
    std::map<QString, std::unique_ptr<TKVConnection>> FUniConnectionList;
};
