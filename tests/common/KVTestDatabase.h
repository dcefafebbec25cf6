#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A fresh, empty Firebird database file (UTF-8 default character set) in its own temporary
// folder, removed with the object. Open connections to it must be closed first.
class KVTestDatabase
{
public:
    explicit KVTestDatabase(const QString& fileName = QStringLiteral("test.fdb"));
    ~KVTestDatabase();
    KVTestDatabase(const KVTestDatabase&) = delete;
    KVTestDatabase& operator=(const KVTestDatabase&) = delete;

    bool IsValid() const { return m_valid; }
    const QString& Path() const { return m_path; }
    QString Folder() const { return m_dir.path(); }
    // The engine's message of the last failure.
    const QString& ErrorText() const { return m_error; }

    // Runs statements (DDL or DML, no trailing ";") on an attachment of its own, each committed
    // at once; false with ErrorText() at the first failure.
    bool Execute(const QStringList& statements);
    bool Execute(const QString& statement) { return Execute(QStringList{statement}); }

#if __has_include("KV.Data.Unidac.h")
    // Points the registry's "default" connection at this file and connects it.
    void ConnectAsDefault() const { ConnectDefaultTo(m_path); }
    // Points the registry's "default" connection at a database file and connects it.
    static void ConnectDefaultTo(const QString& path);
    // Closes the registry's "default" connection.
    static void DisconnectDefault();
#endif

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_error;
    bool m_valid = false;
};

#if __has_include("KV.Data.Unidac.h")
#include "KV.Data.Unidac.h"
#include "KV.Structs.h"

inline void KVTestDatabase::ConnectDefaultTo(const QString& path)
{
    TKVDatabaseServerStruct profile;
    profile.DatabaseProvider = TKVDataDriver::ddFirebird;
    profile.DatabaseName = path;
    profile.Username = QStringLiteral("SYSDBA");
    TKVDBConnection* registry = TKVDBConnection::GetInstance();
    TKVConnection* conn = registry->GetConnection();
    conn->Disconnect();
    registry->AddConnection(profile);
    conn->Connect();
}

inline void KVTestDatabase::DisconnectDefault()
{
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
}
#endif
