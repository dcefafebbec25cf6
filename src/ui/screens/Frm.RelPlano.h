#pragma once

#include "Dominio.ParTrabalho.h"
#include "Rpt.Dialogo.h"

class QCheckBox;

// "Relatório Plano": the plan types to print; OK shows the plan report and the dialog stays
// open. The plan page's "Imprimir".
class TfrmRelPlano : public TRptfrmDialogo
{
    Q_OBJECT
public:
    explicit TfrmRelPlano(QWidget* parent = nullptr);

    QCheckBox* chkRPS() const { return FRPS; }
    QCheckBox* chkSCPA() const { return FSCPA; }
    // "RPS", "SCPA" or blank (both) after the last OK.
    QString FTipoPlano;

    static void Registrar();

protected:
    bool ValidarParametros() override;
    void Imprimir() override;

private:
    QCheckBox* FRPS;
    QCheckBox* FSCPA;
    const TParTrabalho FPar = TParTrabalho::DaSelecao();
};
