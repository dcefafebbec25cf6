/*
 * Checks how mail settings stored in the Opcao table become an SMTP client, a sender address and a
 * test message. The database tests write a row with SetSmtp, let TLWLib read it back and compare
 * the resulting client; one of them also logs in to a local test server. The later tests need no
 * Opcao row: they fill a TOpcaoModel by hand or change the INI file that holds the support
 * mailbox. Stored passwords may be protected or in clear text, and both have to give the same
 * login.
 */
#include "LW.Lib.h"

#include "KV.ClientSmtp.h"
#include "KV.Windows.AlertList.h"
#include "KV.Windows.Application.h"
#include "KVMailTestSupport.h"
#include "KVWorkingDatabaseTest.h"
#include "LW.IniFile.h"
#include "LW.Main.h"
#include "Opcao.Entity.h"
#include "Opcao.Senha.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// The base fixture supplies the working database with its Opcao row, along with Exec, Scalar and
// the pair constants used below.
class LWLibMail : public KVWorkingDatabaseTest
{
protected:
    // The password is written exactly as given, so a case chooses whether the row holds protected
    // or clear text. The update has no condition and inserts nothing: it relies on the row being
    // there. The values must follow the order of the question marks.
    void SetSmtp(const QString& servidor, int porta, const QString& usuario, const QString& senhaGravada,
                 const QString& tipo)
    {
        Exec(QStringLiteral("update Opcao set SMTPServidor = ?, SMTPPorta = ?, SMTPUsuario = ?, SMTPSenha = ?, "
                            "SMTPTipoConexao = ?, SMTPNome = ?, SMTPEmail = ?"),
             {servidor, porta, usuario, senhaGravada, tipo, QStringLiteral("Operadora Teste"),
              QStringLiteral("sib@operadora.com.br")});
    }
};

