#include <gtest/gtest.h>

#include "KV.Data.DBTemplate.h"
#include "KVTestDisco.h"
#include "KVTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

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

} // namespace
