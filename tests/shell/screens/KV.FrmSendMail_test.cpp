/*
 * Drives the e-mail window from its fields to the message that arrives at a local SMTP server. The
 * window is filled from a message, and sending goes through the checks on server, recipients,
 * subject and attachments before anything is transmitted. Message boxes, alert lists and file
 * dialogs are answered by handlers installed for the process, so no test waits for a user and what
 * was shown can be compared. Tests that stop before sending show the window modelessly, while the
 * successful sending runs it with exec.
 */
#include "KV.FrmSendMail.h"

#include "KVScreenTestSupport.h"
#include "../KVMailTestSupport.h"
#include "KV.ClientSmtp.h"
#include "KV.Windows.AlertList.h"
#include "KV.Windows.Application.h"
#include "KVTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// Answers the alert window and keeps the texts it was asked to show.
class TAlertRecorder
{
public:
    // The handler keeps a pointer to this object, so the object has to live as long as the handler
    // is installed; the destructor removes it.
    TAlertRecorder()
    {
        KVWindows::SetAlertListHandler([this](const TKVAlertListRequest& request) {
            QStringList texts;
            for (int i = 0; i < request.alertList->Count(); ++i)
                texts << request.alertList->GetAlert(i).Text;
            // One entry for each alert window, holding all its texts, so that two errors in one
            // window differ from two windows.
            shown << texts;
            return int(QDialog::Accepted);
        });
    }
    ~TAlertRecorder() { KVWindows::SetAlertListHandler({}); }
    QList<QStringList> shown;
};

class FrmSendMail : public ::testing::Test
{
protected:
    // The recorders are members and already exist here, so any box a window raises is answered
    // from the start.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        TKVApplication::GetInstance()->SetProductName(QStringLiteral("VORTALE SIB"));
        client.Host = QStringLiteral("127.0.0.1");
        // A test that really connects puts the port of its own server here before it sends.
        client.Port = 25;
        client.Credentials.UserName = QStringLiteral("conta");
        client.Credentials.Password = QStringLiteral("s3nha");
        message.From = TKVMailAddress(QStringLiteral("sib@operadora.com.br"), QStringLiteral("Operadora"));
        message.To << TKVMailAddress(QStringLiteral("a@exemplo.com.br")) << TKVMailAddress(QStringLiteral("b@exemplo.com.br"));
        message.CC << TKVMailAddress(QStringLiteral("c@exemplo.com.br"));
        message.Subject = QStringLiteral("Relatório");
        message.Body = QStringLiteral("Segue");
        attachment = QDir(dir.path()).filePath(QStringLiteral("relatorio.pdf"));
        // The file has to exist on disk, since sending stops at an attachment that cannot be
        // found.
        ASSERT_TRUE(kvtest::writeFile(attachment, "%PDF-1.4"));
        message.Attachments << TKVAttachment(attachment);
    }
    // Closed windows are deleted later by the event loop. Doing it here gets rid of them while the
    // client they point to still exists.
    void TearDown() override { kvtest::FlushDeletes(); }

    // A window shown modelessly, for the checks that stop before sending.
    TKVFrmSendMail* Shown(TKVClientSmtp* c)
    {
        // The window gets the client by pointer, so the client must outlive it. A null pointer
        // stands for a server that is not configured.
        auto* window = new TKVFrmSendMail(message, c);
        window->show();
        // Keyboard focus can only be checked in the active window.
        QApplication::setActiveWindow(window);
        return window;
    }

    QTemporaryDir dir;
    TKVClientSmtp client;
    TKVMailMessage message;
    QString attachment;
    kvtest::TMessageRecorder boxes;
    TAlertRecorder alerts;
};

} // namespace

