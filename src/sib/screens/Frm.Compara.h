#pragma once

#include "Dominio.ParTrabalho.h"
#include "Dominio.Types.h"
#include "KV.FrmWizard.h"
#include "SIB.Types.h"

#include <optional>

class QLabel;
class QRadioButton;
class TComboCampoChave;
class TGrupoSituacao;

// "Comparar Beneficiários x Arquivo de Conferência": the comparison of a register with the
// regulator's copy, field by field or by situation, with the situation filter (total field
// comparison only) and the key field; the run is embedded in the last page and ends in the
// beneficiary critique list or in a box saying no divergence was found, then the wizard closes.
// A run cancelled or stopped by an error leaves the wizard open on its last page.
class TfrmCompara : public TKVfrmWizard
{
    Q_OBJECT
public:
    struct TPedido
    {
        TParTrabalho Par;
        TTipoValidacao TipoValidacao = tvTotal;
        TOrigemBeneficiario Origem = obOPS;
        int BeneficiarioID = 0;   // the one beneficiary of a partial comparison
    };
    // Of a comparison that ran to its end.
    struct TResultado
    {
        bool Divergente = false;
    };

    // The comparison of the pair's operator.
    explicit TfrmCompara(TParTrabalho par, QWidget* parent = nullptr);

    // The wizard, modally; the outcome of the comparison, nothing when none ran to its end.
    static std::optional<TResultado> Executar(QWidget* dono, const TPedido& pedido);
    const std::optional<TResultado>& Resultado() const { return FResultado; }

    TTipoValidacao TipoValidacao() const { return FTipoValidacao; }
    void SetTipoValidacao(TTipoValidacao value) { FTipoValidacao = value; }
    TOrigemBeneficiario OrigemBeneficiario() const { return FOrigem; }
    void SetOrigemBeneficiario(TOrigemBeneficiario value) { FOrigem = value == obANS ? obANS : obOPS; }
    int BeneficiarioID() const { return FBeneficiarioID; }
    void SetBeneficiarioID(int value) { FBeneficiarioID = value; }
    // The situation filter of the total field comparison.
    TSituacaoBeneficiario Situacao() const;

    QRadioButton* rbCampos() const { return FrbCampos; }
    QRadioButton* rbSituacao() const { return FrbSituacao; }
    TGrupoSituacao* grpSituacao() const { return FgrpSituacao; }
    TComboCampoChave* cbxCampoChave() const { return FcbxCampoChave; }
    QLabel* imgDica() const { return FimgDica; }

protected:
    void PaginaMostrada(int pagina) override;
    void Concluir() override;

private:
    void CompararCampos();
    void CompararSituacao();
    void ListarCriticas(TOrigemBeneficiario origem, int beneficiarioID);

    const TParTrabalho FPar;
    TTipoValidacao FTipoValidacao = tvTotal;
    TOrigemBeneficiario FOrigem = obOPS;
    int FBeneficiarioID = 0;
    std::optional<TResultado> FResultado;
    QRadioButton* FrbCampos;
    QRadioButton* FrbSituacao;
    TGrupoSituacao* FgrpSituacao;
    TComboCampoChave* FcbxCampoChave;
    QLabel* FimgDica;
};
