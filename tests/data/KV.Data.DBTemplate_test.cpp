/*
 * Tests the making of database files from the carried template: writing the file, switching forced
 * writes, and building an upgraded database under a working name before it takes its final one.
 * Forced writes are checked both through the engine and in the file's header. The failure tests
 * also look at the folder afterwards, since a failed creation must leave no partial file and must
 * keep a file already there. Connections are closed before files are finished or inspected.
 */
#include <gtest/gtest.h>

#include "KV.DBUpdate.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Data.Unidac.h"
#include "KVTestDatabase.h"
#include "KVTestDisco.h"
#include "KVTestSupport.h"
#include "uDmDb.Steps.h"
#include "uDmDb.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <stdexcept>

namespace {

// The forced-writes bit of the header page's flags (offset 42), read from the file itself.
bool forcedInHeader(const QString& path)
{
    // The flags are two bytes at offset 42, so 44 bytes are the least that hold them; a shorter or
    // missing file counts as not forced.
    const QByteArray header = kvtest::readFile(path).left(44);
    if (header.size() < 44)
        return false;
    return qFromLittleEndian<quint16>(header.constData() + 42) & 0x2;
}

// The engine's own answer, then the header's bit, which must agree.
bool forcedWrites(const QString& path)
{
    bool on = false;
    QString message;
    EXPECT_TRUE(KVDBTemplate::ForcedWrites(path, &on, &message)) << message.toStdString();
    EXPECT_EQ(forcedInHeader(path), on);
    return on;
}

QStringList filesIn(const QString& folder)
{
    // Hidden files are listed too: working files begin with a dot, and a forgotten one would
    // otherwise go unseen.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(DBTemplate, IsAFirebirdFileOfFourKilobytePages)
{
    const QByteArray bytes = KVDBTemplate::Bytes();
    ASSERT_GT(bytes.size(), 4096);
    EXPECT_EQ(bytes.size() % 4096, 0);
    EXPECT_EQ(bytes.at(0), char(1));   // the header page comes first
}

TEST(DBTemplate, ReplacesAnExistingFileWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("x.fdb"));
    // The old content is filler of ten megabytes, so writing over it in place would leave a tail
    // after a shorter template; the exact comparison below rules that out.
    ASSERT_TRUE(kvtest::writeFile(path, QByteArray(10 * 1024 * 1024, 'z')));
    ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(path));
    EXPECT_EQ(kvtest::readFile(path), KVDBTemplate::Bytes());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"x.fdb"});
}

TEST(DBTemplate, MissingFolderFailsWithAReasonAndLeavesNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("nope/x.fdb"));
    QString cls, message;
    EXPECT_FALSE(KVDBTemplate::CreateDatabaseFile(path, &cls, &message));
    EXPECT_EQ(cls, QStringLiteral("EFCreateError"));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
    // A temporary file beside the target would be a leftover too, so its name is checked as well.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".tmp")));
    EXPECT_EQ(message, QStringLiteral("O arquivo ou a pasta não existe"));
}

// A full disk and a read-only folder are said in Portuguese, and nothing is left behind.
TEST(DBTemplate, AFullDiskOrAReadOnlyFolderIsSaid)
{
    kvtest::TDiscoPequeno disco(64);
    if (!disco.Montado())
        GTEST_SKIP() << "no right to mount a small disk";
    QString cls, message;
    // Here the file can be created but not filled, hence the write error; in the read-only folder
    // below it cannot even be created, which gives the other class.
    EXPECT_FALSE(KVDBTemplate::CreateDatabaseFile(disco.Arquivo(QStringLiteral("x.fdb")), &cls, &message));
    EXPECT_EQ(cls, QStringLiteral("EWriteError"));
    EXPECT_EQ(message, QStringLiteral("Não há espaço suficiente no disco"));
    EXPECT_TRUE(QDir(disco.Pasta()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    kvtest::TPastaSomenteLeitura leitura(disco.Pasta());
    ASSERT_TRUE(leitura.Montado());
    EXPECT_FALSE(KVDBTemplate::CreateDatabaseFile(leitura.Arquivo(QStringLiteral("x.fdb")), &cls, &message));
    EXPECT_EQ(cls, QStringLiteral("EFCreateError"));
    EXPECT_EQ(message, QStringLiteral("A pasta \"%1\" é somente leitura.").arg(leitura.Pasta()));
}

TEST(DBTemplate, ForcesItsWritesAndTheirSettingIsKeptInTheHeader)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("x.fdb"));
    ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(path));
    EXPECT_TRUE(forcedWrites(path));
    // The file starts with forced writes on, so this order goes off, on and off again, and each
    // step is a real change.
    for (const bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        QString message;
        ASSERT_TRUE(KVDBTemplate::SetForcedWrites(path, on, &message)) << message.toStdString();
        EXPECT_EQ(forcedWrites(path), on);
    }
    QString message;
    bool on = true;
    // A missing file is an error with a message, not an answer of "off".
    EXPECT_FALSE(KVDBTemplate::ForcedWrites(QDir(dir.path()).filePath(QStringLiteral("nada.fdb")), &on, &message));
    EXPECT_FALSE(message.isEmpty());
}

