/*
 * Exercises the file, directory and path helpers against real files in temporary folders, checking
 * both the return values and what is left on disk. The compression tests zip a source, expand the
 * stream with zlib itself, and only then unzip it, so an error shared by both directions would
 * still show. Failures that arrive as exceptions are turned into text by messageOf and compared
 * with the expected Portuguese message. Generated data comes from fixed seeds, so a failure can be
 * repeated with the same bytes. ASSERT guards steps that later lines depend on, EXPECT the
 * independent checks.
 */
#include <gtest/gtest.h>

#include "KVTestPrint.h"
#include "KVTestDisco.h"
#include "KVTestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <zlib.h>

#include "KV.IO.h"
#include "KV.System.Exceptions.h"

namespace {

// Adds whole CSV records until there are enough bytes, then cuts to the exact length, so the last
// record may be partial: size 1 gives just "0". The fixed seed makes two calls with the same size
// return equal data.
QByteArray sampleBytes(int size)
{
    QByteArray data;
    QRandomGenerator gen(42);
    while (data.size() < size)
        data += "000123;JOAO DA SILVA;" + QByteArray::number(gen.bounded(100000)) + ";12,50\r\n";
    data.truncate(size);
    return data;
}

// Inflates with zlib's one-shot call, independent of the code under test.
QByteArray stockInflate(const QByteArray& stream, qsizetype expected)
{
    // The spare byte exposes a stream that is too long: one extra byte still fits and changes the
    // length, and anything longer makes uncompress fail.
    QByteArray out(expected + 1, '\0');
    // len goes in as the room available and comes back as the number of bytes written.
    uLongf len = uLongf(out.size());
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &len,
                   reinterpret_cast<const Bytef*>(stream.constData()), uLong(stream.size())) != Z_OK)
        return "failed";
    out.truncate(qsizetype(len));
    return out;
}

// Runs fn and returns the text of the EKVException it throws. A normal return gives "no error", so
// a missing exception shows up as a text mismatch; exceptions of other types are not caught here.
QString messageOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const EKVException& e) {
        return e.message();
    }
    return QStringLiteral("no error");
}

// GoogleTest builds a new fixture for each test, so files of the same name in different tests
// never meet, and the folder goes away with the fixture.
class KVFileZip : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
};

TEST_F(KVFileZip, EmptyFileGivesTheEmptyStream)
{
    ASSERT_TRUE(kvtest::writeFile(path("empty.fdb"), {}));
    EXPECT_TRUE(TKVFile::FileZip(path("empty.fdb"), path("empty.dovk")));
    // These eight bytes are the two-byte zlib header, an empty final deflate block and the
    // Adler-32 checksum, which is 1 when there is no data.
    EXPECT_EQ(kvtest::readFile(path("empty.dovk")).toHex(), QByteArray("78da030000000001"));
    // The target starts with content, so a size of 0 afterwards proves that unzipping replaced it
    // rather than skipping an empty result.
    ASSERT_TRUE(kvtest::writeFile(path("back.fdb"), "old"));
    EXPECT_TRUE(TKVFile::FileUnZip(path("empty.dovk"), path("back.fdb")));
    EXPECT_EQ(TKVFile::GetSize(path("back.fdb")), 0);
}

TEST_F(KVFileZip, RoundTripIsByteIdentical)
{
    // 64 KiB and 64 KiB plus one sit on both sides of a common buffer size, where block-wise code
    // could lose or repeat a byte.
    for (const int size : {1, 1000, 64 * 1024, 64 * 1024 + 1, 700 * 1000}) {
        SCOPED_TRACE(size);
        const QByteArray data = sampleBytes(size);
        // The names are the same in each round, so from the second size on both calls also have to
        // replace an existing target.
        ASSERT_TRUE(kvtest::writeFile(path("db.fdb"), data));
        ASSERT_TRUE(TKVFile::FileZip(path("db.fdb"), path("db.dovk")));
        const QByteArray stream = kvtest::readFile(path("db.dovk"));
        // The second header byte records the compression level, and DA stands for the highest one.
        EXPECT_TRUE(stream.startsWith("\x78\xDA"));
        EXPECT_EQ(stockInflate(stream, data.size()), data);
        ASSERT_TRUE(TKVFile::FileUnZip(path("db.dovk"), path("restored.fdb")));
        EXPECT_EQ(kvtest::fileMd5(path("restored.fdb")), kvtest::fileMd5(path("db.fdb")));
    }
}

