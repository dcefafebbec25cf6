#include <gtest/gtest.h>

#include "KVFrameworkTestPrint.h"
#include "KVTestDisco.h"
#include "KVTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "KV.IO.Seguro.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"

namespace {

ino_t inode(const QString& file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : 0;
}

mode_t modo(const QString& file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

QString messageOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const EKVException& e) {
        return e.message();
    }
    return QStringLiteral("no error");
}

class ArquivoSeguroTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QStringList arquivos() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    QTemporaryDir dir;
};

TEST(ArquivoSeguroNomes, KeptCopiesAndFilesBeingBuilt)
{
    const struct
    {
        const char* arquivo;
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

    const QString novo = TKVArquivoSeguro::NomeAoLado("/tmp/dovrin.dovd", "novo");
    const QString esperado = QStringLiteral("^/tmp/\\.dovrin-novo-%1-[0-9a-f]{8}\\.dovd$").arg(::getpid());
    EXPECT_TRUE(QRegularExpression(esperado).match(novo).hasMatch()) << novo.toStdString();
    EXPECT_EQ(TKVArquivoSeguro::ProcessoDoNome(novo), ::getpid());
    EXPECT_EQ(TKVArquivoSeguro::ProcessoDoNome("/tmp/dovrin.dovd"), 0);
    EXPECT_NE(TKVArquivoSeguro::NomeAoLado("/tmp/dovrin.dovd", "novo"), novo);

    const QRegularExpression padrao = TKVArquivoSeguro::PadraoAoLado("novo");
    for (const char* nome : {".dovrin-novo-12-0badcafe.dovd", ".x-novo-1-00000000", ".a b-novo-99-12345678.dovd.tmp"})
        EXPECT_TRUE(padrao.match(nome).hasMatch()) << nome;
    for (const char* nome : {"dovrin-novo-12-0badcafe.dovd", ".dovrin-novo-0badcafe.dovd", ".dovrin-velho-12-0badcafe.dovd",
                             ".dovrin-novo-12-0BADCAFE.dovd"})
        EXPECT_FALSE(padrao.match(nome).hasMatch()) << nome;
}

// The name always holds a whole file: the old one is kept under its previous-copy name (the
// same file, linked), then the new one takes the name; the next replacement replaces the kept
// copy.
TEST_F(ArquivoSeguroTest, ReplacingKeepsOnePreviousCopy)
{
    const QString banco = path("dovrin.dovd");
    ASSERT_TRUE(kvtest::writeFile(banco, "primeiro"));
    const ino_t primeiro = inode(banco);
    const QString novo = TKVArquivoSeguro::NomeAoLado(banco, "novo");
    ASSERT_TRUE(kvtest::writeFile(novo, "segundo"));

    TKVArquivoSeguro::Substituir(novo, banco);
    EXPECT_EQ(kvtest::readFile(banco), "segundo");
    EXPECT_EQ(kvtest::readFile(path("dovrin.anterior.dovd")), "primeiro");
    EXPECT_EQ(inode(path("dovrin.anterior.dovd")), primeiro) << "kept by a link, not a copy";
    EXPECT_EQ(arquivos(), QStringList({"dovrin.anterior.dovd", "dovrin.dovd"}));

    const QString terceiro = TKVArquivoSeguro::NomeAoLado(banco, "novo");
    ASSERT_TRUE(kvtest::writeFile(terceiro, "terceiro"));
    TKVArquivoSeguro::Substituir(terceiro, banco);
    EXPECT_EQ(kvtest::readFile(banco), "terceiro");
    EXPECT_EQ(kvtest::readFile(path("dovrin.anterior.dovd")), "segundo");
    EXPECT_EQ(arquivos(), QStringList({"dovrin.anterior.dovd", "dovrin.dovd"}));

    // A new name has nothing to keep.
    const QString outro = TKVArquivoSeguro::NomeAoLado(path("outro.dovd"), "novo");
    ASSERT_TRUE(kvtest::writeFile(outro, "outro"));
    TKVArquivoSeguro::Substituir(outro, path("outro.dovd"));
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
        kvtest::TRenomeFalha falha;
        EXPECT_EQ(messageOf([&] { TKVArquivoSeguro::Substituir(novo, banco); }),
                  "Não foi possível colocar o novo arquivo em \"" + banco
                      + "\": Erro de leitura ou gravação no disco.");
    }
    EXPECT_EQ(inode(banco), antes);
    EXPECT_EQ(kvtest::readFile(banco), "antigo");
    EXPECT_EQ(kvtest::readFile(novo), "novo") << "the caller removes its own file";
    EXPECT_EQ(kvtest::readFile(path("dovrin.anterior.dovd")), "antigo");
}

