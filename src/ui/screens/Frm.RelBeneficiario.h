#pragma once

#include "Rpt.Beneficiario.h"
#include "Rpt.Dialogo.h"

class QRadioButton;

// "Relatório Beneficiário": the synthetic or the analytic list of what the beneficiary page
// shows (every row passing its filter), under the header of the page's pair.
class TFrmRelBeneficiario : public TRptfrmDialogo
{
    Q_OBJECT
public:
    explicit TFrmRelBeneficiario(TParTrabalho par, QWidget* parent = nullptr);

    // The dialog over the page's pair and statement, modally.
    static void Executar(QWidget* dono, const TParTrabalho& par, const TRptFonteDados& fonte);

    QRadioButton* rdbRelatorioSintetico() const { return FSintetico; }
    QRadioButton* rdbRelatorioAnalitico() const { return FAnalitico; }

    void SetFonteDados(const TRptFonteDados& fonte) { FDataSet = fonte; }
    const TRptFonteDados& FonteDados() const { return FDataSet; }

    // The class name "TFrmRelBeneficiario" in the registry, made with the pair par gives.
    static void Registrar(const TParEmVigor& par);

protected:
    void Imprimir() override;

private:
    const TParTrabalho FPar;
    QRadioButton* FSintetico;
    QRadioButton* FAnalitico;
    TRptFonteDados FDataSet;
};
