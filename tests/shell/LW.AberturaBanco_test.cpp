/*
 * Drives TLWAberturaBanco through opening, upgrading, replacing and restoring real database files,
 * and checks both the outcome and the Portuguese notice left in Aviso. A test usually puts a file
 * in the temporary folder, names it in the application variable nome_banco_dados, and then calls
 * Conectar, CriarNovoBanco or ConcluirRestauracao. The application variables and the default
 * connection are shared by the whole process, so the fixture and the helpers depend on
 * disconnecting before a file is inspected or opened another way. Row counts, inodes and folder
 * listings tell which database ended up under which name.
 */
#include "LW.AberturaBanco.h"

#include "KV.Backup.h"
#include "KV.DBUpdate.h"
#include "KV.Data.Coluna.h"
#include "KV.Data.Paralela.h"
#include "KV.Data.DBTemplate.h"
#include "KV.Data.h"
#include "KV.IO.h"
#include "KV.Tarefa.h"
#include "KV.Windows.Application.h"
#include "KVTestDatabase.h"
#include "KVTestDisco.h"
#include "KVTestSupport.h"
#include "KVWorkingDatabaseTest.h"
#include "LW.Main.h"
#include "uDmDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <atomic>
#include <memory>

#include <sys/stat.h>

namespace {

// The open sequence on real database files in a folder of their own, without any window.
class AberturaBancoTest : public ::testing::Test
{
protected:
    // The application's identity is tied to the temporary folder before the data module and the
    // opener are built. The global dmdb only points at the module; dm owns it.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        app = TKVApplication::GetInstance();
        KVIdentidadeDoAplicativo(dir.path());
        dm = std::make_unique<Tdmdb>();
        dmdb = dm.get();
        abertura = std::make_unique<TLWAberturaBanco>(shell, dm.get());
    }

    // The order matters: the connection closes while the module still exists, the opener goes
    // before the module whose raw pointer it was given, and dmdb is cleared before that module is
    // destroyed.
    void TearDown() override
    {
        abertura->Desconectar();
        abertura.reset();
        dmdb = nullptr;
        dm.reset();
    }

    // A copy of the upgraded database under name, in the test's folder.
    QString banco(const QString& name)
    {
        const QString file = QDir(dir.path()).filePath(name);
        // QFile::copy refuses to overwrite, so an earlier copy has to go first; this lets a test
        // loop ask for the same name again and get a fresh database.
        QFile::remove(file);
        EXPECT_TRUE(QFile::copy(KVUpgradedMasterDatabase(), file));
        // The copy takes over the permissions of the master file, so they are set to make it
        // writable whatever the master has.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return file;
    }

    static void exec(const QString& sql)
    {
        // A failed ASSERT leaves only this helper, not the test that called it; the caller goes on
        // and fails at its own checks.
        ASSERT_NO_THROW(KVData::CreateQuery(sql, false)->ExecSQL()) << sql.toStdString();
    }
    static int count(const QString& table)
    {
        auto q = KVData::CreateQuery("select count(*) as n from " + table, true);
        return q->FieldAsInteger("n");
    }
    // Identifies the file itself rather than its content: a rename keeps the inode, while a copy
    // put under the same name has another. Gives 0 when the file cannot be read.
    static ino_t inode(const QString& file)
    {
        struct stat st {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
    }
    static QString var(const char* name) { return TKVApplication::GetInstance()->GetVar(name).toString(); }
    // The operators stored in a database file (opened on its own, then closed).
    static int operadorasEm(const QString& file)
    {
        // Goes through the default connection, the same one the opener uses, so a test calls
        // Desconectar first.
        KVConnectDefaultTo(file);
        const int n = count("operadora");
        KVData::DefaultConnection()->Disconnect();
        return n;
    }

    // The engine's forced writes of a file no connection holds.
    static bool gravacaoForcada(const QString& file)
    {
        bool ligada = false;
        QString motivo;
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value; on
        // failure the answer stays false.
        EXPECT_TRUE(KVDBTemplate::ForcedWrites(file, &ligada, &motivo)) << motivo.toStdString();
        return ligada;
    }

    // The files of the folder but the INI: no leftovers of a failed or finished swap.
    QStringList arquivos() const
    {
        // Hidden files are listed too, so a temporary file under a dotted name would show up.
        // Sorting by name lets tests compare the whole list exactly.
        QStringList out = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        out.removeAll("dovrin.ini");
        return out;
    }

    // Declared first and so destroyed last: the folder is removed only after the members that work
    // on its files. For the same reason shell comes before abertura, which is built on it.
    QTemporaryDir dir;
    TKVApplication* app = nullptr;
    TLWMain shell;
    std::unique_ptr<Tdmdb> dm;
    std::unique_ptr<TLWAberturaBanco> abertura;
};

TEST_F(AberturaBancoTest, ATemplateIsUpgradedAndItsScriptConnectionMade)
{
    // Starts from a bare template instead of banco's upgraded copy, so that the opening has
    // upgrade steps to run; StepsRun below shows that it did.
    const QString file = QDir(dir.path()).filePath("novo.dovd");
    ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(file));
    app->SetVar("nome_banco_dados", file);
    ASSERT_TRUE(abertura->Conectar()) << abertura->Aviso().Texto.toStdString();
    EXPECT_TRUE(abertura->Aviso().Vazio());
    EXPECT_TRUE(abertura->Conectado());
    EXPECT_EQ(KVData::DefaultConnection()->DatabaseName, file);
    EXPECT_TRUE(dm->ConnScript()->Connected());
    EXPECT_FALSE(dm->StepsRun().isEmpty());
    EXPECT_EQ(abertura->Tema(), "Office2010blue");
    abertura->Desconectar();
    EXPECT_FALSE(abertura->Conectado());
    EXPECT_FALSE(dm->ConnScript()->Connected());
    // A database that is there already holds the user's data: upgraded with its writes forced.
    EXPECT_TRUE(gravacaoForcada(file));
}

