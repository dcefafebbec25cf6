/*
 * Runs the SQL of the upgrade steps, answers their questions about the schema, orders versions and
 * deletes leftover update files. Direct, Required and the questions use the Work connection, while
 * Command and Script go through Update, so Work may have to reconnect before it sees what those
 * changed. Required throws on failure; Direct and Command log it and return false.
 */
#include "uDmDb.Steps.h"

#include "KV.DBUpdate.h"
#include "KV.Data.Unidac.h"
#include "KV.System.Environment.h"
#include "KV.Windows.Application.h"
#include "dovrin.model.erro.dao.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>

QString KVAppKeyDBInfo()
{
    return QStringLiteral("dovrin");
}

// The text goes in as an argument, so a percent sign in it is not read as a format.
void TDBUpgradeContext::Log(const QString& text)
{
    qWarning("%s", qUtf8Printable(text));
    FLog << text;
}

bool TDBUpgradeContext::Direct(const QString& sql)
{
    QSqlQuery query(Work.Database());
    if (query.exec(sql))
        return true;
    Log(sql + KVEnvironment::NewLine() + KVMotivoMotor::Texto(query.lastError()));
    return false;
}

// Logs before it throws, because the exception carries the engine's message but not the SQL.
void TDBUpgradeContext::Required(const QString& sql)
{
    QSqlQuery query(Work.Database());
    if (!query.exec(sql)) {
        Log(sql + KVEnvironment::NewLine() + KVMotivoMotor::Texto(query.lastError()));
        throw EKVDatabaseError(KVMotivoMotor::Mensagem(query.lastError()));
    }
}

bool TDBUpgradeContext::Command(const QString& sql)
{
    // Run on the private attachment as a command would, but note what failed.
    QSqlQuery query(Update.DBConnection()->Database());
    if (query.exec(sql))
        return true;
    Log(sql + KVEnvironment::NewLine() + KVMotivoMotor::Texto(query.lastError()));
    // The first failure turns this on, and it stays on for the statements that follow.
    if (!Update.ErrorIGnore())
        Update.SetErrorIGnore(true);
    return false;
}

void TDBUpgradeContext::Script(const QString& sql)
{
    // A failure is noticed by the counter having grown; the text logged is that of the last alert.
    const int before = Update.ScriptFailures();
    Update.ExecuteScript(sql);
    if (Update.ScriptFailures() != before)
        Log(Update.GetAlertList().GetAlert(Update.GetAlertList().Count() - 1).Text);
}

void TDBUpgradeContext::Catalogue(const QStringList& lines)
{
    const TErroDAO::TResultado result = TErroDAO().SalvarCodigoDescricaoErro(lines, &Work);
    for (const QString& failure : result.Falhas)
        Log(QStringLiteral("ERRO ") + failure);
}

void TDBUpgradeContext::Progress(const QString& text, int position, int maximum)
{
    if (OnProgress)
        OnProgress(text, position, maximum);
}

// RDB$RELATIONS lists views too, so this also answers for a view such as IMPORTACRITICA.
bool TDBUpgradeContext::HasTable(const QString& table)
{
    return !Column(QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?"), {table.toUpper()}).isEmpty();
}

bool TDBUpgradeContext::HasConstraint(const QString& constraint)
{
    return !Column(QStringLiteral("SELECT 1 FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = ?"),
                   {constraint.toUpper()})
                .isEmpty();
}

// The wanted columns must be the leading ones of an active index: one on (ID_OPERADORA, NOME,
// BENEFICIARIOID) serves (ID_OPERADORA, NOME) but not (NOME). A failed query reads as no index.
bool TDBUpgradeContext::HasIndexOn(const QString& table, const QStringList& columns, bool descending)
{
    QSqlQuery q(Work.Database());
    q.setForwardOnly(true);
    // Segments are appended as they arrive, so the order by position is what makes the lists
    // comparable. Catalogue names are padded with blanks, hence the TRIM.
    q.prepare(QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME), TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I "
                             "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                             "WHERE I.RDB$RELATION_NAME = ? AND COALESCE(I.RDB$INDEX_TYPE, 0) = ? "
                             "AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0 "
                             "ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION"));
    q.addBindValue(table.toUpper());
    q.addBindValue(descending ? 1 : 0);
    if (!q.exec())
        return false;
    QMap<QString, QStringList> indexes;
    while (q.next())
        indexes[q.value(0).toString()] << q.value(1).toString();
    QStringList wanted;
    for (const QString& c : columns)
        wanted << c.toUpper();
    for (const QStringList& segments : indexes)
        if (segments.mid(0, wanted.size()) == wanted)
            return true;
    return false;
}

