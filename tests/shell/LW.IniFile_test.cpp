/*
 * Checks an INI reader and writer that edits the file's text in place instead of rebuilding it
 * from parsed keys. Each test that needs a file makes its own in a temporary folder, changes
 * values in memory with WriteString, saves with UpdateFile, and then compares the exact bytes on
 * disk. Nothing reaches the disk before UpdateFile, and its false result goes with a reason in
 * ErrorString. Byte comparison is what shows that comments, spacing, line breaks and backslashes
 * survive a save.
 */
#include "LW.IniFile.h"

#include "KVTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Holds what a careless rewrite would lose: both comment signs, spaces around an equals sign,
// blank lines, single backslashes in a path, and a value that itself contains an equals sign.
const QByteArray kSample = "; configuração do programa\n"
                           "[Database]\n"
                           "Database=C:\\Dados\\SIB\\dovrin.dovd\n"
                           "\n"
                           "[Options]\n"
                           "AutoUpdate = FALSE\n"
                           "# comentário do usuário\n"
                           "ApiHost=api.exemplo.com.br\n"
                           "\n"
                           "[Outro]\n"
                           "Chave=valor com = dentro\n";

TEST(LWIniFile, ReadsKeysAndSectionsWithoutRegardToCase)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dovrin.ini");
    ASSERT_TRUE(kvtest::writeFile(path, kSample));
    const TLWIniFile ini(path);
    ASSERT_TRUE(ini.Loaded());
    EXPECT_EQ(ini.ReadString("DATABASE", "database", ""), "C:\\Dados\\SIB\\dovrin.dovd");
    EXPECT_EQ(ini.ReadString("OPTIONS", "AUTOUPDATE", "TRUE"), "FALSE");
    EXPECT_EQ(ini.ReadString("options", "apihost", ""), "api.exemplo.com.br");
    // Only the first equals sign separates key from value; later ones belong to the value.
    EXPECT_EQ(ini.ReadString("outro", "CHAVE", ""), "valor com = dentro");
    EXPECT_EQ(ini.ReadString("OPTIONS", "missing", "padrão"), "padrão");
    EXPECT_EQ(ini.ReadString("Nenhuma", "Database", "x"), "x");
    // The key exists, but in another section, so the default is returned: a lookup does not go
    // past its own section.
    EXPECT_EQ(ini.ReadString("Options", "Database", "x"), "x");
}

TEST(LWIniFile, RewritingKeepsEveryOtherLineAndTheBackslashes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dovrin.ini");
    ASSERT_TRUE(kvtest::writeFile(path, kSample));
    {
        TLWIniFile ini(path);
        // The key is found without regard to case, and its line keeps the spelling already in the
        // file, so the result below reads "Database=" and not "DATABASE=".
        ini.WriteString("DATABASE", "DATABASE", "D:\\Novo\\Banco\\x.dovd");
        // A key new to an existing section goes after that section's last filled line, before the
        // blank line that separates it from the next one.
        ini.WriteString("options", "Novo", "\\\\servidor\\pasta");
        // A new section goes at the end with a blank line before it.
        ini.WriteString("Extra", "Chave", "1");
        ASSERT_TRUE(ini.UpdateFile()) << ini.ErrorString().toStdString();
    }
    EXPECT_EQ(kvtest::readFile(path), QByteArray("; configuração do programa\n"
                                                 "[Database]\n"
                                                 "Database=D:\\Novo\\Banco\\x.dovd\n"
                                                 "\n"
                                                 "[Options]\n"
                                                 "AutoUpdate = FALSE\n"
                                                 "# comentário do usuário\n"
                                                 "ApiHost=api.exemplo.com.br\n"
                                                 "Novo=\\\\servidor\\pasta\n"
                                                 "\n"
                                                 "[Outro]\n"
                                                 "Chave=valor com = dentro\n"
                                                 "\n"
                                                 "[Extra]\n"
                                                 "Chave=1\n"));
    // A second object reads the saved file, so the values come from disk and not from the memory
    // of the first.
    const TLWIniFile again(path);
    EXPECT_EQ(again.ReadString("database", "database", ""), "D:\\Novo\\Banco\\x.dovd");
    EXPECT_EQ(again.ReadString("OPTIONS", "NOVO", ""), "\\\\servidor\\pasta");
}

TEST(LWIniFile, MissingFileIsEmptyAndIsCreatedWithItsFolder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/pasta/dovrin.ini");
    TLWIniFile ini(path);
    // A file that does not exist counts as loaded and empty, which lets a first run write its
    // settings. Both missing folder levels are made by UpdateFile, and the first section gets no
    // blank line above it.
    EXPECT_TRUE(ini.Loaded());
    EXPECT_TRUE(ini.Text().isEmpty());
    ini.WriteString("Database", "Database", "/home/ana/.local/share/dovrin/dovrin.dovd");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(kvtest::readFile(path), QByteArray("[Database]\nDatabase=/home/ana/.local/share/dovrin/dovrin.dovd\n"));
}

