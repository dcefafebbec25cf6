#pragma once

#include "Dominio.ParTrabalho.h"
#include "Rpt.Dialogo.h"

class QCheckBox;

// "Relatório Plano": the plan types to print; OK shows the pair's plan report and the dialog
// stays open. The plan page's "Imprimir".
class TfrmRelPlano : public TRptfrmDialogo
{
    Q_OBJECT
public:
    explicit TfrmRelPlano(TParTrabalho par, QWidget* parent = nullptr);

    QCheckBox* chkRPS() const { return FRPS; }
    QCheckBox* chkSCPA() const { return FSCPA; }
    // "RPS", "SCPA" or blank (both) after the last OK.
    QString FTipoPlano;

    // Made by name with the pair par gives.
    static void Registrar(const TParEmVigor& par);

protected:
    bool ValidarParametros() override;
    void Imprimir() override;

private:
    const TParTrabalho FPar;
    QCheckBox* FRPS;
    QCheckBox* FSCPA;
};
