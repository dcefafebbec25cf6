/*
 * Runs TLWMain against real files and databases: reading and saving the INI, wording open
 * failures, recognising the application's own database and copying one for "save as". LerINI
 * returns nothing that these tests use; its results are read back as variables of the
 * TKVApplication singleton and through HasError and Erro. That singleton outlives a single test,
 * so the INI fixture sets the product key, name and config file again before each test. The
 * database tests share one default connection as well, and disconnect it so that the next test
 * does not inherit it.
 */
#include "LW.Main.h"

#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"
#include "KVTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {
// Variables set by an earlier test, such as the database name, are not cleared here; a test has to
// call LerINI before it reads them.
class LWMainIniTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so nothing is
        // written through a path built on a missing folder.
        ASSERT_TRUE(dir.isValid());
        app = TKVApplication::GetInstance();
        app->SetProductKey("dovrin");
        app->SetProductName("SIB");
        // The path is only named, not created: the first-start test depends on the file being
        // absent, and the others write it themselves.
        iniPath = dir.filePath("dovrin.ini");
        app->SetConfigFile(iniPath);
    }

    static QString var(const char* name) { return TKVApplication::GetInstance()->GetVar(name).toString(); }

    // QTemporaryDir deletes the folder with its contents when the fixture object is destroyed, so
    // INIs do not leak from one test to the next.
    QTemporaryDir dir;
    TKVApplication* app = nullptr;
    QString iniPath;
};

TEST_F(LWMainIniTest, FirstStartCreatesTheIniWithOnlyTheDatabase)
{
    TLWMain shell;
    // With neither an argument nor an INI, the database name falls back to the data directory plus
    // the product key: "dovrin" gives dovrin.dovd.
    shell.LerINI(QStringList());
    const QString database = TKVApplication::DataDirectory() + "/dovrin.dovd";
    EXPECT_EQ(TLWMain::GetNomeBancoDadosPadrao(), database);
    EXPECT_FALSE(shell.HasError());
    EXPECT_EQ(var("nome_arquivo_ini"), iniPath);
    EXPECT_EQ(var("nome_banco_dados"), database);
    // AutoUpdate and APIHost get defaults in memory only. The byte comparison of the file below
    // would fail if either were also written to it.
    EXPECT_EQ(var("AutoUpdate"), "TRUE");
    EXPECT_EQ(var("APIHost"), TLWMain::GetAPIHostPadrao());
    EXPECT_EQ(kvtest::readFile(iniPath), ("[Database]\nDatabase=" + database + "\n").toUtf8());
}

TEST_F(LWMainIniTest, ReadsTheIniWithoutRegardToCase)
{
    // The file holds a single backslash, which must arrive unchanged; a reader that treats it as
    // an escape, as QSettings does, would alter the path. The comment line and the unknown section
    // are there to prove that they survive.
    const QByteArray text = "; mantido pelo usuário\n[DATABASE]\ndatabase=/dados/Banco\\Antigo.dovd\n"
                            "[options]\nAutoUpdate=FALSE\napihost=servidor.local:8080\n[Outra]\nx=1\n";
    ASSERT_TRUE(kvtest::writeFile(iniPath, text));
    TLWMain shell;
    shell.LerINI(QStringList());
    EXPECT_EQ(var("nome_banco_dados"), "/dados/Banco\\Antigo.dovd");
    EXPECT_EQ(var("AutoUpdate"), "FALSE");
    EXPECT_EQ(var("APIHost"), "servidor.local:8080");
    EXPECT_EQ(kvtest::readFile(iniPath), text);

    // Saving rewrites only the database key.
    app->SetVar("nome_banco_dados", "/novo/b.dovd");
    // The key is found whatever its case and changed in place, so no second "Database" entry
    // appears and the user's own spelling of section and key stays.
    shell.SalvarINI();
    EXPECT_EQ(kvtest::readFile(iniPath), QByteArray("; mantido pelo usuário\n[DATABASE]\ndatabase=/novo/b.dovd\n"
                                                    "[options]\nAutoUpdate=FALSE\napihost=servidor.local:8080\n"
                                                    "[Outra]\nx=1\n"));
}