TEST(LWIniFile, KeepsWindowsLineBreaksAndReadsAnsiText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("win.ini");
    // The lone byte E9 is not valid UTF-8, so the text has to be read as ANSI to give "é". Saving
    // writes UTF-8, hence C3 A9 in the expected bytes, and the added lines take over the file's CR
    // LF breaks.
    ASSERT_TRUE(kvtest::writeFile(path, "[Database]\r\nDatabase=C:\\Jos\xe9\\a.dovd\r\n"));
    TLWIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Database", "Database", ""), "C:\\José\\a.dovd");
    ini.WriteString("OPTIONS", "AUTOUPDATE", "TRUE");
    ASSERT_TRUE(ini.UpdateFile());
    EXPECT_EQ(kvtest::readFile(path),
              QByteArray("[Database]\r\nDatabase=C:\\Jos\xc3\xa9\\a.dovd\r\n\r\n[OPTIONS]\r\nAUTOUPDATE=TRUE\r\n"));
}

TEST(LWIniFile, ByteOrderMarkAndDuplicateKeys)
{
    // An empty path gives an object that works in memory alone. The braces matter: with QString()
    // in their place, this line would declare a function.
    TLWIniFile ini(QString{});
    ini.SetText(QString::fromUtf8("[A]\nk=1\nK=2\n"));
    EXPECT_EQ(ini.ReadString("a", "k", ""), "1");
    // With a duplicated key the first line wins for reading, and writing changes that same line,
    // so the value written is the one read back. The second line stays as it was.
    ini.WriteString("A", "K", "3");
    EXPECT_EQ(ini.Text(), "[A]\nk=3\nK=2\n");

    QTemporaryDir dir;
    const QString path = dir.filePath("bom.ini");
    // The three leading bytes are the UTF-8 byte order mark. If it stayed in the text, the first
    // line would not begin with a bracket and the section would not be found.
    ASSERT_TRUE(kvtest::writeFile(path, "\xEF\xBB\xBF[Database]\nDatabase=a.dovd\n"));
    EXPECT_EQ(TLWIniFile(path).ReadString("Database", "Database", ""), "a.dovd");
}

TEST(LWIniFile, ALineBreakInAValueCannotAddKeys)
{
    TLWIniFile ini(QString{});
    // Each line break in a value becomes one space, with CR LF counted as a single break. The
    // value therefore stays on its own line, and the section and key inside it remain plain text.
    ini.WriteString("Database", "Database", "a.dovd\n[OPTIONS]\r\nAPIHOST=mal.exemplo");
    EXPECT_EQ(ini.Text(), "[Database]\nDatabase=a.dovd [OPTIONS] APIHOST=mal.exemplo\n");
    EXPECT_EQ(ini.ReadString("OPTIONS", "APIHOST", "nenhum"), "nenhum");
}

TEST(LWIniFile, UnreadableAndUnwritableFilesReportTheReason)
{
    QTemporaryDir dir;
    // A folder exists but cannot be read as a file, so this is a load error, unlike a missing
    // file.
    const TLWIniFile folder(dir.path());
    EXPECT_FALSE(folder.Loaded());
    EXPECT_FALSE(folder.ErrorString().isEmpty());

    const QString blocker = dir.filePath("arquivo");
    ASSERT_TRUE(kvtest::writeFile(blocker, "x"));
    // The parent of this path is a regular file, so the folder cannot be made. The error names
    // that folder in native separators, and the blocking file keeps its content.
    TLWIniFile ini(blocker + "/dovrin.ini");
    ini.WriteString("Database", "Database", "a");
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_EQ(ini.ErrorString(), "não foi possível criar a pasta " + QDir::toNativeSeparators(blocker));
    EXPECT_EQ(kvtest::readFile(blocker), "x");
}

// The configuration file is written beside its name under the program's working name: a killed
// run's partial file goes with the next save; a file the user made read-only is left as it is, and
// a replaced one keeps its mode.
TEST(LWIniFile, SavingClearsAKilledSavesPartialAndLeavesAReadOnlyFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dovrin.ini");
    ASSERT_TRUE(kvtest::writeFile(path, kSample));
    // The mode is set by hand to owner read and write, so the check after saving does not depend
    // on the umask.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The name carries the id of a process that no longer runs, which marks the partial file as
    // left over and not as a save in progress.
    const QString parcial = dir.filePath(kvtest::nomeDeTrabalho("dovrin.ini", "gravando", kvtest::deadPid()));
    ASSERT_TRUE(kvtest::writeFile(parcial, "[Database]\nDatab"));
    TLWIniFile ini(path);
    ini.WriteString("Database", "Database", "/dados/x.dovd");
    ASSERT_TRUE(ini.UpdateFile()) << ini.ErrorString().toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"dovrin.ini"});
    // The mask 0x7077 keeps the owner, group and other bits and drops the 0x0700 user bits, which
    // Qt reports for whoever runs the test.
    EXPECT_EQ(QFile::permissions(path) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const QByteArray antes = kvtest::readFile(path);
    // The folder is still writable, and on Unix that is enough to replace a file inside it, so the
    // refusal has to come from the file's own permissions. The checks below also show that the
    // refused save leaves no partial file.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    ini.WriteString("Database", "Database", "/dados/y.dovd");
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_EQ(ini.ErrorString(), "O arquivo \"" + path + "\" é somente leitura.");
    EXPECT_EQ(kvtest::readFile(path), antes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"dovrin.ini"});
}
} // namespace