// The lists' attachments made when the database opens have made the collations a page past the
// first compares names in: such a page, on the regulator's copy as on the register, reads no
// catalogue row on them, where an attachment that only read the tables' descriptions reads the
// collations' own.
TEST_F(AberturaBancoTest, TheListsAttachmentsMadeAtTheOpeningHaveTheirCollationsMade)
{
    const QString file = QDir(dir.path()).filePath("colacoes.dovd");
    ASSERT_TRUE(KVDBTemplate::CreateDatabaseFile(file));
    app->SetVar("nome_banco_dados", file);
    ASSERT_TRUE(abertura->Conectar()) << abertura->Aviso().Texto.toStdString();
    ASSERT_TRUE(KVColuna::SemCaixa(QStringLiteral("Beneficiario_ans"), QStringLiteral("NOME")));
    // Jobs started by the opening must have ended before anything is measured, or the attachments
    // might not be prepared yet.
    ASSERT_TRUE(TKVTarefa::EsperarTodas(20000));
    // The catalogue rows that preparing a page's read past its first row reads on a job's
    // attachment; before it, what runs first.
    const auto catalogo = [](const QString& antes) {
        // Starts at -1 so that a job that never reached the measurement cannot pass for one that
        // read 0 rows. The counter is shared with the job, so it outlives this call even if the
        // wait runs out first.
        auto lidas = std::make_shared<std::atomic_int>(-1);
        TKVTarefa tarefa(KVTarefaBanco::NoAnexo([antes, lidas](TKVConnection& conexao, TKVTarefa::TExecucao&) {
            // A statement that fails to prepare is thrown inside the job and comes out as the
            // job's error, which the check on Fim() reports.
            if (QSqlQuery q(conexao.Database()); !antes.isEmpty() && !q.prepare(antes))
                throw EKVDatabaseError(q.lastError().text());
            *lidas = KVCatalogoLidoAoPreparar(
                conexao, {QStringLiteral("select first 10 nome from Beneficiario_ans where id_operadora = ? and nome >= ? "
                                         "and (nome > ? or nome collate %1 > cast(? as varchar(8191) character set utf8) "
                                         "collate %1) order by id_operadora, nome, BeneficiarioID")
                              .arg(KVColuna::kColacaoOrdemNomes)});
        }));
        // The result is read only after the wait, because the job sets it on its own time.
        tarefa.Iniciar();
        EXPECT_TRUE(tarefa.Esperar(20000));
        EXPECT_TRUE(tarefa.Fim().Ok()) << tarefa.Fim().Erro.toStdString();
        return lidas->load();
    };
    // Three attachments are kept: each of the warmed ones is taken in turn.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(catalogo(QString()), 0) << "attachment " << i;
    // Once the kept ones are used up, a new attachment: its table descriptions read first.
    KVTarefaBanco::FecharReservas();
    // "first 0" fetches no rows, but preparing it makes the new attachment load the table's
    // description. Catalogue reads still counted after that belong to the collations, which is
    // what separates this attachment from the three above.
    EXPECT_GT(catalogo(QStringLiteral("select first 0 * from Beneficiario_ans")), 0)
        << "the collations are made for each attachment";
}

