/*
 * Checks the version information reported for the running test program, for a plain text file and
 * for a path where no file exists.
 */
#include <gtest/gtest.h>

#include "KVTestPrint.h"
#include "KVTestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include "KV.FileVersionInfo.h"

namespace {

TEST(KVFileVersionInfo, OwnProgram)
{
    const TKVFileVersionInfo info;
    EXPECT_FALSE(info.FileVersion().isEmpty());
    EXPECT_EQ(info.FileVersion(), info.ProductVersion());
    EXPECT_EQ(info.FileFunction(), "Application");
    // Built without a path, the object describes the running executable, so the expected name
    // follows whatever the test binary is called.
    EXPECT_EQ(info.OriginalFileName(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_FALSE(info.FileType().isEmpty());
    EXPECT_FALSE(info.Architecture().isEmpty());
}

TEST(KVFileVersionInfo, OtherFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(kvtest::writeFile(dir.filePath("nota.txt"), "texto"));
    const TKVFileVersionInfo text(dir.filePath("nota.txt"));
    EXPECT_FALSE(text.FileType().isEmpty());
    EXPECT_EQ(text.FileVersion(), "");
    EXPECT_EQ(text.FileFunction(), "");
    EXPECT_FALSE(text.PreRelease());
    // Nothing is created under this name: a missing file gives empty texts.
    const TKVFileVersionInfo missing(dir.filePath("nada.exe"));
    EXPECT_EQ(missing.FileType(), "");
    EXPECT_EQ(missing.FileVersion(), "");
}

} // namespace
