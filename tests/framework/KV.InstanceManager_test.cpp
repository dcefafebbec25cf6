#include "KV.InstanceManager.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QUuid>

namespace {

QString uniqueExeName()
{
    return QStringLiteral("Dovrin-Test-%1.EXE").arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
}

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
    while (peer.state() != QProcess::NotRunning && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        peer.waitForFinished(20);
    }
    EXPECT_EQ(peer.readLine().trimmed(), QByteArray("active"));
    EXPECT_EQ(peer.exitCode(), 0);
    EXPECT_EQ(raised, 1);
}
