/*
 * Exercises how files are replaced, kept, restored, written and cleaned up, using real files in
 * temporary folders. Most of it rests on the working name: a hidden name beside the target that
 * carries a marker, the host and the process id. NomeAoLado builds it, the patterns recognise it,
 * and RemoverSobras uses it to judge whether the maker is gone. TKVSaveFile writes under such a
 * name and takes the target's name on Concluir, while Substituir puts a file built by the caller
 * in place and keeps the old one. TKVTrava marks a running operation with a file named the same
 * way.
 */
#include <gtest/gtest.h>

#include "KVTestDisco.h"
#include "KVTestPrint.h"
#include "KVTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "KV.IO.Manutencao.h"
#include "KV.IO.Seguro.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"

namespace {

// Two names on one disk with the same inode number are the same file, which is how the tests tell
// a hard link from a copy. A failed stat gives 0.
ino_t inode(const QString& file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
}

// Permission bits without the file type, or 0 when the file cannot be read by stat.
mode_t modo(const QString& file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Turns a thrown EKVException into its message so that it can be compared as text. When nothing is
// thrown the fixed answer makes the mismatch readable; other exception types pass through to
// gtest.
QString messageOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const EKVException& e) {
        return e.message();
    }
    return QStringLiteral("no error");
}

// Gives each test a fresh folder of its own, so the tests can compare the complete list of files
// in it and notice anything left behind.
class ArquivoSeguroTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QStringList arquivos() const
    {
        // Hidden files are included because working names start with a dot. Folders are not
        // listed, so tests that create them check them apart.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QTemporaryDir dir;
};

