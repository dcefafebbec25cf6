/*
 * Edits the outgoing mail account held in the dialog's options row. The constructor binds eight
 * controls to their columns, connects the check box and the test button, and then runs Habilitar
 * once. With the check box off, Habilitar empties the account's columns in the row and shows them
 * again, so merely making the page with SMTP off already clears them in memory. The test works on
 * that same row, which the bound controls keep up to date.
 */
#include "LW.FrmOpcaoSMTP.h"

#include "LW.MailUI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLWFrmOpcaoSMTP::TLWFrmOpcaoSMTP(TLWFrmOpcao& dialogo, QWidget* parent)
    : TLWFrmOpcaoPagina(dialogo, parent), FchkHabilitar(new QCheckBox(QStringLiteral("Habilitar SMTP"), this)),
      FedtServidor(new QLineEdit(this)), FedtPorta(new QLineEdit(this)), FcbTipoConexao(new QComboBox(this)),
      FedtNome(new QLineEdit(this)), FedtEmail(new QLineEdit(this)), FedtUsuario(new QLineEdit(this)),
      FedtSenha(new QLineEdit(this)), FbtnTestar(new QPushButton(QStringLiteral("Testar Configurações da Conta..."), this))
{
    setObjectName(QStringLiteral("LWFrmOpcaoSMTP"));
    FchkHabilitar->setObjectName(QStringLiteral("chkHabilitarSMTP"));
    FedtServidor->setObjectName(QStringLiteral("edtServidor"));
    FedtPorta->setObjectName(QStringLiteral("edtPorta"));
    FedtPorta->setValidator(new QIntValidator(0, 65535, FedtPorta));
    FedtPorta->setMaximumWidth(90);
    FcbTipoConexao->setObjectName(QStringLiteral("cbTipoConexao"));
    // Each pair is the caption and its value. "Nenhum" carries a null string, the same state
    // Habilitar leaves in SMTPTipoConexao when it clears the account.
    KVBinderWidget::PreencherCombo(FcbTipoConexao, {{QStringLiteral("Nenhum"), QString()},
                                                    {QStringLiteral("SSL"), QStringLiteral("SSL")},
                                                    {QStringLiteral("TLS"), QStringLiteral("TLS")}});
    FcbTipoConexao->setMaximumWidth(120);
    FedtNome->setObjectName(QStringLiteral("edtNome"));
    FedtEmail->setObjectName(QStringLiteral("edtEmail"));
    FedtUsuario->setObjectName(QStringLiteral("edtUsuario"));
    FedtSenha->setObjectName(QStringLiteral("edtSenha"));
    FedtSenha->setEchoMode(QLineEdit::Password);
    FbtnTestar->setObjectName(QStringLiteral("btnTestar"));

    auto* servidor = new QFormLayout;
    servidor->setContentsMargins(20, 0, 0, 0);
    servidor->setVerticalSpacing(8);
    servidor->addRow(QStringLiteral("Servidor:"), FedtServidor);
    servidor->addRow(QStringLiteral("Porta:"), FedtPorta);
    auto* conexao = new QLabel(QStringLiteral("Usar o seguinte tipo de conexão criptografada:"), this);
    servidor->addRow(conexao);
    servidor->addRow(QString(), FcbTipoConexao);
    servidor->addRow(QStringLiteral("Nome:"), FedtNome);
    servidor->addRow(QStringLiteral("Endereço de Email:"), FedtEmail);
    servidor->addRow(QStringLiteral("Usuário:"), FedtUsuario);
    servidor->addRow(QStringLiteral("Senha:"), FedtSenha);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(FbtnTestar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(FchkHabilitar);
    layout->addLayout(servidor);
    layout->addLayout(botoes);
    layout->addStretch(1);

    // All eight bindings come before the connections below, so that loading the values cannot run
    // Habilitar while some controls are still unbound.
    Ligar(QStringLiteral("HabilitarSMTP"), FchkHabilitar);
    Ligar(QStringLiteral("SMTPServidor"), FedtServidor);
    Ligar(QStringLiteral("SMTPPorta"), FedtPorta);
    Ligar(QStringLiteral("SMTPTipoConexao"), FcbTipoConexao);
    Ligar(QStringLiteral("SMTPNome"), FedtNome);
    Ligar(QStringLiteral("SMTPEmail"), FedtEmail);
    Ligar(QStringLiteral("SMTPUsuario"), FedtUsuario);
    Ligar(QStringLiteral("SMTPSenha"), FedtSenha);
    connect(FchkHabilitar, &QCheckBox::toggled, this, [this] { Habilitar(); });
    connect(FbtnTestar, &QPushButton::clicked, this, [this] { Testar(); });
    // Sets the first state, since no toggle has reached Habilitar yet.
    Habilitar();
}

// The eight columns bound in the constructor, the check box's own included; the two lists have to
// stay in step.
QStringList TLWFrmOpcaoSMTP::Colunas()
{
    return {QStringLiteral("HabilitarSMTP"), QStringLiteral("SMTPServidor"), QStringLiteral("SMTPPorta"),
            QStringLiteral("SMTPTipoConexao"), QStringLiteral("SMTPNome"), QStringLiteral("SMTPEmail"),
            QStringLiteral("SMTPUsuario"), QStringLiteral("SMTPSenha")};
}

QWidget* TLWFrmOpcaoSMTP::ControleInicial() const { return FchkHabilitar; }

// On, this only opens the controls. Off, it closes them and also empties the account, so switching
// off and on again brings back blank fields, not the former account.
void TLWFrmOpcaoSMTP::Habilitar()
{
    const bool ligado = FchkHabilitar->isChecked();
    // The list's type is spelled out because the controls are of different classes, from which no
    // common pointer type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{FedtServidor, FedtPorta, FcbTipoConexao, FedtNome, FedtEmail,
                                                      FedtUsuario, FedtSenha, FbtnTestar})
        w->setEnabled(ligado);
    if (ligado)
        return;
    // Switched off, no account is kept.
    TOpcaoModel& opcao = Opcao();
    // The row is changed directly, not through the controls. HabilitarSMTP is left alone, as the
    // check box's binding looks after it; the port has no empty state and goes to 0.
    opcao.SMTPServidor.clear();
    opcao.SMTPPorta = 0;
    opcao.SMTPSenha.clear();
    opcao.SMTPUsuario.clear();
    opcao.SMTPTipoConexao.clear();
    opcao.SMTPNome.clear();
    opcao.SMTPEmail.clear();
    // The controls do not follow a direct change of the row. Without this they would go on showing
    // the old account, greyed out.
    Mostrar();
}

// Passes the row, not the controls: each change is written into it at once, so the test uses what
// is typed now, before OK has stored anything. The button ignores the result; it serves callers
// from code.
bool TLWFrmOpcaoSMTP::Testar() { return TLWMailUI::TestarSMTP(Opcao()); }
