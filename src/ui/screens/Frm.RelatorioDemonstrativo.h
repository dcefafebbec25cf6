#pragma once

#include "Dominio.ParTrabalho.h"
#include "Rpt.Dialogo.h"

class QCheckBox;
class QRadioButton;

// "Relatório - Demonstrativo do Período": the movement kinds to list and the order; OK shows
// the pair's statement and the dialog stays open.
class TfrmRelatorioDemonstrativo : public TRptfrmDialogo
{
    Q_OBJECT
public:
    explicit TfrmRelatorioDemonstrativo(TParTrabalho par, QWidget* parent = nullptr);

    QCheckBox* chkInclusao() const { return FTipos[0]; }
    QCheckBox* chkRetificacao() const { return FTipos[1]; }
    QCheckBox* chkMudancaContratual() const { return FTipos[2]; }
    QCheckBox* chkCancelamento() const { return FTipos[3]; }
    QCheckBox* chkReativacao() const { return FTipos[4]; }
    QCheckBox* chbMarcar() const { return FMarcar; }
    QRadioButton* rbnProcedimentoNome() const { return FProcedimentoNome; }
    QRadioButton* rbnNome() const { return FNome; }

protected:
    bool ValidarParametros() override;
    void Imprimir() override;

private:
    const TParTrabalho FPar;
    QCheckBox* FTipos[5];
    QCheckBox* FMarcar;
    QRadioButton* FProcedimentoNome;
    QRadioButton* FNome;
};
