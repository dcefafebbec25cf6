/*
 * Exercises helpers for line breaks, application folders, child programs and environment
 * variables. The child program tests run /bin/sh, so they need a Unix-like system. The variable
 * test sets a value in the test process itself and leaves it there for whatever runs later in that
 * process.
 */
#include "KV.System.Environment.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(KVEnvironment, NewLines)
{
    EXPECT_EQ(KVEnvironment::NewLine(), QStringLiteral("\r\n"));
    EXPECT_EQ(KVEnvironment::NewLine(2), QStringLiteral("\r\n\r\n"));
    // A count of zero or less gives empty text.
    EXPECT_EQ(KVEnvironment::NewLine(0), QString());
    EXPECT_EQ(KVEnvironment::NewLine(-3), QString());
}

TEST(KVEnvironment, Folders)
{
    EXPECT_TRUE(KVEnvironment::GetAppDirectory(true).endsWith(QLatin1Char('/')));
    EXPECT_FALSE(KVEnvironment::GetAppDirectory(false).endsWith(QLatin1Char('/')));
    EXPECT_EQ(KVEnvironment::CurrentDirectory(true), KVEnvironment::GetAppDirectory(true));
    EXPECT_FALSE(KVEnvironment::GetWinUserName().isEmpty());
}

TEST(KVEnvironment, RunAndWaitShellReturnsWhenTheProgramEndedWithItsExitCode)
{
    QTemporaryDir dir;
    // With -c, sh hands the first argument after the script to it as $0, so the script writes to
    // this path. Were the path split at its blank, the file would get another name.
    const QString marker = dir.filePath(QStringLiteral("a b.txt"));
    // The argument holds a blank and a quote: it reaches the program as one item, no shell.
    // The file is written last, so it exists only if the wait lasted to the program's end.
    EXPECT_EQ(KVEnvironment::RunAndWaitShell(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("sleep 0.3; printf x > \"$0\""), marker}),
              0);
    EXPECT_TRUE(QFile::exists(marker));
    EXPECT_EQ(KVEnvironment::RunAndWaitShell(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 7")}),
              7);
}

TEST(KVEnvironment, RunAndWaitShellOfMissingProgramReturnsAtOnce)
{
    // A program that cannot be started gives -1, which no normal Unix exit status (0 to 255) can
    // equal.
    EXPECT_EQ(KVEnvironment::RunAndWaitShell(QStringLiteral("/nonexistent/tool")), -1);
}

TEST(KVEnvironment, EnvironmentBlock)
{
    KVEnvironment::SetEnvironmentVar(QStringLiteral("KV_TEST_VAR"), QStringLiteral("valor"));
    EXPECT_EQ(KVEnvironment::GetEnvironmentVariable(QStringLiteral("KV_TEST_VAR")), QStringLiteral("valor"));
    EXPECT_EQ(KVEnvironment::GetEnvironmentVariable(QStringLiteral("KV_TEST_UNSET_VAR")), QString());
    QStringList lines;
    const int count = KVEnvironment::GetEnvironmentVariables(&lines);
    EXPECT_TRUE(lines.contains(QStringLiteral("KV_TEST_VAR=valor")));
    // The count is the size of the whole block: each line plus its terminator, and one more
    // terminator at the end. "KV_TEST_VAR=valor" has 17 characters and adds 18.
    int expected = 1;
    for (const QString& l : lines)
        expected += int(l.size()) + 1;
    EXPECT_EQ(count, expected);
    // Without a list the call still returns the size.
    EXPECT_EQ(KVEnvironment::GetEnvironmentVariables(), count);
}
