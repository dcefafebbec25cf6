/*
 * Follows mails from the user interface to an SMTP server run by the test and compares what
 * arrived. The first two tests need no database, as they pass the account or the client in
 * directly. The MailUI fixture stores an account in Opcao with SetAccount and the support address
 * in the ini file, from where the error dialog, the compose window and the direct send pick them
 * up. Modal windows are operated by callbacks set up before the blocking call. Handlers and
 * providers are shared by the whole program, so whoever sets one must clear it.
 */
#include "LW.MailUI.h"

#include "KVScreenTestSupport.h"
#include "../KVMailTestSupport.h"
#include "KV.FrmGlobalError.h"
#include "KV.FrmProgress.h"
#include "KV.FrmSendMail.h"
#include "KV.MailClient.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.AlertList.h"
#include "KV.Windows.Application.h"
#include "KVTestSupport.h"
#include "KVWorkingDatabaseTest.h"
#include "LW.IniFile.h"
#include "LW.Lib.h"
#include "LW.Main.h"
#include "Opcao.Base.Entity.h"
#include "Opcao.Entity.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Stands before the details of a refused login. The comparison stops after it, so the wording that
// follows is left open.
const QString kAuthPrefix = QStringLiteral("Falha de autenticação, verifique as configurações do SMTP.\r\n\r\n");

// The login server with STARTTLS added. Its certificate comes from the given pki, so a client has
// to trust the CA of that same pki.
kvtest::TTestSmtpServer::TOptions StartTlsOptions(const kvtest::TTestPki& pki)
{
    kvtest::TTestSmtpServer::TOptions options = kvmailtest::LoginOptions();
    options.tls = kvtest::TTestSmtpServer::TTls::StartTls;
    options.certPem = pki.certPem;
    options.keyPem = pki.keyPem;
    return options;
}

class MailUI : public KVWorkingDatabaseTest
{
protected:
    void SetUp() override
    {
        KVWorkingDatabaseTest::SetUp();
        TKVApplication::GetInstance()->SetProductName(QStringLiteral("VORTALE SIB"));
        ini = TLWMain().GetNomeArquivoIni();
        TLWIniFile file(ini);
        // The address the error report is expected to reach further down.
        file.WriteString(QStringLiteral("OPTIONS"), QStringLiteral("EMAILSUPORTE"), QStringLiteral("ajuda@exemplo.com.br"));
        ASSERT_TRUE(file.UpdateFile());
    }
    void TearDown() override
    {
        // An empty function removes the provider, so no later test calls one left behind by this
        // one.
        KVMail::SetClientProvider({});
        KVMail::SetSupportAddressProvider({});
        QFile::remove(ini);
        kvtest::FlushDeletes();
        KVWorkingDatabaseTest::TearDown();
    }
    // The update has no where clause and so changes every Opcao row. A password is stored through
    // ProtegerSenha, the form in which the program keeps it; an empty one is stored as an empty
    // value, which leaves the account unusable, so ContaConfigurada is false and sends are
    // refused.
    void SetAccount(int port, const QString& password)
    {
        Exec(QStringLiteral("update Opcao set SMTPServidor = '127.0.0.1', SMTPPorta = ?, SMTPUsuario = 'conta', "
                            "SMTPSenha = ?, SMTPTipoConexao = NULL, SMTPNome = 'Operadora', "
                            "SMTPEmail = 'sib@operadora.com.br'"),
             {port, password.isEmpty() ? QString() : TOpcaoDAL::ProtegerSenha(password)});
    }
    QString ini;
};

} // namespace

