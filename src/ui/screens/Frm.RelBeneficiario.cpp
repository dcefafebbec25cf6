/*
 * Lets the user choose between two forms of one report and prints the chosen one over a data
 * source set from outside. Executar builds the dialog, hands it the source and runs it; a dialog
 * made through the registry has the pair but still needs SetFonteDados. Imprimir reads the radio
 * buttons at the moment of printing.
 */
#include "Frm.RelBeneficiario.h"

#include "KV.Report.Definition.h"
#include "KV.View.Router.h"
#include "Rpt.Imprimir.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

TFrmRelBeneficiario::TFrmRelBeneficiario(TParTrabalho par, QWidget* parent)
    : TRptfrmDialogo(parent), FPar(std::move(par)), FSintetico(new QRadioButton(QStringLiteral("Relatório Sintético"))),
      FAnalitico(new QRadioButton(QStringLiteral("Relatório Analítico")))
{
    setObjectName(QStringLiteral("FrmRelBeneficiario"));
    setWindowTitle(QStringLiteral("Relatório Beneficiário"));
    FSintetico->setObjectName(QStringLiteral("rdbRelatorioSintetico"));
    FAnalitico->setObjectName(QStringLiteral("rdbRelatorioAnalitico"));
    FSintetico->setChecked(true);
    auto* grupo = new QGroupBox(QStringLiteral(" Tipo relatório "), ClientArea());
    // The radio buttons were made without a parent; this layout moves them into the group box,
    // where sharing a parent makes them exclude each other.
    auto* linhas = new QVBoxLayout(grupo);
    linhas->addWidget(FSintetico);
    linhas->addWidget(FAnalitico);
    auto* area = new QVBoxLayout(ClientArea());
    area->addWidget(grupo);
    resize(300, 150);
}

void TFrmRelBeneficiario::Executar(QWidget* dono, const TParTrabalho& par, const TRptFonteDados& fonte)
{
    auto* dialogo = new TFrmRelBeneficiario(par, dono);
    // Set before exec, because Imprimir runs inside it and passes the source on to the report.
    dialogo->SetFonteDados(fonte);
    dialogo->exec();
}

void TFrmRelBeneficiario::Imprimir()
{
    std::unique_ptr<TRptBeneficiario> rpt;
    if (FAnalitico->isChecked())
        rpt = std::make_unique<TRptBeneficiarioAnalitico>(FPar, FDataSet);
    else
        rpt = std::make_unique<TRptBeneficiario>(FPar, FDataSet);
    TRptImpressao::Imprimir(rpt->Definicao(), TRptBeneficiario::NomeArquivo(), true);
}

void TFrmRelBeneficiario::Registrar(const TParEmVigor& par)
{
    // The lambda keeps its own copy of par and calls it for each window made, not once at
    // registration.
    TKVClassRegistry::RegisterClass(QStringLiteral("TFrmRelBeneficiario"),
                                    [par](QWidget* owner) { return new TFrmRelBeneficiario(par(), owner); });
}
