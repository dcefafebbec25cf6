/*
 * Checks how a copy of the program finds out that another one with the same name is running, how
 * it brings that one to the front, and where their socket lives. InstanceAlredyActive both asks
 * and claims: the guard that gets false owns the name until it is destroyed. Tests that claim a
 * name use a random one, so they do not disturb each other or a real copy. The two-process tests
 * follow the KV_INSTANCE_PEER helper through the words it prints.
 */
#include "KV.InstanceManager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QProcess>
#include <QUuid>

#include <unistd.h>

namespace {

// The mixed case is deliberate input: the socket test expects the name in lower case.
QString uniqueExeName()
{
    return QStringLiteral("Dovrin-Test-%1.EXE").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
}

// Waits in slices of 100 ms because a read may deliver only part of a line. After the time limit
// it returns whatever is there, possibly nothing, and the caller's comparison fails.
QByteArray readLine(QProcess& p, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!p.canReadLine() && t.elapsed() < ms)
        p.waitForReadyRead(100);
    return p.readLine().trimmed();
}

} // namespace

TEST(TKVInstanceManager, TextsAndName)
{
    const TKVInstanceManager guard(QStringLiteral("/opt/App/DOVRIN"));
    EXPECT_EQ(guard.ExeName(), QStringLiteral("dovrin"));
    EXPECT_EQ(guard.GetMsgAlert(QStringLiteral("VORTALE SIB")),
              QStringLiteral("Já existe uma instância do VORTALE SIB em execução\r\n\r\nDeseja abrir outra?"));
    EXPECT_EQ(guard.GetTitleAlert(), QStringLiteral("Já existe uma instância em execução"));
}

TEST(TKVInstanceManager, FirstCopyOwnsTheNameUntilItEnds)
{
    // The inner block destroys both guards, which frees the name before later asks for it.
    const QString name = uniqueExeName();
    {
        TKVInstanceManager first(name);
        EXPECT_FALSE(first.InstanceAlredyActive());
        EXPECT_FALSE(first.InstanceAlredyActive()); // asking again does not see itself
        TKVInstanceManager second(name);
        EXPECT_TRUE(second.InstanceAlredyActive());
    }
    TKVInstanceManager later(name);
    EXPECT_FALSE(later.InstanceAlredyActive());
}

TEST(TKVInstanceManager, SecondProcessBringsTheFirstToTheFront)
{
    const QString name = uniqueExeName();
    QProcess first;
    first.start(QStringLiteral(KV_INSTANCE_PEER), {name});
    ASSERT_TRUE(first.waitForStarted());
    // Reading "first" ensures that the peer already owns the name; asking earlier would be a race
    // that second might win.
    ASSERT_EQ(readLine(first), QByteArray("first"));

    TKVInstanceManager second(name);
    EXPECT_TRUE(second.InstanceAlredyActive());
    EXPECT_TRUE(second.ReloadInstance());
    EXPECT_EQ(readLine(first), QByteArray("raised"));
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitCode(), 0);
}

TEST(TKVInstanceManager, ProcessFindsTheRunningCopy)
{
    const QString name = uniqueExeName();
    TKVInstanceManager first(name);
    ASSERT_FALSE(first.InstanceAlredyActive());
    int raised = 0;
    QObject::connect(&first, &TKVInstanceManager::activationRequested, [&] { ++raised; });

    QProcess peer;
    peer.start(QStringLiteral(KV_INSTANCE_PEER), {name});
    ASSERT_TRUE(peer.waitForStarted());
    QElapsedTimer t;
    t.start();
    // The owner lives in this process, so its events must be handled while the peer runs. Only
    // waiting for the peer would leave its request unanswered.
    while (peer.state() != QProcess::NotRunning && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        peer.waitForFinished(20);
    }
    EXPECT_EQ(peer.readLine().trimmed(), QByteArray("active"));
    EXPECT_EQ(peer.exitCode(), 0);
    EXPECT_EQ(raised, 1);
}

namespace {
// Sets (or clears) an environment variable while it lives.
class TEnv
{
public:
    // The old value is saved in the initialiser list, before the body changes the variable. A null
    // value clears the variable, while an empty but non-null one sets it to empty.
    TEnv(const char* name, const QByteArray& value) : FName(name), FOld(qgetenv(name)), FHad(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~TEnv()
    {
        // A variable that was absent becomes absent again, not empty.
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* FName;
    QByteArray FOld;
    bool FHad;
};

// isDir follows links, hence the separate link check. No group or other right may be set: mode
// 0700 passes, 0750 does not.
bool privateToTheUser(const QString& dir)
{
    const QFileInfo info(dir);
    return info.isDir() && !info.isSymLink()
           && (info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                     | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther))
                  == 0;
}
} // namespace

TEST(TKVInstanceManager, TheSocketLivesInTheSessionFolder)
{
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Declared after runtime, so the variable is restored before the folder it points to is
    // removed.
    TEnv env("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const QString name = uniqueExeName();
    TKVInstanceManager first(name);
    EXPECT_EQ(first.ServerName(), runtime.path() + QLatin1Char('/') + name.toLower() + QStringLiteral(".instance"));
    EXPECT_FALSE(first.InstanceAlredyActive());
    EXPECT_TRUE(QFileInfo::exists(first.ServerName()));
    TKVInstanceManager second(name);
    EXPECT_TRUE(second.InstanceAlredyActive());
}

TEST(TKVInstanceManager, WithoutSessionFolderANameTakenByAnotherUserIsNotUsed)
{
    // The shared temporary folder, where someone else made the per-user folder first and left
    // it open to all.
    QTemporaryDir shared;
    // On Unix Qt takes its temporary folder from TMPDIR. The shared folder is created first and
    // therefore still lies in the real one.
    TEnv tmp("TMPDIR", shared.path().toUtf8());
    TEnv env("XDG_RUNTIME_DIR", QByteArray());
    // The folder name ends in the effective user id: user 1000 would get dovrin-1000.
    const QString taken = shared.path() + QStringLiteral("/dovrin-") + QString::number(::geteuid());
    ASSERT_TRUE(QDir().mkpath(taken));
    // The test cannot make a folder owned by someone else, so the rights given to others are what
    // must rule this one out.
    QFile::setPermissions(taken, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                     | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);

    const QString dir = TKVInstanceManager::RuntimeDirectory();
    EXPECT_NE(dir, taken);
    EXPECT_TRUE(privateToTheUser(dir)) << dir.toStdString();

    // Without the intruder, the folder of our own in the temporary folder is made private.
    ASSERT_TRUE(QDir(taken).removeRecursively());
    // With the name free again, the same call creates the folder itself and returns the preferred
    // path.
    EXPECT_EQ(TKVInstanceManager::RuntimeDirectory(), taken);
    EXPECT_TRUE(privateToTheUser(taken));
    const QString name = uniqueExeName();
    TKVInstanceManager first(name);
    EXPECT_FALSE(first.InstanceAlredyActive());
    EXPECT_TRUE(first.ServerName().startsWith(taken + QLatin1Char('/')));
}