TEST_F(KVFileZip, ReaderAcceptsAnyZlibStream)
{
    const QByteArray data = sampleBytes(5000);
    // compressBound gives the worst-case size, so compress2 cannot run out of room. The buffer
    // must then be cut to len, or the leftover zeros would count as trailing bytes, which
    // FileUnZip refuses.
    QByteArray stream(int(compressBound(uLong(data.size()))), '\0');
    uLongf len = uLongf(stream.size());
    // Level 1 writes a different second header byte than FileZip does, so the reader must not
    // insist on 78 DA.
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(stream.data()), &len,
                        reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()), 1),
              Z_OK);
    stream.truncate(qsizetype(len));
    ASSERT_TRUE(kvtest::writeFile(path("fast.dovk"), stream));
    ASSERT_TRUE(TKVFile::FileUnZip(path("fast.dovk"), path("out.fdb")));
    EXPECT_EQ(kvtest::readFile(path("out.fdb")), data);
}

TEST_F(KVFileZip, DamagedSourceLeavesTheTargetUnchanged)
{
    const QByteArray data = sampleBytes(300 * 1000);
    ASSERT_TRUE(kvtest::writeFile(path("db.fdb"), data));
    ASSERT_TRUE(TKVFile::FileZip(path("db.fdb"), path("good.dovk")));
    const QByteArray good = kvtest::readFile(path("good.dovk"));
    QByteArray flipped = good;
    // XOR with a non-zero value always changes the byte, so the damage in the middle of the stream
    // is certain.
    flipped[good.size() / 2] = char(flipped[good.size() / 2] ^ 0x55);
    QByteArray badTrailer = good;
    // The last byte belongs to the four-byte checksum. The compressed data stays whole, so only
    // comparing the checksum can reveal this case.
    badTrailer[good.size() - 1] = char(badTrailer[good.size() - 1] ^ 1);
    // The less obvious cases are TruncatedTrailer, where all the data is present but half of the
    // checksum is gone, and TrailingBytes, where a complete stream is followed by two more bytes.
    // Both must be refused like the plainly broken ones.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"Truncated", good.left(good.size() / 2)},
        {"TruncatedTrailer", good.left(good.size() - 2)},
        {"Flipped", flipped},
        {"BadChecksum", badTrailer},
        {"NotZlib", QByteArray("isto não é um arquivo compactado")},
        {"Empty", QByteArray()},
        {"TrailingBytes", good + "xx"},
    };
    ASSERT_TRUE(kvtest::writeFile(path("target.fdb"), "the database as it was"));
    // Taken once before the loop, so each round is compared with the original content and not with
    // what the previous round left.
    const QByteArray before = kvtest::fileMd5(path("target.fdb"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString source = path(QString::fromLatin1(c.name) + ".dovk");
        ASSERT_TRUE(kvtest::writeFile(source, c.bytes));
        const QString msg = messageOf([&] { TKVFile::FileUnZip(source, path("target.fdb")); });
        // Only the start of the message is compared, because the reason that follows depends on
        // the kind of damage.
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Não foi possível descompactar o arquivo \"%1\".\r\nEKVFileError \r\n").arg(source)))
            << msg.toStdString();
        EXPECT_EQ(kvtest::fileMd5(path("target.fdb")), before);
        // The wildcard also finds leftovers whose names begin with that of the target, and Hidden
        // includes files that a plain listing would omit.
        EXPECT_EQ(QDir(dir.path()).entryList({"target.fdb*"}, QDir::Files | QDir::Hidden), QStringList{"target.fdb"});
    }
}

TEST_F(KVFileZip, MissingSource)
{
    const QString missing = path("nada.fdb");
    EXPECT_EQ(messageOf([&] { TKVFile::FileZip(missing, path("x.dovk")); }),
              QStringLiteral("O arquivo \"%1\" não foi encontrado!").arg(missing));
    EXPECT_EQ(messageOf([&] { TKVFile::FileUnZip(missing, path("x.fdb")); }),
              QStringLiteral("O arquivo \"%1\" não foi encontrado!").arg(missing));
    // The refused call must not leave an empty backup behind either.
    EXPECT_FALSE(QFile::exists(path("x.dovk")));
}

