/*
 * Drives TKVBackup over a real database file in a temporary folder and compares the files by MD5
 * afterwards. SetUp copies the upgraded template and adds one row; executar changes the database
 * and operadoras counts its rows, both attaching and detaching around their own work so that the
 * file is free between steps. A typical test makes a backup, changes the database, restores it,
 * then checks hashes, the folder listing and the error text. A table of damaged backups feeds one
 * parameterized test, and BackupConexoesTest checks that open connections get closed.
 */
#include "KV.Backup.h"

#include "KV.Data.h"
#include "KV.IO.h"
#include "KV.System.Exceptions.h"
#include "KVTestDisco.h"
#include "KVTestSupport.h"
#include "KVWorkingDatabaseTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtEndian>

#include <functional>
#include <gtest/gtest.h>

namespace {

QByteArray md5(const QString& path) { return kvtest::fileMd5(path); }

// A database file of this application (the upgraded template) with rows of its own, in a
// folder of its own; not attached between the steps of a test.
class BackupTest : public ::testing::Test
{
protected:
    // The folder is checked first because the later steps build paths in it. The single row
    // inserted here is the baseline: operadoras() gives 1 until a test adds another.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = QDir(dir.path()).filePath("Dados SIB/Base.Dovd");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(db).absolutePath()));
        ASSERT_TRUE(QFile::copy(KVUpgradedMasterDatabase(), db));
        // QFile::copy carries the template's permissions over, so a read-only template would give
        // a database that the insert below could not change.
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        executar("insert into Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME) values ('005711', '202401', 'PRIMEIRA')");
        backup = QDir(dir.path()).filePath("copia.dovk");
    }
    // Closes an attachment that a test stopped by a fatal assertion may have left open. It runs
    // before dir is destroyed and its folder removed.
    void TearDown() override { TKVDBConnection::GetInstance()->GetConnection()->Disconnect(); }

    // Runs one statement in an attachment of its own. ASSERT_TRUE returns from this helper and not
    // from the calling test, so after a failed statement the test goes on and TearDown does the
    // disconnecting.
    void executar(const QString& sql)
    {
        KVConnectDefaultTo(db);
        QSqlQuery q(KVData::DefaultConnection()->Database());
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
        KVData::DefaultConnection()->Disconnect();
    }
    int operadoras()
    {
        KVConnectDefaultTo(db);
        auto q = KVData::CreateQuery("select count(*) as n from Operadora", true);
        const int n = q->FieldAsInteger("n");
        // The query is released before its connection is closed; n has already been read out of
        // it.
        q.reset();
        KVData::DefaultConnection()->Disconnect();
        return n;
    }
    // Every file below the test's folder.
    QStringList arquivos() const
    {
        QStringList out;
        const QDir root(dir.path());
        // Looks in the root and in "Dados SIB", the two folders the tests write to. Hidden files
        // are included because work files can have names that begin with a dot. Root names come
        // first, then those of the subfolder with its prefix.
        for (const QString& sub : {QString(), QStringLiteral("Dados SIB")})
            for (const QString& f : QDir(root.filePath(sub)).entryList(QDir::Files | QDir::Hidden, QDir::Name))
                out << (sub.isEmpty() ? f : sub + "/" + f);
        return out;
    }

    QStringList ordenados() const
    {
        // Sorting the joined list compares plain character codes, so capitals come first: "Dados
        // SIB/Base.Dovd", "Dados SIB/Base.anterior.Dovd", "copia.dovk". Unsorted, arquivos() puts
        // "copia.dovk" ahead of the subfolder, which is why the tests expect two different orders.
        QStringList out = arquivos();
        out.sort();
        return out;
    }
    // The MD5 of the database in the backup.
    QByteArray md5DoBackup() const
    {
        // Expands the backup with TKVFile directly into a separate folder, so neither the database
        // nor its kept copy is touched. EXPECT_TRUE is used because ASSERT_TRUE does not compile
        // in a function that returns a value.
        QTemporaryDir tmp;
        const QString out = QDir(tmp.path()).filePath("expandido.fdb");
        EXPECT_TRUE(TKVFile::FileUnZip(backup, out));
        return md5(out);
    }

