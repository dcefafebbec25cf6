#include "KV.Data.FBEFix.h"

#include "KV.Data.Unidac.h"
#include "KV.System.Environment.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool SameFile(const QString& a, const QString& b)
{
    return QFileInfo(a.trimmed()).absoluteFilePath().compare(QFileInfo(b.trimmed()).absoluteFilePath(),
                                                             Qt::CaseInsensitive) == 0;
}

// The tools work on the files themselves (embedded engine): the user name is the only login
// part, and no password ever goes on a command line.
const QStringList kLogin = {QStringLiteral("-user"), QStringLiteral("SYSDBA")};

bool ReplaceFile(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

} // namespace

TKVFBEFix::TKVFBEFix() : FGBak(QStringLiteral("/usr/bin/gbak")), FGFix(QStringLiteral("/usr/bin/gfix"))
{
}

TKVFBEFix::~TKVFBEFix() = default;

void TKVFBEFix::AddConnection(TKVConnection* connection)
{
    if (connection && !FOthers.contains(connection))
        FOthers << connection;
}

TKVFBEFix::TRun TKVFBEFix::Run(const QString& program, const QStringList& arguments)
{
    TRun result;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::MergedChannels);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    process.start();
    const bool started = process.waitForStarted(-1);
    // the window keeps repainting while the tool works
    if (started && process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    result.Started = started;
    result.Output = QString::fromLocal8Bit(process.readAll());
    if (result.Started && process.exitStatus() == QProcess::NormalExit)
        result.ExitCode = process.exitCode();
    FLog << QFileInfo(program).fileName() + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
    if (!result.Output.trimmed().isEmpty())
        FLog << result.Output.trimmed();
    if (!result.Started)
        FLog << process.errorString();
    return result;
}

QList<TKVConnection*> TKVFBEFix::CloseAttachments(const QString& databaseName)
{
    QList<TKVConnection*> closed;
    QList<TKVConnection*> all = FOthers;
    if (FDBConnection)
        all.prepend(FDBConnection);
    for (TKVConnection* conn : all) {
        if (conn->Connected() && SameFile(conn->DatabaseName, databaseName)) {
            conn->Disconnect();
            closed << conn;
        }
    }
    return closed;
}

void TKVFBEFix::Reopen(const QList<TKVConnection*>& closed)
{
    for (TKVConnection* conn : closed) {
        try {
            conn->Connect();
        } catch (const EKVException&) {
            // the operation's own outcome is what the caller reports
        }
    }
}

QString TKVFBEFix::TestOpen(const QString& databaseName)
{
    TKVConnection test;
    test.ProviderName = QStringLiteral("InterBase");
    test.DatabaseName = databaseName;
    test.Username = QStringLiteral("SYSDBA");
    try {
        test.Connect();
        QSqlQuery q(test.Database());
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS")) || !q.next())
            return QStringLiteral("o banco de dados gerado não pôde ser lido");
    } catch (const EKVException& e) {
        return e.message();
    }
    test.Disconnect();
    return QString();
}

QString TKVFBEFix::BackupFileName(const QString& databaseName)
{
    const QFileInfo info(databaseName.trimmed());
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyHHmmss"));
    QString name = info.absoluteDir().filePath(stamp + QStringLiteral(".bk"));
    for (int i = 1; QFileInfo::exists(name); ++i)
        name = info.absoluteDir().filePath(stamp + QStringLiteral("_%1.bk").arg(i));
    return name;
}

void TKVFBEFix::Backup(const QString& BancoOrigem, const QString& BancoDestino)
{
    // -g: no garbage collection, -l: ignore transactions in limbo, -v: verbose
    const TRun run = Run(FGBak, QStringList{QStringLiteral("-b"), QStringLiteral("-g"), QStringLiteral("-l"),
                                            QStringLiteral("-v"), BancoOrigem.trimmed(), BancoDestino.trimmed()}
                                    + kLogin);
    if (run.ExitCode != 0)
        throw EKVException(QStringLiteral("A cópia de segurança do banco de dados falhou (código %1).").arg(run.ExitCode)
                           + KVEnvironment::NewLine(2) + run.Output.trimmed());
}

