#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "KV.System.Exceptions.h"

// One named application variable; the name keeps the form of the latest SetVar.
struct TVariable
{
    QString varName;
    QVariant varValue;
};

// What the command line says about the user: the values after "/usuario" and "/senha".
struct TKVLineParameters
{
    bool hasLogin = false;
    QString login;
    bool hasPassword = false;
    QString password;
    // The first item that is neither a switch nor a switch's value: the database file.
    bool hasDatabaseFile = false;
    QString databaseFile;
};

// A variable that was never set was asked for.
class EKVVariableNotFound : public EKVException
{
public:
    using EKVException::EKVException;
    QString className() const override { return QStringLiteral("EKVVariableNotFound"); }
};

// The process-wide application object: the product's identity, the user given on the command
// line and the named variables through which the subsystems share the working context.
class TKVApplication
{
public:
    static TKVApplication* GetInstance();
    static void ReleaseInstance();

    // Throws EKVVariableNotFound for a name never set.
    QVariant GetVar(const QString& varName) const;
    // The variable as text; throws like GetVar.
    QString GetVarText(const QString& varName) const { return GetVar(varName).toString(); }
    // The variable as text, or empty when it was never set: for texts that only decorate
    // (a report title), where a missing value must not stop the work.
    QString VarTextOrEmpty(const QString& varName) const;
    void SetVar(const QString& varName, const QVariant& value);
    bool HasVar(const QString& varName) const { return IndexOfVar(varName) >= 0; }

    // The executable's folder; with lastSlash a final "/" is kept.
    static QString StartupPath(bool lastSlash = true);
    // Folders of the user's configuration and data (XDG), created on demand.
    static QString ConfigDirectory();
    static QString DataDirectory();

    static QString ReturnCurrentVersion(int major, int minor, int release, int build);
    static QString ReturnNewVersion(int major, int minor, int release, int build);

    // Reads the switches of a command line (item 0 is the program itself). A switch is an item
    // equal to "/usuario" or "/senha" (case ignored); the last item is never taken as one.
    static TKVLineParameters ParseLineParameters(const QStringList& args);
    void GetLineParameters(const QStringList& args);

    const QString& CompanyName() const { return FCompanyName; }
    const QString& CompanyURL() const { return FCompanyURL; }
    const QString& HelpFile() const { return FHelpFile; }
    void SetHelpFile(const QString& value) { FHelpFile = value; }
    const QString& ConfigFile() const { return FConfigFile; }
    void SetConfigFile(const QString& value) { FConfigFile = value; }
    const QString& ProductName() const { return FProductName; }
    void SetProductName(const QString& value);
    const QString& ProductURL() const { return FProductURL; }
    void SetProductURL(const QString& value) { FProductURL = value; }
    const QString& ProductVersion() const { return FProductVersion; }
    const QString& ProductKey() const { return FProductKey; }
    void SetProductKey(const QString& value);
    int UserID() const { return FUserID; }
    void SetUserID(int value) { FUserID = value; }
    const QString& UserLogin() const { return FUserLogin; }
    void SetUserLogin(const QString& value) { FUserLogin = value; }
    const QString& UserPassword() const { return FUserPassword; }
    void SetUserPassword(const QString& value) { FUserPassword = value; }
    // True for a pre-release build (shown as " [Build]" in the main window's caption).
    static bool IsPreRelease();

private:
    TKVApplication();
    int IndexOfVar(const QString& name) const;
    static QString ReadFileVersion();

    QList<TVariable> FVariables;
    QString FCompanyName;
    QString FCompanyURL;
    QString FHelpFile;
    QString FConfigFile;
    QString FProductName;
    QString FProductURL;
    QString FProductVersion;
    QString FProductKey;
    int FUserID = 0;
    QString FUserLogin;
    QString FUserPassword;
};

// The one application object; null until TKVApplication::GetInstance runs.
extern TKVApplication* KVApp;