    QTemporaryDir dir;
    QString db;
    QString backup;
};

TEST_F(BackupTest, ABackupRestoredIsTheDatabaseByteForByte)
{
    // Leaves the default connection open on purpose, so that the check after Backup shows that it
    // was Backup that closed it.
    KVConnectDefaultTo(db);
    // The blanks around the target path must be trimmed: GetFileTarget is compared with the bare
    // path below.
    TKVBackup make(db, "  " + backup + " ");
    ASSERT_TRUE(make.Backup());
    EXPECT_FALSE(KVData::DefaultConnection()->Connected()) << "the file is compressed with no attachment";
    EXPECT_EQ(make.GetFileTarget(), backup);
    const QByteArray original = md5(db);
    const QByteArray head = kvtest::readFile(backup).left(2);
    EXPECT_EQ(head, QByteArray("\x78\xDA", 2)) << "one zlib stream at level 9";

    executar("insert into Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME) values ('005711', '202402', 'SEGUNDA')");
    const QByteArray depois = md5(db);
    // Without a real difference between the two states, the hash comparison after the restore
    // would pass even if Restore did nothing.
    ASSERT_NE(depois, original);

    // The arguments are source, then target, so a restore names the backup first and the database
    // second.
    TKVBackup restore(backup, db);
    ASSERT_TRUE(restore.Restore());
    EXPECT_EQ(md5(db), original);
    // The replaced database stays beside it under a name the open dialog shows.
    ASSERT_EQ(restore.ArquivoAnterior(), QDir(dir.path()).filePath("Dados SIB/Base.anterior.Dovd"));
    EXPECT_EQ(md5(restore.ArquivoAnterior()), depois);
    // Counting comes after both hashes, so the attachment it opens cannot influence them. One row
    // means that SEGUNDA, added after the backup, is gone.
    EXPECT_EQ(operadoras(), 1);
    EXPECT_EQ(ordenados(), QStringList({"Dados SIB/Base.Dovd", "Dados SIB/Base.anterior.Dovd", "copia.dovk"}));
}

TEST_F(BackupTest, TheReplacedDatabaseCanBePutBack)
{
    ASSERT_TRUE(TKVBackup(db, backup).Compactar());
    executar("insert into Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME) values ('005711', '202402', 'SEGUNDA')");
    const QByteArray atual = md5(db);
    TKVBackup restore(backup, db);
    ASSERT_TRUE(restore.Descompactar());
    // The undo takes the database's path and the kept copy. That copy takes the database's name
    // again, so the listing below no longer has "Base.anterior.Dovd", and a second undo returns
    // false and leaves the database alone.
    ASSERT_TRUE(TKVBackup::DesfazerRestauracao(db, restore.ArquivoAnterior()));
    EXPECT_EQ(md5(db), atual);
    EXPECT_EQ(arquivos(), QStringList({"copia.dovk", "Dados SIB/Base.Dovd"}));
    EXPECT_FALSE(TKVBackup::DesfazerRestauracao(db, restore.ArquivoAnterior())) << "nothing kept any more";
    EXPECT_EQ(md5(db), atual);

    // One previous copy per database: each restore replaces the one kept before.
    const QByteArray restaurado = md5DoBackup();
    TKVBackup primeira(backup, db);
    ASSERT_TRUE(primeira.Descompactar());
    EXPECT_EQ(md5(primeira.ArquivoAnterior()), atual);
    TKVBackup segunda(backup, db);
    ASSERT_TRUE(segunda.Descompactar());
    EXPECT_EQ(segunda.ArquivoAnterior(), primeira.ArquivoAnterior());
    EXPECT_EQ(md5(segunda.ArquivoAnterior()), restaurado);
    EXPECT_EQ(ordenados(), QStringList({"Dados SIB/Base.Dovd", "Dados SIB/Base.anterior.Dovd", "copia.dovk"}));
}