TEST_F(KVFileZip, TargetThatCannotBeCreated)
{
    ASSERT_TRUE(kvtest::writeFile(path("db.fdb"), "abc"));
    // FileZip has to fail rather than create the missing parent folders, and the message names the
    // source although the target is at fault.
    const QString msg = messageOf([&] { TKVFile::FileZip(path("db.fdb"), path("no/such/folder/x.dovk")); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Não foi possível compactar o arquivo \"%1\".\r\nEKVFileError \r\n")
                                   .arg(path("db.fdb"))))
        << msg.toStdString();
}

// The backup of a database holds the register: it gets the database's mode, not the umask's.
TEST_F(KVFileZip, TheBackupTakesTheModeOfItsDatabase)
{
    ASSERT_TRUE(kvtest::writeFile(path("db.fdb"), sampleBytes(10000)));
    // Two modes are tried because a fixed mode could match one by chance. The second round also
    // replaces a backup that the group may read, so the old file's mode must not survive.
    for (const auto perms : {QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup,
                             QFileDevice::ReadOwner | QFileDevice::WriteOwner}) {
        SCOPED_TRACE(int(perms));
        ASSERT_TRUE(QFile::setPermissions(path("db.fdb"), perms));
        ASSERT_TRUE(TKVFile::FileZip(path("db.fdb"), path("db.dovk")));
        // Qt reports the current user's rights in the extra digit 0x0700, which setPermissions was
        // not given. The mask drops it and keeps owner, group and others: the first mode compares
        // as 0x6040 on both sides.
        EXPECT_EQ(QFile::permissions(path("db.dovk")) & 0x7077, perms & 0x7077);
    }
}

// A full disk: the reason in Portuguese, the old backup as it was, no partial file.
TEST(KVFileZipFullDisk, SaysTheDiskIsFullAndKeepsTheOldBackup)
{
    kvtest::TDiscoPequeno disco(64);
    if (!disco.Montado())
        GTEST_SKIP() << "no right to mount a small disk";
    QTemporaryDir dir;
    const QString db = QDir(dir.path()).filePath("db.fdb");
    // Random bytes hardly compress, so the backup stays near 400 KiB and overruns the small disk.
    // Repetitive records like those of sampleBytes would shrink and might fit.
    QByteArray random(400 * 1024, '\0');
    QRandomGenerator gen(7);
    for (char& c : random)
        c = char(gen.bounded(256));
    ASSERT_TRUE(kvtest::writeFile(db, random));
    const QString backup = disco.Arquivo("db.dovk");
    ASSERT_TRUE(kvtest::writeFile(backup, "o de ontem"));
    const QString msg = messageOf([&] { TKVFile::FileZip(db, backup); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Não foi possível compactar o arquivo \"%1\".\r\nEKVFileError \r\n").arg(db)))
        << msg.toStdString();
    EXPECT_TRUE(msg.endsWith(QStringLiteral("(Não há espaço suficiente no disco)"))) << msg.toStdString();
    EXPECT_EQ(kvtest::readFile(backup), "o de ontem");
    // Yesterday's backup must be the only file, hidden ones included, so a partial output under
    // any name in this folder fails the test.
    EXPECT_EQ(QDir(disco.Pasta()).entryList(QDir::Files | QDir::Hidden), QStringList{"db.dovk"});

    // Expanding onto the full disk says the same.
    const QString good = QDir(dir.path()).filePath("good.dovk");
    // This backup goes to the ordinary temporary folder, so in the next call only the target can
    // run out of space.
    ASSERT_TRUE(TKVFile::FileZip(db, good));
    const QString unzip = messageOf([&] { TKVFile::FileUnZip(good, disco.Arquivo("db.fdb")); });
    EXPECT_TRUE(unzip.endsWith(QStringLiteral("(Não há espaço suficiente no disco)"))) << unzip.toStdString();
    EXPECT_EQ(QDir(disco.Pasta()).entryList(QDir::Files | QDir::Hidden), QStringList{"db.dovk"});
}