TEST_F(AberturaBancoTest, AFileThatIsNoDatabaseIsRefusedInPortuguese)
{
    const QString file = QDir(dir.path()).filePath("lixo.dovd");
    // A file of plain 'x' bytes exists and can be read, so the refusal comes from its content and
    // not from a missing file.
    ASSERT_TRUE(kvtest::writeFile(file, QByteArray(16384, 'x')));
    app->SetVar("nome_banco_dados", file);
    EXPECT_FALSE(abertura->Conectar());
    EXPECT_FALSE(abertura->Conectado());
    const TLWAviso& aviso = abertura->Aviso();
    EXPECT_EQ(aviso.Titulo, "Erro ao tentar abrir o banco de dados");
    EXPECT_TRUE(aviso.Texto.startsWith("Não foi possível abrir o Banco de Dados \"" + file + "\"."));
    // The exception's class name is kept out of the text shown to the user and appears only in the
    // details.
    EXPECT_FALSE(aviso.Texto.contains("EKVDatabaseError"));
    EXPECT_TRUE(aviso.Detalhes.startsWith("EKVDatabaseError")) << aviso.Detalhes.toStdString();
}

TEST_F(AberturaBancoTest, ADatabaseOfAnotherApplicationIsClosedAgain)
{
    KVTestDatabase other("outro.dovd");
    // A real database with a DBINFO table but a foreign APPKEY: the engine opens it, and only the
    // application check can turn it down.
    ASSERT_TRUE(other.Execute({"CREATE TABLE DBINFO (DBINFOID INTEGER NOT NULL, APPKEY VARCHAR(10), VERSION "
                               "VARCHAR(10), DTLASTBACKUP DATE)",
                               "INSERT INTO DBINFO (DBINFOID, APPKEY, VERSION) VALUES (1, 'outroapp', '1.0.0')"}));
    app->SetVar("nome_banco_dados", other.Path());
    EXPECT_FALSE(abertura->Conectar());
    EXPECT_FALSE(abertura->Conectado());
    EXPECT_EQ(abertura->Aviso().Titulo, "Banco inválido");
    EXPECT_EQ(abertura->Aviso().Texto, TLWMain::MensagemBancoInvalido(other.Path()));
    // No upgrade step may have run: the key is checked before the upgrade, so another
    // application's database is not altered.
    EXPECT_TRUE(dm->StepsRun().isEmpty());
}

TEST_F(AberturaBancoTest, ALegacyFileIsMovedAndTheIniTold)
{
    // A working database under the old extension, so the rename to .dovd is the only thing out of
    // the ordinary in this opening.
    const QString legado = banco("antigo.dbdovrin");
    app->SetVar("nome_banco_dados", legado);
    ASSERT_TRUE(abertura->Conectar()) << abertura->Aviso().Texto.toStdString();
    const QString novo = QDir(dir.path()).filePath("antigo.dovd");
    EXPECT_EQ(var("nome_banco_dados"), novo);
    EXPECT_EQ(KVData::DefaultConnection()->DatabaseName, novo);
    EXPECT_FALSE(QFileInfo::exists(legado));
    abertura->Desconectar();
    // A second shell reads the INI again, so an old name left there would come back into the
    // variable.
    TLWMain fresh;
    fresh.LerINI(QStringList());
    EXPECT_EQ(var("nome_banco_dados"), novo);
}