TEST(ArquivoSeguroNomes, KeptCopiesAndFilesBeingBuilt)
{
    const struct
    {
        const char* arquivo;
        // The mark goes before the last extension, whose case is kept: a.b.fdb becomes
        // a.b.anterior.fdb. Without an extension it goes at the end.
        const char* anterior;
    } cases[] = {
        {"/dados/dovrin.dovd", "/dados/dovrin.anterior.dovd"},
        {"/dados/Dados SIB/Base.Dovd", "/dados/Dados SIB/Base.anterior.Dovd"},
        {"/dados/semextensao", "/dados/semextensao.anterior"},
        {"/dados/a.b.fdb", "/dados/a.b.anterior.fdb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arquivo);
        EXPECT_EQ(TKVArquivoSeguro::NomeAnterior(c.arquivo), QString::fromUtf8(c.anterior));
    }

    const QString maquina = TKVArquivoSeguro::Maquina();
    EXPECT_TRUE(QRegularExpression("^[a-z0-9_-]{1,63}$").match(maquina).hasMatch()) << maquina.toStdString();
    // The host part is the lower-case machine name with everything but letters, digits and hyphens
    // turned into "_", cut at 63 characters: "PC.Sala" gives "pc_sala". No dot can remain, which
    // is why the name with "pc.lan" is refused further down.
    EXPECT_EQ(maquina, QSysInfo::machineHostName().toLower().replace(QRegularExpression("[^a-z0-9-]"), "_").left(63));
    const QString novo = TKVArquivoSeguro::NomeAoLado("/tmp/dovrin.dovd", "novo");
    // For process 12 on host vm this expects .dovrin.dovd.dovrin-novo-vm-12- and eight hex digits.
    // The second "dovrin" belongs to the marker and does not come from the file's name: a PDF's
    // working name carries it too.
    const QString esperado = QStringLiteral("^/tmp/\\.dovrin\\.dovd\\.dovrin-novo-%1-%2-[0-9a-f]{8}$")
                                 .arg(QRegularExpression::escape(maquina))
                                 .arg(::getpid());
    EXPECT_TRUE(QRegularExpression(esperado).match(novo).hasMatch()) << novo.toStdString();
    // The hex digits change from call to call, so two files built by one process for the same
    // target do not collide.
    EXPECT_NE(TKVArquivoSeguro::NomeAoLado("/tmp/dovrin.dovd", "novo"), novo);

    // A working name is tied to its file, to one of the program's markers, to a host and to a process
    // id.
    const struct
    {
        const QRegularExpression padrao;
        // The third name of the first group is a working file written for another working file:
        // the file part is open enough to hold a complete working name.
        std::vector<const char*> casam;
        // Near misses, each breaking one part of the shape: no leading dot, no process id, no
        // host, an unlisted marker, upper-case hex, another file or an added extension.
        // PadraoAntigo accepts a different shape, with the marker before the extension and no
        // host, as in .dovrin-novo-12-0badcafe.dovd, which PadraoAoLado must refuse.
        std::vector<const char*> naoCasam;
    } padroes[] = {
        {TKVArquivoSeguro::PadraoAoLado("/dados/dovrin.dovd", {"novo", "gravando"}),
            {".dovrin.dovd.dovrin-novo-vm-12-0badcafe", ".dovrin.dovd.dovrin-gravando-pc-sala_2-1-00000000",
                "..dovrin.dovd.dovrin-novo-vm-12-0badcafe.dovrin-gravando-vm-12-12345678"},
            {"dovrin.dovd.dovrin-novo-vm-12-0badcafe", ".dovrin.dovd.dovrin-novo-vm-0badcafe",
                ".dovrin.dovd.dovrin-novo-12-0badcafe", ".dovrin.dovd.dovrin-novo-pc.lan-12-0badcafe",
                ".dovrin.dovd.dovrin-velho-vm-12-0badcafe", ".dovrin.dovd.dovrin-novo-vm-12-0BADCAFE",
                ".outro.dovd.dovrin-novo-vm-12-0badcafe", ".dovrin.dovd.dovrin-novo-vm-12-0badcafe.txt",
                ".xdovrin.dovd.dovrin-novo-vm-12-0badcafe", ".dovrin-novo-12-0badcafe.dovd",
                ".planilha-novo-12-deadbeef.xlsx"}},
        {TKVArquivoSeguro::PadraoDaMarca("gravando"),
            {".Relatório de Erros.pdf.dovrin-gravando-vm-12-0badcafe", ".SIB_001.sbx.dovrin-gravando-a-b-7-00000000"},
            {".SIB_001.sbx.dovrin-novo-vm-7-00000000", ".SIB_001-gravando-7-00000000.sbx",
                "SIB_001.sbx.dovrin-gravando-vm-7-00000000", ".dovrin-gravando-vm-7-00000000",
                ".SIB_001.sbx.dovrin-gravando-7-00000000"}},
        {TKVArquivoSeguro::PadraoAntigo("/dados/dovrin.dovd", {"novo"}),
            {".dovrin-novo-12-0badcafe.dovd", ".dovrin-novo-12-0badcafe.dovd.tmp",
                "..dovrin-novo-12-0badcafe-gravando-12-12345678.dovd"},
            {".dovrin-novo-0badcafe.dovd", ".outro-novo-12-0badcafe.dovd", ".dovrin-novo-12-0badcafe.xlsx",
                ".planilha-novo-12-deadbeef.xlsx", ".dovrin-gravando-12-0badcafe.dovd"}},
    };
    // The host may itself hold hyphens and digits. The last two fields are the process id and the
    // hex digits, so "pc-sala-2-42-0badcafe" has to split into host pc-sala-2 and process 42.
    const QRegularExpressionMatch m = TKVArquivoSeguro::PadraoAoLado("/dados/dovrin.dovd", {"novo"})
                                          .match(".dovrin.dovd.dovrin-novo-pc-sala-2-42-0badcafe");
    EXPECT_EQ(m.captured("host"), "pc-sala-2");
    EXPECT_EQ(m.captured("pid"), "42");
    for (const auto& p : padroes) {
        SCOPED_TRACE(p.padrao.pattern().toStdString());
        for (const char* nome : p.casam)
            EXPECT_TRUE(p.padrao.match(QString::fromUtf8(nome)).hasMatch()) << nome;
        for (const char* nome : p.naoCasam)
            EXPECT_FALSE(p.padrao.match(QString::fromUtf8(nome)).hasMatch()) << nome;
    }
}

// The name always holds a whole file: the old one is kept under its previous-copy name (the
// same file, linked), then the new one takes the name; the next replacement replaces the kept
// copy.
TEST_F(ArquivoSeguroTest, ReplacingKeepsOnePreviousCopy)
{
    const QString banco = path("dovrin.dovd");
    ASSERT_TRUE(kvtest::writeFile(banco, "primeiro"));
    const ino_t primeiro = inode(banco);
    // Built beside the target, hence on the same disk, where a rename can swap the name in one
    // step and a hard link is possible.
    const QString novo = TKVArquivoSeguro::NomeAoLado(banco, "novo");
    ASSERT_TRUE(kvtest::writeFile(novo, "segundo"));

    TKVArquivoSeguro::Substituir(novo, banco);
    EXPECT_EQ(kvtest::readFile(banco), "segundo");
    EXPECT_EQ(kvtest::readFile(path("dovrin.anterior.dovd")), "primeiro");
    EXPECT_EQ(inode(path("dovrin.anterior.dovd")), primeiro) << "kept by a link, not a copy";
    EXPECT_EQ(arquivos(), QStringList({"dovrin.anterior.dovd", "dovrin.dovd"}));

    const QString terceiro = TKVArquivoSeguro::NomeAoLado(banco, "novo");
    ASSERT_TRUE(kvtest::writeFile(terceiro, "terceiro"));
    // The second replacement moves "segundo" to the kept name. "primeiro" thereby loses its last
    // name and is gone, so one previous copy remains however often the file is replaced.
    TKVArquivoSeguro::Substituir(terceiro, banco);
    EXPECT_EQ(kvtest::readFile(banco), "terceiro");
    EXPECT_EQ(kvtest::readFile(path("dovrin.anterior.dovd")), "segundo");
    EXPECT_EQ(arquivos(), QStringList({"dovrin.anterior.dovd", "dovrin.dovd"}));

    // A new name has nothing to keep.
    const QString outro = TKVArquivoSeguro::NomeAoLado(path("outro.dovd"), "novo");
    ASSERT_TRUE(kvtest::writeFile(outro, "outro"));
    TKVArquivoSeguro::Substituir(outro, path("outro.dovd"));
    // No outro.anterior.dovd appears, as there was no earlier file to link.
    EXPECT_EQ(arquivos(), QStringList({"dovrin.anterior.dovd", "dovrin.dovd", "outro.dovd"}));
}

TEST_F(ArquivoSeguroTest, AFailedRenameLeavesTheNameHoldingTheOldFile)
{
    const QString banco = path("dovrin.dovd");
    ASSERT_TRUE(kvtest::writeFile(banco, "antigo"));
    const ino_t antes = inode(banco);
    const QString novo = TKVArquivoSeguro::NomeAoLado(banco, "novo");
    ASSERT_TRUE(kvtest::writeFile(novo, "novo"));
    {
        // Renames fail while this object lives. The inner block ends it before the files are
        // examined.
        kvtest::TRenomeFalha falha;
        EXPECT_EQ(messageOf([&] { TKVArquivoSeguro::Substituir(novo, banco); }),
                  "Não foi possível colocar o novo arquivo em \"" + banco
                      + "\": Erro de leitura ou gravação no disco.");
    }
    EXPECT_EQ(inode(banco), antes);
    EXPECT_EQ(kvtest::readFile(banco), "antigo");
    EXPECT_EQ(kvtest::readFile(novo), "novo") << "the caller removes its own file";
    // The kept copy is linked before the rename is tried, so it is there even though the
    // replacement failed. For now both names hold the old content.
    EXPECT_EQ(kvtest::readFile(path("dovrin.anterior.dovd")), "antigo");
}

TEST_F(ArquivoSeguroTest, AKeptCopyIsBroughtBackAsACopy)
{
    const QString banco = path("dovrin.dovd");
    const QString copia = path("dovrin.anterior.dovd");
    ASSERT_TRUE(kvtest::writeFile(copia, "guardado"));
    // These flags add up to 0640, the mode expected on the restored file below: bringing a copy
    // back carries its permissions along.
    QFile::setPermissions(copia, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    TKVArquivoSeguro::Restabelecer(copia, banco);
    EXPECT_EQ(kvtest::readFile(banco), "guardado");
    EXPECT_EQ(kvtest::readFile(copia), "guardado");
    EXPECT_NE(inode(banco), inode(copia)) << "the database opened there must not change its kept copy";
    EXPECT_EQ(modo(banco), 0640u);
    EXPECT_EQ(arquivos(), QStringList({"dovrin.anterior.dovd", "dovrin.dovd"}));

    // A database that is there is never replaced by it.
    ASSERT_TRUE(kvtest::writeFile(banco, "atual"));
    // The refusal has to come before anything is written, so that the current database keeps its
    // content.
    EXPECT_EQ(messageOf([&] { TKVArquivoSeguro::Restabelecer(copia, banco); }),
              "Não foi possível restabelecer \"" + banco + "\": O arquivo já existe.");
    EXPECT_EQ(kvtest::readFile(banco), "atual");
}

// Personal data are never written wider than the database: its read and write bits, or the
// owner's alone without one.
TEST_F(ArquivoSeguroTest, PrivateModeFollowsTheDatabase)
{
    const QString banco = path("dovrin.dovd");
    ASSERT_TRUE(kvtest::writeFile(banco, "x"));
    TKVApplication* app = TKVApplication::GetInstance();
    const struct
    {
        mode_t banco;
        // Follows from the database's mode: keep the read and write bits (& 0666), then add the
        // owner's (| 0600). So 0755 loses its execute bits and gives 0644, and 0440 gains the
        // owner's write and gives 0640.
        mode_t esperado;
    } cases[] = {{0640, 0640}, {0600, 0600}, {0660, 0660}, {0440, 0640}, {0644, 0644}, {0755, 0644}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.banco);
        ASSERT_EQ(::chmod(QFile::encodeName(banco).constData(), c.banco), 0);
        // The save file is not told about the database; it finds the reference through this
        // application-wide variable.
        app->SetVar("nome_banco_dados", banco);
        const QString arquivo = path("export.csv");
        // Removed so that each round creates the file anew and its mode cannot come from the round
        // before.
        QFile::remove(arquivo);
        TKVSaveFile out(arquivo);
        ASSERT_TRUE(out.Abrir());
        ASSERT_TRUE(out.Gravar("linha\r\n"));
        ASSERT_TRUE(out.Concluir());
        EXPECT_EQ(modo(arquivo), c.esperado);
        // A reference named by the caller (a backup's own database) wins over the open one.
        EXPECT_EQ(TKVArquivoSeguro::PermissoesPrivadas(path("falta.dovd")),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // The variable now names a file that does not exist, so there is no mode to follow and the
    // owner's bits alone remain.
    app->SetVar("nome_banco_dados", path("falta.dovd"));
    TKVSaveFile out(path("sem-banco.csv"));
    ASSERT_TRUE(out.Abrir());
    ASSERT_TRUE(out.Concluir());
    EXPECT_EQ(modo(path("sem-banco.csv")), 0600u);
    // The application object outlives this test, so the variable is cleared for those that follow.
    app->SetVar("nome_banco_dados", QString());
}

TEST_F(ArquivoSeguroTest, ASaveFileAppearsWholeOrNotAtAll)
{
    const QString alvo = path("relatorio.pdf");
    ASSERT_TRUE(kvtest::writeFile(alvo, "anterior"));
    {
        TKVSaveFile out(alvo);
        ASSERT_TRUE(out.Abrir());
        ASSERT_TRUE(out.Gravar("metade"));
        EXPECT_EQ(arquivos().size(), 2) << "written beside the name";
        EXPECT_TRUE(QFileInfo(out.fileName()).fileName().startsWith(".relatorio.pdf.dovrin-gravando-"));
        // dropped without Concluir
    }
    // Going out of scope without Concluir discards the half-written file and leaves the old
    // content under the name.
    EXPECT_EQ(kvtest::readFile(alvo), "anterior");
    EXPECT_EQ(arquivos(), QStringList{"relatorio.pdf"});
    {
        TKVSaveFile out(alvo);
        ASSERT_TRUE(out.Abrir());
        ASSERT_TRUE(out.Gravar("inteiro"));
        ASSERT_TRUE(out.Concluir());
    }
    EXPECT_EQ(kvtest::readFile(alvo), "inteiro");
    EXPECT_EQ(arquivos(), QStringList{"relatorio.pdf"});

    TKVSaveFile semPasta(path("nao/existe/x.pdf"));
    // A missing folder is not created: opening fails and Motivo gives the reason.
    EXPECT_FALSE(semPasta.Abrir());
    EXPECT_EQ(semPasta.Motivo(), "O arquivo ou a pasta não existe");
}

// A full disk: the write fails with its reason in Portuguese, the old file stays, and nothing
// is left behind; the same for a copy.
TEST(ArquivoSeguroDiscoCheio, WritesAndCopiesSayTheDiskIsFull)
{
    kvtest::TDiscoPequeno disco(128);
    if (!disco.Montado())
        GTEST_SKIP() << "no right to mount a small disk";
    const QString alvo = disco.Arquivo("backup.dovk");
    ASSERT_TRUE(kvtest::writeFile(alvo, "o backup de ontem"));
    // Up to 400 blocks of 1000 bytes, 400,000 bytes in all, are expected to overfill the disk
    // little by little; a single block of 1 MiB then overfills it alone. Both ways must end in the
    // same reason.
    for (const qsizetype bloco : {qsizetype(1000), qsizetype(1 << 20)}) {
        SCOPED_TRACE(bloco);
        TKVSaveFile out(alvo);
        ASSERT_TRUE(out.Abrir());
        const QByteArray dados(bloco, 'x');
        bool gravou = true;
        for (int i = 0; i < 400 && gravou; ++i)
            gravou = out.Gravar(dados);
        // Proves that the loop stopped on a refused write and not by running out of rounds; the
        // checks after it mean nothing otherwise.
        EXPECT_FALSE(gravou);
        EXPECT_FALSE(out.Concluir()) << "never committed after a failed write";
        EXPECT_EQ(out.Motivo(), "Não há espaço suficiente no disco");
        EXPECT_EQ(kvtest::readFile(alvo), "o backup de ontem");
        EXPECT_EQ(QDir(disco.Pasta()).entryList(QDir::Files | QDir::Hidden), QStringList{"backup.dovk"});
    }

    QTemporaryDir fora;
    const QString grande = QDir(fora.path()).filePath("banco.dovd");
    // The source lies outside the small disk, so that only the copy's own 512 KiB compete for its
    // space.
    ASSERT_TRUE(kvtest::writeFile(grande, QByteArray(512 * 1024, 'b')));
    const QString copia = disco.Arquivo("copia.dovd");
    EXPECT_EQ(messageOf([&] { TKVArquivoSeguro::CopiarNovo(grande, copia); }),
              "Não foi possível gravar o arquivo \"" + copia + "\": Não há espaço suficiente no disco.");
    // Unlike the source handed to Substituir, the unfinished copy is removed by CopiarNovo itself.
    EXPECT_FALSE(QFileInfo::exists(copia));
}

// Leftovers go, once nothing uses them; foreign files, kept copies, files held open or locked,
// files of a running maker or of another host, names without a process id that their content does
// not prove or that a running process names, stay. A dead run's working folder goes whole.
TEST_F(ArquivoSeguroTest, LeftoversAreRemovedOnlyWhenUnused)
{
    const qint64 morto = kvtest::deadPid();
    ASSERT_GT(morto, 0);
    // Builds working names for dovrin.dovd. The hex digits tell apart files with the same marker
    // and process; an empty host leaves the choice to the helper.
    const auto de = [](const char* marca, qint64 pid, const char* hex = "0badcafe", const QString& host = QString()) {
        return kvtest::nomeDeTrabalho("dovrin.dovd", marca, pid, hex, host);
    };
    QProcess nomeia;
    // After the script, sh takes "nomeia" as $0 and the path as its first argument. "read x" waits
    // for input that never comes, so the process stays alive with the file's name on its command
    // line.
    nomeia.start("/bin/sh", {"-c", "read x", "nomeia", path("nomeado.bk")});
    ASSERT_TRUE(nomeia.waitForStarted());
    // These three must go: two working files of a dead process, and a file without a process id
    // whose content proves it.
    const QStringList sobras = {de("novo", morto), de("gravando", morto, "12345678"), "provado.bk"};
    // Each name here has its own reason to stay: no complete working name, a living maker, no
    // proof in the content, a handle or lock taken below, another host, or a running process that
    // names it.
    const QStringList ficam = {"dovrin.dovd", "dovrin.anterior.dovd", "notas.txt", ".dovrin.dovd.dovrin-novo",
        de("novo", ::getpid()), "sem-prova.bk", de("novo", morto, "00000001"), de("novo", morto, "00000002"),
        de("novo", morto, "00000003", "outra-maquina"), "nomeado.bk"};
    // Both provado.bk and nomeado.bk end in "ado.bk" and get the proving content, while
    // sem-prova.bk does not. So nomeado.bk is spared just because a process names it.
    for (const QString& nome : sobras + ficam)
        ASSERT_TRUE(kvtest::writeFile(path(nome), nome.endsWith("ado.bk") ? "prova" : "x"));
    const QString pastaMorta = path(de("anexo", morto));
    const QString pastaViva = path(de("anexo", ::getpid()));
    for (const QString& pasta : {pastaMorta, pastaViva})
        ASSERT_TRUE(kvtest::writeFile(pasta + "/RELATORIO.pdf", "dados pessoais"));
    const QString aberto = path(de("novo", morto, "00000001"));
    const QString travado = path(de("novo", morto, "00000002"));
    QFile segura(aberto);
    ASSERT_TRUE(segura.open(QIODevice::ReadOnly));
    const int trava = ::open(QFile::encodeName(travado).constData(), O_RDONLY);
    ASSERT_GE(trava, 0);
    // An flock belongs to this one opening of the file, so a check that opens the file again meets
    // the lock even inside the same process.
    ASSERT_EQ(::flock(trava, LOCK_EX), 0);
    // Taken by the engine's way of locking, in this process or another: the same to the check.
    EXPECT_TRUE(TKVArquivoSeguro::EmUso(travado));
    EXPECT_TRUE(TKVArquivoSeguro::EmUso(aberto));
    EXPECT_FALSE(TKVArquivoSeguro::EmUso(path("notas.txt")));

    // A plain pattern relies on the host and process id captured from the name. A pair adds a test
    // of the content for names that carry neither, and DePasta makes the pattern apply to folders.
    const QList<TKVArquivoSeguro::TSobra> tipos = {
        TKVArquivoSeguro::PadraoAoLado(path("dovrin.dovd"), {"novo", "gravando"}),
        TKVArquivoSeguro::TSobra::DePasta(TKVArquivoSeguro::PadraoAoLado(path("dovrin.dovd"), {"anexo"})),
        {QRegularExpression("^.*\\.bk$"), [](const QString& f) { return kvtest::readFile(f) == "prova"; }},
        QRegularExpression("^.*\\.anterior\\..*$"), // a kept copy: never, whatever the pattern
        QRegularExpression("^notas\\.txt$"), // no process id and no proof: never
    };
    QStringList removidos = TKVArquivoSeguro::RemoverSobras(dir.path(), tipos);
    removidos.sort();
    // Removed entries are reported by bare name, the dead run's folder among them.
    QStringList esperado = sobras + QStringList{QFileInfo(pastaMorta).fileName()};
    esperado.sort();
    EXPECT_EQ(removidos, esperado);
    esperado = ficam;
    esperado.sort();
    QStringList atuais = arquivos();
    atuais.sort();
    EXPECT_EQ(atuais, esperado);
    EXPECT_FALSE(QFileInfo::exists(pastaMorta));
    EXPECT_TRUE(QFileInfo::exists(pastaViva + "/RELATORIO.pdf"));

    segura.close();
    ::close(trava);
    nomeia.kill();
    // Waiting lets the process really end, so that its command line no longer names the file at
    // the next check.
    nomeia.waitForFinished();
    // The same call now removes the three files whose only protection was the open handle, the
    // lock or the running process. The others stay for reasons that have not changed.
    removidos = TKVArquivoSeguro::RemoverSobras(dir.path(), tipos);
    removidos.sort();
    EXPECT_EQ(removidos, QStringList({QFileInfo(aberto).fileName(), QFileInfo(travado).fileName(), "nomeado.bk"}));
}

// A working folder of the private folder is this run's own, hidden and closed to others.
TEST(ArquivoSeguroPastaPrivada, AWorkingFolderCarriesItsMaker)
{
    const QString pasta = TKVArquivoSeguro::PastaDeTrabalho("anexo");
    const QString outra = TKVArquivoSeguro::PastaDeTrabalho("anexo");
    // Two calls with the same marker in one process still give separate folders, so parallel jobs
    // do not share one.
    EXPECT_NE(pasta, outra);
    EXPECT_EQ(QFileInfo(pasta).absolutePath(), TKVArquivoSeguro::PastaPrivada());
    EXPECT_TRUE(TKVArquivoSeguro::SobraDaPastaPrivada("anexo").Pasta);
    // The clean-up's own pattern must recognise the name just made; otherwise a folder left by a
    // killed run would never be collected.
    const QRegularExpressionMatch m = TKVArquivoSeguro::SobraDaPastaPrivada("anexo").Nome.match(QFileInfo(pasta).fileName());
    ASSERT_TRUE(m.hasMatch()) << pasta.toStdString();
    EXPECT_EQ(m.captured("host"), TKVArquivoSeguro::Maquina());
    EXPECT_EQ(m.captured("pid").toLongLong(), ::getpid());
    EXPECT_EQ(modo(pasta), 0700u);
    // The private folder is not a temporary one of this test, so the test removes what it made
    // there.
    EXPECT_TRUE(QDir(pasta).removeRecursively());
    EXPECT_TRUE(QDir(outra).removeRecursively());
}

// A write into a folder first removes the partial files that killed runs left there, whatever
// output they were for; those of running makers and the user's files stay. The folder is remembered
// for the next start's clean-up.
TEST_F(ArquivoSeguroTest, AWriteClearsTheFoldersDeadPartialsAndRemembersIt)
{
    const qint64 morto = kvtest::deadPid();
    // Made for SIB_005711, while the write below is for SIB_005713: the sweep goes by marker and
    // not by target.
    const QString morta = kvtest::nomeDeTrabalho("SIB_005711.sbx", "gravando", morto);
    const QString viva = kvtest::nomeDeTrabalho("SIB_005712.sbx", "gravando", ::getpid());
    // Another host's partial file: its process id means nothing here, and it may be writing still.
    const QString deOutraMaquina = kvtest::nomeDeTrabalho("SIB_005714.sbx", "gravando", morto, "0badcafe", "outra");
    // The first name resembles a working name but lacks the program's marker and the host, so it
    // counts as the user's.
    const QStringList doUsuario = {".planilha-gravando-12-deadbeef.xlsx", "SIB_005711.sbx", ".SIB_005711.sbx.bak",
        deOutraMaquina};
    for (const QString& nome : QStringList{morta, viva} + doUsuario)
        ASSERT_TRUE(kvtest::writeFile(path(nome), "x"));
    {
        TKVSaveFile out(path("SIB_005713.sbx"));
        ASSERT_TRUE(out.Abrir());
        ASSERT_TRUE(out.Gravar("inteiro"));
        ASSERT_TRUE(out.Concluir());
    }
    QStringList esperado = QStringList{viva, "SIB_005713.sbx"} + doUsuario;
    esperado.sort();
    EXPECT_EQ(arquivos(), esperado);
    ASSERT_FALSE(TKVArquivoSeguro::PastasDeSaida().isEmpty());
    // The folder just written to stands first in the list.
    EXPECT_EQ(TKVArquivoSeguro::PastasDeSaida().first(), QFileInfo(dir.path()).absoluteFilePath());
}

// The lock of an operation: seen while held (by this process or another), gone with its holder; a
// lock its dead maker left is no operation.
TEST_F(ArquivoSeguroTest, AnOperationsLockIsSeenWhileHeld)
{
    const QString banco = path("dovrin.dovd");
    ASSERT_TRUE(kvtest::writeFile(banco, "x"));
    EXPECT_FALSE(TKVTrava::EmOperacao(banco));
    {
        const TKVTrava trava(banco);
        EXPECT_TRUE(TKVTrava::EmOperacao(banco));
        EXPECT_FALSE(TKVTrava::EmOperacao(path("outro.dovd")));
        // The lock is a file beside the database, hence two entries. It is tied to that file's
        // name, so outro.dovd is not seen as busy.
        EXPECT_EQ(arquivos().size(), 2);
    }
    EXPECT_FALSE(TKVTrava::EmOperacao(banco));
    // The lock's destructor takes its file away as well.
    EXPECT_EQ(arquivos(), QStringList{"dovrin.dovd"});
    const QString morta = path(kvtest::nomeDeTrabalho("dovrin.dovd", "trava", kvtest::deadPid()));
    ASSERT_TRUE(kvtest::writeFile(morta, ""));
    EXPECT_FALSE(TKVTrava::EmOperacao(banco));
    ASSERT_TRUE(QFile::remove(morta));

    // Another host's free lock: its process cannot be asked; it counts for the instant between its
    // creation and its flock, not once it is old.
    const QString deOutra = path(kvtest::nomeDeTrabalho("dovrin.dovd", "trava", ::getpid(), "0badcafe", "outra"));
    ASSERT_TRUE(kvtest::writeFile(deOutra, ""));
    EXPECT_TRUE(TKVTrava::EmOperacao(banco));
    {
        QFile f(deOutra);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Moves the file's time back two minutes instead of waiting. Nothing else about the file
        // changes, so its age alone turns the answer from true to false.
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime));
    }
    EXPECT_FALSE(TKVTrava::EmOperacao(banco));
}

} // namespace
