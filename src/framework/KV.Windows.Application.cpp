/*
 * Holds the process-wide application object: product identity, user, file locations and named
 * variables. GetInstance builds it on first use, and the constructor reads names, paths and
 * arguments from QCoreApplication, so that object should exist first; otherwise those values stay
 * empty or take fallbacks. The command line is applied last and overrides the system's login.
 * Variables sit in a list searched from the start, where SetVar adds or overwrites and GetVar
 * raises for an unknown name.
 */
#include "KV.Windows.Application.h"

#include "KV.System.Environment.h"
#include "KV.System.Strings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef KV_PRODUCT_VERSION
#define KV_PRODUCT_VERSION ""
#endif
#ifndef KV_PRERELEASE
#define KV_PRERELEASE 0
#endif

TKVApplication* KVApp = nullptr;

namespace {
const char* const kCompanyURL = "https://www.vortale.com.br";
const char* const kCompanyName = "VORTALE";

// Only the last suffix goes: "/opt/x/prog.v2.bin" becomes "/opt/x/prog.v2".
QString withoutExtension(const QString& path)
{
    const QFileInfo fi(path);
    return fi.path() + QLatin1Char('/') + fi.completeBaseName();
}

QString xdgFolder(QStandardPaths::StandardLocation location)
{
    const QString dir = QStandardPaths::writableLocation(location) + QStringLiteral("/dovrin");
    // mkpath also succeeds when the folder is already there, so this can run on each call; its
    // result is not checked.
    QDir().mkpath(dir);
    return dir;
}
} // namespace

TKVApplication* TKVApplication::GetInstance()
{
    if (!KVApp)
        KVApp = new TKVApplication();
    return KVApp;
}

// Pointers obtained earlier are dangling after this. The next GetInstance builds a fresh object,
// without the variables and values set before.
void TKVApplication::ReleaseInstance()
{
    delete KVApp;
    KVApp = nullptr;
}

TKVApplication::TKVApplication()
{
    FCompanyName = QString::fromLatin1(kCompanyName);
    FCompanyURL = QString::fromLatin1(kCompanyURL);
    // The application's path and arguments are available only while a QCoreApplication exists,
    // hence the test here and below.
    const QString exe = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    const QString exeName = QFileInfo(exe).completeBaseName();
    FHelpFile = withoutExtension(exe) + QStringLiteral(".chm");
    // The program folder is not writable on Linux: the configuration lives in the XDG folder.
    FConfigFile = ConfigDirectory() + QLatin1Char('/') + (exeName.isEmpty() ? QStringLiteral("dovrin") : exeName)
                  + QStringLiteral(".ini");
    FProductName = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    FProductURL = FCompanyURL;
    FProductVersion = ReadFileVersion();
    // Must come before GetLineParameters, so that a "/usuario" on the command line replaces the
    // system's login.
    FUserLogin = KVEnvironment::GetWinUserName();
    GetLineParameters(QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList());
}

int TKVApplication::IndexOfVar(const QString& name) const
{
    for (int i = 0; i < FVariables.size(); ++i)
        if (KVString::Equals(FVariables.at(i).varName, name))
            return i;
    return -1;
}

QVariant TKVApplication::GetVar(const QString& varName) const
{
    const int i = IndexOfVar(varName);
    if (i < 0) {
        QString quoted = varName;
        // Doubles apostrophes because the message puts the name between them: D'Ouro appears as
        // 'D''Ouro'.
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        throw EKVVariableNotFound(QStringLiteral("A variável de Aplicativo '%1' não existe.").arg(quoted));
    }
    return FVariables.at(i).varValue;
}

QString TKVApplication::VarTextOrEmpty(const QString& varName) const
{
    const int i = IndexOfVar(varName);
    return i < 0 ? QString() : FVariables.at(i).varValue.toString();
}