// "Novo" over the open database: the new file replaces it only once it opens.
TEST_F(AberturaBancoTest, ANewDatabaseReplacesTheOpenOneOnlyOnceItOpens)
{
    const QString file = banco("dovrin.dovd");
    app->SetVar("nome_banco_dados", file);
    ASSERT_TRUE(abertura->Conectar());
    // This row marks the old database: later a count of 1 means the old file and a count of 0 the
    // new one.
    exec("insert into operadora (id_operadora, id_trimestre, nome, cnpj, inexistencia_beneficiario, "
         "inexistencia_atualizacao) values ('123455', '202401', 'Antiga', '11222333000181', 'N', 'N')");
    ASSERT_EQ(count("operadora"), 1);

    QStringList writtenTo;
    // The creator is handed a path chosen by CriarNovoBanco, not the name the user picked; the
    // list records it and shows that the creator ran once.
    const bool ok = abertura->CriarNovoBanco(file, [&](const QString& path) {
        writtenTo << path;
        // The old file is still there, open or not, while the new one is being built.
        EXPECT_TRUE(QFileInfo::exists(file));
        return KVDBTemplate::CreateDatabaseFile(path);
    });
    ASSERT_TRUE(ok) << abertura->Aviso().Texto.toStdString();
    ASSERT_EQ(writtenTo.size(), 1);
    EXPECT_NE(writtenTo.first(), file);
    // Building in the same folder keeps both names on one file system, where a rename can put the
    // finished file in place without copying it.
    EXPECT_EQ(QFileInfo(writtenTo.first()).absolutePath(), QFileInfo(file).absolutePath());
    EXPECT_TRUE(abertura->Conectado());
    EXPECT_EQ(KVData::DefaultConnection()->DatabaseName, file);
    EXPECT_EQ(var("nome_banco_dados"), file);
    EXPECT_EQ(count("operadora"), 0);
    // The replaced database stays beside it, whole, under a name the open dialog shows.
    EXPECT_EQ(arquivos(), QStringList({"dovrin.anterior.dovd", "dovrin.dovd"}));
    abertura->Desconectar();
    // Checked only after Desconectar, as gravacaoForcada needs a file that no connection holds.
    EXPECT_TRUE(gravacaoForcada(file)) << "upgraded without forcing, it takes its name with forced writes";
    // The marker row is found in the kept file, so it is the old database and not a copy of the
    // new one.
    EXPECT_EQ(operadorasEm(QDir(dir.path()).filePath("dovrin.anterior.dovd")), 1);
    TLWMain fresh;
    fresh.LerINI(QStringList());
    EXPECT_EQ(var("nome_banco_dados"), file);
}

// The step after the old file was kept fails (the rename of the new one): the name still
// holds the old database, which is open again with its rows.
TEST_F(AberturaBancoTest, ANewDatabaseWhoseRenameFailsLeavesTheOldOneInPlace)
{
    const QString file = banco("dovrin.dovd");
    app->SetVar("nome_banco_dados", file);
    ASSERT_TRUE(abertura->Conectar());
    exec("insert into operadora (id_operadora, id_trimestre, nome, cnpj, inexistencia_beneficiario, "
         "inexistencia_atualizacao) values ('123455', '202401', 'Antiga', '11222333000181', 'N', 'N')");
    // Taken while the old database is in place, to tell afterwards whether the name still leads to
    // that very file.
    const ino_t before = inode(file);
    {
        // The simulated failure lasts only for this block, so the checks and the disconnect after
        // it run with renames working again.
        kvtest::TRenomeFalha falha;
        EXPECT_FALSE(abertura->CriarNovoBanco(file, [](const QString& p) { return KVDBTemplate::CreateDatabaseFile(p); }));
    }
    EXPECT_EQ(abertura->Aviso().Texto, "Não foi possível substituir o arquivo \"" + file + "\".\r\n\r\n"
                                           + "Não foi possível colocar o novo arquivo em \"" + file
                                           + "\": Erro de leitura ou gravação no disco.\r\n\r\nO arquivo \"" + file
                                           + "\" não foi alterado.");
    EXPECT_TRUE(abertura->Conectado());
    EXPECT_EQ(KVData::DefaultConnection()->DatabaseName, file);
    EXPECT_EQ(count("operadora"), 1);
    abertura->Desconectar();
    EXPECT_EQ(inode(file), before);
    // The kept name remains although the replacement failed, because keeping the old file comes
    // before the rename that fails. No half-built new file is left beside it.
    EXPECT_EQ(arquivos(), QStringList({"dovrin.anterior.dovd", "dovrin.dovd"}));
}

