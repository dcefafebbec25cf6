#include "KV.Data.Unidac.h"

#include "KV.Data.Motivo.h"
#include "KV.Data.Paralela.h"
#include "KV.Structs.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QThread>
#include <dlfcn.h>
#include <firebird/Interface.h>

EKVDatabaseError::EKVDatabaseError(const QString& message) : EKVException(message)
{
}

namespace {

QString ProviderNameOf(TKVDataDriver driver)
{
    switch (driver) {
    case TKVDataDriver::ddAccess: return QStringLiteral("Access");
    case TKVDataDriver::ddPostgreSQL: return QStringLiteral("PostgreSQL");
    case TKVDataDriver::ddMSSQL: return QStringLiteral("SQL Server");
    case TKVDataDriver::ddFirebird: return QStringLiteral("InterBase");
    case TKVDataDriver::ddMySQL: return QStringLiteral("MySQL");
    case TKVDataDriver::ddOracle: return QStringLiteral("Oracle");
    case TKVDataDriver::ddDB2: return QStringLiteral("DB2");
    case TKVDataDriver::ddSQLite: return QStringLiteral("SQLite");
    }
    return QString();
}

QString QtDriverOf(const QString& providerName)
{
    const QString p = providerName.toLower();
    if (p == QLatin1String("postgresql"))
        return QStringLiteral("QPSQL");
    if (p == QLatin1String("mysql"))
        return QStringLiteral("QMYSQL");
    if (p == QLatin1String("sqlite"))
        return QStringLiteral("QSQLITE");
    if (p == QLatin1String("sql server") || p == QLatin1String("access"))
        return QStringLiteral("QODBC");
    if (p == QLatin1String("oracle"))
        return QStringLiteral("QOCI");
    if (p == QLatin1String("db2"))
        return QStringLiteral("QDB2");
    return QStringLiteral("QIBASE");
}

std::unique_ptr<TKVDBConnection>& Instance()
{
    static std::unique_ptr<TKVDBConnection> instance;
    return instance;
}

} // namespace

TKVConnection::TKVConnection()
{
    static QAtomicInt counter;
    m_qtName = QStringLiteral("kvconnection_%1").arg(counter.fetchAndAddRelaxed(1));
}

TKVConnection::~TKVConnection()
{
    Disconnect();
    if (QSqlDatabase::contains(m_qtName))
        QSqlDatabase::removeDatabase(m_qtName);
}

QString TKVConnection::SpecificOption(const QString& name) const
{
    for (const QString& line : SpecificOptions) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

QSqlDatabase TKVConnection::Database() const
{
    const QString driver = QtDriverOf(ProviderName);
    if (QSqlDatabase::contains(m_qtName)) {
        QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
        if (db.driverName() == driver)
            return db;
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_qtName);
    }
    return QSqlDatabase::addDatabase(driver, m_qtName);
}

void TKVConnection::Connect()
{
    if (Connected())
        return;
    QSqlDatabase db = Database();
    if (db.driverName() == QLatin1String("QIBASE")) {
        // An empty server means the embedded engine opening a plain file path.
        QString target = DatabaseName;
        if (!Server.isEmpty())
            target = Server + (Port > 0 ? QStringLiteral("/%1").arg(Port) : QString()) + QLatin1Char(':')
                     + DatabaseName;
        db.setDatabaseName(target);
        // Text travels as UTF-8 whatever the database's default character set.
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    } else {
        db.setDatabaseName(DatabaseName);
        db.setHostName(Server);
        if (Port > 0)
            db.setPort(Port);
    }
    db.setUserName(Username);
    db.setPassword(Password);
    if (!db.open()) {
        throw EKVDatabaseError(KVMotivoMotor::Mensagem(db.lastError()));
    }
}

void TKVConnection::Disconnect()
{
    if (QSqlDatabase::contains(m_qtName)) {
        QSqlDatabase db = QSqlDatabase::database(m_qtName, false);
        if (db.isOpen()) {
            // The window's thread closes the database: the jobs reading it on attachments of
            // their own stop first (their own disconnects run on their threads).
            if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
                TKVTarefa::EncerrarTodas();
                KVTarefaBanco::FecharReservas();
            }
            db.close();
        }
    }
}