void TKVFBEFix::Compactar(const QString& DatabaseName)
{
    FLog.clear();
    if (!QFileInfo(FGBak).isFile())
        throw EKVException(
            QStringLiteral("Não é possível efetuar essa operação pois você nao possui o arquivo GBak.exe"));
    const QString database = QFileInfo(DatabaseName.trimmed()).absoluteFilePath();
    const QList<TKVConnection*> closed = CloseAttachments(database);
    const QString backup = BackupFileName(database);
    const QString restored = database + QStringLiteral(".restore.tmp");
    QTemporaryDir logDir;
    try {
        Backup(database, backup);
        QFile::remove(restored);
        const QString logFile = logDir.filePath(QStringLiteral("log.txt"));
        const TRun run = Run(FGBak, QStringList{QStringLiteral("-c"), QStringLiteral("-v"), QStringLiteral("-p"),
                                                QStringLiteral("4096"), QStringLiteral("-y"), logFile, backup, restored}
                                        + kLogin);
        QFile log(logFile);
        if (log.open(QIODevice::ReadOnly))
            FLog << QString::fromLocal8Bit(log.readAll()).trimmed();
        if (run.ExitCode != 0)
            throw EKVException(QStringLiteral("A restauração do banco de dados falhou (código %1).").arg(run.ExitCode)
                               + KVEnvironment::NewLine(2) + FLog.last());
        const QString problem = TestOpen(restored);
        if (!problem.isEmpty())
            throw EKVException(QStringLiteral("O banco de dados restaurado não abre: ") + problem);
        QFile::setPermissions(restored, QFile::permissions(database));
        if (!ReplaceFile(restored, database))
            throw EKVException(QStringLiteral("Não foi possível substituir o banco de dados pelo compactado: ")
                               + QString::fromLocal8Bit(std::strerror(errno)));
    } catch (...) {
        QFile::remove(restored);
        FLog << QStringLiteral("O banco de dados original não foi alterado.");
        if (QFileInfo::exists(backup))
            FLog << QStringLiteral("Cópia de segurança mantida em ") + backup;
        Reopen(closed);
        throw;
    }
    QFile::remove(backup);
    Reopen(closed);
}

void TKVFBEFix::Reparar(const QString& DatabaseName)
{
    FLog.clear();
    if (!QFileInfo(FGFix).isFile())
        throw EKVException(
            QStringLiteral("Não é possível efetuar essa operação pois você nao possui o arquivo GFix.exe"));
    const QString database = QFileInfo(DatabaseName.trimmed()).absoluteFilePath();
    const QList<TKVConnection*> closed = CloseAttachments(database);
    // The mend pass rewrites pages in place: it works on a copy that replaces the file only
    // when the pass ended well and the copy opens.
    const QString copy = database + QStringLiteral(".repair.tmp");
    try {
        QFile::remove(copy);
        if (!QFile::copy(database, copy))
            throw EKVException(QStringLiteral("Não foi possível copiar o banco de dados para o reparo."));
        QFile::setPermissions(copy, QFile::permissions(database) | QFileDevice::WriteOwner);
        // -m: mend broken records, -i: ignore checksum errors
        const TRun run = Run(FGFix, QStringList{QStringLiteral("-m"), QStringLiteral("-i"), copy} + kLogin);
        if (run.ExitCode != 0)
            throw EKVException(QStringLiteral("O reparo do banco de dados falhou (código %1).").arg(run.ExitCode)
                               + KVEnvironment::NewLine(2) + run.Output.trimmed());
        const QString problem = TestOpen(copy);
        if (!problem.isEmpty())
            throw EKVException(QStringLiteral("O banco de dados reparado não abre: ") + problem);
        if (!ReplaceFile(copy, database))
            throw EKVException(QStringLiteral("Não foi possível substituir o banco de dados pelo reparado: ")
                               + QString::fromLocal8Bit(std::strerror(errno)));
    } catch (...) {
        QFile::remove(copy);
        FLog << QStringLiteral("O banco de dados original não foi alterado.");
        Reopen(closed);
        throw;
    }
    Reopen(closed);
}