TEST_F(LWMainIniTest, AValidArgumentWinsOverTheIniAndLeavesItAlone)
{
    const QByteArray text = "[Database]\nDatabase=/dados/a.dovd\n";
    ASSERT_TRUE(kvtest::writeFile(iniPath, text));
    TLWMain shell;
    // The first argument alone names the database, and its extension matches in any case; the ones
    // after it are not taken for a path or an error.
    shell.LerINI({"/home/ana/Outro.DOVD", "/usuario", "ana"});
    EXPECT_FALSE(shell.HasError());
    EXPECT_EQ(shell.Erro(), "");
    EXPECT_EQ(var("nome_banco_dados"), "/home/ana/Outro.DOVD");
    EXPECT_EQ(kvtest::readFile(iniPath), text);
}

TEST_F(LWMainIniTest, AnArgumentOfAnotherKindIsRefused)
{
    ASSERT_TRUE(kvtest::writeFile(iniPath, "[Database]\nDatabase=/dados/a.dovd\n"));
    // A switch, another extension, and a path where ".dovd" belongs to the folder: the last would
    // pass if the check merely searched the text instead of looking at how the file name ends.
    for (const QString& argument : {QString("/usuario"), QString("/dados/banco.fdb"), QString("/dados.dovd/banco")}) {
        SCOPED_TRACE(argument.toStdString());
        TLWMain shell;
        shell.LerINI({argument, "admin"});
        EXPECT_TRUE(shell.HasError());
        EXPECT_EQ(shell.Erro(), "O arquivo de banco de dados informado não é válido para o VORTALE SIB.\r\n\r\n"
                                "Arquivo: " + argument);
        // After a refusal the variable holds the default path, not /dados/a.dovd from the INI.
        EXPECT_EQ(var("nome_banco_dados"), TLWMain::GetNomeBancoDadosPadrao());
        // The error belongs to one call: reading again on the same object clears it and takes the
        // INI's database.
        shell.LerINI(QStringList());
        EXPECT_FALSE(shell.HasError());
        EXPECT_EQ(shell.Erro(), "");
        EXPECT_EQ(var("nome_banco_dados"), "/dados/a.dovd");
    }
}

TEST_F(LWMainIniTest, FailuresCarryTheirReason)
{
    // An INI that cannot be read is reported, not replaced.
    const QString folder = dir.filePath("pasta.ini");
    // A folder under the INI's name exists but cannot be read as a file, which fails for any user,
    // whereas permission bits would not stop root.
    ASSERT_TRUE(QDir().mkpath(folder));
    app->SetConfigFile(folder);
    TLWMain shell;
    try {
        shell.LerINI(QStringList());
        FAIL() << "no error";
    } catch (const EKVException& e) {
        // Only the beginning is compared, because the reason after it comes from the system.
        EXPECT_TRUE(e.message().startsWith("Erro:Não foi possível ler o arquivo ini (" + folder + "): "))
            << e.message().toStdString();
    }

    // A plain file stands where the INI's parent folder is needed, so creating that folder fails
    // and the error comes from saving, not from reading.
    const QString blocker = dir.filePath("arquivo");
    ASSERT_TRUE(kvtest::writeFile(blocker, "x"));
    app->SetConfigFile(blocker + "/dovrin.ini");
    try {
        shell.LerINI(QStringList());
        FAIL() << "no error";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), "Erro ao salvar arquivo ini (" + blocker + "/dovrin.ini)não foi possível criar a pasta "
                                   + blocker);
    }
}
} // namespace

