#pragma once

#include "LW.FrmOpcao.h"

class QCheckBox;
class QLabel;

// Page "Validação": generating the regulator's file without the validation, with the warning
// of what that means.
class TLWFrmOpcaoValida : public TLWFrmOpcaoPagina
{
    Q_OBJECT
public:
    TLWFrmOpcaoValida(TLWFrmOpcao& dialogo, QWidget* parent);

    QCheckBox* chkEnviarSemValidar() const { return FchkEnviarSemValidar; }
    QLabel* lblAviso() const { return FlblAviso; }
    QWidget* ControleInicial() const override;

private:
    QCheckBox* FchkEnviarSemValidar;
    QLabel* FlblAviso;
};