TEST(MailUITest, TestMessageOfTheSettingsPage)
{
    TKVApplication::GetInstance()->SetProductName(QStringLiteral("VORTALE SIB"));
    const kvtest::TTestPki pki = kvtest::MakeTestPki();
    QTemporaryDir dir;
    const QString caFile = QDir(dir.path()).filePath(QStringLiteral("ca.pem"));
    // The CA goes into a file because TestarSMTP takes a path; with it the client can verify the
    // test server's certificate.
    ASSERT_TRUE(kvtest::writeFile(caFile, pki.caPem));
    kvtest::TTestSmtpServer server(StartTlsOptions(pki));

    // Everything but the password, which each case below sets for itself.
    TOpcaoModel opcao;
    opcao.SMTPServidor = QStringLiteral("127.0.0.1");
    opcao.SMTPPorta = server.Port();
    opcao.SMTPUsuario = QStringLiteral("conta");
    opcao.SMTPTipoConexao = QStringLiteral("TLS");
    opcao.SMTPNome = QStringLiteral("Operadora");
    opcao.SMTPEmail = QStringLiteral("sib@operadora.com.br");
    QList<QStringList> alerts;
    // Replaces the alert window and copies its texts out during the call. It captures locals by
    // reference, so it must be removed before the test ends.
    KVWindows::SetAlertListHandler([&](const TKVAlertListRequest& request) {
        QStringList texts;
        for (int i = 0; i < request.alertList->Count(); ++i)
            texts << request.alertList->GetAlert(i).Text;
        alerts << texts;
        return int(QDialog::Accepted);
    });

    // An empty caption marks the case that must stop at the alert: no message box and no
    // connection.
    const struct
    {
        const char* name;
        QString password;
        bool ok;
        QList<QStringList> alerts;
        QString caption;
        QString textStart;
    } cases[] = {
        {"no password", QString(), false, {{"Informe a senha"}}, QString(), QString()},
        {"success", QStringLiteral("s3nha"), true, {}, QStringLiteral("Testar configurações da conta"),
         QStringLiteral("Parabéns! Todos os testes foram concluídos com êxito.")},
        {"wrong password", QStringLiteral("errada"), false, {}, QStringLiteral("Erro no teste do SMTP"),
         QStringLiteral("Erro no teste do SMTP+\r\n") + kAuthPrefix},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::TMessageRecorder boxes;
        alerts.clear();
        // The server is shared by the cases, so the count is compared with its value at the start
        // of the case.
        const int before = server.Connections();
        opcao.SMTPSenha = c.password;
        EXPECT_EQ(TLWMailUI::TestarSMTP(opcao, caFile), c.ok);
        EXPECT_EQ(alerts, c.alerts);
        if (c.caption.isEmpty()) {
            EXPECT_TRUE(boxes.requests.isEmpty());
            EXPECT_EQ(server.Connections(), before);
            continue;
        }
        ASSERT_EQ(boxes.requests.size(), 1);
        EXPECT_EQ(boxes.requests.at(0).caption, c.caption);
        // The success message is expected with the warning icon as well.
        EXPECT_EQ(boxes.requests.at(0).flags, KVMB::MB_ICONWARNING);
        EXPECT_TRUE(boxes.requests.at(0).text.startsWith(c.textStart)) << boxes.requests.at(0).text.toStdString();
    }
    KVWindows::SetAlertListHandler({});
    // Two of the three cases connect. The successful one runs first, so its mail is in session 0.
    ASSERT_TRUE(server.WaitForSessions(2));
    const kvtest::TSmtpSession sent = server.Sessions().at(0);
    EXPECT_TRUE(sent.tls);
    EXPECT_EQ(sent.rcpt, QStringList{TLWLib::GetEmailSuporte()});
    const kvmailtest::TMail mail = kvmailtest::ParseMail(sent.data);
    EXPECT_EQ(mail.Header("subject"), "Teste de envio de Email VORTALE SIB");
    EXPECT_EQ(mail.parts.at(0).content, "Teste de envio de Email VORTALE SIB");
}

// A server that never answers does not hold the program: the progress window's cancel ends it.
TEST(MailUITest, CancelEndsASendThatHangs)
{
    // The server takes the connection but gives no answer, so the send cannot finish by itself.
    kvtest::TTestSmtpServer::TOptions options;
    options.silent = true;
    kvtest::TTestSmtpServer server(options);
    TKVClientSmtp client(QStringLiteral("127.0.0.1"), server.Port());
    // A full minute, so that the click on cancel ends the send and not the timeout.
    client.TimeoutMs = 60000;
    TKVMailMessage message;
    message.From.Address = QStringLiteral("sib@operadora.com.br");
    message.To << TKVMailAddress(QStringLiteral("cliente@exemplo.com.br"));
    // Answers Yes to the question whether to cancel; without that answer the send would go on.
    kvtest::TMessageRecorder boxes(KVMB::IDYES);
    bool progressShown = false;
    // Set before the send, which keeps the caller waiting but still processes events, so the timer
    // can fire and reach the progress window.
    QTimer::singleShot(100, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<TKVFrmProgress*>(w); progress && progress->isVisible()) {
                progressShown = progress->windowTitle() == QStringLiteral("Enviando e-mail");
                progress->btnCancel()->click();
            }
    });
    const TLWMailUI::TEnvio result = TLWMailUI::EnviarEmSegundoPlano(client, message);
    EXPECT_TRUE(progressShown);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, TKVClientSmtp::MensagemCancelado());
    // At least one, since only the first box, the question, matters here.
    ASSERT_GE(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests.at(0).text, QStringLiteral("Deseja cancelar o envio do e-mail?"));
}

