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
