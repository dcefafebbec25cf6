/*
 * Asks Qt and the C library about the process, its user and its machine, and runs other programs
 * to their end. Each call reads the current state afresh, and nothing is cached here.
 */
#include "KV.System.Environment.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSysInfo>

#include <malloc.h>
#include <pwd.h>
#include <unistd.h>

void KVEnvironment::GCCollector()
{
    // The 0 asks the allocator to keep no spare room at the top of the heap.
    malloc_trim(0);
}

QString KVEnvironment::GetAppDirectory(bool lastSlash)
{
    // Qt knows the program's path only once the application object exists. Without it the text is
    // empty, so the result is "/" or, without the last slash, empty.
    QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    if (!lastSlash)
        dir.chop(1);
    return dir;
}

QString KVEnvironment::CurrentDirectory(bool lastSlash) { return GetAppDirectory(lastSlash); }

QString KVEnvironment::MachineName() { return QSysInfo::machineHostName(); }

// Carriage return and line feed are used on this platform too.
QString KVEnvironment::NewLine() { return QStringLiteral("\r\n"); }

QString KVEnvironment::NewLine(int count)
{
    return count <= 0 ? QString() : QStringLiteral("\r\n").repeated(count);
}

QString KVEnvironment::OSVersion()
{
    const QString name = QSysInfo::prettyProductName();
    return name.isEmpty() ? QSysInfo::productType() : name;
}

int KVEnvironment::RunAndWaitShell(const QString& executable, const QStringList& arguments, int)
{
    QProcess process;
    process.setProgram(executable);
    process.setArguments(arguments);
    // The child writes straight to this process's own output channels, so nothing has to be read
    // from it while waiting.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(10000))
        return -1;
    // A plain blocking wait: a caller that must keep a window alive runs this as a job.
    process.waitForFinished(-1);
    // An exit code means something only after a normal exit; a crash is reported as -1.
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

QString KVEnvironment::GetWinUserName()
{
    // The account of the effective user comes first; the USER variable stands in when the system
    // has no entry for it. Both are cut to 50 characters.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name).left(50);
    return qEnvironmentVariable("USER").left(50);
}

QString KVEnvironment::SystemDirectory() { return QStringLiteral("/usr/bin/"); }

QString KVEnvironment::GetCommandLineArgs()
{
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

QString KVEnvironment::GetEnvironmentVariable(const QString& name) { return qEnvironmentVariable(qPrintable(name)); }

int KVEnvironment::GetEnvironmentVariables(QStringList* list)
{
    const QStringList entries = QProcessEnvironment::systemEnvironment().toStringList();
    if (list)
        *list = entries;
    // Starts at 1 for the final terminator: "A=1" and "BC=2" give 1 + 4 + 5 = 10.
    int count = 1;
    for (const QString& e : entries)
        count += int(e.size()) + 1;
    return entries.isEmpty() ? 0 : count;
}

QString KVEnvironment::GetTargetPlatform()
{
    return QSysInfo::WordSize == 64 ? QStringLiteral("64-bit") : QStringLiteral("32-bit");
}

void KVEnvironment::SetEnvironmentVar(const QString& name, const QString& value)
{
    // Changes this process's own environment, which programs started afterwards inherit.
    qputenv(qPrintable(name), value.toLocal8Bit());
}

// No leak reporter is built into this platform's allocator; tools such as valgrind or the
// sanitizers take that role, so nothing is switched here.
void KVEnvironment::EnableMemoryLeakAlert() {}
