#pragma once

#include "Dominio.ParTrabalho.h"
#include "Dominio.Types.h"
#include "KV.FrmDialog.h"

#include <optional>

class QLineEdit;
class TComboCampoChave;

// "Verificar Divergência Conteúdo de Campos" for one beneficiary of either register: its
// name, CCO and code, the key field, and the field comparison with its counterpart. Without a
// divergence it closes as OK; with divergences it stays open and shows the beneficiary's
// critique list.
class TFrmValidaCampoDivergenteParcial : public TKVfrmDialog
{
    Q_OBJECT
public:
    struct TPedido
    {
        TParTrabalho Par;
        int BeneficiarioID = 0;
        TOrigemBeneficiario Origem = obOPS;
    };
    // Of a comparison that ran to its end.
    struct TResultado
    {
        bool BeneficiarioEncontrado = false;   // its counterpart is in the other register
        bool Divergente = false;
    };

    explicit TFrmValidaCampoDivergenteParcial(const TPedido& pedido, QWidget* parent = nullptr);

    // The dialog, modally; the comparison's outcome when it ran to its end and the dialog
    // closed with OK (which it does by itself when nothing diverges).
    static std::optional<TResultado> Executar(QWidget* dono, const TPedido& pedido);

    TOrigemBeneficiario OrigemBeneficiario() const { return FOrigem; }
    int BeneficiarioID() const { return FBeneficiarioID; }
    // Nothing until a comparison ran to its end.
    const std::optional<TResultado>& Resultado() const { return FResultado; }
    bool HasError() const { return FResultado && FResultado->Divergente; }
    bool BeneficiarioEncontrado() const { return FResultado && FResultado->BeneficiarioEncontrado; }

    QLineEdit* edtNome() const { return FedtNome; }
    QLineEdit* edtCCO() const { return FedtCCO; }
    QLineEdit* edtIdBeneficiario() const { return FedtIdBeneficiario; }
    TComboCampoChave* cbxCampoChave() const { return FcbxCampoChave; }

public slots:
    void btnOKClick() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Carregar();

    const TParTrabalho FPar;
    TOrigemBeneficiario FOrigem = obOPS;
    int FBeneficiarioID = 0;
    bool FCarregado = false;
    bool FExiste = false;
    std::optional<TResultado> FResultado;
    QString FSituacao;
    QLineEdit* FedtNome;
    QLineEdit* FedtCCO;
    QLineEdit* FedtIdBeneficiario;
    TComboCampoChave* FcbxCampoChave;
};
