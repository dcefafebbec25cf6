#pragma once

#include "Dominio.Types.h"
#include "KV.FrmDialog.h"

class QLineEdit;
class TComboCampoChave;

// "Verificar Divergência Conteúdo de Campos" for one beneficiary of either register: its
// name, CCO and code, the key field, and the field comparison with its counterpart. Without a
// divergence it closes as OK; with divergences it stays open and shows the beneficiary's
// critique list. Opened by class name: it reads the properties "BeneficiarioID" and "Origem"
// (0 or "OPS", 1 or "ANS") when shown and leaves "Concluido" (the comparison ran to its end),
// "BeneficiarioEncontrado" and "Divergente" for the opener.
class TFrmValidaCampoDivergenteParcial : public TKVfrmDialog
{
    Q_OBJECT
public:
    explicit TFrmValidaCampoDivergenteParcial(QWidget* parent = nullptr);

    TOrigemBeneficiario OrigemBeneficiario() const { return FOrigem; }
    int BeneficiarioID() const { return FBeneficiarioID; }
    bool HasError() const { return property("Divergente").toBool(); }
    bool BeneficiarioEncontrado() const { return property("BeneficiarioEncontrado").toBool(); }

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

    TOrigemBeneficiario FOrigem = obOPS;
    int FBeneficiarioID = 0;
    bool FCarregado = false;
    bool FExiste = false;
    QString FSituacao;
    QLineEdit* FedtNome;
    QLineEdit* FedtCCO;
    QLineEdit* FedtIdBeneficiario;
    TComboCampoChave* FcbxCampoChave;
};