TEST_F(MailUI, ErrorDialogMailsTheReportToSupport)
{
    kvtest::TTestSmtpServer server(kvmailtest::LoginOptions());
    // Has to come before a dialog opens, as it ties the shared error dialog to the account in the
    // options.
    TLWMailUI::Registrar();

    // Without a usable account the report button stays disabled.
    SetAccount(server.Port(), QString());
    EXPECT_FALSE(TLWMailUI::ContaConfigurada());
    {
        auto* dialog = new TKVFrmGlobalError;
        dialog->show();
        EXPECT_FALSE(dialog->btnOK()->isEnabled());
        dialog->close();
        // Gets rid of the closed dialog before a second one is opened with a usable account.
        kvtest::FlushDeletes();
    }

    SetAccount(server.Port(), QStringLiteral("s3nha"));
    EXPECT_TRUE(TLWMailUI::ContaConfigurada());
    kvtest::TMessageRecorder boxes;
    auto* dialog = new TKVFrmGlobalError;
    dialog->SetMSGErro(QStringLiteral("Erro ao tentar executar o script.\r\n\r\nfalhou <aqui>"));
    // Registered ahead of exec(), which blocks; the click on the send button is what lets exec()
    // return Accepted.
    kvtest::WhenModal([](QWidget* w) {
        auto* send = w->findChild<QPushButton*>(QStringLiteral("btnOK"));
        EXPECT_TRUE(send->isEnabled());
        send->click();
    });
    EXPECT_EQ(dialog->exec(), QDialog::Accepted);
    // A report that was sent goes through without any message box.
    EXPECT_TRUE(boxes.requests.isEmpty());
    ASSERT_TRUE(server.WaitForSessions(1));
    const kvtest::TSmtpSession session = server.Sessions().at(0);
    EXPECT_EQ(session.mailFrom, QStringLiteral("sib@operadora.com.br"));
    EXPECT_EQ(session.rcpt, QStringList{"ajuda@exemplo.com.br"});
    const kvmailtest::TMail mail = kvmailtest::ParseMail(session.data);
    EXPECT_EQ(mail.Header("subject"), "Erro de sistema VORTALE SIB");
    ASSERT_EQ(mail.parts.size(), 1);
    // The angle brackets must arrive unchanged in the single part, neither escaped nor taken for
    // markup.
    EXPECT_EQ(mail.parts.at(0).content, "Erro ao tentar executar o script.\r\n\r\nfalhou <aqui>");

    // A database that cannot be read gives no client, and no second error.
    KVMail::SetClientProvider([]() -> std::unique_ptr<IKVClientSmtp> { throw EKVException(QStringLiteral("x")); });
    // The provider's exception is caught inside CreateClient, which returns null. The error dialog
    // depends on this, or showing one error could raise another.
    EXPECT_FALSE(KVMail::CreateClient());
}

TEST_F(MailUI, ComposeForAReport)
{
    kvtest::TTestSmtpServer server(kvmailtest::LoginOptions());
    SetAccount(server.Port(), QStringLiteral("s3nha"));
    const QString file = QDir(dir.path()).filePath(QStringLiteral("RELATORIO.PDF"));
    ASSERT_TRUE(kvtest::writeFile(file, "%PDF"));
    kvtest::TMessageRecorder boxes;
    // Checks that the recipient and the attachment were filled in beforehand, then adds the
    // subject and sends.
    kvtest::WhenModal([&](QWidget* w) {
        auto* window = qobject_cast<TKVFrmSendMail*>(w);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->edtPara()->text(), QStringLiteral("cliente@exemplo.com.br"));
        EXPECT_EQ(window->Anexos(), QStringList{file});
        window->edtAssunto()->setText(QStringLiteral("Relatório"));
        window->alEnviar()->trigger();
    });
    EXPECT_EQ(TLWMailUI::ComporEmail(TKVMailAddress(), QStringLiteral("cliente@exemplo.com.br"), file),
              QDialog::Accepted);
    ASSERT_TRUE(server.WaitForSessions(1));
    const kvtest::TSmtpSession session = server.Sessions().at(0);
    // A blank sender is the options' one.
    EXPECT_EQ(session.mailFrom, QStringLiteral("sib@operadora.com.br"));
    const kvmailtest::TMail mail = kvmailtest::ParseMail(session.data);
    // The header is decoded first; name and address are the SMTPNome and SMTPEmail values from
    // SetAccount.
    EXPECT_EQ(kvmailtest::DecodeHeader(mail.Header("from")), QStringLiteral("\"Operadora\" <sib@operadora.com.br>"));
    // Part 0 is the message body and part 1 the attached file, compared byte for byte.
    ASSERT_EQ(mail.parts.size(), 2);
    EXPECT_EQ(mail.parts.at(1).content, QByteArray("%PDF"));
}

TEST_F(MailUI, SendWithTheAccountOfTheOptions)
{
    kvtest::TTestSmtpServer server(kvmailtest::LoginOptions());
    // No sender is set, as the account is to be taken from the options.
    TKVMailMessage message;
    message.To << TKVMailAddress(QStringLiteral("cliente@exemplo.com.br"));
    message.Subject = QStringLiteral("Relatório");

    SetAccount(server.Port(), QString());
    const TLWMailUI::TEnvio refused = TLWMailUI::EnviarComConta(message);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, QStringLiteral("O Servidor SMTP não está configurado."));
    // The refusal comes before any connection is opened.
    EXPECT_EQ(server.Connections(), 0);

    SetAccount(server.Port(), QStringLiteral("s3nha"));
    // The same message is used again, so only the stored password separates the refused send from
    // this one.
    const TLWMailUI::TEnvio sent = TLWMailUI::EnviarComConta(message);
    EXPECT_TRUE(sent.ok) << sent.message.toStdString();
    ASSERT_TRUE(server.WaitForSessions(1));
    EXPECT_EQ(server.Sessions().at(0).rcpt, QStringList{"cliente@exemplo.com.br"});
}
