/*
 * Builds the error dialog in two stages: the constructor lays out the controls with placeholder
 * texts, and the first show fills in the message, the names taken from KVApp and the mail client.
 * The message must therefore be set before the dialog is shown, since a later change does not
 * reach the memo. FClientSMTP is the pointer used for sending, whether it came from the caller or
 * points into FOwnClient. The OK click sends the memo's text and then hands over to the base
 * class.
 */
#include "KV.FrmGlobalError.h"

#include "KV.MailClient.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
QLabel* wrapped(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}
} // namespace

TKVFrmGlobalError::TKVFrmGlobalError(QWidget* parent)
    : TKVfrmDialogWH(parent), FSupportAddress(KVMail::SupportAddress()), FMemoError(new QPlainTextEdit(ClientArea()))
{
    setObjectName(QStringLiteral("KVFrmGlobalError"));
    setWindowTitle(QStringLiteral("Ocorreu um Problema"));
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(10, 8, 10, 4);
    layout->setSpacing(6);
    FMemoError->setObjectName(QStringLiteral("MemoError"));
    FMemoError->setReadOnly(true);
    FMemoError->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMemoError->setMinimumHeight(140);
    layout->addWidget(FMemoError, 1);
    FcxLabel1 = wrapped(QStringLiteral("Se você estava no meio de alguma operação, as informações nas quais você estava "
                                       "trabalhando podem ter sido perdidas."),
                        QStringLiteral("cxLabel1"), ClientArea());
    // The %NOMEEMPRESA% mark stays in the label until FormShow replaces it; the same goes for
    // %NOMEAPLICATIVO% in the label below.
    FcxLabel2 = wrapped(QStringLiteral("Informe este problema à %NOMEEMPRESA%"), QStringLiteral("cxLabel2"), ClientArea());
    QFont bold = FcxLabel2->font();
    bold.setBold(true);
    FcxLabel2->setFont(bold);
    FcxLabel3 = wrapped(QStringLiteral("Criamos um relatório de erros que você pode nos enviar para ajudar a melhorar o "
                                       "%NOMEAPLICATIVO%. Esse relatório será considerado confidencial."),
                        QStringLiteral("cxLabel3"), ClientArea());
    layout->addWidget(FcxLabel1);
    layout->addWidget(FcxLabel2);
    layout->addWidget(FcxLabel3);
    auto* linkPanel = new QWidget(ClientArea());
    auto* linkRow = new QHBoxLayout(linkPanel);
    linkRow->setContentsMargins(0, 0, 0, 0);
    linkRow->setSpacing(4);
    FlblLinkDescricao = new QLabel(QStringLiteral("Para ver os dados contidos neste relatório de erros,"), linkPanel);
    FlblLinkDescricao->setObjectName(QStringLiteral("lblLinkDescricao"));
    FlblLink = new QLabel(QStringLiteral("<u>clique aqui.</u>"), linkPanel);
    FlblLink->setObjectName(QStringLiteral("lblLink"));
    linkRow->addWidget(FlblLinkDescricao);
    linkRow->addWidget(FlblLink);
    linkRow->addStretch(1);
    layout->addWidget(linkPanel);
    resize(520, 400);
}

// FormShow must run once only, because it adds 50 pixels to the current width of the OK button: a
// button of 100 would become 150 on the first show and 200 on the next.
void TKVFrmGlobalError::showEvent(QShowEvent* event)
{
    TKVfrmDialogWH::showEvent(event);
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TKVFrmGlobalError::FormShow()
{
    // The captions are set before the widths because the size hints depend on them. With a width
    // of 90 and a hint of 170, the OK button gets max(140, 182) = 182.
    btnOK()->setText(QStringLiteral("&Enviar relatório de erros"));
    btnCancel()->setText(QStringLiteral("&Não Enviar"));
    // 50 pixels wider, and never narrower than its caption in the current font.
    btnOK()->setFixedWidth(qMax(btnOK()->width() + 50, btnOK()->sizeHint().width() + 12));
    btnCancel()->setFixedWidth(qMax(btnCancel()->width(), btnCancel()->sizeHint().width() + 12));
    FMemoError->clear();
    FMemoError->setPlainText(FMsgErro);
    // Without an application object both names are empty and the texts are shown with a gap in
    // their place.
    FNomeAplicativo = KVApp ? KVApp->ProductName() : QString();
    FNomeEmpresa = KVApp ? KVApp->CompanyName() : QString();
    const QString header = QStringLiteral("O ") + FNomeAplicativo
                           + QStringLiteral(" encontrou um problema que não possui um tratamento pré-definido.");
    if (!TextHeader().contains(header))
        SetTextHeader(header);
    FcxLabel2->setText(FcxLabel2->text().replace(QStringLiteral("%NOMEEMPRESA%"), FNomeEmpresa, Qt::CaseInsensitive));
    FcxLabel3->setText(
        FcxLabel3->text().replace(QStringLiteral("%NOMEAPLICATIVO%"), FNomeAplicativo, Qt::CaseInsensitive));
    SetImageHeader(QStringLiteral("KV_ERROR32"));
    // FOwnClient keeps the created client alive as long as the dialog, while FClientSMTP only
    // points to it. CreateClient may give null, which leaves FClientSMTP null and the OK button
    // disabled below.
    if (!FClientSMTP) {
        FOwnClient = KVMail::CreateClient();
        FClientSMTP = FOwnClient.get();
    }
    btnOK()->setEnabled(FClientSMTP != nullptr);
    FlblLink->setEnabled(false);
    FlblLinkDescricao->setEnabled(false);
    btnCancel()->setFocus();
}

void TKVFrmGlobalError::btnOKClick()
{
    if (FClientSMTP) {
        TKVMailData message;
        message.To << FSupportAddress;
        message.Subject = QStringLiteral("Erro de sistema ") + (KVApp ? KVApp->ProductName() : QString());
        // The body is what the memo shows, filled from FMsgErro in FormShow, so the user sends
        // exactly the text on screen.
        message.Body = FMemoError->toPlainText();
        // The report goes while the dialog waits: it is the one mail sent without a worker.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const bool sent = FClientSMTP->Send(message);
        // The normal cursor is back before the warning box opens, as the override applies to the
        // whole application.
        QGuiApplication::restoreOverrideCursor();
        if (!sent)
            KVWindows::MessageBox(QStringLiteral("Ocorreu um erro ao tentar enviar o Relatório de erros."),
                                  QStringLiteral("Erro ao enviar"), KVMB::MB_ICONWARNING);
    }
    // Reached with or without a client and after a failed send too, so a mail problem never keeps
    // the dialog open.
    TKVfrmDialogWH::btnOKClick();
}
