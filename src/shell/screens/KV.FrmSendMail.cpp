/*
 * Shows an e-mail for editing and sends it through the SMTP client it was given. The constructor
 * builds the window and fills the fields from the message; from then on the widgets hold the only
 * working copy, and the attachment list is the store that Anexos() reads for the duplicate test,
 * the validation and the sending. Sending runs through Validar, then Montar, which builds a new
 * message from the fields, then a background send that alEnviarExecute waits for. The sender is
 * kept apart in FFrom, as the window has no field for it. The window closes as accepted only after
 * a successful send.
 */
#include "KV.FrmSendMail.h"

#include "KV.ClientSmtp.h"
#include "KV.SendMail.Regras.h"
#include "KV.Windows.AlertList.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "LW.Icones.h"
#include "LW.MailUI.h"

#include <QAction>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Joins the bare addresses with semicolons for one edit field; an empty list leaves the field
// empty.
QString juntar(const QList<TKVMailAddress>& addresses)
{
    QStringList list;
    for (const TKVMailAddress& address : addresses)
        list << address.Address;
    return list.join(QLatin1Char(';'));
}

QPushButton* botaoEndereco(const QString& text, const QString& name, QWidget* parent)
{
    // Kept as the window always had them; they pick nothing.
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Without focus the buttons are skipped by Tab, which goes from one address field straight to
    // the next.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedWidth(72);
    return button;
}

QLabel* rotulo(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}
} // namespace

