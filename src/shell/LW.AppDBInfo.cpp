/*
 * Supplies the file extensions of an application's databases and registers connection profiles for
 * the embedded Firebird engine. The application key given at construction selects both: lwkSIB is
 * the one key with settings here, and another key leaves the extensions empty and the profile with
 * only its database name filled in. Registering goes through the engine check, then the profile's
 * configuration, then the caller's TKVDBConnection.
 */
#include "LW.AppDBInfo.h"

#include "KV.Data.Unidac.h"
#include "KV.Structs.h"
#include "KV.System.Exceptions.h"

#include <QDir>

TLWAppDBInfo::TLWAppDBInfo(TLWAppKey LWAppKey) : FAppKey(LWAppKey)
{
    LoadExtension();
}

void TLWAppDBInfo::LoadExtension()
{
    // ConfigureConnection runs this again for every connection added; without the clearing, the
    // lists would gain a duplicate extension each time.
    FDBDefaultExtension.clear();
    FBKDefaultExtension.clear();
    FDBExtensionList.clear();
    FBKExtensionList.clear();
    if (FAppKey == TLWAppKey::lwkSIB) {
        FDBDefaultExtension = QStringLiteral("dovd");
        FBKDefaultExtension = QStringLiteral("dovk");
        FDBExtensionList.append(FDBDefaultExtension);
        FBKExtensionList.append(FBKDefaultExtension);
    }
}

QString TLWAppDBInfo::EngineFolder() const
{
    return FEngineFolder.isEmpty() ? TKVEmbeddedEngine::PluginFolder() : FEngineFolder;
}

void TLWAppDBInfo::AddConnection(TKVDBConnection& KVDBConnection, const QString& DatabaseName)
{
    AddConnection(KVDBConnection, DatabaseName, QString());
}

void TLWAppDBInfo::AddConnection(TKVDBConnection& KVDBConnection, const QString& DatabaseName,
                                 const QString& ConnectionID)
{
    // The folder set by SetEngineFolder counts for this presence check and the error text; the
    // client library put in the profile comes from TKVEmbeddedEngine instead.
    const QString folder = EngineFolder();
    if (!TKVEmbeddedEngine::IsPresent(folder))
        throw EKVException(QStringLiteral("Não foi possível localizar a pasta de configuração do banco de dados.")
                           + QStringLiteral("\n\nPasta: ") + QDir::toNativeSeparators(folder));
    TKVDatabaseServerStruct profile;
    profile.DatabaseName = DatabaseName;
    ConfigureConnection(profile);
    // An empty ID must go through the overload without one, which leaves the choice of name to
    // TKVDBConnection.
    if (ConnectionID.isEmpty())
        KVDBConnection.AddConnection(profile);
    else
        KVDBConnection.AddConnection(ConnectionID, profile);
}

void TLWAppDBInfo::ConfigureConnection(TKVDatabaseServerStruct& profile)
{
    if (FAppKey == TLWAppKey::lwkSIB)
        ConfigureFirebird(profile);
    LoadExtension();
}

void TLWAppDBInfo::ConfigureFirebird(TKVDatabaseServerStruct& profile) const
{
    profile.DatabaseProvider = TKVDataDriver::ddFirebird;
    profile.Host.clear();   // embedded: the engine opens the file itself
    profile.Port = 0;
    profile.Username = QStringLiteral("SYSDBA");
    profile.Password.clear();   // the embedded engine checks no password
    profile.Param.insert(QStringLiteral("InterBase.CharLength"), QStringLiteral("0"));
    // In dialect 3 double quotes delimit identifiers and DATE carries no time, so SQL for this
    // connection needs single quotes around text.
    profile.Param.insert(QStringLiteral("SQLDialect"), QStringLiteral("3"));
    profile.Param.insert(QStringLiteral("USEUnicode"), QStringLiteral("True"));
    profile.Param.insert(QStringLiteral("InterBase.ClientLibrary"), TKVEmbeddedEngine::ClientLibrary());
}