// A read-only folder or file: "Novo" and the open say so.
TEST_F(AberturaBancoTest, AReadOnlyFolderIsSaid)
{
    const QString file = banco("dovrin.dovd");
    kvtest::TPastaSomenteLeitura leitura(dir.path());
    // Mounting needs rights that the account running the tests may lack; the test is then skipped,
    // not failed.
    if (!leitura.Montado())
        GTEST_SKIP() << "no right to mount a read-only folder";
    // The same database seen through the read-only mount: visto is the path given to the opener,
    // while file still reaches it through the ordinary folder.
    const QString visto = leitura.Arquivo("dovrin.dovd");
    bool criou = false;
    // The creator would report success if it were called, so a false result together with criou
    // still false shows the refusal came before it.
    EXPECT_FALSE(abertura->CriarNovoBanco(visto, [&](const QString&) { return criou = true; }));
    EXPECT_FALSE(criou) << "nothing is attempted in a read-only folder";
    EXPECT_EQ(abertura->Aviso().Texto, "Não foi possível criar o banco de dados \"" + visto + "\".\r\n\r\nA pasta \""
                                           + leitura.Pasta() + "\" é somente leitura.\r\n\r\nO arquivo \"" + visto
                                           + "\" não foi alterado.");

    app->SetVar("nome_banco_dados", visto);
    EXPECT_FALSE(abertura->Conectar());
    EXPECT_TRUE(abertura->Aviso().Texto.startsWith("Não foi possível abrir o Banco de Dados \"" + visto + "\".\r\n\r\n"
                                                   + "O arquivo \"" + visto + "\" é somente leitura."))
        << abertura->Aviso().Texto.toStdString();
    // Neither attempt wrote a byte: the file still equals the master it was copied from.
    EXPECT_EQ(kvtest::fileMd5(file), kvtest::fileMd5(KVUpgradedMasterDatabase()));
}

// "Novo" gives the new database the replaced file's mode (the owner's alone when there was none),
// whatever the umask; a read-only file is said and left as it was.
TEST_F(AberturaBancoTest, ANewDatabaseKeepsTheReplacedFilesModeAndLeavesAReadOnlyOne)
{
    // A fixed umask makes the result predictable: with 022 a plainly created file would get 0644,
    // which is neither of the modes tried below.
    const mode_t umaskAntes = ::umask(022);
    // Keeps only the nine permission bits, without the file type, and gives 0 when the file cannot
    // be read.
    const auto modo = [](const QString& f) {
        struct stat st {};
        return ::stat(QFile::encodeName(f).constData(), &st) == 0 ? (st.st_mode & 0777) : mode_t(0);
    };
    const auto criar = [](const QString& p) { return KVDBTemplate::CreateDatabaseFile(p); };
    // Two modes are needed: 0600 alone could not be told from the default for a new file, while
    // 0640 can only come from the file being replaced.
    for (const mode_t antes : {mode_t(0600), mode_t(0640)}) {
        SCOPED_TRACE(antes);
        const QString file = banco("dovrin.dovd");
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), antes), 0);
        ASSERT_TRUE(abertura->CriarNovoBanco(file, criar)) << abertura->Aviso().Texto.toStdString();
        abertura->Desconectar();
        EXPECT_EQ(modo(file), antes);
    }
    // No file has this name yet, so there is no mode to take over and the owner-only default
    // applies.
    const QString novo = QDir(dir.path()).filePath("primeiro.dovd");
    ASSERT_TRUE(abertura->CriarNovoBanco(novo, criar));
    abertura->Desconectar();
    EXPECT_EQ(modo(novo), mode_t(0600));
    EXPECT_TRUE(gravacaoForcada(novo));

    const QString leitura = banco("leitura.dovd");
    ASSERT_EQ(::chmod(QFile::encodeName(leitura).constData(), 0444), 0);
    // The checksum is taken after the chmod and before the attempt, to prove below that the
    // content as well as the mode is unchanged.
    const QByteArray conteudo = kvtest::fileMd5(leitura);
    bool criou = false;
    EXPECT_FALSE(abertura->CriarNovoBanco(leitura, [&](const QString&) { return criou = true; }));
    EXPECT_FALSE(criou);
    EXPECT_EQ(abertura->Aviso().Texto,
        "Não foi possível criar o banco de dados \"" + leitura + "\".\r\n\r\nO arquivo \"" + leitura
            + "\" é somente leitura.\r\n\r\nO arquivo \"" + leitura + "\" não foi alterado.");
    EXPECT_EQ(modo(leitura), mode_t(0444));
    EXPECT_EQ(kvtest::fileMd5(leitura), conteudo);
    // The refusal comes before the old file is set aside, so no kept copy may appear.
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath("leitura.anterior.dovd")));
    ::umask(umaskAntes);
}