void TKVApplication::SetVar(const QString& varName, const QVariant& value)
{
    int i = IndexOfVar(varName);
    if (i < 0) {
        // Appends an empty entry first, so that new and existing variables share the assignments
        // below.
        FVariables.append(TVariable{});
        i = int(FVariables.size()) - 1;
    }
    FVariables[i].varName = varName;
    FVariables[i].varValue = value;
}

QString TKVApplication::StartupPath(bool lastSlash)
{
    QString dir = QCoreApplication::applicationDirPath();
    // Brings the path to exactly one final slash, so that chop(1) removes just that. For the root
    // folder "/" the result without the slash is empty.
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    if (!lastSlash)
        dir.chop(1);
    return dir;
}

QString TKVApplication::ConfigDirectory() { return xdgFolder(QStandardPaths::GenericConfigLocation); }
QString TKVApplication::DataDirectory() { return xdgFolder(QStandardPaths::GenericDataLocation); }

QString TKVApplication::ReturnCurrentVersion(int major, int minor, int release, int build)
{
    return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
}

QString TKVApplication::ReturnNewVersion(int major, int minor, int release, int /*build*/)
{
    if (major == 0 && minor == 0 && release == 0)
        return QStringLiteral("1.0.0.0");
    return ReturnCurrentVersion(major, minor, release + 1, 0);
}

// Works in two passes, switches first and then the database file. For "app /usuario ana /senha x
// base.db" the first pass takes login "ana" and password "x"; the second skips both pairs and
// stops at "base.db". A repeated switch keeps its last value.
TKVLineParameters TKVApplication::ParseLineParameters(const QStringList& args)
{
    TKVLineParameters result;
    // The last item has no value after it, so it is never taken as a switch.
    for (int i = 0; i + 1 < args.size(); ++i) {
        const QString item = KVString::Trim(args.at(i)).toLower();
        if (item == QLatin1String("/usuario")) {
            result.hasLogin = true;
            result.login = KVString::Trim(args.at(i + 1));
        }
        if (item == QLatin1String("/senha")) {
            result.hasPassword = true;
            result.password = KVString::Trim(args.at(i + 1));
        }
    }
    for (int i = 1; i < args.size(); ++i) {
        const QString item = KVString::Trim(args.at(i)).toLower();
        if (item == QLatin1String("/usuario") || item == QLatin1String("/senha")) {
            ++i; // its value
            continue;
        }
        result.hasDatabaseFile = true;
        // Taken from the raw argument, not from item, which is trimmed and lowercased for
        // comparison and could name a different file.
        result.databaseFile = args.at(i);
        break;
    }
    return result;
}

// Overwrites only what the command line gave, even with an empty value. The database file is not
// kept here; a caller that needs it uses ParseLineParameters.
void TKVApplication::GetLineParameters(const QStringList& args)
{
    const TKVLineParameters p = ParseLineParameters(args);
    if (p.hasLogin)
        FUserLogin = p.login;
    if (p.hasPassword)
        FUserPassword = p.password;
}

void TKVApplication::SetProductName(const QString& value)
{
    FProductName = value;
    // The test keeps the company name from being put in front twice when a full name is set again.
    if (!KVString::Startswith(FProductName, QString::fromLatin1(kCompanyName)))
        FProductName = QString::fromLatin1(kCompanyName) + QLatin1Char(' ') + value;
}

void TKVApplication::SetProductKey(const QString& value)
{
    QString lower = value;
    // Lowercases ASCII letters only, by adding 32 ('A' 65 becomes 'a' 97); accented letters stay
    // as they are: "AB-É9" gives "ab-É9".
    for (QChar& c : lower)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + 32);
    FProductKey = lower;
}

bool TKVApplication::IsPreRelease() { return KV_PRERELEASE != 0; }

QString TKVApplication::ReadFileVersion()
{
    // QStringLiteral needs a string literal, so the build must define the macro with its quotes.
    const QString v = KVString::Trim(QStringLiteral(KV_PRODUCT_VERSION));
    return v.isEmpty() ? QStringLiteral("0.0.0.0") : v;
}
