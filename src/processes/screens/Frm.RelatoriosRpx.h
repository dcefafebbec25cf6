#pragma once

#include "Rpt.Dialogo.h"
#include "Rpt.Rpx.h"

class QCheckBox;
class QLabel;

// "Relatórios Retorno ANS": the sections of the report of one imported return. The opener
// sets the protocol and the sections to tick. Opened by class name, it reads either
// "Protocolo" with, optionally, "Secao" ("Incluidos", "Rejeitados" or "Erros": only that
// section ticked; without it, all four), or "FId_Protocolo" with the flags
// "FImprimirConsolidado", "FImprimirRejeitado", "FImprimirIncluido", "FImprimirResumo".
// OK shows the report and the dialog stays open.
class TfrmRelatoriosRpx : public TRptfrmDialogo
{
    Q_OBJECT
public:
    explicit TfrmRelatoriosRpx(QWidget* parent = nullptr);

    TRptRpx FRelatorio;

    QLabel* PProtocolo() const { return FProtocolo; }
    QCheckBox* chkConsolidado() const { return FConsolidado; }
    QCheckBox* chkRejeitados() const { return FRejeitados; }
    QCheckBox* chkIncluidos() const { return FIncluidos; }
    QCheckBox* chkResumo() const { return FResumo; }

    static void Registrar();

protected:
    void showEvent(QShowEvent* event) override;
    bool ValidarParametros() override;
    void Imprimir() override;

private:
    QLabel* FProtocolo;
    QCheckBox* FConsolidado;
    QCheckBox* FRejeitados;
    QCheckBox* FIncluidos;
    QCheckBox* FResumo;
};