// A new database is upgraded under a working name with its writes unforced, and takes its name
// upgraded and with forced writes on; an old database is upgraded with its writes forced.
TEST(DBTemplate, ANewDatabaseTakesItsNameUpgradedWithForcedWrites)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("novo.fdb"));
    QString workingName;
    QString cls, message;
    // The callback does the upgrade between the making of the working file and its renaming, so
    // the checks inside it see the state halfway.
    const bool made = KVDBTemplate::CreateUpgradedDatabase(
        path,
        [&](const QString& working) {
            workingName = working;
            EXPECT_FALSE(QFileInfo::exists(path));
            // The same folder means the same file system, where the final step can be a plain
            // rename.
            EXPECT_EQ(QFileInfo(working).absolutePath(), QFileInfo(path).absolutePath());
            EXPECT_TRUE(QFileInfo(working).fileName().startsWith(QLatin1Char('.')));
            EXPECT_FALSE(forcedWrites(working));
            KVTestDatabase::ConnectDefaultTo(working);
            Tdmdb().DatabaseUpdate();
            // The connection must be closed before returning, because a database still attached
            // cannot be finished.
            TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
            return true;
        },
        &cls, &message);
    ASSERT_TRUE(made) << message.toStdString();
    ASSERT_FALSE(workingName.isEmpty());
    EXPECT_NE(workingName, path);
    EXPECT_EQ(filesIn(dir.path()), QStringList{"novo.fdb"});
    EXPECT_TRUE(forcedWrites(path));
    KVTestDatabase::ConnectDefaultTo(path);
    {
        TKVDBUpdate update;
        // The new database must carry the version of the last upgrade step, so no step was left
        // out.
        EXPECT_EQ(update.GetDBVersion(), DBUpgradeStepsAfter(QStringLiteral("1.5.9.6")).last());
    }
    Tdmdb again;
    again.DatabaseUpdate();
    // A second run finds nothing to do, which shows that the version was stored and not just held
    // in memory.
    EXPECT_TRUE(again.StepsRun().isEmpty());
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();

    // This file is made under its final name and upgraded there, without the working stage, so its
    // forced writes are still on at the end.
    const QString old = QDir(dir.path()).filePath(QStringLiteral("antigo.fdb"));
    ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(old));
    KVTestDatabase::ConnectDefaultTo(old);
    Tdmdb upgrade;
    upgrade.DatabaseUpdate();
    EXPECT_FALSE(upgrade.StepsRun().isEmpty());
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
    EXPECT_TRUE(forcedWrites(old));
}

// A working file begins with forced writes off whoever wrote it; a missing folder is said.
TEST(DBTemplate, AWorkingFileHasItsWritesUnforced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString working = QDir(dir.path()).filePath(QStringLiteral(".w.fdb"));
    ASSERT_TRUE(KVDBTemplate::CreateWorkingFile(working));
    EXPECT_FALSE(forcedWrites(working));
    // The working file must not be readable by the group or by others.
    EXPECT_EQ(QFileInfo(working).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    const QString copied = QDir(dir.path()).filePath(QStringLiteral(".c.fdb"));
    ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(copied));
    // A plain copy of the template has forced writes on; this call switches them off, as
    // CreateWorkingFile does for the file it makes.
    ASSERT_TRUE(KVDBTemplate::BeginWorkingDatabase(copied));
    EXPECT_FALSE(forcedWrites(copied));
    // Not while an attachment holds it: its pages may not all be in the file yet.
    KVTestDatabase::ConnectDefaultTo(copied);
    QString busy;
    EXPECT_FALSE(KVDBTemplate::FinishWorkingDatabase(copied, &busy));
    EXPECT_FALSE(busy.isEmpty());
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
    // The refused finish changed nothing: the setting is still off, and the same call succeeds
    // once the connection is closed.
    EXPECT_FALSE(forcedWrites(copied));
    ASSERT_TRUE(KVDBTemplate::FinishWorkingDatabase(copied));
    EXPECT_TRUE(forcedWrites(copied));

    QString cls, message;
    EXPECT_FALSE(KVDBTemplate::CreateWorkingFile(QDir(dir.path()).filePath(QStringLiteral("nao/w.fdb")), &cls, &message));
    EXPECT_EQ(cls, QStringLiteral("EFCreateError"));
    EXPECT_EQ(message, QStringLiteral("O arquivo ou a pasta não existe"));
}

// A failed upgrade leaves the name as it was and nothing beside it.
TEST(DBTemplate, AFailedNewDatabaseLeavesTheNameAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(QStringLiteral("x.fdb"));
    ASSERT_TRUE(kvtest::writeFile(path, "antes"));
    QString cls, message;
    // A callback that returns false gives a false result with a message, while one that throws has
    // its exception passed on to the caller. In both cases the working file is removed and the old
    // content "antes" stays.
    EXPECT_FALSE(KVDBTemplate::CreateUpgradedDatabase(path, [](const QString&) { return false; }, &cls, &message));
    EXPECT_FALSE(message.isEmpty());
    EXPECT_THROW(KVDBTemplate::CreateUpgradedDatabase(
                     path, [](const QString&) -> bool { throw std::runtime_error("falhou"); }, &cls, &message),
                 std::runtime_error);
    EXPECT_EQ(kvtest::readFile(path), QByteArray("antes"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{"x.fdb"});
}

} // namespace