// The step after the database was kept fails (the rename of the restored file): the database
// name still holds the database with its rows, and nothing is left but the kept copy.
TEST_F(BackupTest, ARestoreWhoseRenameFailsLeavesTheDatabaseInPlace)
{
    ASSERT_TRUE(TKVBackup(db, backup).Compactar());
    executar("insert into Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME) values ('005711', '202402', 'SEGUNDA')");
    const QByteArray atual = md5(db);
    TKVBackup restore(backup, db);
    {
        // The simulated rename failure lives in this inner block, so it is gone before the checks
        // below touch the files.
        kvtest::TRenomeFalha falha;
        try {
            restore.Restore();
            // Reached when Restore returns normally. Without it, a restore that reported no error
            // would pass this part of the test.
            FAIL() << "no exception";
        } catch (const EKVException& e) {
            EXPECT_EQ(e.message(), "Não foi possível colocar o novo arquivo em \"" + db
                                       + "\": Erro de leitura ou gravação no disco.");
        }
    }
    EXPECT_EQ(md5(db), atual);
    // Two rows are PRIMEIRA and SEGUNDA, the state before the restore; the backup's content would
    // give one.
    EXPECT_EQ(operadoras(), 2);
    // The kept copy is on disk, as the listing below shows, yet ArquivoAnterior stays empty after
    // a failed restore. A caller therefore cannot take a filled name for granted.
    EXPECT_TRUE(restore.ArquivoAnterior().isEmpty());
    EXPECT_EQ(ordenados(), QStringList({"Dados SIB/Base.Dovd", "Dados SIB/Base.anterior.Dovd", "copia.dovk"}));
}

TEST_F(BackupTest, TheBackupHasTheModeOfTheDatabase)
{
    // The second pass writes over the backup from the first, which was readable by the group. It
    // passes only if the new backup takes the database's current mode instead of keeping that of
    // the file it replaces.
    for (const auto perms : {QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup,
                             QFileDevice::ReadOwner | QFileDevice::WriteOwner}) {
        SCOPED_TRACE(int(perms));
        ASSERT_TRUE(QFile::setPermissions(db, perms));
        ASSERT_TRUE(TKVBackup(db, backup).Compactar());
        // The mask keeps Qt's owner, group and other bits and drops the 0x0700 bits, which Qt adds
        // for the current user. For the first mode the compared value is 0x6040: 0x4000 and 0x2000
        // for the owner, 0x0040 for the group.
        EXPECT_EQ(QFile::permissions(backup) & 0x7077, perms & 0x7077);
    }
}

// What a killed backup left beside the backups goes before the next backup; other files stay.
TEST_F(BackupTest, ABackupRemovesTheLeftoversOfKilledBackups)
{
    // Work file names carry the id of the process that writes them. An id with no living process
    // marks a leftover, while the name built with this test's own id in ficam stands for a backup
    // still running.
    const qint64 morto = kvtest::deadPid();
    const QStringList sobras = {kvtest::nomeDeTrabalho("copia.dovk", "gravando", morto),
        QStringLiteral(".copia-gravando-%1-0badcafe.dovk").arg(morto)};
    // A copy the user renamed by hand is no leftover, whatever its shape; a running backup's
    // partial file is not either.
    const QStringList ficam = {"notas.txt", "copia.dovk.txt", "outro.dovk.ab12cde", "Base.dovk.antigo",
        "copia.dovk.semana", "copia.dovk.backup", "copia.dovk.copia1", "copia.dovk.Ab12Cd",
        kvtest::nomeDeTrabalho("copia.dovk", "gravando", ::getpid())};
    // The files must exist before Compactar runs, since the cleaning happens as part of that call.
    // Their content is a mere "x", so the names are what tells them apart.
    for (const QString& nome : sobras + ficam)
        ASSERT_TRUE(kvtest::writeFile(QDir(dir.path()).filePath(nome), "x"));
    ASSERT_TRUE(TKVBackup(db, backup).Compactar());
    for (const QString& nome : sobras)
        EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(nome))) << nome.toStdString();
    for (const QString& nome : ficam)
        EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath(nome))) << nome.toStdString();
}

