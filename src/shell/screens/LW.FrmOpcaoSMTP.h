#pragma once

#include "LW.FrmOpcao.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Page "Servidor SMTP": the mail account the program sends through. Switched off, the
// account's settings are emptied; the test button sends a message with the settings typed.
class TLWFrmOpcaoSMTP : public TLWFrmOpcaoPagina
{
    Q_OBJECT
public:
    TLWFrmOpcaoSMTP(TLWFrmOpcao& dialogo, QWidget* parent);

    // The options columns of this page.
    static QStringList Colunas();

    // "Testar Configurações da Conta...": the missing settings, or the test message and its
    // outcome, in boxes. True when the message went.
    bool Testar();

    QCheckBox* chkHabilitar() const { return FchkHabilitar; }
    QLineEdit* edtServidor() const { return FedtServidor; }
    QLineEdit* edtPorta() const { return FedtPorta; }
    QComboBox* cbTipoConexao() const { return FcbTipoConexao; }
    QLineEdit* edtNome() const { return FedtNome; }
    QLineEdit* edtEmail() const { return FedtEmail; }
    QLineEdit* edtUsuario() const { return FedtUsuario; }
    QLineEdit* edtSenha() const { return FedtSenha; }
    QPushButton* btnTestar() const { return FbtnTestar; }
    QWidget* ControleInicial() const override;

private:
    void Habilitar();

    QCheckBox* FchkHabilitar;
    QLineEdit* FedtServidor;
    QLineEdit* FedtPorta;
    QComboBox* FcbTipoConexao;
    QLineEdit* FedtNome;
    QLineEdit* FedtEmail;
    QLineEdit* FedtUsuario;
    QLineEdit* FedtSenha;
    QPushButton* FbtnTestar;
};