TEST_F(FrmSendMail, FieldsComeFromTheMessage)
{
    QPointer<TKVFrmSendMail> window = Shown(&client);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Enviar e-mail"));
    // Several recipients share one field, joined by semicolons without blanks.
    EXPECT_EQ(window->edtPara()->text(), QStringLiteral("a@exemplo.com.br;b@exemplo.com.br"));
    EXPECT_EQ(window->edtCc()->text(), QStringLiteral("c@exemplo.com.br"));
    EXPECT_EQ(window->edtCco()->text(), QString());
    EXPECT_EQ(window->edtAssunto()->text(), QStringLiteral("Relatório"));
    EXPECT_EQ(window->Anexos(), QStringList{attachment});
    EXPECT_EQ(window->memMensagem()->toPlainText(), QStringLiteral("Segue"));
    EXPECT_EQ(window->StatusBar()->currentMessage(), QStringLiteral("Pronto"));
    EXPECT_TRUE(window->edtPara()->hasFocus());
    // Equal limits mean that the window cannot be resized.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    QStringList toolbar;
    for (QAction* action : window->findChild<QToolBar*>()->actions())
        if (!action->isSeparator())
            toolbar << action->text();
    EXPECT_EQ(toolbar, (QStringList{"Anexar", "Enviar", "Sair"}));
    for (const char* name : {"btnPara", "btnCc", "btnCco"})
        EXPECT_NE(window->findChild<QPushButton*>(QLatin1String(name)), nullptr) << name;
    window->close();
}

TEST_F(FrmSendMail, ChecksBeforeSending)
{
    const QString missing = QDir(dir.path()).filePath(QStringLiteral("sumiu.pdf"));
    // Each row gives the fields as typed and what must come of them. Blanks alone count as no
    // recipient or no subject, an empty part after the last semicolon is ignored, and outer blanks
    // are cut from a part before it is checked.
    const struct
    {
        const char* name;
        bool configured;
        QString para, cc, cco, assunto;
        QStringList anexos;
        // Single questions and warnings come as message boxes, while bad addresses and missing
        // files come as one alert list. The bad parts of all the fields are gathered before it is
        // shown, as the row with errors in Para and Cco expects.
        QList<TKVMessageRequest> boxes;
        QList<QStringList> alerts;
        // The field that must have the focus afterwards, or null where the focus is not checked. A
        // bad address puts it in edtPara even when the error is in Cc.
        const char* focus;
    } cases[] = {
        {"not configured", false, "a@exemplo.com.br", "", "", "x", {}, {{"O Servidor SMTP não está configurado.", "Servidor SMTP não configurado", KVMB::MB_ICONWARNING}}, {}, nullptr},
        {"no recipient", true, "  ", "", "", "x", {}, {{"Informe o email.", "Atenção!", KVMB::MB_ICONWARNING}}, {}, "edtPara"},
        {"one bad copy", true, "a@exemplo.com.br", "c@exemplo.com.br;ruim@", "", "x", {}, {}, {{"O campo Cc contém email com erro ruim@"}}, "edtPara"},
        {"bad parts of every field", true, "a@x;b@exemplo.com.br", "", "c@exemplo.com.br; d @exemplo.com.br", "x", {}, {},
         {{"O campo Para contém email com erro a@x", "O campo Cco contém email com erro d @exemplo.com.br"}}, "edtPara"},
        {"blank subject, answered No", true, "a@exemplo.com.br", "", "", " ", {},
         {{"Deseja enviar esta mensagem sem um assunto?", "VORTALE SIB", KVMB::MB_YESNO | KVMB::MB_ICONQUESTION}}, {}, "edtAssunto"},
        {"missing attachment", true, "a@exemplo.com.br;", "", "", "x", {missing}, {}, {{"Arquivo anexo não encontrado " + missing}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.requests.clear();
        alerts.shown.clear();
        // Only the row with the blank subject asks a question, and No has to stop the sending
        // there.
        boxes.Queue({KVMB::IDNO});
        TKVFrmSendMail* window = Shown(c.configured ? &client : nullptr);
        window->edtPara()->setText(c.para);
        window->edtCc()->setText(c.cc);
        window->edtCco()->setText(c.cco);
        window->edtAssunto()->setText(c.assunto);
        window->lstAnexos()->clear();
        window->lstAnexos()->addItems(c.anexos);
        window->alEnviarExecute();
        // Fatal on purpose, as the loop below reads both lists by the same index.
        ASSERT_EQ(boxes.requests.size(), c.boxes.size());
        for (int i = 0; i < c.boxes.size(); ++i) {
            EXPECT_EQ(boxes.requests.at(i).text, c.boxes.at(i).text);
            EXPECT_EQ(boxes.requests.at(i).caption, c.boxes.at(i).caption);
            EXPECT_EQ(boxes.requests.at(i).flags, c.boxes.at(i).flags);
        }
        EXPECT_EQ(alerts.shown, c.alerts);
        if (c.focus) {
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(c.focus));
        }
        // Nothing was sent: the window is still there with what was typed.
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->edtPara()->text(), c.para);
        window->close();
        // Deletes the window of this row before the next one opens, so that focus and windows do
        // not mix between rows.
        kvtest::FlushDeletes();
    }
}