bool TDBUpgradeContext::HasColumn(const QString& table, const QString& column)
{
    QSqlQuery q(Work.Database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT 1 FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? AND RDB$FIELD_NAME = ?"));
    q.addBindValue(table.toUpper());
    q.addBindValue(column.toUpper());
    return q.exec() && q.next();
}

bool TDBUpgradeContext::HasIndex(const QString& index)
{
    QSqlQuery q(Work.Database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT 1 FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?"));
    q.addBindValue(index.toUpper());
    return q.exec() && q.next();
}

// Returns the first column only. A failed query and one without rows both give an empty list and
// nothing is logged; callers that must tell them apart ask for a COUNT.
QVariantList TDBUpgradeContext::Column(const QString& sql, const QVariantList& values)
{
    QVariantList result;
    QSqlQuery q(Work.Database());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (q.exec()) {
        while (q.next())
            result << q.value(0);
    }
    return result;
}

int CompareDBVersions(const QString& a, const QString& b)
{
    const QStringList pa = a.trimmed().split(QLatin1Char('.'));
    const QStringList pb = b.trimmed().split(QLatin1Char('.'));
    const qsizetype n = qMax(pa.size(), pb.size());
    for (qsizetype i = 0; i < n; ++i) {
        const qlonglong x = i < pa.size() ? pa.at(i).trimmed().toLongLong() : 0;
        const qlonglong y = i < pb.size() ? pb.at(i).trimmed().toLongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

QStringList DBUpgradeStepsAfter(const QString& version)
{
    QStringList result;
    for (const TDBUpgradeStep& step : DBUpgradeSteps()) {
        if (CompareDBVersions(version, step.Version) < 0)
            result << step.Version;
    }
    return result;
}

QStringList KVExcluirArquivosTemporariosAtualizacao(const QString& folder)
{
    const QString dirPath = folder.isEmpty() ? TKVApplication::DataDirectory() : folder;
    QDir dir(dirPath);
    // An empty path would mean the current directory to QDir, and files there would be deleted.
    if (dirPath.isEmpty() || !dir.exists())
        return {};
    QString productKey = KVApp ? KVApp->ProductKey().toLower() : QString();
    if (productKey.isEmpty())
        productKey = KVAppKeyDBInfo();
    QStringList names = {QStringLiteral("wusetup.exe")};
    names += dir.entryList({QStringLiteral("*.chm")}, QDir::Files | QDir::Hidden);
    names += dir.entryList({QStringLiteral("*.exe_NEW")}, QDir::Files | QDir::Hidden);
    names << productKey + QStringLiteral("-startpage.html") << QStringLiteral("comando.bat") << QStringLiteral("log.txt")
          << QStringLiteral("Filzip.ini");
    QStringList removed;
    for (const QString& name : names) {
        const QFileInfo info(dir.filePath(name));
        // plain files directly in the folder only; a link is removed as a link, never followed
        if (!info.exists() && !info.isSymLink())
            continue;
        // isDir looks through a link, so a link to a folder also stays.
        if (info.isDir())
            continue;
        if (QFile::remove(info.absoluteFilePath()))
            removed << name;
    }
    return removed;
}
