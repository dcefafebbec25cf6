#pragma once

#include "Frm.ImportaCSV.h"
#include "ImportaBeneficiario.h"

class QCheckBox;
class QLabel;

// "Importar Beneficiários": replaces the operator's register with a CSV file of the operator's
// system, through the preview of its first lines. The old register goes only with a successful
// import; a refused, failed or cancelled one leaves it.
class TfrmImportaBeneficiario : public TfrmImportaCSV
{
    Q_OBJECT
public:
    // fabrica gives the critique rules of the run (the regulator's when empty).
    explicit TfrmImportaBeneficiario(TParTrabalho par, QWidget* parent = nullptr,
                                     TImportaBeneficiario::TFabricaMotor fabrica = {});

    QCheckBox* chkImportarComErro() const { return FchkImportarComErro; }
    QLabel* lblExcluidos() const { return FlblExcluidos; }

    static QString MensagemSucesso() { return QStringLiteral("Importação dos Beneficiários concluído com sucesso"); }
    // The end message of a run that stored the register and rejected lines (importing with errors).
    static QString MensagemParcial(int importados, int rejeitados);
    static QString LayoutPreview();

protected:
    bool ValidarArquivo() override;
    void Concluir() override;

private:
    const TParTrabalho FPar;
    TImportaBeneficiario::TFabricaMotor FFabrica;
    QCheckBox* FchkImportarComErro = nullptr;
    QLabel* FlblExcluidos = nullptr;
};
