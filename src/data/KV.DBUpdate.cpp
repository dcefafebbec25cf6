/*
 * Reads and writes the version and application key in DBINFO and runs upgrade SQL on a separate
 * connection. Script text is split into statements that share one transaction, while a command
 * goes to the engine whole. Statement failures in scripts are counted, added to the alert list and
 * passed to a handler shared by the whole process; other failures are raised or swallowed
 * according to FErrorIgnore. The version and key updates go through the script path, so they
 * follow its reporting rules.
 */
#include "KV.DBUpdate.h"

#include "KV.Data.h"
#include "KV.Data.Motivo.h"
#include "KV.Data.Unidac.h"
#include "KV.System.Environment.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtGlobal>

namespace {

TKVDBUpdate::ScriptErrorHandler& Handler()
{
    // Created on first use, so a handler can be set at any point of start-up without depending on
    // the order of static objects.
    static TKVDBUpdate::ScriptErrorHandler handler;
    return handler;
}

// Runs one statement on the connection's current transaction (or committed by itself).
void Exec(TKVConnection& conn, const QString& sql)
{
    QSqlQuery query(conn.Database());
    if (!query.exec(sql))
        throw EKVDatabaseError(KVMotivoMotor::Mensagem(query.lastError()));
}

} // namespace

TKVDBUpdate::TKVDBUpdate()
{
    CreateConnection(TKVDBConnection::GetInstance()->GetConnection());
}

TKVDBUpdate::TKVDBUpdate(TKVConnection* uniConnection, bool errorIgnore) : FErrorIgnore(errorIgnore)
{
    CreateConnection(uniConnection);
}

TKVDBUpdate::~TKVDBUpdate()
{
    if (FDBConnection)
        FDBConnection->Disconnect();
}

// Copying the settings instead of sharing the connection keeps the rollback and commit of
// ExecuteScript away from work in progress on the caller's connection. A null source is refused
// here, which covers both constructors.
void TKVDBUpdate::CreateConnection(TKVConnection* uniConnection)
{
    FDBConnection = std::make_unique<TKVConnection>();
    if (!uniConnection)
        throw EKVDatabaseError(QStringLiteral("Nenhuma conexão de banco de dados configurada."));
    FDBConnection->ProviderName = uniConnection->ProviderName;
    FDBConnection->DatabaseName = uniConnection->DatabaseName;
    FDBConnection->Username = uniConnection->Username;
    FDBConnection->Password = uniConnection->Password;
    FDBConnection->Server = uniConnection->Server;
    FDBConnection->Port = uniConnection->Port;
    FDBConnection->SpecificOptions += uniConnection->SpecificOptions;
    FDBConnection->Connect();
}

bool TKVDBUpdate::ExistTableDBInfo()
{
    // The table is probed by selecting from it, so any error of that query counts as "not there".
    QSqlQuery query(FDBConnection->Database());
    return query.exec(QStringLiteral("SELECT DBInfoID FROM DBInfo"));
}

bool TKVDBUpdate::CreateTableDBInfo()
{
    // Each call is a transaction of its own, so the table is committed before the key is added to
    // it.
    ExecuteScript(QStringLiteral("CREATE TABLE DBINFO ( DBINFOID INTEGER NOT NULL, APPKEY VARCHAR(10),"
                                 "VERSION VARCHAR(10), DTLASTBACKUP DATE)"));
    return ExecuteScript(QStringLiteral("ALTER TABLE DBINFO ADD CONSTRAINT PK_DBINFO PRIMARY KEY (DBINFOID)"));
}