// A backup the user made read-only is left as it is, and the backup says why.
TEST_F(BackupTest, AReadOnlyBackupIsLeftAsItIs)
{
    // The content is plain text, so the comparison at the end shows at once whether the file was
    // rewritten.
    ASSERT_TRUE(kvtest::writeFile(backup, "o backup guardado"));
    ASSERT_TRUE(QFile::setPermissions(backup, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    try {
        TKVBackup(db, backup).Backup();
        FAIL() << "no exception";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), "O Backup não pode ser gravado: O arquivo \"" + backup + "\" é somente leitura.");
    }
    EXPECT_EQ(kvtest::readFile(backup), "o backup guardado");
    EXPECT_EQ(QFile::permissions(backup) & 0x7077, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // The database sits in the subfolder, so the root must list this one file and no work file
    // beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"copia.dovk"});
}

// A full disk gives its reason and leaves the files as they were.
TEST_F(BackupTest, AFullDiskGivesItsReason)
{
    // The size is in KiB, as the division by 1024 further down shows. 16 KiB is too little for the
    // compressed database.
    kvtest::TDiscoPequeno cheio(16);
    if (!cheio.Montado())
        GTEST_SKIP() << "no right to mount a small disk";
    try {
        TKVBackup(db, cheio.Arquivo("copia.dovk")).Backup();
        FAIL() << "no exception";
    } catch (const EKVException& e) {
        EXPECT_TRUE(e.message().endsWith("(Não há espaço suficiente no disco)")) << e.message().toStdString();
    }
    // The partly written backup must be gone as well, not just reported.
    EXPECT_TRUE(QDir(cheio.Pasta()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    // The database on a disk with room for itself only: the restore cannot expand the backup.
    ASSERT_TRUE(TKVBackup(db, backup).Compactar());
    // Room for the database and 64 KiB more: a file of 2,097,152 bytes gets 2048 + 64 = 2112 KiB.
    // The copy fits, but a second expanded database beside it does not.
    kvtest::TDiscoPequeno justo(int(QFileInfo(db).size() / 1024) + 64);
    // An assertion and not a skip: the first disk was mounted, so the right to mount is already
    // known to be there.
    ASSERT_TRUE(justo.Montado());
    const QString apertado = justo.Arquivo("Base.Dovd");
    ASSERT_TRUE(QFile::copy(db, apertado));
    const QByteArray antes = md5(apertado);
    try {
        TKVBackup(backup, apertado).Restore();
        FAIL() << "no exception";
    } catch (const EKVException& e) {
        EXPECT_TRUE(e.message().endsWith("(Não há espaço suficiente no disco)")) << e.message().toStdString();
    }
    EXPECT_EQ(md5(apertado), antes);
    EXPECT_EQ(QDir(justo.Pasta()).entryList(QDir::Files | QDir::Hidden), QStringList{"Base.Dovd"});
}

TEST_F(BackupTest, AReadOnlyFolderIsSaid)
{
    ASSERT_TRUE(TKVBackup(db, backup).Compactar());
    // The backup is made before this point and lies outside the folder that becomes read-only, so
    // the restore can still read its source.
    kvtest::TPastaSomenteLeitura leitura(QFileInfo(db).absolutePath());
    if (!leitura.Montado())
        GTEST_SKIP() << "no right to mount a read-only folder";
    // The restore's target exists, so the message names the file. The backup's target further down
    // does not exist there yet, so that message names the folder instead.
    const QString visto = leitura.Arquivo("Base.Dovd");
    try {
        TKVBackup(backup, visto).Restore();
        FAIL() << "no exception";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), "O backup não pode ser restaurado sobre o banco de dados \"" + visto + "\": O arquivo \""
                                   + visto + "\" é somente leitura.");
    }
    try {
        TKVBackup(db, leitura.Arquivo("copia.dovk")).Backup();
        FAIL() << "no exception";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), "O Backup não pode ser gravado: A pasta \"" + leitura.Pasta() + "\" é somente leitura.");
    }
}

