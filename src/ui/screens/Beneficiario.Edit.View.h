#pragma once

#include "Dominio.Types.h"
#include "Frm.GenericForm.h"

#include <memory>

// The record editor of one beneficiary of either register (origin 0: the operator's own,
// origin 1: the regulator's copy). "Incluir" starts from the options row's defaults and the
// situation "1"; the id is drawn at the save. "Editar" loads the stored row and writes it back
// whole, so the columns the form does not show keep their values. Where the regulator's copy
// may not be changed the record is only shown ("Visualizar").
//
// Opened by class name with the properties Acao ("Incluir"/"Editar"), BeneficiarioID and
// Origem; after OK the property BeneficiarioID holds the saved id.
class TBeneficiarioEditView : public TfrmGenericForm
{
    Q_OBJECT
public:
    explicit TBeneficiarioEditView(TOrigemBeneficiario origem = obOPS, QWidget* parent = nullptr);
    ~TBeneficiarioEditView() override;

    void SetOrigemBeneficiario(TOrigemBeneficiario origem);
    // Shows the record (id > 0: "Editar") or a new one; throws EKVDatabaseError.
    void Abrir(int BeneficiarioID);
    int GetBeneficiarioID() const { return FBeneficiarioID; }

    // Opens from the properties when Abrir was not called; a failure is shown and rejects.
    int exec() override;
    static void Registrar();

    class IEdicao;

public slots:
    void btnOKClick() override;

protected:
    void BeneficiarioEscolhido(const QString& idBeneficiario) override;

private:
    TOrigemBeneficiario FOrigem;
    std::unique_ptr<IEdicao> FEdicao;
    int FBeneficiarioID = 0;
    bool FAberto = false;
};