bool TKVDBUpdate::IsDBInfoEmpty()
{
    // A missing table and a failed read both count as empty, which leads UpdateDBVersion to insert
    // instead of update.
    if (!ExistTableDBInfo())
        return true;
    QSqlQuery query(FDBConnection->Database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT * FROM DBINFO")))
        return true;
    return !query.next();
}

QString TKVDBUpdate::GetDBVersion()
{
    // Reading has a side effect: on a database without DBINFO the table is created, and the answer
    // is then empty because no row exists yet.
    if (!ExistTableDBInfo())
        CreateTableDBInfo();
    QSqlQuery query(FDBConnection->Database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT * FROM DBINFO")) || !query.next())
        return QString();
    return query.value(QStringLiteral("VERSION")).toString().trimmed();
}

bool TKVDBUpdate::UpdateDBVersion(const QString& newVersion)
{
    if (!ExistTableDBInfo() && !CreateTableDBInfo()) {
        FAlertList.AddWarning(QStringLiteral("Erro ao tentar criar a tabela DBInfo"));
        return false;
    }
    // An UPDATE on an empty table changes nothing, so the first version has to be inserted.
    // Version 1.7 gives VALUES(1,'1.7'); later calls update that row, and need no WHERE because
    // the table is kept to one row.
    if (IsDBInfoEmpty())
        return ExecuteScript(QStringLiteral("INSERT INTO DBINFO(DBInfoId, Version) VALUES(1,") + Quoted(newVersion)
                             + QLatin1Char(')'));
    return ExecuteScript(QStringLiteral("UPDATE DBInfo SET Version = ") + Quoted(newVersion));
}

QString TKVDBUpdate::GetAppKey()
{
    if (!ExistTableDBInfo())
        CreateTableDBInfo();
    QSqlQuery query(FDBConnection->Database());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT * FROM DBINFO")) || !query.next())
        return QString();
    return query.value(QStringLiteral("APPKEY")).toString();
}

bool TKVDBUpdate::UpdateAPPKey(const QString& APPKey)
{
    // This only updates, so the row must exist already; UpdateDBVersion is what inserts it.
    return ExecuteScript(QStringLiteral("UPDATE DBInfo SET APPKEY = ") + Quoted(APPKey));
}

bool TKVDBUpdate::ExecuteScript(const QString& script)
{
    try {
        return ExecuteScript(QStringList{script});
    } catch (const EKVException& e) {
        // The script text is appended to the error, since the list overload raises its message
        // without it.
        throw EKVDatabaseError(e.message() + KVEnvironment::NewLine() + script);
    }
}

bool TKVDBUpdate::ExecuteScript(const QStringList& slScript)
{
    // Entries are joined before splitting, so one statement may span several entries, and one
    // entry may hold several statements.
    const QStringList statements = SplitStatements(slScript.join(KVEnvironment::NewLine()));
    QSqlDatabase db = FDBConnection->Database();
    try {
        // Ends any transaction still open on this connection, so that the one started next belongs
        // to this script alone.
        db.rollback();
        if (!db.transaction())
            throw EKVDatabaseError(KVMotivoMotor::Mensagem(db.lastError()));
        for (const QString& sql : statements) {
            QSqlQuery query(db);
            if (!query.exec(sql)) {
                ScriptOnError(QStringLiteral("EKVDatabaseError"), KVMotivoMotor::Mensagem(query.lastError()), sql);
                // Leaves the loop without throwing, so control reaches the commit below and the
                // earlier statements are kept. The result is still true; a caller learns of the
                // failure by comparing ScriptFailures before and after.
                break;
            }
        }
    } catch (const EKVException& e) {
        db.rollback();
        if (!FErrorIgnore)
            throw EKVDatabaseError(QStringLiteral("Erro ao tentar executar o script.") + KVEnvironment::NewLine(2)
                                   + e.className() + KVEnvironment::NewLine() + e.message());
        return true;
    }
    // A refused commit is undone and reported like a failing statement, with COMMIT as its text,
    // and raises nothing by itself.
    if (!db.commit()) {
        const QString error = KVMotivoMotor::Mensagem(db.lastError());
        db.rollback();
        ScriptOnError(QStringLiteral("EKVDatabaseError"), error, QStringLiteral("COMMIT"));
    }
    return true;
}

void TKVDBUpdate::ScriptOnError(const QString& className, const QString& message, const QString& sql)
{
    ++FScriptFailures;
    const QString text = QStringLiteral("Erro ao tentar executar o script.") + KVEnvironment::NewLine(2) + className
                         + KVEnvironment::NewLine() + message + KVEnvironment::NewLine(2) + sql;
    // The alert is stored before the handler runs, so it is kept whatever the handler does.
    FAlertList.AddError(text);
    ReportScriptError(text);
}

bool TKVDBUpdate::ExecuteCommand(const QString& command, bool errorIgnore)
{
    // The flag stays set on the object after this call and also governs later scripts and
    // commands, until it is changed again.
    FErrorIgnore = errorIgnore;
    ExecuteCommand(QStringList{command});
    return true;
}

bool TKVDBUpdate::ExecuteCommand(const QStringList& command)
{
    try {
        // The lines form a single statement and are not split, so semicolons inside it, as in a
        // trigger body, reach the engine untouched.
        Exec(*FDBConnection, command.join(KVEnvironment::NewLine()));
    } catch (const EKVException& e) {
        if (!FErrorIgnore)
            throw EKVDatabaseError(QStringLiteral("Erro ao tentar executar o Comando SQL ") + KVEnvironment::NewLine(2)
                                   + e.className() + KVEnvironment::NewLine() + e.message());
    }
    return true;
}

QString TKVDBUpdate::Quoted(const QString& value)
{
    QString text = value;
    text.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Scans once from left to right. Each branch that jumps ahead sets i one short of its target,
// because the loop then adds one.
QStringList TKVDBUpdate::SplitStatements(const QString& script)
{
    QStringList result;
    QString current;
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        // Quoted text is copied whole, so semicolons and comment marks inside it have no effect.
        // 'd''agua' is read as two neighbouring literals, 'd' and 'agua', and comes out unchanged.
        // An unclosed quote takes the rest of the script.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = script.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            current += script.mid(i, stop - i);
            // a doubled quote inside a literal continues it
            i = stop - 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            const qsizetype end = script.indexOf(QLatin1Char('\n'), i);
            // The line break itself is kept, so the words before and after the comment stay apart.
            i = (end < 0 ? n : end) - 1;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            i = (end < 0 ? n : end + 2) - 1;
            continue;
        }
        if (c == QLatin1Char(';')) {
            // Blank pieces are dropped: "A; ;B" gives A and B, and the last statement needs no
            // semicolon.
            if (!current.trimmed().isEmpty())
                result << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        result << current.trimmed();
    return result;
}

void TKVDBUpdate::SetScriptErrorHandler(ScriptErrorHandler handler)
{
    // One handler serves every object, and a new one replaces the old. An empty function brings
    // back reporting to the log alone.
    Handler() = std::move(handler);
}

void TKVDBUpdate::ReportScriptError(const QString& message)
{
    // The message goes in as an argument, not as the format, because SQL text may contain '%'.
    qWarning("%s", qUtf8Printable(message));
    // Calling an empty std::function throws, hence the test.
    if (Handler())
        Handler()(message);
}