// One way to spoil a backup and the error expected for it. The table below holds the cases, and
// IsRefusedAndTheDatabaseStaysAsItWas runs once for each.
struct DamageCase
{
    // Becomes the end of the test's name, for which GoogleTest wants unique names of letters and
    // digits.
    const char* name;
    // Writes the backup file to restore from the good backup's bytes and the database's.
    std::function<QByteArray(const QByteArray& good, const QByteArray& database)> make;
    const char* message; // a part of the error's text
};

QByteArray zlib(const QByteArray& data)
{
    // Compresses with the application's own FileZip, so the stream itself is valid and a refusal
    // has to come from what it contains.
    QTemporaryDir tmp;
    const QString in = QDir(tmp.path()).filePath("in"), out = QDir(tmp.path()).filePath("out");
    kvtest::writeFile(in, data);
    TKVFile::FileZip(in, out);
    return kvtest::readFile(out);
}

QByteArray withHeader(const QByteArray& database, int offset, quint16 value)
{
    // The first 64 KiB are enough for cases that are refused because of the header. The value is
    // written low byte first: 0x800B at offset 18 puts 0x0B at byte 18 and 0x80 at byte 19, and
    // the error then speaks of structure 11, the low byte. The offset plus two must lie within the
    // copy.
    QByteArray copy = database.left(64 * 1024);
    qToLittleEndian<quint16>(value, copy.data() + offset);
    return zlib(copy);
}

// The first five cases break the compressed stream itself: cut, altered, followed by extra bytes,
// empty, or not compressed at all. The others are sound streams with unfit content. The 100 bytes
// of the last case cover the fields at offsets 16 and 18 but little of the page.
const DamageCase kDamages[] = {
    {"truncated", [](const QByteArray& g, const QByteArray&) { return g.left(g.size() / 2); }, "incompleto"},
    {"corruptInTheMiddle",
     [](const QByteArray& g, const QByteArray&) {
         QByteArray c = g;
         // Changes 64 bytes from one third into the file. XOR with a value other than zero alters
         // every byte it touches, while the length and the start of the stream stay right.
         for (qsizetype i = c.size() / 3; i < c.size() / 3 + 64; ++i)
             c[i] = char(c[i] ^ 0x5A);
         return c;
     },
     "danificado"},
    {"trailingData", [](const QByteArray& g, const QByteArray&) { return g + "lixo"; }, "dados após o fim"},
    {"empty", [](const QByteArray&, const QByteArray&) { return QByteArray(); }, "incompleto"},
    {"notCompressed", [](const QByteArray&, const QByteArray& d) { return d.left(8192); }, "danificado"},
    {"streamOfText", [](const QByteArray&, const QByteArray&) { return zlib(QByteArray(20000, 'a')); },
     "não contém um banco de dados válido"},
    {"structureElevenOfTheOlderEngine",
     [](const QByteArray&, const QByteArray& d) { return withHeader(d, 18, 0x800B); }, "estrutura 11"},
    {"structureThirteenOfANewerEngine",
     [](const QByteArray&, const QByteArray& d) { return withHeader(d, 18, 0x800D); }, "estrutura 13"},
    {"pageSizeOfNoDatabase", [](const QByteArray&, const QByteArray& d) { return withHeader(d, 16, 1000); },
     "não contém um banco de dados válido"},
    {"tooShortForItsPage", [](const QByteArray&, const QByteArray& d) { return zlib(d.left(100)); },
     "não contém um banco de dados válido"},
};

// BackupTest is a plain fixture, so the parameter comes in through WithParamInterface and SetUp
// and the helpers are reused as they are.
class BackupDamageTest : public BackupTest, public ::testing::WithParamInterface<DamageCase>
{
};

