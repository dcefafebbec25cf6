#pragma once

#include "KV.FrmDialogWH.h"
#include "SIB.XmlWriter.h"
#include "ValidaMovimento.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TGradeTiposMovimento;

// "Validar o Movimento": the kinds of the pair's competence with their counts, the choice of
// completing the movements from the regulator's copy, and the validation of the kinds ticked
// under the progress window; it ends in a success box, the dialog staying open for another run,
// or in the movement critique list, which opens over the dialog's owner once the dialog closed.
class TfrmValidaMovimento : public TKVfrmDialogWH
{
    Q_OBJECT
public:
    explicit TfrmValidaMovimento(TParTrabalho par, QWidget* parent = nullptr);

    // The critique engine of the runs; the regulator's rules by default.
    void SetFabricaMotor(TValidaMovimento::TFabricaMotor fabrica) { FFabrica = std::move(fabrica); }
    // A validation ran (the critiques and marks of the competence were rewritten).
    bool Validou() const { return FValidou; }

    TGradeTiposMovimento* Tipos() const { return FTipos; }
    QLabel* lblTotal() const { return FlblTotal; }
    QLineEdit* edtTotal() const { return FedtTotal; }
    QCheckBox* cbxVerificarBaseANS() const { return FcbxVerificarBaseANS; }

public slots:
    void btnOKClick() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Carregar();
    void Validar(const TArrayOfMovimento& tipos);

    const TParTrabalho FPar;
    TValidaMovimento::TFabricaMotor FFabrica;
    bool FCarregado = false;
    bool FValidou = false;
    TGradeTiposMovimento* FTipos;
    QLabel* FlblTotal;
    QLineEdit* FedtTotal;
    QCheckBox* FcbxVerificarBaseANS;
};
