/*
 * Shows the proxy settings of the dialog's options row in one check box and four edits. The
 * constructor creates and lays out the controls, binds each to its column, and last sets the
 * edits' state from the check box. From then on every toggle runs Habilitar, which only opens or
 * closes the edits and leaves the row's values as they are.
 */
#include "LW.FrmOpcaoProxy.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QVBoxLayout>

TLWFrmOpcaoProxy::TLWFrmOpcaoProxy(TLWFrmOpcao& dialogo, QWidget* parent)
    : TLWFrmOpcaoPagina(dialogo, parent), FchkAtivar(new QCheckBox(QStringLiteral("Ativar Proxy"), this)),
      FedtServidor(new QLineEdit(this)), FedtPorta(new QLineEdit(this)), FedtUsuario(new QLineEdit(this)),
      FedtSenha(new QLineEdit(this))
{
    setObjectName(QStringLiteral("LWFrmOpcaoProxy"));
    FchkAtivar->setObjectName(QStringLiteral("chkAtivarProxy"));
    FedtServidor->setObjectName(QStringLiteral("edtServidor"));
    FedtPorta->setObjectName(QStringLiteral("edtPorta"));
    // Limits typing to 0..65535, the range of a TCP port. An empty edit is still possible, and
    // text set by code is not checked.
    FedtPorta->setValidator(new QIntValidator(0, 65535, FedtPorta));
    FedtPorta->setMaximumWidth(90);
    FedtUsuario->setObjectName(QStringLiteral("edtUsuario"));
    FedtSenha->setObjectName(QStringLiteral("edtSenha"));
    FedtSenha->setEchoMode(QLineEdit::Password);

    auto* campos = new QFormLayout;
    campos->setContentsMargins(20, 0, 0, 0);
    campos->setVerticalSpacing(8);
    campos->addRow(QStringLiteral("Servidor"), FedtServidor);
    campos->addRow(QStringLiteral("Porta"), FedtPorta);
    campos->addRow(QStringLiteral("Usuário"), FedtUsuario);
    campos->addRow(QStringLiteral("Senha"), FedtSenha);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(FchkAtivar);
    layout->addLayout(campos);
    layout->addStretch(1);

    Ligar(QStringLiteral("UtilizarProxy"), FchkAtivar);
    Ligar(QStringLiteral("ProxyServidor"), FedtServidor);
    Ligar(QStringLiteral("ProxyPorta"), FedtPorta);
    Ligar(QStringLiteral("ProxyUsuario"), FedtUsuario);
    Ligar(QStringLiteral("ProxySenha"), FedtSenha);
    connect(FchkAtivar, &QCheckBox::toggled, this, [this] { Habilitar(); });
    // The binding has already put the row's value in the check box, before toggled was connected,
    // so the edits' first state has to be set by hand.
    Habilitar();
}

// Names the same five columns as the Ligar calls in the constructor; a column added to one belongs
// in the other.
QStringList TLWFrmOpcaoProxy::Colunas()
{
    return {QStringLiteral("UtilizarProxy"), QStringLiteral("ProxyServidor"), QStringLiteral("ProxyPorta"),
            QStringLiteral("ProxyUsuario"), QStringLiteral("ProxySenha")};
}

QWidget* TLWFrmOpcaoProxy::ControleInicial() const { return FchkAtivar; }

void TLWFrmOpcaoProxy::Habilitar()
{
    for (QLineEdit* e : {FedtServidor, FedtPorta, FedtUsuario, FedtSenha})
        e->setEnabled(FchkAtivar->isChecked());
}