TEST_P(BackupDamageTest, IsRefusedAndTheDatabaseStaysAsItWas)
{
    ASSERT_TRUE(TKVBackup(db, backup).Compactar());
    const QByteArray good = kvtest::readFile(backup);
    // The good bytes are read first because the damaged version is written over the same path. The
    // hash and listing are taken after that, so they describe the state just before Restore.
    ASSERT_TRUE(kvtest::writeFile(backup, GetParam().make(good, kvtest::readFile(db))));
    const QByteArray before = md5(db);
    const QStringList files = arquivos();
    TKVBackup restore(backup, db);
    try {
        restore.Restore();
        FAIL() << "no exception";
    } catch (const EKVException& e) {
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(GetParam().message))) << e.message().toStdString();
    }
    EXPECT_EQ(md5(db), before);
    EXPECT_EQ(arquivos(), files) << "no temporary file or kept copy left";
    EXPECT_TRUE(restore.ArquivoAnterior().isEmpty());
    EXPECT_EQ(operadoras(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backup, BackupDamageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackupTest, ACancelLeavesBothFilesAsTheyWere)
{
    ASSERT_TRUE(TKVBackup(db, backup).Compactar());
    const QByteArray dbHash = md5(db), backupHash = md5(backup);
    const QStringList files = arquivos();
    // Set before the calls start, so the work is stopped without any need for timing or a second
    // thread. A cancel is reported as false and not as an exception.
    const std::atomic_bool cancel{true};
    EXPECT_FALSE(TKVBackup(backup, db).Restore(&cancel));
    EXPECT_EQ(md5(db), dbHash);
    EXPECT_FALSE(TKVBackup(db, backup).Backup(&cancel));
    EXPECT_EQ(md5(backup), backupHash) << "an existing backup is not replaced by a cancelled one";
    // A target that does not exist yet: "copia.dovk2" must not appear in the listing below.
    EXPECT_FALSE(TKVBackup(db, backup + "2").Backup(&cancel));
    EXPECT_EQ(arquivos(), files);
}

TEST_F(BackupTest, TheDatabaseIsNeverItsOwnBackup)
{
    const QByteArray before = md5(db);
    // The second path names the same file by way of "..", so comparing the two texts would not
    // show that source and target are one file. Both directions must throw before anything is
    // written.
    for (const QString& target : {db, QDir(dir.path()).filePath("Dados SIB/../Dados SIB/Base.Dovd")}) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_THROW(TKVBackup(db, target).Backup(), EKVException);
        EXPECT_THROW(TKVBackup(target, db).Restore(), EKVException);
        EXPECT_EQ(md5(db), before);
    }
    try {
        // A missing source is reported as not found, and the database given as the target keeps
        // its content.
        TKVBackup(QDir(dir.path()).filePath("falta.dovk"), db).Restore();
        FAIL() << "no exception";
    } catch (const EKVException& e) {
        EXPECT_TRUE(e.message().contains("não foi encontrado")) << e.message().toStdString();
    }
    EXPECT_EQ(md5(db), before);
}

// Uses the working database fixture because the test needs two open connections, the script
// connection of dm and the default one.
class BackupConexoesTest : public KVWorkingDatabaseTest
{
};

TEST_F(BackupConexoesTest, EveryAttachmentIsClosedBeforeTheFileIsRead)
{
    // Both must be open at the start; otherwise finding them closed afterwards would prove
    // nothing.
    ASSERT_TRUE(dm->ConnScript()->Connected());
    ASSERT_TRUE(KVData::DefaultConnection()->Connected());
    const QString target = QDir(dir.path()).filePath("sib.dovk");
    ASSERT_TRUE(TKVBackup(path, target).Backup());
    EXPECT_FALSE(dm->ConnScript()->Connected());
    EXPECT_FALSE(KVData::DefaultConnection()->Connected());
    // Backup closed the default connection, so it is opened again, as it was when the test began.
    KVConnectDefaultTo(path);
}

} // namespace