TEST(KVFile, CopyMoveDelete)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.txt"), b = dir.filePath("b.txt"), c = dir.filePath("c.txt");
    ASSERT_TRUE(kvtest::writeFile(a, "new"));
    ASSERT_TRUE(kvtest::writeFile(b, "old"));
    // With false as third argument an existing target is refused and stays as it was; the default
    // replaces it.
    EXPECT_FALSE(TKVFile::Copy(a, b, false));
    EXPECT_EQ(kvtest::readFile(b), "old");
    EXPECT_TRUE(TKVFile::Copy(a, b));
    EXPECT_EQ(kvtest::readFile(b), "new");
    // Copying a file onto itself counts as success and must not empty it, as opening the target
    // for writing before reading would.
    EXPECT_TRUE(TKVFile::Copy(a, a));
    EXPECT_EQ(kvtest::readFile(a), "new");
    EXPECT_FALSE(TKVFile::Copy(dir.filePath("none"), c));
    // Move has no overwriting here: b exists, so the call fails, while the free name c is
    // accepted.
    EXPECT_FALSE(TKVFile::Move(a, b));
    EXPECT_TRUE(TKVFile::Move(a, c));
    EXPECT_FALSE(TKVFile::Exists(a));
    EXPECT_TRUE(TKVFile::Delete(c));
    EXPECT_FALSE(TKVFile::Delete(c));
    // A missing file gives -1, which keeps it apart from an empty one with size 0.
    EXPECT_EQ(TKVFile::GetSize(c), -1);
    EXPECT_EQ(TKVFile::GetSize(b), 3);
    // The three bytes of "new" become exactly four Base64 characters, so no padding appears.
    EXPECT_EQ(TKVFile::CovertToBase64(b), "bmV3");
}

TEST(KVFile, Names)
{
    // The new extension may come with or without its dot and with spaces around it, and an empty
    // one leaves the bare dot. Only the last suffix is replaced, and a dot in a folder name, as in
    // /x.y/a, is not taken for one.
    const std::tuple<QString, QString, QString> ext[] = {
        {"a.txt", "csv", "a.csv"}, {"a.txt", ".csv", "a.csv"}, {"a.txt", "", "a."},
        {"/x.y/a", " csv ", "/x.y/a.csv"}, {"/p/a.b.txt", "zip", "/p/a.b.zip"},
    };
    for (const auto& [path, e, out] : ext) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(TKVFile::ChangeExtension(path, e), out);
    }
    // The refused characters are ones Windows forbids in file names, whatever system the test runs
    // on. Accents and symbols outside Windows-1252 are allowed.
    const std::pair<QString, bool> names[] = {
        {"relatorio.csv", true}, {"a:b", false}, {"", false}, {"a\"b", false}, {"a|b", false},
        {"a/b", false}, {"a\\b", false}, {"a*", false}, {"a?", false}, {"<a>", false}, {"ação ☃.txt", true},
    };
    for (const auto& [name, valid] : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(TKVFile::IsValidName(name), valid);
    }
}

TEST(KVFile, SaveToFileIsWindows1252)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("saida.txt");
    EXPECT_TRUE(TKVFile::SaveToFile(f, QStringLiteral("ação €")));
    // Each accented letter takes one byte, and the euro sign is 80, a code that Latin-1 does not
    // give it. The line end is added by SaveToFile, since the text has none.
    EXPECT_EQ(kvtest::readFile(f), QByteArray("a\xE7\xE3o \x80\r\n"));
}