#include "KV.Data.h"
#include "KVTestDatabase.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The user reads Portuguese: what the engine's words mean; the class name and the words
// themselves are only in the details.
TEST(LWMainBanco, OpenFailureTextIsPortugueseWithTheEngineWordsInTheDetails)
{
    struct Case
    {
        const char* engine;
        const char* cause;
    };
    // The engine's text is matched by a phrase inside it. Two cases share the same "I/O error"
    // beginning and differ only in what follows, so that beginning alone cannot decide the cause;
    // text with no known phrase gets the general advice.
    const Case cases[] = {
        {" Unavailable Database ", "Possível Causa Erro: O Servidor de Banco de Dados Firebird não está instalado !"},
        {"file /x/a.dovd is not a valid database", "O arquivo não é um banco de dados válido."},
        {"unsupported on-disk structure for file /x/a.dovd; found 11.2, support 12.0",
         "O arquivo foi criado por uma versão do Firebird que este programa não abre."},
        {"I/O error during \"open\" operation for file \"/x/a.dovd\" Error while trying to open file No such file or "
         "directory",
         "O arquivo não foi encontrado."},
        {"I/O error during \"open\" operation Permission denied", "Você não tem permissão para abrir este arquivo."},
        {"something else", "Verifique se o arquivo existe, se é um banco de dados do sistema e se não está em uso por "
                           "outro programa."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine);
        const QString text = TLWMain::MensagemFalhaAbrir("/x/a.dovd", QString::fromUtf8(c.engine));
        EXPECT_EQ(text, "Não foi possível abrir o Banco de Dados \"/x/a.dovd\".\r\n\r\n" + QString::fromUtf8(c.cause));
        EXPECT_FALSE(text.contains("EKVDatabaseError"));
    }
    // The engine's words are trimmed before they follow the class name: " I/O error " becomes "I/O
    // error".
    EXPECT_EQ(TLWMain::DetalhesFalhaAbrir("EKVDatabaseError", " I/O error "), "EKVDatabaseError\r\nI/O error");
}

TEST(LWMainBanco, AFileThatIsNoDatabaseFailsInPortuguese)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("lixo.dovd");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, 'x'));
    f.close();
    // AbrirBancoDados receives only the application key; the path to open comes from this
    // variable.
    TKVApplication::GetInstance()->SetVar("nome_banco_dados", file);
    TLWMain shell;
    try {
        shell.AbrirBancoDados(TLWAppKey::lwkSIB);
        FAIL() << "opened";
    } catch (const EKVException& e) {
        EXPECT_TRUE(e.message().startsWith("Não foi possível abrir o Banco de Dados \"" + file + "\"."));
        EXPECT_FALSE(e.message().contains("EKVDatabaseError"));
        EXPECT_TRUE(e.details().startsWith("EKVDatabaseError\r\n")) << e.details().toStdString();
        // Some engine text must follow the class name, but its wording is left open.
        EXPECT_GT(e.details().size(), QString("EKVDatabaseError\r\n").size());
    }
    KVTestDatabase::DisconnectDefault();
}