TEST_F(FrmSendMail, SendsTheTextAsHtmlAndCloses)
{
    kvtest::TTestSmtpServer server(kvmailtest::LoginOptions());
    client.Port = server.Port();
    // Has to happen before the window is made, because the fields are filled from the message
    // then.
    message.Subject.clear();
    boxes.Queue({KVMB::IDYES}); // send without a subject

    auto* window = new TKVFrmSendMail(message, &client);
    // Arranged before exec, which does not return until the window closes. The callback types and
    // sends from inside that modal loop.
    kvtest::WhenModal([](QWidget* w) {
        auto* send = static_cast<TKVFrmSendMail*>(w);
        send->memMensagem()->setPlainText(QStringLiteral("linha1\nlinha2 <b>&"));
        send->edtCco()->setText(QStringLiteral("oculta@exemplo.com.br"));
        send->alEnviar()->trigger();
    });
    EXPECT_EQ(window->exec(), QDialog::Accepted);
    // The server's record is read only once the session has been counted, or Sessions could still
    // be empty.
    ASSERT_TRUE(server.WaitForSessions(1));
    ASSERT_EQ(boxes.requests.size(), 2);
    EXPECT_EQ(boxes.requests.at(0).text, QStringLiteral("Deseja enviar esta mensagem sem um assunto?"));
    EXPECT_EQ(boxes.requests.at(1).text, QStringLiteral("E-mail enviado com sucesso"));
    EXPECT_EQ(boxes.requests.at(1).caption, QStringLiteral("E-mail enviado"));
    EXPECT_EQ(boxes.requests.at(1).flags, KVMB::MB_ICONWARNING);
    // No override cursor may be left, or the whole application would go on showing it.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    const kvtest::TSmtpSession session = server.Sessions().at(0);
    EXPECT_EQ(session.mailFrom, QStringLiteral("sib@operadora.com.br"));
    // The envelope holds To, Cc and Cco in that order. The hidden copy typed in the window has to
    // be here to be delivered at all.
    EXPECT_EQ(session.rcpt, (QStringList{"a@exemplo.com.br", "b@exemplo.com.br", "c@exemplo.com.br",
                                         "oculta@exemplo.com.br"}));
    const kvmailtest::TMail mail = kvmailtest::ParseMail(session.data);
    EXPECT_EQ(mail.Header("x-priority"), "1");
    // The text comes first and the attachment second.
    ASSERT_EQ(mail.parts.size(), 2);
    EXPECT_EQ(mail.parts.at(0).Header("content-type"), "text/html; charset=UTF-8");
    const QString body = QString::fromUtf8(mail.parts.at(0).content);
    // Typed markup must arrive as plain characters, while the line break becomes a tag. The
    // escaping therefore has to come before the line breaks are replaced, or the new tags would be
    // escaped as well. The signature follows after the rule.
    EXPECT_TRUE(body.startsWith(QStringLiteral("linha1<br>linha2 &lt;b&gt;&amp;<hr>Enviado através do software <a href='")))
        << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("' >VORTALE SIB</a>. "))) << body.toStdString();
    EXPECT_EQ(mail.parts.at(1).content, QByteArray("%PDF-1.4"));
}