TEST(KVDirectory, Listing)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    for (const char* name : {"x.chm", "Y.CHM", "prog.exe_NEW", "nota.txt", "sub/z.chm", "sub/deep/w.txt"})
        ASSERT_TRUE(kvtest::writeFile(QDir(root).filePath(name), "1"));
    // A folder whose name matches the pattern, to show that the listings below return files only.
    ASSERT_TRUE(QDir(root).mkpath("other.chm"));
    // Y.CHM is found because case is ignored, and sub/z.chm is left out because subfolders are not
    // searched. Spaces around the folder are trimmed, and CRLF stands between names but not after
    // the last.
    EXPECT_EQ(TKVDirectory::GetAllFilesWithEXT("chm", " " + root + " "),
              root + "/x.chm\r\n" + root + "/Y.CHM");
    EXPECT_EQ(TKVDirectory::GetAllFilesWithEXT("exe_NEW", root + "/"), root + "/prog.exe_NEW");
    EXPECT_EQ(TKVDirectory::GetAllFilesWithEXT("*.txt", root), root + "/nota.txt");
    EXPECT_EQ(TKVDirectory::GetAllFilesWithEXT("pdf", root), "");
    EXPECT_EQ(TKVDirectory::GetFiles(root, "*.TXT"), QStringList{root + "/nota.txt"});
    // Unlike the file listings this one descends, and a parent comes before its children.
    EXPECT_EQ(TKVDirectory::GetAllFolders(root),
              QStringList({root + "/other.chm", root + "/sub", root + "/sub/deep"}));
    EXPECT_FALSE(TKVDirectory::IsEmpty(root));
    EXPECT_TRUE(TKVDirectory::IsEmpty(root + "/other.chm"));
    // A missing folder is reported as not empty, so a false result does not prove that there is
    // content.
    EXPECT_FALSE(TKVDirectory::IsEmpty(root + "/missing"));
    // Only files directly inside the folder are deleted; the subfolder deep and its file remain.
    EXPECT_TRUE(TKVDirectory::DeleteAllFiles(root + "/sub"));
    EXPECT_FALSE(QFile::exists(root + "/sub/z.chm"));
    EXPECT_TRUE(QFile::exists(root + "/sub/deep/w.txt"));
}

TEST(KVDirectory, Folders)
{
    QTemporaryDir dir;
    const QString f = dir.filePath("a/b/c");
    EXPECT_TRUE(TKVDirectory::NewFolder(f));
    EXPECT_TRUE(TKVDirectory::Exists(f));
    // An existing folder counts as success by default, but as failure when the second argument is
    // false.
    EXPECT_TRUE(TKVDirectory::NewFolder(f));
    EXPECT_FALSE(TKVDirectory::NewFolder(f, false));
    ASSERT_TRUE(kvtest::writeFile(f + "/f.txt", "1"));
    // Without the recursive flag a folder with content is refused, which leaves it in place for
    // the Move below.
    EXPECT_FALSE(TKVDirectory::Delete(dir.filePath("a"), false));
    EXPECT_TRUE(TKVDirectory::Move(dir.filePath("a"), dir.filePath("m")));
    EXPECT_FALSE(TKVDirectory::Move(dir.filePath("a"), dir.filePath("m")));
    EXPECT_TRUE(TKVDirectory::Delete(dir.filePath("m"), true));
    EXPECT_FALSE(TKVDirectory::Exists(dir.filePath("m")));
    // Deleting a missing folder succeeds, whereas TKVFile::Delete returns false for a missing
    // file.
    EXPECT_TRUE(TKVDirectory::Delete(dir.filePath("missing"), false));
    EXPECT_TRUE(TKVDirectory::GetTempPath().endsWith('/'));
    EXPECT_EQ(TKVDirectory::GetDirectoryRoot("/usr/lib"), "/");
}

