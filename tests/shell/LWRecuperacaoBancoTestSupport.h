#pragma once

#include "KV.Data.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The start's clean-up beside a database of a folder of its own.
class RecuperacaoBancoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        banco = path("dovrin.dovd");
    }
    void TearDown() override { KVData::DefaultConnection()->Disconnect(); }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QStringList arquivos() const
    {
        QStringList out = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        out.sort();
        return out;
    }
    static void idade(const QString& file, int segundos)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-segundos), QFileDevice::FileModificationTime));
    }

    QTemporaryDir dir;
    QString banco;
};

namespace kvrecuperacaotest {

// A moment of the last few minutes, drawn at random, for the name of a compaction's backup of before:
// the clean-up keeps a file that a running process names (by its name alone), and another run of
// these tests on this machine names the backups it makes after the moment it runs.
inline QString momentoRecente()
{
    return QDateTime::currentDateTime().addSecs(-30 - QRandomGenerator::global()->bounded(270)).toString("ddMMyyyyHHmmss");
}

// gbak restores bk as destino without naming either on its command line (for the same reason): it
// reads a copy of bk and writes into a folder of its own, and the database is moved in place.
inline void restaurarComGbak(const QString& bk, const QString& destino)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    ASSERT_TRUE(QFile::copy(bk, pasta.filePath("fonte.bk")));
    QProcess gbak;
    gbak.start("/usr/bin/gbak", {"-c", pasta.filePath("fonte.bk"), pasta.filePath("restaurado.fdb"), "-user", "SYSDBA"});
    ASSERT_TRUE(gbak.waitForFinished(300000));
    ASSERT_EQ(gbak.exitCode(), 0) << gbak.readAll().toStdString();
    ASSERT_TRUE(QFile::rename(pasta.filePath("restaurado.fdb"), destino));
}

} // namespace kvrecuperacaotest
