/*
 * Checks that embedded resources are found by name, loaded and written to disk. Find reports a
 * miss with empty text, while the extracting calls throw. Output goes to temporary folders that
 * are removed when each test ends.
 */
#include <gtest/gtest.h>

#include "KVTestPrint.h"
#include "KVTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include "KV.IO.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Resources.h"

namespace {

TEST(KVResource, NamesIgnoreCase)
{
    EXPECT_EQ(KVResource::Find("KV_NOIMAGE32"), ":/images/kv_noimage32.png");
    EXPECT_EQ(KVResource::Find("kv_noimage16"), ":/images/kv_noimage16.png");
    EXPECT_EQ(KVResource::Find("dbtemplate"), ":/db/DBTEMPLATE");
    EXPECT_EQ(KVResource::Find("ERRO.CSV"), ":/db/erro.csv");
    // The second argument narrows the search by resource type, so a name that exists under another
    // type is not found.
    EXPECT_EQ(KVResource::Find("KV_NOIMAGE32", "ICON"), "");
    EXPECT_EQ(KVResource::Find("NADA"), "");
    EXPECT_EQ(KVResource::Find("../images/app.png"), "");
    // These four bytes open every PNG file. The hex escape ends before the P because P is no hex
    // digit.
    EXPECT_TRUE(KVResource::Load("no_picture32").startsWith("\x89PNG"));
}

TEST(KVResource, ExtractWritesAWritableFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("noimage.png");
    // An existing file makes sure that extraction replaces the old content.
    ASSERT_TRUE(kvtest::writeFile(target, "old"));
    EXPECT_TRUE(KVResource::Extract("KV_NOIMAGE32", target));
    EXPECT_EQ(kvtest::readFile(target), KVResource::Load("KV_NOIMAGE32"));
    // Files inside Qt resources are read-only, and a plain QFile::copy would carry that over to
    // the target.
    EXPECT_TRUE(QFile::permissions(target) & QFileDevice::WriteOwner);
    EXPECT_TRUE(TKVFile::ResourceFileExtract("kv_noimage16", dir.filePath("16.png")));
    EXPECT_EQ(TKVFile::GetSize(dir.filePath("16.png")), KVResource::Load("KV_NOIMAGE16").size());
}

TEST(KVResource, Failures)
{
    QTemporaryDir dir;
    try {
        KVResource::Extract("NADA", dir.filePath("x"));
        ADD_FAILURE();
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), "Não foi possível extrair o recurso NADA\r\n"
                               "O nome do recurso não foi encontrado.\r\nNome do Recurso: NADA\r\n");
    }
    try {
        // The parent folder is missing and is not created; the file error arrives wrapped in a
        // message that names its class.
        TKVFile::ResourceFileExtract("KV_NOIMAGE32", dir.filePath("no/folder/x.png"));
        ADD_FAILURE();
    } catch (const EKVException& e) {
        EXPECT_TRUE(e.message().startsWith("Não foi possível extrair arquivo de recursos :\r\nEKVFileError \r\n"))
            << e.what();
    }
    EXPECT_THROW(TKVFile::ResourceFileExtract("NADA", dir.filePath("y")), EKVResourceError);
}

} // namespace