TEST(KVPath, Parts)
{
    struct Case {
        QString path, dir, name, base, ext;
    };
    // The edge cases matter most: a final slash means an empty file name, the root keeps its slash
    // as directory, and in "a." the lone dot belongs neither to the base name nor to an extension.
    const Case cases[] = {
        {"/home/u/rel.csv", "/home/u", "rel.csv", "rel", ".csv"},
        {"/home/u/a.b.txt", "/home/u", "a.b.txt", "a.b", ".txt"},
        {"rel", "", "rel", "rel", ""},
        {"/rel", "/", "rel", "rel", ""},
        {"/home/u/", "/home/u", "", "", ""},
        {"a.", "", "a.", "a", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(TKVPath::GetDirectoryName(c.path), c.dir);
        EXPECT_EQ(TKVPath::GetFileName(c.path), c.name);
        EXPECT_EQ(TKVPath::GetFileNameWithoutExtension(c.path), c.base);
        EXPECT_EQ(TKVPath::GetExtension(c.path), c.ext);
        EXPECT_EQ(TKVPath::HasExtension(c.path), !c.ext.isEmpty());
    }
    // An empty path stays empty instead of turning into the current folder.
    EXPECT_EQ(TKVPath::GetFullPath(""), "");
    EXPECT_EQ(TKVPath::GetFullPath("/a/./b/../C.txt"), "/a/C.txt");
    const QString r = TKVPath::GetRandomFileName();
    // Eight characters, a dot and three more make 12, so the dot is at index 8.
    EXPECT_EQ(r.size(), 12);
    EXPECT_EQ(r.at(8), '.');
}

TEST(KVPath, TempFileName)
{
    QTemporaryDir dir;
    const QString name = TKVPath::GetTempFileName(dir.path(), "Relatorio", "csv");
    const QString file = TKVPath::GetFileName(name);
    EXPECT_EQ(TKVPath::GetDirectoryName(name), dir.path());
    EXPECT_TRUE(file.startsWith("RelatorioRel")) << file.toStdString();
    // The name is the prefix, "Rel", four varying characters and the extension: 9 + 3 + 4 + 4 =
    // 20.
    EXPECT_EQ(file.size(), QString("RelatorioRel0000.csv").size());
    // Only a free name is returned; creating the file is left to the caller.
    EXPECT_FALSE(QFile::exists(name));
    EXPECT_TRUE(TKVPath::GetFileName(TKVPath::GetTempFileName(dir.path(), "", ".tmp")).endsWith(".tmp"));
    // An empty string is the only sign that the folder does not exist, so callers have to test for
    // it.
    EXPECT_EQ(TKVPath::GetTempFileName(dir.filePath("missing"), "x", "csv"), "");
}

TEST(KVPath, CopyPath)
{
    QTemporaryDir dir;
    const QString src = dir.filePath("src"), dst = dir.filePath("dst");
    ASSERT_TRUE(kvtest::writeFile(src + "/a.txt", "A"));
    ASSERT_TRUE(kvtest::writeFile(src + "/s/b.txt", "B"));
    ASSERT_TRUE(kvtest::writeFile(dst + "/a.txt", "old"));
    // Passing false does not protect existing files: a.txt in the target is still replaced.
    EXPECT_TRUE(TKVPath::CopyPath(src, dst, false));
    EXPECT_EQ(kvtest::readFile(dst + "/a.txt"), "A");
    EXPECT_EQ(kvtest::readFile(dst + "/s/b.txt"), "B");
    // A missing source also returns true, so the result does not tell whether anything was copied.
    EXPECT_TRUE(TKVPath::CopyPath(dir.filePath("none"), dst));
}

} // namespace

namespace {

TEST(KVFile, FileUnZipFolder)
{
    QTemporaryDir dir;
    const QString data = QStringLiteral(KV_TEST_DATA_DIR);
    ASSERT_TRUE(TKVFile::FileUnZipFolder(data + "/Archive.zip", dir.filePath("out")));
    EXPECT_EQ(kvtest::readFile(dir.filePath("out/leia-me.txt")), "texto simples\n");
    EXPECT_EQ(kvtest::readFile(dir.filePath("out/pasta/dados.csv")), QByteArray("a;b;c\n").repeated(500));
    // The accented entry name must be decoded properly, or the file would lie under another name
    // and the read would not match.
    EXPECT_EQ(kvtest::readFile(dir.filePath("out/ação.txt")), "nome em UTF-8");
    const QString expected = QStringLiteral(
        "Não foi possível extrai os arquivos. Verifique se o arquivo informado é valido para essa operação");
    // An entry that leaves the target folder, a cut archive and an absent one all give the same
    // message, so the text does not tell them apart.
    for (const char* bad : {"EscapingEntry.zip", "TruncatedArchive.zip", "Missing.zip"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(messageOf([&] { TKVFile::FileUnZipFolder(data + "/" + bad, dir.filePath("bad/in")); }), expected);
    }
    // The target was bad/in, so an entry climbing one level would have landed here.
    EXPECT_FALSE(QFile::exists(dir.filePath("bad/fora.txt")));
}

} // namespace