TEST_F(LWLibMail, ConfigurarSMTPReadsTheOptions)
{
    // The columns usable and ssl are separate because the client is filled in even when the result
    // is false: port 0 still leaves EnableSSL true. The connection type is compared without regard
    // to case, and both SSL and TLS turn encryption on.
    const struct
    {
        const char* name;
        int porta;
        QString senhaGravada;
        const char* tipo;
        bool usable;
        bool ssl;
    } cases[] = {
        {"protected SSL", 465, TOpcaoDAL::ProtegerSenha(QStringLiteral("s3nha")), "SSL", true, true},
        {"lower-case ssl", 587, TOpcaoDAL::ProtegerSenha(QStringLiteral("s3nha")), "ssl", true, true},
        {"TLS encrypts too", 587, TOpcaoDAL::ProtegerSenha(QStringLiteral("s3nha")), "TLS", true, true},
        {"none", 25, TOpcaoDAL::ProtegerSenha(QStringLiteral("s3nha")), "", true, false},
        {"clear text of an earlier version", 25, QStringLiteral("s3nha"), "", true, false},
        {"port 0", 0, TOpcaoDAL::ProtegerSenha(QStringLiteral("s3nha")), "SSL", false, true},
        {"no password", 25, QString(), "SSL", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetSmtp(QStringLiteral("smtp.operadora.com.br"), c.porta, QStringLiteral("conta"), c.senhaGravada,
                QString::fromLatin1(c.tipo));
        TKVClientSmtp client;
        EXPECT_EQ(TLWLib::ConfigurarSMTP(client), c.usable);
        EXPECT_EQ(client.Host, QStringLiteral("smtp.operadora.com.br"));
        EXPECT_EQ(client.Port, c.porta);
        EXPECT_EQ(client.Credentials.UserName, QStringLiteral("conta"));
        // Protected and clear text both arrive as the same readable password; an empty stored
        // value stays empty.
        EXPECT_EQ(client.Credentials.Password, c.senhaGravada.isEmpty() ? QString() : QStringLiteral("s3nha"));
        EXPECT_EQ(client.EnableSSL, c.ssl);
        EXPECT_EQ(client.From.Address, QStringLiteral("sib@operadora.com.br"));
        EXPECT_EQ(client.From.DisplayName, QStringLiteral("Operadora Teste"));
    }

    TKVMailAddress sender;
    EXPECT_TRUE(TLWLib::ConfigurarMailAddress(sender));
    EXPECT_EQ(sender.Address, QStringLiteral("sib@operadora.com.br"));
    EXPECT_EQ(sender.DisplayName, QStringLiteral("Operadora Teste"));

    Exec(QStringLiteral("delete from Opcao"));
    // The client starts with a host and a port, so the checks below prove that a missing row
    // clears old values instead of leaving them in use.
    TKVClientSmtp empty(QStringLiteral("antes"), 25);
    EXPECT_FALSE(TLWLib::ConfigurarSMTP(empty));
    EXPECT_TRUE(empty.Host.isEmpty());
    EXPECT_EQ(empty.Port, 0);
    EXPECT_FALSE(TLWLib::ConfigurarMailAddress(sender));
}

// A password kept in clear by an earlier version still logs in, and so it does once the
// options are saved again and it is stored protected.
TEST_F(LWLibMail, SavedPasswordStillAuthenticates)
{
    kvtest::TTestSmtpServer server(kvmailtest::LoginOptions());
    SetSmtp(QStringLiteral("127.0.0.1"), server.Port(), QStringLiteral("conta"), QStringLiteral("s3nha"), QString());

    TKVMailMessage message;
    message.To << TKVMailAddress(QStringLiteral("destino@exemplo.com.br"));
    message.Subject = QStringLiteral("Teste");
    // Round 1 logs in with the clear text written above, then saves the options. Round 2 logs in
    // with the protected text which that save stored.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        TKVClientSmtp client;
        ASSERT_TRUE(TLWLib::ConfigurarSMTP(client));
        client.ConnectTimeoutMs = 5000;
        message.From = client.From;
        EXPECT_TRUE(client.Send(message));
        // The count is cumulative over the life of the server, so round 2 waits for the second
        // session. Without the wait, last() could still return the session of round 1.
        ASSERT_TRUE(server.WaitForSessions(round));
        EXPECT_TRUE(server.Sessions().last().authenticated);

        TOpcao opcao{kPar};
        ASSERT_TRUE(opcao.DAL().Find(kOperadora, kTrimestre, opcao.Model()));
        // The stored text is turned into the readable password before saving, because
        // InsertOrUpdate stores it protected. LerSenha accepts either form, so the same line
        // serves both rounds.
        opcao.Model().SMTPSenha = TOpcaoDAL::LerSenha(opcao.Model().SMTPSenha);
        ASSERT_TRUE(opcao.DAL().InsertOrUpdate(opcao.Model()));
        // One row means that the save updated the existing options and did not add a second set.
        EXPECT_EQ(Scalar(QStringLiteral("select count(*) from Opcao")).toInt(), 1);
        const QString stored = Scalar(QStringLiteral("select SMTPSenha from Opcao")).toString();
        EXPECT_TRUE(stored.startsWith(QStringLiteral("KVP1:"))) << stored.toStdString();
        EXPECT_TRUE(TOpcaoSenha::Protegida(stored));
    }
}