TEST_F(FrmSendMail, FailureKeepsTheWindowAsTyped)
{
    // The server expects another password than the one the client has, so the login is what fails.
    kvtest::TTestSmtpServer server(kvmailtest::LoginOptions(client.Credentials.UserName, QStringLiteral("outra")));
    client.Port = server.Port();
    QPointer<TKVFrmSendMail> window = Shown(&client);
    window->memMensagem()->setPlainText(QStringLiteral("texto digitado"));
    window->alEnviarExecute();
    ASSERT_EQ(boxes.requests.size(), 1);
    // Only the beginning is fixed; the details after the blank line are left open.
    EXPECT_TRUE(boxes.requests.at(0).text.startsWith(
        QStringLiteral("Falha de autenticação, verifique as configurações do SMTP.\r\n\r\n")))
        << boxes.requests.at(0).text.toStdString();
    // A window that closed itself would have been deleted or hidden, so this comes before it is
    // used again.
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->edtPara()->text(), QStringLiteral("a@exemplo.com.br;b@exemplo.com.br"));
    EXPECT_EQ(window->memMensagem()->toPlainText(), QStringLiteral("texto digitado"));
    EXPECT_EQ(window->Anexos(), QStringList{attachment});
    EXPECT_EQ(window->StatusBar()->currentMessage(), QStringLiteral("Pronto"));
    // The actions have to be usable after a failure, so that the user can correct something and
    // send again.
    EXPECT_TRUE(window->alEnviar()->isEnabled());
    EXPECT_TRUE(window->alSair()->isEnabled());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(server.WaitForSessions(1));
    // The client did connect, but no message was handed over after the refused login.
    EXPECT_TRUE(server.Sessions().at(0).data.isEmpty());
    window->close();
}

TEST_F(FrmSendMail, AttachmentList)
{
    QList<TKVFileDialogRequest> dialogs;
    // The handler holds this variable by reference, so each new value is the answer to the next
    // dialog.
    QString answer = attachment.toUpper();
    KVWindows::SetFileDialogHandler([&](const TKVFileDialogRequest& r) {
        dialogs << r;
        return answer;
    });
    QPointer<TKVFrmSendMail> window = Shown(&client);
    // Paths are compared without regard to case. The refusal does not come from a check on the
    // disk, since outro.txt is accepted below although it was never created.
    window->alAnexarExecute(); // the same file, other case: refused
    const QString other = QDir(dir.path()).filePath(QStringLiteral("outro.txt"));
    answer = other;
    window->alAnexarExecute();
    answer.clear(); // cancelled
    window->alAnexarExecute();
    // Removed before the fatal check, which could leave the test while the handler still refers to
    // its local variables.
    KVWindows::SetFileDialogHandler({});
    // The refused file and the cancelled dialog count too, so three dialogs leave just one new
    // attachment.
    ASSERT_EQ(dialogs.size(), 3);
    EXPECT_EQ(dialogs.at(0).kind, TKVFileDialogRequest::fdOpen);
    EXPECT_EQ(dialogs.at(0).title, QStringLiteral("Inserir arquivo"));
    EXPECT_EQ(dialogs.at(0).filter, QStringLiteral("Todos os arquivos|*.*|Arquivos PDF|*.pdf"));
    EXPECT_TRUE(dialogs.at(0).fileMustExist);
    EXPECT_EQ(window->Anexos(), (QStringList{attachment, other}));

    // The Delete key acts on the selected rows of the list, so the first attachment is selected
    // and only the other one stays.
    window->lstAnexos()->setFocus();
    window->lstAnexos()->item(0)->setSelected(true);
    QTest::keyClick(window->lstAnexos(), Qt::Key_Delete);
    EXPECT_EQ(window->Anexos(), QStringList{other});
    window->close();
}

TEST_F(FrmSendMail, EnterMakesNewLinesOnlyInTheMessage)
{
    QPointer<TKVFrmSendMail> window = Shown(&client);
    window->edtPara()->setFocus();
    QTest::keyClick(window->edtPara(), Qt::Key_Return);
    // In a field of one line, Enter moves on to the next field and does not trigger the sending.
    EXPECT_TRUE(window->edtCc()->hasFocus());
    window->memMensagem()->setFocus();
    // The cursor goes behind the existing text first; otherwise the new line would be put in front
    // of Segue.
    window->memMensagem()->moveCursor(QTextCursor::End);
    QTest::keyClick(window->memMensagem(), Qt::Key_Return);
    QTest::keyClicks(window->memMensagem(), QStringLiteral("fim"));
    EXPECT_EQ(window->memMensagem()->toPlainText(), QStringLiteral("Segue\nfim"));
    EXPECT_TRUE(window->memMensagem()->hasFocus());
    QTest::keyClick(window->memMensagem(), Qt::Key_Escape);
    // Escape may leave the window hidden or already deleted. The null test comes first, so that a
    // deleted window is not touched.
    EXPECT_TRUE(window.isNull() || !window->isVisible());
}