TKVFrmSendMail::TKVFrmSendMail(const TKVMailMessage& mailMessage, TKVClientSmtp* clientSMTP, QWidget* parent)
    : TKVfrmForm(parent), FClient(clientSMTP), FFrom(mailMessage.From), FToolBar(new QToolBar(this)),
      FalAnexar(new QAction(TLWIcones::Icone(QStringLiteral("KV_ATTACH16")), QStringLiteral("Anexar"), this)),
      FalEnviar(new QAction(TLWIcones::Icone(QStringLiteral("KV_MAILSEND16")), QStringLiteral("Enviar"), this)),
      FalSair(new QAction(TLWIcones::Icone(QStringLiteral("KV_EXIT16")), QStringLiteral("Sair"), this)),
      FedtPara(new QLineEdit(this)), FedtCc(new QLineEdit(this)), FedtCco(new QLineEdit(this)),
      FedtAssunto(new QLineEdit(this)), FlstAnexos(new QListWidget(this)), FmemMensagem(new QPlainTextEdit(this)),
      FStatusBar(new QStatusBar(this))
{
    setObjectName(QStringLiteral("KVFrmSendMail"));
    setWindowTitle(QStringLiteral("Enviar e-mail"));
    // CustomizeWindowHint turns off the default title bar buttons, so the window gets just the
    // hints listed here: a title, the system menu and a close button, with no minimize or
    // maximize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    // No margins here, so that the tool bar and the status bar reach the window's edges; the two
    // panels between them bring their own.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FToolBar->setObjectName(QStringLiteral("dxBarManager"));
    FToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    KVWindows::SetDefaultBarManagerConfigure(FToolBar);
    FalAnexar->setObjectName(QStringLiteral("alAnexar"));
    FalEnviar->setObjectName(QStringLiteral("alEnviar"));
    FalSair->setObjectName(QStringLiteral("alSair"));
    FToolBar->addAction(FalAnexar);
    FToolBar->addAction(FalEnviar);
    FToolBar->addSeparator();
    FToolBar->addAction(FalSair);
    layout->addWidget(FToolBar);

    auto* fields = new QWidget(this);
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(8, 8, 8, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    FbtnPara = botaoEndereco(QStringLiteral("Para..."), QStringLiteral("btnPara"), fields);
    FbtnCc = botaoEndereco(QStringLiteral("Cc..."), QStringLiteral("btnCc"), fields);
    FbtnCco = botaoEndereco(QStringLiteral("Cco..."), QStringLiteral("btnCco"), fields);
    FedtPara->setObjectName(QStringLiteral("edtPara"));
    FedtCc->setObjectName(QStringLiteral("edtCc"));
    FedtCco->setObjectName(QStringLiteral("edtCco"));
    FedtAssunto->setObjectName(QStringLiteral("edtAssunto"));
    // The edits were created as children of the dialog and move here to the panel whose grid lays
    // them out.
    for (QLineEdit* edit : {FedtPara, FedtCc, FedtCco, FedtAssunto})
        edit->setParent(fields);
    grid->addWidget(FbtnPara, 0, 0);
    grid->addWidget(FedtPara, 0, 1);
    grid->addWidget(FbtnCc, 1, 0);
    grid->addWidget(FedtCc, 1, 1);
    grid->addWidget(FbtnCco, 2, 0);
    grid->addWidget(FedtCco, 2, 1);
    grid->addWidget(rotulo(QStringLiteral("Assunto:"), fields), 3, 0);
    grid->addWidget(FedtAssunto, 3, 1);
    auto* anexado = rotulo(QStringLiteral("Anexado:"), fields);
    // The list beside this label is taller than one line, so the label is aligned with its top and
    // not its middle.
    anexado->setAlignment(Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(anexado, 4, 0);
    FlstAnexos->setParent(fields);
    FlstAnexos->setObjectName(QStringLiteral("lstAnexos"));
    // Several attachments can be selected and then removed in one go.
    FlstAnexos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FlstAnexos->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FlstAnexos->setFixedHeight(58);
    grid->addWidget(FlstAnexos, 4, 1);
    grid->setColumnStretch(1, 1);
    layout->addWidget(fields);

    FmemMensagem->setObjectName(QStringLiteral("memMensagem"));
    // Tab leaves the message for the next widget instead of typing a tab character.
    FmemMensagem->setTabChangesFocus(true);
    auto* body = new QWidget(this);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(8, 4, 8, 8);
    FmemMensagem->setParent(body);
    bodyLayout->addWidget(FmemMensagem);
    // The stretch gives the message all the height that the other parts leave over.
    layout->addWidget(body, 1);
    FStatusBar->setObjectName(QStringLiteral("StatusBar"));
    FStatusBar->setSizeGripEnabled(false);
    FStatusBar->showMessage(QStringLiteral("Pronto"));
    layout->addWidget(FStatusBar);

    auto* remover = new QAction(QStringLiteral("Remover anexo"), FlstAnexos);
    remover->setShortcut(QKeySequence::Delete);
    // The shortcut works only while the list itself has the focus; with a wider context, Delete
    // would also be caught while the user edits an address or the text.
    remover->setShortcutContext(Qt::WidgetShortcut);
    FlstAnexos->addAction(remover);
    connect(remover, &QAction::triggered, this, &TKVFrmSendMail::RemoverAnexosSelecionados);
    connect(FalAnexar, &QAction::triggered, this, &TKVFrmSendMail::alAnexarExecute);
    connect(FalEnviar, &QAction::triggered, this, &TKVFrmSendMail::alEnviarExecute);
    connect(FalSair, &QAction::triggered, this, &TKVFrmSendMail::alSairExecute);

    FedtPara->setText(juntar(mailMessage.To));
    FedtCc->setText(juntar(mailMessage.CC));
    FedtCco->setText(juntar(mailMessage.BCC));
    FedtAssunto->setText(mailMessage.Subject);
    // These names go straight into the list, without the duplicate test that alAnexarExecute
    // makes; ValidarAnexos sees them when the message is sent.
    for (const TKVAttachment& attachment : mailMessage.Attachments)
        FlstAnexos->addItem(attachment.FileName);
    FmemMensagem->setPlainText(mailMessage.Body);
    setFixedSize(640, 500);
}

QStringList TKVFrmSendMail::Anexos() const
{
    QStringList list;
    for (int i = 0; i < FlstAnexos->count(); ++i)
        list << FlstAnexos->item(i)->text();
    return list;
}

void TKVFrmSendMail::showEvent(QShowEvent* event)
{
    TKVfrmForm::showEvent(event);
    // A window can be shown more than once, for instance after being hidden. Centring and focus
    // belong to the first time only, so that later the window stays where the user moved it and
    // keeps its focus.
    if (FShownOnce)
        return;
    FShownOnce = true;
    CenterForm();
    FedtPara->setFocus();
}

bool TKVFrmSendMail::FormKeyDown(QKeyEvent* event)
{
    // In the message Enter starts a new line and the arrows move the cursor, as in any editor.
    const int key = event->key();
    // Returning false here, without calling the base class, keeps its key handling away from these
    // keys. The same keys in the other fields, and other keys in the message, still go to the base
    // class.
    if (QApplication::focusWidget() == FmemMensagem
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Up || key == Qt::Key_Down))
        return false;
    return TKVfrmForm::FormKeyDown(event);
}

void TKVFrmSendMail::alAnexarExecute()
{
    const QString arquivo = KVWindows::OpenDialog(QStringLiteral("Todos os arquivos|*.*|Arquivos PDF|*.pdf"), QString(),
                                                  QString(), QStringLiteral("Inserir arquivo"));
    // An empty name means that the file dialog was cancelled. A file that is already in the list
    // is skipped without a message.
    if (arquivo.isEmpty() || TKVSendMailRegras::AnexoRepetido(Anexos(), arquivo))
        return;
    FlstAnexos->addItem(arquivo);
}

// Deleting a QListWidgetItem also takes it out of its list. selectedItems() returns a separate
// list of pointers, so the loop is not disturbed by the removals, and with nothing selected
// nothing happens.
void TKVFrmSendMail::RemoverAnexosSelecionados() { qDeleteAll(FlstAnexos->selectedItems()); }

void TKVFrmSendMail::alSairExecute() { reject(); }

// Runs the checks in order and stops at the first that fails, having told the user why; the
// message may be built and sent only after true. The only check that the user can wave through is
// the one for an empty subject.
bool TKVFrmSendMail::Validar()
{
    // The null test must come first. It also lets alEnviarExecute dereference FClient without a
    // test of its own.
    if (!FClient || !FClient->Configurado()) {
        KVWindows::MessageBox(QStringLiteral("O Servidor SMTP não está configurado."),
                              QStringLiteral("Servidor SMTP não configurado"), KVMB::MB_ICONWARNING);
        return false;
    }
    // A recipient in this field is required even when the copy fields are filled, and spaces alone
    // count as empty.
    if (FedtPara->text().trimmed().isEmpty()) {
        KVWindows::MessageBox(QStringLiteral("Informe o email."), QStringLiteral("Atenção!"), KVMB::MB_ICONWARNING);
        FedtPara->setFocus();
        return false;
    }
    TKVAlertList erros;
    if (!TKVSendMailRegras::ValidarEnderecos(FedtPara->text(), FedtCc->text(), FedtCco->text(), erros)) {
        KVWindows::AlertBox(&erros);
        FedtPara->setFocus();
        return false;
    }
    // The question is asked only for a blank subject, because && stops before the box otherwise.
    // Any answer but yes stops the sending and puts the cursor in the subject field.
    if (FedtAssunto->text().trimmed().isEmpty()
        && KVWindows::MessageBox(QStringLiteral("Deseja enviar esta mensagem sem um assunto?"),
                                 KVApp ? KVApp->ProductName() : QString(), KVMB::MB_YESNO | KVMB::MB_ICONQUESTION)
               != KVMB::IDYES) {
        FedtAssunto->setFocus();
        return false;
    }
    // Attachments are checked when sending and not when picked, so the ones that came with the
    // original message pass through here too.
    if (!TKVSendMailRegras::ValidarAnexos(Anexos(), erros)) {
        KVWindows::AlertBox(&erros);
        return false;
    }
    return true;
}

// Calls must come in pairs, true and then false. Qt keeps override cursors on a stack, so a true
// without its false would leave the busy cursor on for the whole application, and the three
// actions disabled.
void TKVFrmSendMail::SetEnviando(bool enviando)
{
    for (QAction* action : {FalAnexar, FalEnviar, FalSair})
        action->setEnabled(!enviando);
    FStatusBar->showMessage(enviando ? QStringLiteral("Enviando...") : QStringLiteral("Pronto"));
    if (enviando)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void TKVFrmSendMail::alEnviarExecute()
{
    if (!Validar())
        return;
    // The message is put together before the wait starts, so what is sent is what Validar has just
    // checked.
    const TKVMailMessage message =
        TKVSendMailRegras::Montar(FFrom, FedtPara->text(), FedtCc->text(), FedtCco->text(), FedtAssunto->text(),
                                  FmemMensagem->toPlainText(), Anexos());
    // Disabling the actions keeps a second send from being started while the first one is still
    // running.
    SetEnviando(true);
    const TLWMailUI::TEnvio result = TLWMailUI::EnviarEmSegundoPlano(*FClient, message);
    // Undone before any message box, so that the box appears with the normal cursor. After a
    // failure the window stays open with its fields as they were, ready for another try.
    SetEnviando(false);
    if (result.ok) {
        KVWindows::MessageBox(QStringLiteral("E-mail enviado com sucesso"), QStringLiteral("E-mail enviado"),
                              KVMB::MB_ICONWARNING);
        // Closes the dialog as accepted, which tells the caller that the message went out;
        // alSairExecute closes it as rejected.
        accept();
        return;
    }
    // A cancel is told by the wait, once the send stopped on it.
    if (result.message != TKVClientSmtp::MensagemCancelado())
        KVWindows::MessageBox(result.message, QStringLiteral("Erro ao enviar e-mail"), KVMB::MB_ICONWARNING);
}
