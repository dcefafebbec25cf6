/*
 * Runs compaction and repair of a Firebird file through TKVFBEFix, with the real tools or with
 * shell scripts put in their place. The fixture builds a database in a temporary folder; a test
 * then calls Compactar or Reparar and judges the outcome by the rows, the files left in the
 * folder, the exception's message and the log. The scripts steer a run into a failure, an endless
 * wait or a long output. The connection is shared by the whole process, so the fixture points it
 * at the new file before a test and closes it afterwards. The default time limit is checked
 * without a database.
 */
#include <gtest/gtest.h>

#include "KV.DBUpdate.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Data.FBEFix.h"
#include "KV.Data.Unidac.h"
#include "KV.Structs.h"
#include "KVTestDisco.h"
#include "KVTestSupport.h"
#include "uDmDb.h"

#include <QDir>
#include <cerrno>
#include <cstring>
#include <QFileInfo>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

class FBEFixTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = QDir(dir.path()).filePath(QStringLiteral("banco.fdb"));
        ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(path));
        TKVDatabaseServerStruct profile;
        profile.DatabaseProvider = TKVDataDriver::ddFirebird;
        profile.DatabaseName = path;
        profile.Username = QStringLiteral("SYSDBA");
        // The shared connection may still be bound to an earlier test's file, so it is closed
        // before the new profile is added and opened.
        conn()->Disconnect();
        TKVDBConnection::GetInstance()->AddConnection(profile);
        conn()->Connect();
        Tdmdb().DatabaseUpdate();
        QSqlQuery q(conn()->Database());
        // The accented name shows whether text survives the backup and restore with its characters
        // intact.
        ASSERT_TRUE(q.exec("INSERT INTO Operadora (ID_OPERADORA, ID_TRIMESTRE, NOME) VALUES ('123456', '202401', 'Ação')"));
        for (int i = 1; i <= 50; ++i)
            ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Beneficiario (BENEFICIARIOID, ID_OPERADORA, NOME) VALUES "
                                              "(%1, '123456', 'Nome %1')")
                                   .arg(i)));
        // Of 50 rows 10 are deleted, so a later count of 40 shows both that the live rows were
        // kept and that the deleted ones did not come back.
        ASSERT_TRUE(q.exec("DELETE FROM Beneficiario WHERE BENEFICIARIOID > 40"));
    }
    // The connection is closed here because the folder, a member, is deleted later, when the
    // fixture itself is destroyed.
    void TearDown() override { conn()->Disconnect(); }
    static TKVConnection* conn() { return TKVDBConnection::GetInstance()->GetConnection(); }
    // Uses EXPECT because a fatal assertion cannot be used in a function that returns a value.
    // After a failed query the result is an empty string, which the caller's comparison then
    // reports as well.
    QString Value(const QString& sql)
    {
        QSqlQuery q(conn()->Database());
        EXPECT_TRUE(q.exec(sql) && q.next()) << sql.toStdString();
        return q.value(0).toString();
    }
    // The name should end in .sh, since Leftovers ignores that ending; a script named otherwise
    // would be reported as a file left behind. The owner's execute permission is needed for the
    // script to be started as a tool.
    QString Script(const QString& name, const QByteArray& body)
    {
        const QString file = QDir(dir.path()).filePath(name);
        EXPECT_TRUE(kvtest::writeFile(file, "#!/bin/sh\n" + body + "\n"));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return file;
    }
    // Lists what a run left beside the database, leaving out banco.fdb and the test's own scripts.
    // Hidden files and folders are not listed.
    QStringList Leftovers()
    {
        QStringList names = QDir(dir.path()).entryList(QDir::Files);
        names.removeAll(QStringLiteral("banco.fdb"));
        names.removeIf([](const QString& n) { return n.endsWith(QLatin1String(".sh")); });
        return names;
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(FBEFixTest, CompactionKeepsRowsVersionAndReopensTheConnection)
{
    TKVFBEFix fix;
    fix.SetDBConnection(conn());
    fix.Compactar(path);
    EXPECT_TRUE(conn()->Connected());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Beneficiario"), QStringLiteral("40"));
    EXPECT_EQ(Value("SELECT NOME FROM Operadora"), QStringLiteral("Ação"));
    // The fixture inserts nothing into Erro or TB_MUNICIPIO: these counts cover rows that came
    // with the template or the schema update.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Erro"), QStringLiteral("223"));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TB_MUNICIPIO"), QStringLiteral("5599"));
    EXPECT_EQ(Value("SELECT VERSION FROM DBINFO"), TKVDBUpdate().GetDBVersion());
    EXPECT_EQ(Value("SELECT MON$PAGE_SIZE FROM MON$DATABASE"), QStringLiteral("4096"));
    // The file as it was before stays beside it under its previous-copy name.
    EXPECT_EQ(Leftovers(), QStringList{"banco.anterior.fdb"});
    EXPECT_FALSE(fix.GetLog().isEmpty());
}

// What the tools write beside the database (the compaction's backup and restored file) and in the
// private folder (the restore's log) holds personal data: the owner's alone from its first byte,
// whatever the umask. The engine makes a database it creates 0660 whatever the umask: the restored
// file is made in a working folder only the owner may enter. The compacted database keeps the
// database's mode.
TEST_F(FBEFixTest, TheToolsFilesAreTheOwnersAloneFromTheStart)
{
    // The starting mode is set explicitly because the last check expects the compacted file to
    // have exactly this one.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QString modos = QDir(dir.path()).filePath(QStringLiteral("modos.txt"));
    // The real tool, then the mode of every file it was named and of its folder, as it left them.
    const QString gbak = Script(QStringLiteral("gbak.sh"),
        "/usr/bin/gbak \"$@\"; rc=$?\n"
        "for f in \"$@\"; do case \"$f\" in /*) [ -f \"$f\" ] && echo \"$(stat -c %a \"$f\") "
        "$(stat -c %a \"$(dirname \"$f\")\") $f\" >> '"
            + QFile::encodeName(modos) + "';; esac; done\nexit $rc");
    // Under umask 022 a file created with the usual 0666 becomes 0644, readable by everyone, so
    // the checks below pass only if tighter modes are set on purpose. The mask belongs to the
    // whole process and is put back afterwards; EXPECT_NO_THROW keeps an exception from skipping
    // that.
    const mode_t antes = ::umask(022);
    TKVFBEFix fix;
    fix.SetDBConnection(conn());
    fix.SetGBakPath(gbak);
    EXPECT_NO_THROW(fix.Compactar(path)) << fix.GetLog().toStdString();
    ::umask(antes);
    const QList<QByteArray> linhas = kvtest::readFile(modos).trimmed().split('\n');
    // The backup is recorded twice, as the output of the first run and the input of the second: 2
    // + 3 = 5 lines.
    EXPECT_EQ(linhas.size(), 5) << "the database and its backup, then the log, the backup and the restored file";
    const QString pastaDoBanco = QFileInfo(path).absolutePath();
    for (const QByteArray& linha : linhas) {
        const QList<QByteArray> partes = linha.split(' ');
        ASSERT_GE(partes.size(), 3) << linha.toStdString();
        // The path may contain spaces itself, so the parts from the third on are joined again.
        const QFileInfo arquivo(QString::fromUtf8(partes.mid(2).join(' ')));
        const bool emPastaDeTrabalho = arquivo.absolutePath() != pastaDoBanco
                                       && arquivo.absolutePath().startsWith(pastaDoBanco + "/.banco.fdb.dovrin-");
        // A file passes with mode 600, or with a wider one such as 660 if it lies in a working
        // folder of mode 700, which nobody but the owner can enter.
        EXPECT_TRUE(partes.at(0) == "600" || (emPastaDeTrabalho && partes.at(1) == "700")) << linha.toStdString();
    }
    // The mask 0x7077 keeps the owner, group and other bits and drops 0x0700, the bits Qt reports
    // for the current user, which repeat the owner's here.
    EXPECT_EQ(QFile::permissions(path) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(FBEFixTest, RepairKeepsRows)
{
    TKVFBEFix fix;
    fix.SetDBConnection(conn());
    fix.Reparar(path);
    EXPECT_TRUE(conn()->Connected());
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Beneficiario"), QStringLiteral("40"));
    EXPECT_EQ(Value("SELECT APPKEY FROM DBINFO"), QStringLiteral("dovrin"));
    // A successful repair leaves a previous copy under the same name as a compaction does.
    EXPECT_EQ(Leftovers(), QStringList{"banco.anterior.fdb"});
}

TEST_F(FBEFixTest, FailingToolLeavesTheFileUntouched)
{
    // With the shared connection closed, nothing but the tools can alter the file, so its bytes
    // can be compared. The loop also expects the connection to stay closed after a failure.
    conn()->Disconnect();
    // The last script looks for -c among its arguments, gbak's switch for creating a database from
    // a backup, and exits with 2 when it finds it. A run without that switch is handed to the real
    // gbak.
    const struct
    {
        const char* name;
        QByteArray body;
        bool compact;
        const char* message;
        bool attaches;   // the real backup attaches to the file, which rewrites its header page
    } cases[] = {
        {"backup.sh", "echo broken; exit 3", true, "A cópia de segurança do banco de dados falhou (código 3).", false},
        {"gfix.sh", "echo broken; exit 1", false, "O reparo do banco de dados falhou (código 1).", false},
        // the backup succeeds, the restore does not: the backup stays beside the database
        {"restore.sh", "for a; do [ \"$a\" = -c ] && { echo no restore; exit 2; }; done; exec /usr/bin/gbak \"$@\"",
         true, "A restauração do banco de dados falhou (código 2).", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Read again for each case, so that a header rewritten in one round is not taken for a
        // change made in the next.
        const QByteArray before = kvtest::readFile(path);
        ASSERT_FALSE(before.isEmpty());
        TKVFBEFix fix;
        fix.SetDBConnection(conn());
        const QString tool = Script(QString::fromLatin1(c.name), c.body);
        if (c.compact)
            fix.SetGBakPath(tool);
        else
            fix.SetGFixPath(tool);
        try {
            c.compact ? fix.Compactar(path) : fix.Reparar(path);
            ADD_FAILURE() << "no exception";
        } catch (const EKVException& e) {
            // The prefix alone is compared, because the tool's output may follow the reason in the
            // message.
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
        EXPECT_TRUE(fix.GetLog().contains(QStringLiteral("O banco de dados original não foi alterado.")));
        EXPECT_FALSE(conn()->Connected());
        // A header rewritten in place changes bytes but not the length, so after a real attachment
        // the size is what can still be compared.
        if (!c.attaches)
            EXPECT_EQ(kvtest::readFile(path), before);
        else
            EXPECT_EQ(kvtest::readFile(path).size(), before.size());
    }
    conn()->Connect();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM Beneficiario"), QStringLiteral("40"));
    // The backup of a failed compaction goes too: the database is as it was.
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(',').toStdString();
}

// The tools never wait for an answer nor run without end: standard input is the null device,
// gbak's question for another volume (its way of saying the disk is full) ends the run at
// once, and a run past its time limit is killed. The database stays as it was and the
// partial backup goes.
TEST_F(FBEFixTest, ToolsNeverWaitForAnAnswerNorRunWithoutEnd)
{
    conn()->Disconnect();
    const QString folder = QDir::toNativeSeparators(dir.path());
    // Sleeping scripts use exec, so sleep replaces the shell and killing the process ends the wait
    // too. volume.sh sleeps 60 s under a limit of 120 s: the question must end it, not the limit.
    // In the stdin scripts read fails at once on the null device and the exit code comes through;
    // if it got a line they would sleep. A limit of 300 ms is still worded as 1 minute.
    const struct
    {
        const char* name;
        QByteArray body;
        bool compact;
        qint64 limitMs;
        QString message;
    } cases[] = {
        {"volume.sh",
         "printf partial > \"$6\"; printf 'Done with volume #1, \"%s\"\\tPress return to reopen that file, or type a "
         "new\\n\\tname followed by return to open a different file.  Name: ' \"$6\"; exec sleep 60",
         true, 120000,
         "A cópia de segurança do banco de dados falhou: Não há espaço suficiente no disco (pasta \"" + folder + "\")."},
        {"stdin.sh", "if read answer; then exec sleep 60; fi; echo sem entrada; exit 4", true, 120000,
         "A cópia de segurança do banco de dados falhou (código 4)."},
        {"slow.sh", "printf partial > \"$6\"; exec sleep 60", true, 300,
         "A cópia de segurança do banco de dados falhou: a ferramenta não terminou em 1 minuto e foi interrompida."},
        {"gfixslow.sh", "exec sleep 60", false, 300,
         "O reparo do banco de dados falhou: a ferramenta não terminou em 1 minuto e foi interrompida."},
        {"gfixstdin.sh", "if read answer; then exec sleep 60; fi; exit 5", false, 120000,
         "O reparo do banco de dados falhou (código 5)."},
    };
    // Read once for the whole loop, since none of these scripts touches the database.
    const QByteArray before = kvtest::readFile(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TKVFBEFix fix;
        fix.SetDBConnection(conn());
        fix.SetLimiteTempo(c.limitMs);
        const QString tool = Script(QString::fromLatin1(c.name), c.body);
        if (c.compact)
            fix.SetGBakPath(tool);
        else
            fix.SetGFixPath(tool);
        try {
            c.compact ? fix.Compactar(path) : fix.Reparar(path);
            ADD_FAILURE() << "no exception";
        } catch (const EKVException& e) {
            EXPECT_TRUE(e.message().startsWith(c.message)) << e.message().toStdString();
        }
        EXPECT_EQ(kvtest::readFile(path), before);
        // volume.sh writes a partial backup to its sixth argument before it asks its question, so
        // an empty list shows that this file was removed.
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(',').toStdString();
    }
}

// A tool that fails after a long log: the message holds the reason and the log's last lines,
// the whole log stays in GetLog().
TEST_F(FBEFixTest, AFailureShowsTheToolsLastLinesOnly)
{
    conn()->Disconnect();
    const QString folder = QDir::toNativeSeparators(dir.path());
    // The system's own words for a full disk, as the tool writes them.
    const QByteArray cheio = std::strerror(ENOSPC);
    // The expected messages are whole: the reason, a blank line and the last five lines of output.
    // fulldisk.sh prints 500 + 2 lines, which leaves T498 to T500 and the two errors; code.sh
    // leaves 496 to 500. silent.sh prints nothing, so its message ends with the reason.
    const struct
    {
        const char* name;
        QByteArray body;
        QString message;
        // The line break at the end of the text keeps T1 from being found in T10 or T100. Empty
        // means the script prints nothing, and the log check is skipped.
        const char* primeira = "";   // a line of the output's beginning
    } cases[] = {
        {"fulldisk.sh",
         "i=1; while [ $i -le 500 ]; do echo \"gbak: writing data for table T$i\"; i=$((i+1)); done; "
         "echo 'gbak: ERROR:I/O error during \"write\" operation'; echo 'gbak: ERROR:    " + cheio + "'; exit 1",
         "A cópia de segurança do banco de dados falhou: Não há espaço suficiente no disco (pasta \"" + folder
             + "\").\r\n\r\ngbak: writing data for table T498\ngbak: writing data for table T499\ngbak: writing data for "
               "table T500\ngbak: ERROR:I/O error during \"write\" operation\ngbak: ERROR:    "
             + QString::fromLocal8Bit(cheio),
         "gbak: writing data for table T1\n"},
        {"code.sh", "i=1; while [ $i -le 500 ]; do echo \"linha $i\"; i=$((i+1)); done; exit 3",
         "A cópia de segurança do banco de dados falhou (código 3).\r\n\r\nlinha 496\nlinha 497\nlinha 498\nlinha "
         "499\nlinha 500",
         "linha 1\n"},
        {"silent.sh", "exit 3", "A cópia de segurança do banco de dados falhou (código 3)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TKVFBEFix fix;
        fix.SetDBConnection(conn());
        fix.SetGBakPath(Script(QString::fromLatin1(c.name), c.body));
        try {
            fix.Compactar(path);
            ADD_FAILURE() << "no exception";
        } catch (const EKVException& e) {
            EXPECT_EQ(e.message().toStdString(), c.message.toStdString());
        }
        // The log keeps the lines the message leaves out.
        if (*c.primeira) {
            EXPECT_TRUE(fix.GetLog().contains(QString::fromUtf8(c.primeira))) << fix.GetLog().toStdString();
        }
    }
}

TEST(FBEFixLimite, GrowsWithTheFilesSize)
{
    // The values fit 600,000 ms plus 2,000 ms for each whole MiB: 100 MiB give 600,000 + 200,000 =
    // 800,000, and 1 GiB gives 600,000 + 1,024 × 2,000 = 2,648,000. One byte less than 1 MiB adds
    // nothing, and a negative size counts as an empty file.
    const struct
    {
        qint64 bytes;
        qint64 ms;
    } cases[] = {{0, 600000}, {-1, 600000}, {1024 * 1024 - 1, 600000}, {100LL << 20, 800000}, {1LL << 30, 2648000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(TKVFBEFix::LimitePadrao(c.bytes), c.ms);
    }
}

// The real gbak on a disk without room for the backup: it would ask for another volume; the
// compaction says the disk is full, leaves the database as it was and its backup gone.
TEST_F(FBEFixTest, CompactionOnAFullDiskSaysSo)
{
    conn()->Disconnect();
    // Sized in KiB as the database plus 32, so that the copy fits but its backup does not.
    kvtest::TDiscoPequeno disco(int(QFileInfo(path).size() / 1024) + 32);
    if (!disco.Montado())
        GTEST_SKIP() << "no right to mount a small disk";
    const QString apertado = disco.Arquivo("banco.fdb");
    ASSERT_TRUE(QFile::copy(path, apertado));
    const QByteArray before = kvtest::readFile(apertado);
    // No connection is handed over: the shared one belongs to the file in the fixture's folder,
    // not to this copy. The limit bounds the run at two minutes should gbak wait.
    TKVFBEFix fix;
    fix.SetLimiteTempo(120000);
    try {
        fix.Compactar(apertado);
        ADD_FAILURE() << "no exception";
    } catch (const EKVException& e) {
        EXPECT_TRUE(e.message().startsWith("A cópia de segurança do banco de dados falhou: Não há espaço suficiente no "
                                           "disco (pasta \""
                                           + disco.Pasta() + "\")."))
            << e.message().toStdString();
    }
    // The real gbak attaches to the file and may rewrite its header, hence the size and not the
    // bytes.
    EXPECT_EQ(kvtest::readFile(apertado).size(), before.size());
    // Hidden files are listed here too, so a leftover whose name starts with a dot would show.
    EXPECT_EQ(QDir(disco.Pasta()).entryList(QDir::Files | QDir::Hidden), QStringList{"banco.fdb"});
    // A separate connection opens the copy, which proves that it is still a usable database with
    // its 40 rows.
    TKVConnection test;
    test.ProviderName = QStringLiteral("InterBase");
    test.DatabaseName = apertado;
    test.Username = QStringLiteral("SYSDBA");
    test.Connect();
    QSqlQuery q(test.Database());
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM Beneficiario") && q.next());
    EXPECT_EQ(q.value(0).toInt(), 40);
    // Finishing the query releases its result before the connection under it is closed.
    q.finish();
    test.Disconnect();
}

TEST_F(FBEFixTest, AReadOnlyDatabaseIsSaid)
{
    conn()->Disconnect();
    // A read-only mount refuses writes even to root, whom file modes alone do not stop.
    kvtest::TPastaSomenteLeitura leitura(dir.path());
    if (!leitura.Montado())
        GTEST_SKIP() << "no right to mount a read-only folder";
    const QString visto = leitura.Arquivo("banco.fdb");
    TKVFBEFix fix;
    for (const bool compact : {true, false}) {
        try {
            compact ? fix.Compactar(visto) : fix.Reparar(visto);
            ADD_FAILURE() << "no exception";
        } catch (const EKVException& e) {
            // Both operations give the same reason after their own opening words, and name the
            // path they were called with.
            EXPECT_EQ(e.message(), QString(compact ? "O banco de dados não pode ser compactado: "
                                                   : "O banco de dados não pode ser reparado: ")
                                       + "O arquivo \"" + visto + "\" é somente leitura.");
        }
    }
}

TEST_F(FBEFixTest, MissingToolsGiveTheirMessages)
{
    TKVFBEFix fix;
    fix.SetDBConnection(conn());
    // Neither file exists in the temporary folder, so both operations must stop with the message
    // for their own tool.
    fix.SetGBakPath(QDir(dir.path()).filePath(QStringLiteral("gbak")));
    fix.SetGFixPath(QDir(dir.path()).filePath(QStringLiteral("gfix")));
    const struct
    {
        bool compact;
        const char* message;
    } cases[] = {
        {true, "Não é possível efetuar essa operação pois você nao possui o arquivo GBak.exe"},
        {false, "Não é possível efetuar essa operação pois você nao possui o arquivo GFix.exe"},
    };
    for (const auto& c : cases) {
        try {
            c.compact ? fix.Compactar(path) : fix.Reparar(path);
            ADD_FAILURE() << "no exception";
        } catch (const EKVException& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    // The connection opened in SetUp is usable after both refusals.
    EXPECT_TRUE(conn()->Connected());
}

} // namespace
