/*
 * Checks that report mail takes its account from the Opcao row and really delivers through it. The
 * fixture points that row at a local test SMTP server. The test then asks KVReportMail for the
 * account, sends one message through the compose window and one directly, and reads both back from
 * the server's sessions. Settings have to be written before the account is asked for, since the
 * test judges them by the account it gets back.
 */
#include "LW.ReportMail.h"

#include "KVScreenTestSupport.h"
#include "../KVMailTestSupport.h"
#include "KV.FrmSendMail.h"
#include "KVTestSupport.h"
#include "KVWorkingDatabaseTest.h"
#include "Opcao.Base.Entity.h"
#include "Opcao.Entity.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

namespace {
class ReportMail : public KVWorkingDatabaseTest
{
protected:
    void TearDown() override
    {
        // The provider is set through a static call and would outlive this test, so an empty one
        // takes its place before the base class tears down.
        KVReportMail::SetAccountProvider({});
        KVWorkingDatabaseTest::TearDown();
    }
    void SetAccount(int port, const QString& password)
    {
        // There is no where clause, so every Opcao row is changed. An empty password skips
        // ProtegerSenha and is bound as a null string.
        Exec(QStringLiteral("update Opcao set SMTPServidor = '127.0.0.1', SMTPPorta = ?, SMTPUsuario = 'conta', "
                            "SMTPSenha = ?, SMTPTipoConexao = NULL, SMTPNome = 'Operadora', "
                            "SMTPEmail = 'sib@operadora.com.br'"),
             {port, password.isEmpty() ? QString() : TOpcaoDAL::ProtegerSenha(password)});
    }
};
} // namespace

TEST_F(ReportMail, ReportsMailThroughTheAccountOfTheOptions)
{
    TLWReportMail::Registrar();
    kvtest::TTestSmtpServer server(kvmailtest::LoginOptions());

    // Without a password the account is not usable: the preview says so.
    SetAccount(server.Port(), QString());
    TKVReportMailAccount account = KVReportMail::Account();
    ASSERT_TRUE(account.Mailer);
    EXPECT_FALSE(account.Mailer->Configured());

    // Settings changed meanwhile count at the next report.
    SetAccount(server.Port(), QStringLiteral("s3nha"));
    account = KVReportMail::Account();
    ASSERT_TRUE(account.Mailer);
    EXPECT_TRUE(account.Mailer->Configured());
    EXPECT_EQ(account.From.Address, QStringLiteral("sib@operadora.com.br"));
    EXPECT_EQ(account.From.DisplayName, QStringLiteral("Operadora"));

    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("RELATORIO.PDF"));
    ASSERT_TRUE(kvtest::writeFile(file, "%PDF"));
    TKVReportMailMessage message;
    message.From = account.From;
    message.To << QStringLiteral("cliente@exemplo.com.br");
    message.Attachments << file;
    kvtest::TMessageRecorder boxes;
    // The handler has to be in place before Compose() runs, because Compose() returns only once
    // the window has closed. An ASSERT that fails inside the lambda leaves the lambda alone, not
    // the test.
    kvtest::WhenModal([&](QWidget* w) {
        auto* window = qobject_cast<TKVFrmSendMail*>(w);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->edtPara()->text(), QStringLiteral("cliente@exemplo.com.br"));
        EXPECT_EQ(window->Anexos(), QStringList{file});
        window->edtAssunto()->setText(QStringLiteral("Relatório"));
        window->alEnviar()->trigger();
    });
    EXPECT_EQ(account.Mailer->Compose(message), QDialog::Accepted);
    ASSERT_TRUE(server.WaitForSessions(1));
    EXPECT_EQ(server.Sessions().at(0).mailFrom, QStringLiteral("sib@operadora.com.br"));
    EXPECT_EQ(server.Sessions().at(0).rcpt, QStringList{"cliente@exemplo.com.br"});
    const kvmailtest::TMail mail = kvmailtest::ParseMail(server.Sessions().at(0).data);
    // Asserted because at(1) below needs a second part; the attachment is the one at index 1.
    ASSERT_EQ(mail.parts.size(), 2);
    EXPECT_EQ(mail.parts.at(1).content, QByteArray("%PDF"));

    // Sending at once goes through the same account.
    message.Subject = QStringLiteral("Relatório");
    EXPECT_TRUE(account.Mailer->Send(message));
    // Sessions add up over the server's life, so the second message is awaited as 2 and read at
    // index 1.
    ASSERT_TRUE(server.WaitForSessions(2));
    EXPECT_EQ(server.Sessions().at(1).rcpt, QStringList{"cliente@exemplo.com.br"});
}