TEST(LWMainBanco, BelongsToTheApplicationByStoredKeyOrMarkerTable)
{
    struct Case
    {
        const char* name;
        QStringList ddl;
        bool belongs;
    };
    const QString dbinfo = "CREATE TABLE DBINFO (DBINFOID INTEGER NOT NULL, APPKEY VARCHAR(10), VERSION VARCHAR(10), "
                           "DTLASTBACKUP DATE)";
    // A stored key decides alone, trimmed and without regard to case, so ' DOVRIN ' matches and
    // 'outro' is refused even beside the marker table. The marker counts only when no key is
    // stored, as in the first two cases, where DBINFO has no row.
    const Case cases[] = {
        {"EmptyKeyWithMarker", {dbinfo, "CREATE TABLE RPX_INCLUIDOS (ID INTEGER)"}, true},
        {"EmptyKeyWithoutMarker", {dbinfo}, false},
        {"OwnKeyAnyCase", {dbinfo, "INSERT INTO DBINFO (DBINFOID, APPKEY) VALUES (1, ' DOVRIN ')"}, true},
        {"OtherKeyEvenWithMarker",
         {dbinfo, "INSERT INTO DBINFO (DBINFOID, APPKEY) VALUES (1, 'outro')", "CREATE TABLE RPX_INCLUIDOS (ID INTEGER)"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KVTestDatabase db;
        ASSERT_TRUE(db.IsValid());
        ASSERT_TRUE(db.Execute(c.ddl)) << db.ErrorText().toStdString();
        // PertenceAPP takes just the key and inspects the default connection, so the new database
        // must be connected first.
        db.ConnectAsDefault();
        EXPECT_EQ(TLWMain::PertenceAPP("dovrin"), c.belongs);
        KVTestDatabase::DisconnectDefault();
    }
    EXPECT_EQ(TLWMain::MensagemBancoInvalido("/x/a.dovd"),
              "O banco de dados não pertence ao aplicativo.\r\nVerifique se o banco foi selecionado corretamente ou "
              "crie um novo banco de dados.\r\n\r\nBanco: /x/a.dovd");
}

TEST(LWMainBanco, SaveAsTargetAndCopy)
{
    EXPECT_EQ(TLWMain::DestinoSalvarComo("/outra/copia", "/dados/dovrin.dovd"), "/outra/copia.dovd");
    EXPECT_EQ(TLWMain::DestinoSalvarComo("/outra/copia.bak", "/dados/dovrin.dovd"), "/outra/copia.bak");
    // The names are compared without folder or case: /outra differs from /dados, yet both targets
    // are refused.
    for (const char* same : {"/outra/dovrin.dovd", "/outra/DOVRIN.DOVD"}) {
        SCOPED_TRACE(same);
        try {
            TLWMain::DestinoSalvarComo(QString::fromUtf8(same), "/dados/dovrin.dovd");
            // ADD_FAILURE does not return, so the second name is still tried.
            ADD_FAILURE() << "accepted";
        } catch (const EKVException& e) {
            EXPECT_EQ(e.message(), "Não é possível salvar o banco de dados pois já existe um salvo com o mesmo nome");
        }
    }

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = QDir(dir.path()).filePath("a.dovd");
    const QString target = QDir(dir.path()).filePath("b.dovd");
    ASSERT_TRUE(kvtest::writeFile(source, "novo"));
    ASSERT_TRUE(kvtest::writeFile(target, "antigo"));
    // The target already exists, so its old content moves to a name with ".anterior" before the
    // extension: b.dovd becomes b.anterior.dovd.
    TLWMain::CopiarBanco(source, target);
    EXPECT_EQ(kvtest::readFile(target), "novo");
    // The database it replaced is kept beside it.
    EXPECT_EQ(kvtest::readFile(QDir(dir.path()).filePath("b.anterior.dovd")), "antigo");
    // A copy that cannot be made leaves the old target as it was, and says why.
    const QString falta = QDir(dir.path()).filePath("falta.dovd");
    try {
        TLWMain::CopiarBanco(falta, target);
        ADD_FAILURE() << "copied";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), "Erro ao tentar salvar o banco de dados\r\n\r\nNão foi possível ler o arquivo \"" + falta
                                   + "\": O arquivo ou a pasta não existe.");
    }
    EXPECT_EQ(kvtest::readFile(target), "novo");
    // Hidden files are listed too, so a working file left behind by the failed copy would show up
    // here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"a.dovd", "b.anterior.dovd", "b.dovd"}));

    // A database the user made read-only is left as it is, and its kept copy too.
    const QString somenteLeitura = QDir(dir.path()).filePath("c.dovd");
    ASSERT_TRUE(kvtest::writeFile(somenteLeitura, "guardado"));
    // The folder stays writable, so on Unix a rename over the file would still succeed; the
    // refusal has to come from looking at the file's own permissions.
    ASSERT_TRUE(QFile::setPermissions(somenteLeitura, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    try {
        TLWMain::CopiarBanco(source, somenteLeitura);
        ADD_FAILURE() << "copied";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), "Erro ao tentar salvar o banco de dados\r\n\r\nO arquivo \"" + somenteLeitura
                                   + "\" é somente leitura.");
    }
    EXPECT_EQ(kvtest::readFile(somenteLeitura), "guardado");
    // No c.anterior.dovd appears: the refusal comes before the old content is set aside.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"a.dovd", "b.anterior.dovd", "b.dovd", "c.dovd"}));
}

} // namespace
