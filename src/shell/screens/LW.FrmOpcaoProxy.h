#pragma once

#include "LW.FrmOpcao.h"

class QCheckBox;
class QLineEdit;

// Page "Servidor Proxy": the proxy the program's web requests go through. The edits are open
// only while the proxy is switched on; what was typed is kept when it is switched off.
class TLWFrmOpcaoProxy : public TLWFrmOpcaoPagina
{
    Q_OBJECT
public:
    TLWFrmOpcaoProxy(TLWFrmOpcao& dialogo, QWidget* parent);

    // The options columns of this page.
    static QStringList Colunas();

    QCheckBox* chkAtivarProxy() const { return FchkAtivar; }
    QLineEdit* edtServidor() const { return FedtServidor; }
    QLineEdit* edtPorta() const { return FedtPorta; }
    QLineEdit* edtUsuario() const { return FedtUsuario; }
    QLineEdit* edtSenha() const { return FedtSenha; }
    QWidget* ControleInicial() const override;

private:
    void Habilitar();

    QCheckBox* FchkAtivar;
    QLineEdit* FedtServidor;
    QLineEdit* FedtPorta;
    QLineEdit* FedtUsuario;
    QLineEdit* FedtSenha;
};
