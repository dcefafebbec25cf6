#pragma once

#include "Dominio.ParTrabalho.h"
#include "Dominio.Types.h"
#include "KV.FrmDialogWH.h"
#include "ValidarBeneficiario.h"

class TGrupoSituacao;

// "Validar os Beneficiários" (origin 0, the operator's register) or "Validar Arquivo de
// Conferência" (origin 1, the regulator's copy) of the pair's operator: the situation of the beneficiaries to validate
// and the validation of the register under the progress window; it ends in a success box or in
// the beneficiary critique list. The dialog stays open for another run.
class TFrmValidaBeneficiario : public TKVfrmDialogWH
{
    Q_OBJECT
public:
    explicit TFrmValidaBeneficiario(TParTrabalho par, TOrigemBeneficiario origem = obOPS, QWidget* parent = nullptr);

    // The dialog of that register, modally; true when it closed with OK.
    static bool Executar(QWidget* dono, const TParTrabalho& par, TOrigemBeneficiario origem);

    TOrigemBeneficiario OrigemBeneficiario() const { return FOrigem; }
    void SetOrigemBeneficiario(TOrigemBeneficiario origem);
    void SetFabricaMotor(TValidarBeneficiario::TFabricaMotor fabrica) { FFabrica = std::move(fabrica); }
    // "1" for Ativos, "3" for Inativos, empty for Todos.
    QString Situacao() const;
    bool Validou() const { return FValidou; }

    TGrupoSituacao* GroupBox1() const { return FGroupBox1; }

public slots:
    void btnOKClick() override;

private:
    const TParTrabalho FPar;
    TOrigemBeneficiario FOrigem;
    TValidarBeneficiario::TFabricaMotor FFabrica;
    bool FValidou = false;
    TGrupoSituacao* FGroupBox1;
};
