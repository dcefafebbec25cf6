#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "KV.Windows.AlertList.h"

class TKVConnection;

// Keeps the schema version and the owning application's key of a database (table DBINFO) and
// runs schema and one-off data statements for the upgrade, on a private connection of its own
// (a copy of the work connection, opened in the constructor, closed in the destructor).
class TKVDBUpdate
{
public:
    // Copies the registry's default connection; ErrorIGnore starts false.
    TKVDBUpdate();
    // Copies that connection; throws EKVDatabaseError when the copy cannot connect.
    TKVDBUpdate(TKVConnection* uniConnection, bool errorIgnore);
    ~TKVDBUpdate();
    TKVDBUpdate(const TKVDBUpdate&) = delete;
    TKVDBUpdate& operator=(const TKVDBUpdate&) = delete;

    TKVConnection* DBConnection() const { return FDBConnection.get(); }
    // When true, failing commands (and scripts failing outside their statements) are swallowed.
    bool ErrorIGnore() const { return FErrorIgnore; }
    void SetErrorIGnore(bool value) { FErrorIgnore = value; }

    bool ExistTableDBInfo();
    bool CreateTableDBInfo();
    // The stored version trimmed; empty when there is none (DBINFO is created when missing).
    QString GetDBVersion();
    bool UpdateDBVersion(const QString& newVersion);
    // The stored key as it is; empty when there is none.
    QString GetAppKey();
    bool UpdateAPPKey(const QString& APPKey);

    // Runs the statements of the text in one transaction. A failing statement is reported
    // (alert list and script-error handler, with its text) and ends the script; what ran
    // before it is committed. True unless something failed outside the statements.
    bool ExecuteScript(const QString& script);
    bool ExecuteScript(const QStringList& slScript);
    // Runs one statement committed on its own; a failure is swallowed when ErrorIGnore,
    // otherwise raised as EKVDatabaseError("Erro ao tentar executar o Comando SQL ...").
    bool ExecuteCommand(const QString& command, bool errorIgnore);
    bool ExecuteCommand(const QStringList& command);

    TKVAlertList& GetAlertList() { return FAlertList; }
    // Statements of scripts that failed on this object so far.
    int ScriptFailures() const { return FScriptFailures; }

    // The text of a value as a SQL literal: quotes doubled, wrapped in single quotes.
    static QString Quoted(const QString& value);
    // Splits a script into statements at ";" outside literals, quoted names and comments.
    static QStringList SplitStatements(const QString& script);

    // Receives the report of a failing script statement (the screens show it in the global
    // error dialog); without a handler the report goes to the log only.
    using ScriptErrorHandler = std::function<void(const QString& message)>;
    static void SetScriptErrorHandler(ScriptErrorHandler handler);
    static void ReportScriptError(const QString& message);

private:
    void CreateConnection(TKVConnection* uniConnection);
    bool IsDBInfoEmpty();
    void ScriptOnError(const QString& className, const QString& message, const QString& sql);

    TKVAlertList FAlertList;
    std::unique_ptr<TKVConnection> FDBConnection;
    bool FErrorIgnore = false;
    int FScriptFailures = 0;
};
