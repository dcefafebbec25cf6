#pragma once

#include <QString>
#include <QStringList>

#include "LW.AppInfo.h"

class TKVDBConnection;
class TKVDatabaseServerStruct;

// The one place that knows how this application's database files are named and how a
// connection to such a file is set up: the embedded engine opens the file directly, as SYSDBA,
// with no password.
class TLWAppDBInfo
{
public:
    explicit TLWAppDBInfo(TLWAppKey LWAppKey);

    void LoadExtension();

    const QString& DBDefaultExtension() const { return FDBDefaultExtension; }
    const QStringList& DBExtensionList() const { return FDBExtensionList; }
    const QString& BKDefaultExtension() const { return FBKDefaultExtension; }
    const QStringList& BKExtensionList() const { return FBKExtensionList; }

    // The folder that must hold the engine (its plugin folder); tests point it elsewhere.
    QString EngineFolder() const;
    void SetEngineFolder(const QString& folder) { FEngineFolder = folder; }

    // Checks that the engine is there, then registers the profile for DatabaseName as the
    // connection ConnectionID ("default" when empty). Does not connect. Raises EKVException
    // "Não foi possível localizar a pasta de configuração do banco de dados." + two line
    // breaks + "Pasta: " + the folder when the engine is missing; nothing is registered then.
    void AddConnection(TKVDBConnection& KVDBConnection, const QString& DatabaseName);
    void AddConnection(TKVDBConnection& KVDBConnection, const QString& DatabaseName, const QString& ConnectionID);

private:
    void ConfigureConnection(TKVDatabaseServerStruct& profile);
    void ConfigureFirebird(TKVDatabaseServerStruct& profile) const;

    TLWAppKey FAppKey;
    QString FDBDefaultExtension;
    QString FBKDefaultExtension;
    QStringList FDBExtensionList;
    QStringList FBKExtensionList;
    QString FEngineFolder;
};
