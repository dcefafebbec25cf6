#pragma once

#include "Rpt.Beneficiario.h"
#include "Rpt.Dialogo.h"

class QRadioButton;

// "Relatório Beneficiário": the synthetic or the analytic list of what the beneficiary page
// shows (every row passing its filter).
class TFrmRelBeneficiario : public TRptfrmDialogo
{
    Q_OBJECT
public:
    explicit TFrmRelBeneficiario(QWidget* parent = nullptr);

    // The dialog over the page's statement, modally.
    static void Executar(QWidget* dono, const TRptFonteDados& fonte);

    QRadioButton* rdbRelatorioSintetico() const { return FSintetico; }
    QRadioButton* rdbRelatorioAnalitico() const { return FAnalitico; }

    void SetFonteDados(const TRptFonteDados& fonte) { FDataSet = fonte; }
    const TRptFonteDados& FonteDados() const { return FDataSet; }

    // The class name "TFrmRelBeneficiario" in the registry.
    static void Registrar();

protected:
    void Imprimir() override;

private:
    QRadioButton* FSintetico;
    QRadioButton* FAnalitico;
    TRptFonteDados FDataSet;
};