// A new database that cannot be written or does not open leaves the old file as it was, and the
// database that was open is open again.
TEST_F(AberturaBancoTest, AFailedNewDatabaseLeavesTheOldOneUntouchedAndOpen)
{
    // One way for the creation to fail. The cases go progressively further: the creator itself
    // gives up, it writes something that is no database, or it writes a valid database of another
    // application.
    struct Case
    {
        const char* name;
        std::function<bool(const QString&)> criar;
        // Whether Aviso must hold a notice afterwards. It stays empty when the creator returns
        // false, and is filled when the written file is then refused.
        bool avisa;
    };
    const Case cases[] = {
        {"WriteFailed", [](const QString&) { return false; }, false},
        {"NoDatabase", [](const QString& p) { return kvtest::writeFile(p, QByteArray(16384, 'z')); }, true},
        {"OtherApplication",
         [](const QString& p) {
             KVTestDatabase other("x.dovd");
             const bool made = other.Execute({"CREATE TABLE DBINFO (DBINFOID INTEGER NOT NULL, APPKEY VARCHAR(10), "
                                              "VERSION VARCHAR(10), DTLASTBACKUP DATE)",
                                              "INSERT INTO DBINFO VALUES (1, 'outroapp', '1.0.0', NULL)"});
             // QFile::copy fails if the target exists, so this case also relies on the creator
             // being given a path that is still free.
             return made && QFile::copy(other.Path(), p);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round begins with a fresh copy, which also drops the row inserted in the round
        // before; otherwise the count of 1 below would not hold.
        const QString file = banco("dovrin.dovd");
        app->SetVar("nome_banco_dados", file);
        ASSERT_TRUE(abertura->Conectar());
        exec("insert into operadora (id_operadora, id_trimestre, nome, cnpj, inexistencia_beneficiario, "
             "inexistencia_atualizacao) values ('123455', '202401', 'Antiga', '11222333000181', 'N', 'N')");
        // The same file (not a copy put in its place) must be there afterwards.
        const ino_t before = inode(file);

        EXPECT_FALSE(abertura->CriarNovoBanco(file, c.criar));
        EXPECT_EQ(abertura->Aviso().Vazio(), !c.avisa) << abertura->Aviso().Texto.toStdString();
        if (c.avisa) {
            EXPECT_TRUE(abertura->Aviso().Texto.endsWith("O arquivo \"" + file + "\" não foi alterado."));
        }
        EXPECT_TRUE(abertura->Conectado());
        EXPECT_EQ(KVData::DefaultConnection()->DatabaseName, file);
        EXPECT_EQ(var("nome_banco_dados"), file);
        EXPECT_EQ(count("operadora"), 1);
        // Unlike after a failed rename, there is no dovrin.anterior.dovd here: the new file never
        // opened, so the old one was not yet set aside.
        EXPECT_EQ(arquivos(), QStringList{"dovrin.dovd"});
        // Closes the database so that the next round's banco can remove and replace the file.
        abertura->Desconectar();
        EXPECT_EQ(inode(file), before);
    }
}

// With nothing open, a failed new database opens nothing and leaves the chosen name free.
TEST_F(AberturaBancoTest, AFailedNewDatabaseWithNothingOpenLeavesNothing)
{
    // Names a file that is never created. It only serves to show at the end that the failed
    // attempt did not change the variable.
    app->SetVar("nome_banco_dados", QDir(dir.path()).filePath("anterior.dovd"));
    const QString file = QDir(dir.path()).filePath("novo.dovd");
    // The creator succeeds with four bytes of text, so the failure comes when the result is
    // opened.
    EXPECT_FALSE(abertura->CriarNovoBanco(file, [](const QString& p) { return kvtest::writeFile(p, "nada"); }));
    EXPECT_FALSE(abertura->Conectado());
    // Neither the half-built file nor the chosen name may remain.
    EXPECT_TRUE(arquivos().isEmpty()) << arquivos().join(",").toStdString();
    EXPECT_EQ(var("nome_banco_dados"), QDir(dir.path()).filePath("anterior.dovd"));
}

// Takes one open database through the possible states of the saved pair in turn: no operadora, a
// pair that matches no row, a pair that matches, and a pair whose row disappears after it was
// restored.
TEST_F(AberturaBancoTest, TheWorkingPairIsRestoredOrItsAbsenceSaid)
{
    const QString file = banco("dovrin.dovd");
    app->SetVar("nome_banco_dados", file);
    ASSERT_TRUE(abertura->Conectar());
    // Empties both tables so that rows already in the upgraded copy cannot affect the first
    // answer.
    exec("delete from operadora");
    exec("delete from opcao");

    EXPECT_EQ(abertura->RestaurarCompetencia(), TLWAberturaBanco::TRestauracao::Selecionar);
    EXPECT_EQ(abertura->Aviso().Texto, TLWAberturaBanco::MensagemSemOperadora());
    EXPECT_EQ(abertura->Aviso().Titulo, KVApp->ProductName());

    exec("insert into operadora (id_operadora, id_trimestre, nome, cnpj, inexistencia_beneficiario, "
         "inexistencia_atualizacao) values ('123455', '202401', 'Operadora', '11222333000181', 'N', 'N')");
    // The operadora exists but only for 202401, while opcao asks for 202312: the id alone is not
    // enough, both halves of the pair must match.
    exec("insert into opcao (opcaoid, id_operadora, id_trimestre) values (1, '123455', '202312')");
    EXPECT_EQ(abertura->RestaurarCompetencia(), TLWAberturaBanco::TRestauracao::Selecionar);
    EXPECT_EQ(abertura->Aviso().Texto, TLWAberturaBanco::MensagemCompetenciaNaoEncontrada("123455", "202312"));

    // Now opcao and operadora agree on 123455 and 202401, and the two variables take these values.
    exec("update opcao set id_trimestre = '202401'");
    ASSERT_EQ(abertura->RestaurarCompetencia(), TLWAberturaBanco::TRestauracao::Pronta);
    EXPECT_TRUE(abertura->Aviso().Vazio());
    EXPECT_EQ(var("id_operadora"), "123455");
    EXPECT_EQ(var("id_trimestre"), "202401");

    // With the table emptied, the single row counted below must have been added by
    // AtivarCompetencia.
    exec("delete from backupconfig");
    TOperadoraModel operadora;
    ASSERT_TRUE(abertura->AtivarCompetencia(operadora)) << abertura->Aviso().Texto.toStdString();
    EXPECT_EQ(operadora.NOME, "Operadora");
    EXPECT_EQ(operadora.CNPJ, "11222333000181");
    EXPECT_EQ(var("nome_operadora"), "Operadora");
    EXPECT_EQ(var("cnpj_operadora"), "11222333000181");
    EXPECT_EQ(count("backupconfig"), 1);

    // The pair vanished meanwhile: said, not thrown.
    exec("delete from operadora");
    // The operadora object still holds the values of the earlier success, so the return value and
    // the notice are what tell of the failure.
    EXPECT_FALSE(abertura->AtivarCompetencia(operadora));
    EXPECT_EQ(abertura->Aviso().Texto, TLWAberturaBanco::MensagemCompetenciaNaoEncontrada("123455", "202401"));
}

TEST_F(AberturaBancoTest, ARestoredBackupOfThisApplicationOpensAndTheKeptCopyStays)
{
    const QString file = banco("dovrin.dovd");
    const QString copia = QDir(dir.path()).filePath("copia.dovk");
    app->SetVar("nome_banco_dados", file);
    ASSERT_TRUE(abertura->Conectar());
    exec("insert into operadora (id_operadora, id_trimestre, nome) values ('123455', '202401', 'Antes')");
    // The database is closed while the backup is made, so the file holds the first row and nothing
    // is writing to it.
    abertura->Desconectar();
    ASSERT_TRUE(TKVBackup(file, copia).Compactar());
    ASSERT_TRUE(abertura->Conectar());
    // Added after the backup: the backup has one row and the live database two, which tells them
    // apart after the restore.
    exec("insert into operadora (id_operadora, id_trimestre, nome) values ('123455', '202402', 'Depois')");

    TKVBackup restore(copia, file);
    ASSERT_TRUE(restore.Restore());
    // The restore leaves the opener disconnected; ConcluirRestauracao is the step that opens the
    // restored file and connects again, given the path of the database that was replaced.
    EXPECT_FALSE(abertura->Conectado());
    ASSERT_TRUE(abertura->ConcluirRestauracao(restore.ArquivoAnterior())) << abertura->Aviso().Texto.toStdString();
    EXPECT_TRUE(abertura->Conectado());
    EXPECT_TRUE(dm->ConnScript()->Connected());
    EXPECT_EQ(count("operadora"), 1);
    // The database replaced by the restore is the second safety.
    EXPECT_EQ(arquivos(), QStringList({"copia.dovk", "dovrin.anterior.dovd", "dovrin.dovd"}));
    abertura->Desconectar();
    // Both rows are in the kept file, so it is the database as it was just before the restore,
    // including what the backup lacked.
    EXPECT_EQ(operadorasEm(restore.ArquivoAnterior()), 2);
}

TEST_F(AberturaBancoTest, ARestoredDatabaseOfAnotherApplicationGivesWayToTheOldOne)
{
    KVTestDatabase other("outro.fdb");
    ASSERT_TRUE(other.Execute({"CREATE TABLE DBINFO (DBINFOID INTEGER NOT NULL, APPKEY VARCHAR(10), VERSION "
                               "VARCHAR(10), DTLASTBACKUP DATE)",
                               "INSERT INTO DBINFO (DBINFOID, APPKEY, VERSION) VALUES (1, 'outroapp', '1.0.0')"}));
    const QString copia = QDir(dir.path()).filePath("outro.dovk");
    // Zips the foreign database directly, giving a backup whose content can be unpacked and opened
    // but belongs to another application.
    ASSERT_TRUE(TKVFile::FileZip(other.Path(), copia));

    const QString file = banco("dovrin.dovd");
    app->SetVar("nome_banco_dados", file);
    ASSERT_TRUE(abertura->Conectar());
    exec("insert into operadora (id_operadora, id_trimestre, nome) values ('123455', '202401', 'Minha')");
    const ino_t antes = inode(file);

    TKVBackup restore(copia, file);
    // Restore succeeds and puts the foreign file in place; the application key is examined only in
    // ConcluirRestauracao, which then has to undo the swap.
    ASSERT_TRUE(restore.Restore()) << "its header is one this engine opens";
    EXPECT_FALSE(abertura->ConcluirRestauracao(restore.ArquivoAnterior()));
    const TLWAviso& aviso = abertura->Aviso();
    EXPECT_EQ(aviso.Titulo, "Banco inválido");
    EXPECT_EQ(aviso.Texto, TLWMain::MensagemBancoInvalido(file) + "\r\n\r\nO backup não foi restaurado; o banco de dados \""
                               + file + "\" foi mantido como estava.");
    // The old file itself is back, and open again.
    EXPECT_EQ(inode(file), antes);
    EXPECT_TRUE(abertura->Conectado());
    EXPECT_EQ(count("operadora"), 1);
    // The name used for keeping the old file is gone again, since that file returned to its own
    // name; the backup itself stays.
    EXPECT_EQ(arquivos(), QStringList({"dovrin.dovd", "outro.dovk"}));
}

TEST(AberturaBancoLegado, LegacyExtensionRename)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An upper-case extension here, while the fixture's test uses a lower-case one: the legacy
    // extension is recognised in either case.
    const QString legacy = QDir(dir.path()).filePath("antigo.DBDOVRIN");
    ASSERT_TRUE(kvtest::writeFile(legacy, "dados"));
    bool moved = false;
    const QString renamed = TLWAberturaBanco::RenomearExtensaoLegada(legacy, &moved);
    EXPECT_TRUE(moved);
    EXPECT_EQ(renamed, QDir(dir.path()).filePath("antigo.dovd"));
    EXPECT_FALSE(QFile::exists(legacy));
    EXPECT_EQ(kvtest::readFile(renamed), "dados");

    // Another extension is left alone.
    EXPECT_EQ(TLWAberturaBanco::RenomearExtensaoLegada(renamed, &moved), renamed);
    EXPECT_FALSE(moved);

    // A file already at the new name is never replaced: the legacy file keeps its name.
    const QString second = QDir(dir.path()).filePath("antigo.dbdovrin");
    // Different content in the two files makes an overwrite in either direction visible in the
    // last two checks.
    ASSERT_TRUE(kvtest::writeFile(second, "outro"));
    EXPECT_EQ(TLWAberturaBanco::RenomearExtensaoLegada(second, &moved), second);
    EXPECT_FALSE(moved);
    EXPECT_EQ(kvtest::readFile(renamed), "dados");
    EXPECT_EQ(kvtest::readFile(second), "outro");
}

TEST(AberturaBancoMensagens, Texts)
{
    EXPECT_EQ(TLWAberturaBanco::MensagemSemOperadora(),
              "Não existe nenhuma Operadora/Competência cadastrada para este banco de dados.\r\n\r\n"
              "O formulário para selecionar a Operadora/Competência será aberto automaticamente.");
    // The period is stored as six digits and shown with a slash after the year: "202305" becomes
    // "2023/05".
    EXPECT_EQ(TLWAberturaBanco::MensagemCompetenciaNaoEncontrada("123455", "202305"),
              "Não foi possível abrir a Competência \"2023/05\" da operadora \"123455\".\r\n"
              "O formulário para selecionar a Operadora/Competência será aberto automaticamente.");
    EXPECT_EQ(TLWAberturaBanco::MensagemBancoNaoEncontrado("VORTALE SIB", "/x/dovrin.dovd"),
              "O último Banco de Dados utilizado do VORTALE SIB \"/x/dovrin.dovd\" não foi encontrado.\r\n\r\n"
              "O formulário para informar a localização será aberto automaticamente.");
}

} // namespace