bool TKVConnection::Connected() const
{
    return QSqlDatabase::contains(m_qtName) && QSqlDatabase::database(m_qtName, false).isOpen();
}

void TKVConnection::SetConnected(bool value)
{
    if (value)
        Connect();
    else
        Disconnect();
}

QStringList TKVConnection::GetTableNames() const
{
    if (!Connected())
        return {};
    return Database().tables(QSql::Tables);
}

QString TKVEmbeddedEngine::ClientLibrary()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Firebird::fb_get_master_interface), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
    return QString();
}

QString TKVEmbeddedEngine::PluginFolder()
{
    Firebird::IMaster* master = Firebird::fb_get_master_interface();
    if (!master)
        return QString();
    Firebird::IConfigManager* config = master->getConfigManager();
    const char* dir = config ? config->getDirectory(Firebird::IConfigManager::DIR_PLUGINS) : nullptr;
    return dir ? QDir::cleanPath(QString::fromLocal8Bit(dir)) : QString();
}

QString TKVEmbeddedEngine::EnginePlugin(const QString& pluginFolder)
{
    return QDir(pluginFolder).filePath(QStringLiteral("libEngine12.so"));
}

bool TKVEmbeddedEngine::IsPresent(const QString& pluginFolder)
{
    return !ClientLibrary().isEmpty() && QFileInfo(pluginFolder).isDir()
           && QFileInfo::exists(EnginePlugin(pluginFolder)) && QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE"));
}

TKVDBConnection* TKVDBConnection::GetInstance()
{
    auto& instance = Instance();
    if (!instance) {
        instance = std::make_unique<TKVDBConnection>();
        // Connections must close while Qt's driver registry still exists: a static destroyed
        // after the application object would crash at exit.
        if (QCoreApplication::instance())
            qAddPostRoutine(&TKVDBConnection::ReleaseInstance);
    }
    return instance.get();
}

void TKVDBConnection::ReleaseInstance()
{
    Instance().reset();
}

TKVDBConnection::TKVDBConnection()
{
    FUniConnectionList.emplace(QStringLiteral("default"), std::make_unique<TKVConnection>());
}

TKVDBConnection::~TKVDBConnection() = default;

void TKVDBConnection::AddConnection(const TKVDatabaseServerStruct& databaseServer)
{
    AddConnection(QStringLiteral("default"), databaseServer);
}

void TKVDBConnection::AddConnection(const QString& connectionID, const TKVDatabaseServerStruct& databaseServer)
{
    const QString key = connectionID.toLower();
    auto it = FUniConnectionList.find(key);
    if (it == FUniConnectionList.end())
        it = FUniConnectionList.emplace(key, std::make_unique<TKVConnection>()).first;
    TKVConnection& conn = *it->second;
    conn.ProviderName = ProviderNameOf(databaseServer.DatabaseProvider);
    conn.Server = databaseServer.Host;
    conn.DatabaseName = databaseServer.DatabaseName;
    conn.Port = databaseServer.Port;
    conn.Username = databaseServer.Username;
    conn.Password = databaseServer.Password;
    // Lines are appended, never replaced: the first line of a name stays in force.
    for (auto p = databaseServer.Param.cbegin(); p != databaseServer.Param.cend(); ++p)
        conn.SpecificOptions.append(p.key() + QLatin1Char('=') + p.value());
}

TKVConnection* TKVDBConnection::GetConnection() const
{
    return GetConnection(QStringLiteral("default"));
}

TKVConnection* TKVDBConnection::GetConnection(const QString& connectionID) const
{
    const auto it = FUniConnectionList.find(connectionID.toLower());
    return it == FUniConnectionList.end() ? nullptr : it->second.get();
}

bool TKVDBConnection::DeleteConnection(const QString& connectionID)
{
    const auto it = FUniConnectionList.find(connectionID.toLower());
    if (it == FUniConnectionList.end())
        return false;
    FUniConnectionList.erase(it);
    return true;
}
