#include "LW.Main.h"

#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"
#include "KVTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {
class LWMainIniTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        app = TKVApplication::GetInstance();
        app->SetProductKey("dovrin");
        app->SetProductName("SIB");
        iniPath = dir.filePath("dovrin.ini");
        app->SetConfigFile(iniPath);
    }

    static QString var(const char* name) { return TKVApplication::GetInstance()->GetVar(name).toString(); }

    QTemporaryDir dir;
    TKVApplication* app = nullptr;
    QString iniPath;
};

TEST_F(LWMainIniTest, FirstStartCreatesTheIniWithOnlyTheDatabase)
{
    TLWMain shell;
    shell.LerINI(QStringList());
    const QString database = TKVApplication::DataDirectory() + "/dovrin.dovd";
    EXPECT_EQ(TLWMain::GetNomeBancoDadosPadrao(), database);
    EXPECT_FALSE(shell.HasError());
    EXPECT_EQ(var("nome_arquivo_ini"), iniPath);
    EXPECT_EQ(var("nome_banco_dados"), database);
    EXPECT_EQ(var("AutoUpdate"), "TRUE");
    EXPECT_EQ(var("APIHost"), TLWMain::GetAPIHostPadrao());
    EXPECT_EQ(kvtest::readFile(iniPath), ("[Database]\nDatabase=" + database + "\n").toUtf8());
}

TEST_F(LWMainIniTest, ReadsTheIniWithoutRegardToCase)
{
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
    shell.LerINI({"/home/ana/Outro.DOVD", "/usuario", "ana"});
    EXPECT_FALSE(shell.HasError());
    EXPECT_EQ(shell.Erro(), "");
    EXPECT_EQ(var("nome_banco_dados"), "/home/ana/Outro.DOVD");
    EXPECT_EQ(kvtest::readFile(iniPath), text);
}

TEST_F(LWMainIniTest, AnArgumentOfAnotherKindIsRefused)
{
    ASSERT_TRUE(kvtest::writeFile(iniPath, "[Database]\nDatabase=/dados/a.dovd\n"));
    for (const QString& argument : {QString("/usuario"), QString("/dados/banco.fdb"), QString("/dados.dovd/banco")}) {
        SCOPED_TRACE(argument.toStdString());
        TLWMain shell;
        shell.LerINI({argument, "admin"});
        EXPECT_TRUE(shell.HasError());
        EXPECT_EQ(shell.Erro(), "O arquivo de banco de dados informado não é válido para o VORTALE SIB.\r\n\r\n"
                                "Arquivo: " + argument);
        EXPECT_EQ(var("nome_banco_dados"), TLWMain::GetNomeBancoDadosPadrao());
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
    ASSERT_TRUE(QDir().mkpath(folder));
    app->SetConfigFile(folder);
    TLWMain shell;
    try {
        shell.LerINI(QStringList());
        FAIL() << "no error";
    } catch (const EKVException& e) {
        EXPECT_TRUE(e.message().startsWith("Erro:Não foi possível ler o arquivo ini (" + folder + "): "))
            << e.message().toStdString();
    }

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

TEST(LWMainBanco, OpenFailureTextCarriesTheCauseLineOnlyForAnUnavailableDatabase)
{
    EXPECT_EQ(TLWMain::MensagemFalhaAbrir("/x/a.dovd", "EKVDatabaseError", " Unavailable Database "),
              "Não foi possível abrir o Banco de Dados \"/x/a.dovd\".\r\nEKVDatabaseError \r\n Unavailable Database "
              "\r\nPossível Causa Erro: O Servidor de Banco de Dados Firebird não está instalado !");
    EXPECT_EQ(TLWMain::MensagemFalhaAbrir("/x/a.dovd", "EKVDatabaseError", "I/O error"),
              "Não foi possível abrir o Banco de Dados \"/x/a.dovd\".\r\nEKVDatabaseError \r\nI/O error\r\n");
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
    for (const char* same : {"/outra/dovrin.dovd", "/outra/DOVRIN.DOVD"}) {
        SCOPED_TRACE(same);
        try {
            TLWMain::DestinoSalvarComo(QString::fromUtf8(same), "/dados/dovrin.dovd");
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
    TLWMain::CopiarBanco(source, target);
    EXPECT_EQ(kvtest::readFile(target), "novo");
    // A copy that cannot be made leaves the old target as it was.
    try {
        TLWMain::CopiarBanco(QDir(dir.path()).filePath("falta.dovd"), target);
        ADD_FAILURE() << "copied";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), "Erro ao tentar salvar o banco de dados");
    }
    EXPECT_EQ(kvtest::readFile(target), "novo");
}

} // namespace