TEST(LWLibMailTexts, TestMessageChecksAndContents)
{
    // The application object is shared by the whole process, and its product name goes into the
    // body and subject checked at the end.
    TKVApplication::GetInstance()->SetProductName(QStringLiteral("VORTALE SIB"));
    // Gives a model that passes validation, so each case below can spoil one field and expect just
    // the alert for that field.
    const auto complete = [] {
        TOpcaoModel m;
        m.SMTPServidor = QStringLiteral("smtp.operadora.com.br");
        m.SMTPPorta = 587;
        m.SMTPUsuario = QStringLiteral("conta");
        m.SMTPSenha = QStringLiteral("s3nha");
        m.SMTPTipoConexao = QStringLiteral("TLS");
        m.SMTPNome = QStringLiteral("Operadora");
        m.SMTPEmail = QStringLiteral("sib@operadora.com.br");
        return m;
    };
    // The alerts come in a fixed order: server, port, user, password, connection type. A server of
    // blanks counts as missing, as does port 0, and "Nenhum" is refused like an empty type. No
    // alert concerns the sender's name or address.
    const struct
    {
        const char* name;
        std::function<void(TOpcaoModel&)> change;
        QStringList errors;
    } cases[] = {
        {"complete", [](TOpcaoModel&) {}, {}},
        {"no server", [](TOpcaoModel& m) { m.SMTPServidor = QStringLiteral(" "); }, {"Informe o servidor"}},
        {"no port", [](TOpcaoModel& m) { m.SMTPPorta = 0; }, {"Informe a porta"}},
        {"no user", [](TOpcaoModel& m) { m.SMTPUsuario.clear(); }, {"Informe o usuário"}},
        {"no password", [](TOpcaoModel& m) { m.SMTPSenha.clear(); }, {"Informe a senha"}},
        {"no connection type", [](TOpcaoModel& m) { m.SMTPTipoConexao.clear(); }, {"Informe o tipo de conexão"}},
        {"Nenhum", [](TOpcaoModel& m) { m.SMTPTipoConexao = QStringLiteral("Nenhum"); }, {"Informe o tipo de conexão"}},
        {"everything missing", [](TOpcaoModel& m) { m = TOpcaoModel(); },
         {"Informe o servidor", "Informe a porta", "Informe o usuário", "Informe a senha", "Informe o tipo de conexão"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOpcaoModel m = complete();
        c.change(m);
        TKVAlertList erros;
        EXPECT_EQ(TLWLib::ValidarTesteSMTP(m, erros), c.errors.isEmpty());
        QStringList texts;
        for (int i = 0; i < erros.Count(); ++i)
            texts << erros.GetAlert(i).Text;
        EXPECT_EQ(texts, c.errors);
    }

    const TOpcaoModel m = complete();
    // The client is built from the model alone, so settings can be tried with the password as
    // typed and before anything is saved.
    const TKVClientSmtp client = TLWLib::ClienteTesteSMTP(m);
    EXPECT_EQ(client.Host, m.SMTPServidor);
    EXPECT_EQ(client.Port, 587);
    EXPECT_EQ(client.Credentials.UserName, m.SMTPUsuario);
    EXPECT_EQ(client.Credentials.Password, m.SMTPSenha);
    EXPECT_TRUE(client.EnableSSL);
    const TKVMailMessage message = TLWLib::MensagemTesteSMTP(m);
    EXPECT_EQ(message.From.Address, m.SMTPEmail);
    EXPECT_EQ(message.From.DisplayName, m.SMTPNome);
    ASSERT_EQ(message.To.size(), 1);
    // The test message goes to the support mailbox, while the sender is the address in the model.
    EXPECT_EQ(message.To.at(0).Address, TLWLib::GetEmailSuporte());
    EXPECT_EQ(message.Body, QStringLiteral("Teste de envio de Email VORTALE SIB"));
    EXPECT_EQ(message.Subject, message.Body);
}

TEST(LWLibMailTexts, SupportMailboxFromTheIniFile)
{
    const QString ini = TLWMain().GetNomeArquivoIni();
    // Removing the file first makes the built-in address the expected answer, whatever an earlier
    // run left behind.
    QFile::remove(ini);
    EXPECT_EQ(TLWLib::GetEmailSuporte(), QStringLiteral("suporte@vortale.com.br"));
    {
        TLWIniFile file(ini);
        // The blanks around the address are there on purpose: the value read back is trimmed. The
        // changed answer also shows that the file is read again on a later call, not remembered
        // from the first.
        file.WriteString(QStringLiteral("OPTIONS"), QStringLiteral("EMAILSUPORTE"), QStringLiteral(" ajuda@exemplo.com.br "));
        ASSERT_TRUE(file.UpdateFile()) << file.ErrorString().toStdString();
    }
    EXPECT_EQ(TLWLib::GetEmailSuporte(), QStringLiteral("ajuda@exemplo.com.br"));
    // Without this, later tests in the same process would get the changed mailbox.
    QFile::remove(ini);
}

} // namespace
