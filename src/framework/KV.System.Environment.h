#pragma once

#include <QString>
#include <QStringList>

// Questions about the running process and machine.
class KVEnvironment
{
public:
    KVEnvironment() = delete;

    // Gives memory back to the system (after long processes).
    static void GCCollector();
    static QString GetAppDirectory(bool lastSlash = true);
    static QString CurrentDirectory(bool lastSlash = true);
    static QString MachineName();
    static QString NewLine();
    static QString NewLine(int count);
    static QString OSVersion();
    // Starts a program with an argument vector (no shell) and returns when it has ended; it
    // pumps no events, so the window's thread never calls it. Returns the exit code, or -1 when
    // it could not be started or crashed.
    static int RunAndWaitShell(const QString& executable, const QStringList& arguments = {},
                               int showParameter = 0);
    static QString GetWinUserName();
    static QString UserName() { return GetWinUserName(); }
    static QString SystemDirectory();
    static QString GetCommandLineArgs();
    static QString GetEnvironmentVariable(const QString& name);
    // Fills list (when given) with "NAME=value" lines; returns the characters of the block,
    // each entry's terminator and the final one included.
    static int GetEnvironmentVariables(QStringList* list = nullptr);
    static QString GetTargetPlatform();
    static void SetEnvironmentVar(const QString& name, const QString& value);
    static void EnableMemoryLeakAlert();
};
