/*
 * Checks the global error dialog with no mail client, with a client that sends or fails, and with
 * the user declining to send. A fake client stands in for SMTP, so the mail can be inspected and
 * its result chosen by the test. The error text goes in through SetMSGErro, shows in the memo and
 * comes out as the mail body. In the modal tests the button press is set up before exec, since
 * exec does not return until the dialog is closed.
 */
#include <gtest/gtest.h>

#include "KV.FrmGlobalError.h"
#include "KV.MailClient.h"
#include "KV.Windows.Application.h"
#include "KVScreenTestSupport.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Keeps a copy of each message and answers with the result fixed at construction, so one class
// serves both the success and the failure pass.
class TFakeSmtp : public IKVClientSmtp
{
public:
    explicit TFakeSmtp(bool ok) : FOk(ok) {}
    bool Send(const TKVMailData& message) override
    {
        sent << message;
        return FOk;
    }
    QList<TKVMailData> sent;

private:
    bool FOk;
};

// The line breaks are CRLF on purpose: the tests expect the memo and the mail body to carry plain
// LF instead.
const QString kError = QStringLiteral("Erro ao tentar executar o script.\r\n\r\nEIBError\r\nfalhou\r\n\r\nALTER TABLE X");
} // namespace

class FrmGlobalError : public ::testing::Test
{
protected:
    // The expected texts are built from KVApp->ProductName(), so the name has to be set before a
    // dialog composes its own.
    void SetUp() override { TKVApplication::GetInstance()->SetProductName(QStringLiteral("SIB")); }
};

TEST_F(FrmGlobalError, WithoutMailClientTheReportCannotBeSent)
{
    auto* dialog = new TKVFrmGlobalError;
    dialog->SetMSGErro(kError);
    dialog->show();
    // Keyboard focus belongs to the active window, so without this the hasFocus check on btnCancel
    // could fail.
    QApplication::setActiveWindow(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Ocorreu um Problema"));
    EXPECT_EQ(dialog->btnOK()->text(), QStringLiteral("&Enviar relatório de erros"));
    EXPECT_EQ(dialog->btnCancel()->text(), QStringLiteral("&Não Enviar"));
    // No SetClientSMTP call was made, which is what leaves the send button disabled and the focus
    // on the other one.
    EXPECT_FALSE(dialog->btnOK()->isEnabled());
    EXPECT_TRUE(dialog->btnCancel()->hasFocus());
    EXPECT_EQ(dialog->MemoError()->toPlainText(), QString(kError).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_TRUE(dialog->MemoError()->isReadOnly());
    EXPECT_EQ(dialog->TextHeader(),
              QStringLiteral("O ") + KVApp->ProductName()
                  + QStringLiteral(" encontrou um problema que não possui um tratamento pré-definido."));
    EXPECT_EQ(dialog->cxLabel2()->text(), QStringLiteral("Informe este problema à ") + KVApp->CompanyName());
    EXPECT_EQ(dialog->cxLabel3()->text(),
              QStringLiteral("Criamos um relatório de erros que você pode nos enviar para ajudar a melhorar o ")
                  + KVApp->ProductName() + QStringLiteral(". Esse relatório será considerado confidencial."));
    EXPECT_FALSE(dialog->lblLink()->isEnabled());
    EXPECT_FALSE(dialog->lblLinkDescricao()->isEnabled());
    // This dialog was shown without exec, and the test deletes it itself.
    delete dialog;
}

TEST_F(FrmGlobalError, ReportGoesToSupportAndFailureIsShown)
{
    // Recorder, fake and dialog are made anew in each pass, so the expected counts of one mail and
    // one box are per pass.
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        kvtest::TMessageRecorder boxes;
        TFakeSmtp smtp(ok);
        auto* dialog = new TKVFrmGlobalError;
        dialog->SetMSGErro(kError);
        dialog->SetClientSMTP(&smtp);
        // Has to be registered before exec, which blocks; the callback then runs on the modal
        // dialog and its click ends exec.
        kvtest::WhenModal([](QWidget* w) {
            auto* send = w->findChild<QPushButton*>(QStringLiteral("btnOK"));
            EXPECT_TRUE(send->isEnabled());
            send->click();
        });
        EXPECT_EQ(dialog->exec(), QDialog::Accepted);
        kvtest::FlushDeletes();
        // ASSERT rather than EXPECT, because at(0) below needs an element to exist.
        ASSERT_EQ(smtp.sent.size(), 1);
        EXPECT_EQ(smtp.sent.at(0).Subject, QStringLiteral("Erro de sistema ") + KVApp->ProductName());
        EXPECT_EQ(smtp.sent.at(0).To.size(), 1);
        EXPECT_FALSE(smtp.sent.at(0).To.at(0).isEmpty());
        EXPECT_EQ(smtp.sent.at(0).Body, QString(kError).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        // Success is silent; only a failed send brings a box. In both cases exec has returned
        // Accepted.
        if (ok) {
            EXPECT_TRUE(boxes.requests.isEmpty());
        } else {
            ASSERT_EQ(boxes.requests.size(), 1);
            EXPECT_EQ(boxes.requests.at(0).text, QStringLiteral("Ocorreu um erro ao tentar enviar o Relatório de erros."));
            EXPECT_EQ(boxes.requests.at(0).caption, QStringLiteral("Erro ao enviar"));
            EXPECT_EQ(boxes.requests.at(0).flags, KVMB::MB_ICONWARNING);
        }
    }
}

TEST_F(FrmGlobalError, NaoEnviarCancels)
{
    auto* dialog = new TKVFrmGlobalError;
    kvtest::WhenModal([](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click(); });
    EXPECT_EQ(dialog->exec(), QDialog::Rejected);
    kvtest::FlushDeletes();
}