TEST_F(ArquivoSeguroTest, AKeptCopyIsBroughtBackAsACopy)
{
    const QString banco = path("dovrin.dovd");
    const QString copia = path("dovrin.anterior.dovd");
    ASSERT_TRUE(kvtest::writeFile(copia, "guardado"));
    QFile::setPermissions(copia, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    TKVArquivoSeguro::Restabelecer(copia, banco);
    EXPECT_EQ(kvtest::readFile(banco), "guardado");
    EXPECT_EQ(kvtest::readFile(copia), "guardado");
    EXPECT_NE(inode(banco), inode(copia)) << "the database opened there must not change its kept copy";
    EXPECT_EQ(modo(banco), 0640u);
    EXPECT_EQ(arquivos(), QStringList({"dovrin.anterior.dovd", "dovrin.dovd"}));

    // A database that is there is never replaced by it.
    ASSERT_TRUE(kvtest::writeFile(banco, "atual"));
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
        mode_t esperado;
    } cases[] = {{0640, 0640}, {0600, 0600}, {0660, 0660}, {0440, 0640}, {0644, 0644}, {0755, 0644}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.banco);
        ASSERT_EQ(::chmod(QFile::encodeName(banco).constData(), c.banco), 0);
        app->SetVar("nome_banco_dados", banco);
        const QString arquivo = path("export.csv");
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
    app->SetVar("nome_banco_dados", path("falta.dovd"));
    TKVSaveFile out(path("sem-banco.csv"));
    ASSERT_TRUE(out.Abrir());
    ASSERT_TRUE(out.Concluir());
    EXPECT_EQ(modo(path("sem-banco.csv")), 0600u);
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
        EXPECT_TRUE(QFileInfo(out.fileName()).fileName().startsWith(".relatorio-gravando-"));
        // dropped without Concluir
    }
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
    for (const qsizetype bloco : {qsizetype(1000), qsizetype(1 << 20)}) {
        SCOPED_TRACE(bloco);
        TKVSaveFile out(alvo);
        ASSERT_TRUE(out.Abrir());
        const QByteArray dados(bloco, 'x');
        bool gravou = true;
        for (int i = 0; i < 400 && gravou; ++i)
            gravou = out.Gravar(dados);
        EXPECT_FALSE(gravou);
        EXPECT_FALSE(out.Concluir()) << "never committed after a failed write";
        EXPECT_EQ(out.Motivo(), "Não há espaço suficiente no disco");
        EXPECT_EQ(kvtest::readFile(alvo), "o backup de ontem");
        EXPECT_EQ(QDir(disco.Pasta()).entryList(QDir::Files | QDir::Hidden), QStringList{"backup.dovk"});
    }

    QTemporaryDir fora;
    const QString grande = QDir(fora.path()).filePath("banco.dovd");
    ASSERT_TRUE(kvtest::writeFile(grande, QByteArray(512 * 1024, 'b')));
    const QString copia = disco.Arquivo("copia.dovd");
    EXPECT_EQ(messageOf([&] { TKVArquivoSeguro::CopiarNovo(grande, copia); }),
              "Não foi possível gravar o arquivo \"" + copia + "\": Não há espaço suficiente no disco.");
    EXPECT_FALSE(QFileInfo::exists(copia));
}

// Leftovers go, once nothing uses them; foreign files, kept copies, files held open or locked
// and files of a running maker stay.
TEST_F(ArquivoSeguroTest, LeftoversAreRemovedOnlyWhenUnused)
{
    const QStringList sobras = {".dovrin-novo-999999999-0badcafe.dovd", ".dovrin-gravando-999999998-12345678.dovk"};
    const QString vivo = QStringLiteral(".dovrin-novo-%1-0badcafe.dovd").arg(::getpid());
    const QStringList ficam = {"dovrin.dovd", "dovrin.anterior.dovd", "notas.txt", ".dovrin-novo.dovd", vivo,
                               ".aberto-novo-999999997-00000000.dovd", ".travado-novo-999999996-00000000.dovd"};
    for (const QString& nome : sobras + ficam)
        ASSERT_TRUE(kvtest::writeFile(path(nome), "x"));
    QFile aberto(path(".aberto-novo-999999997-00000000.dovd"));
    ASSERT_TRUE(aberto.open(QIODevice::ReadOnly));
    const int travado = ::open(QFile::encodeName(path(".travado-novo-999999996-00000000.dovd")).constData(), O_RDONLY);
    ASSERT_GE(travado, 0);
    ASSERT_EQ(::flock(travado, LOCK_EX), 0);
    // Taken by the engine's way of locking, in this process or another: the same to the check.
    EXPECT_TRUE(TKVArquivoSeguro::EmUso(path(".travado-novo-999999996-00000000.dovd")));
    EXPECT_TRUE(TKVArquivoSeguro::EmUso(path(".aberto-novo-999999997-00000000.dovd")));
    EXPECT_FALSE(TKVArquivoSeguro::EmUso(path("notas.txt")));

    const QList<QRegularExpression> padroes = {TKVArquivoSeguro::PadraoAoLado("novo"),
                                               TKVArquivoSeguro::PadraoAoLado("gravando"),
                                               QRegularExpression("^.*\\.anterior\\..*$")};
    QStringList removidos = TKVArquivoSeguro::RemoverSobras(dir.path(), padroes);
    removidos.sort();
    EXPECT_EQ(removidos, QStringList({".dovrin-gravando-999999998-12345678.dovk", ".dovrin-novo-999999999-0badcafe.dovd"}));
    QStringList esperado = ficam;
    esperado.sort();
    QStringList atuais = arquivos();
    atuais.sort();
    EXPECT_EQ(atuais, esperado);

    aberto.close();
    ::close(travado);
    removidos = TKVArquivoSeguro::RemoverSobras(dir.path(), padroes);
    removidos.sort();
    EXPECT_EQ(removidos, QStringList({".aberto-novo-999999997-00000000.dovd", ".travado-novo-999999996-00000000.dovd"}));
}

} // namespace
