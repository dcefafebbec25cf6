#pragma once

#include "Dominio.Types.h"
#include "Frm.GenericForm.h"
#include "SIB.Telas.h"

#include <memory>
#include <optional>

// The record editor of one beneficiary of either register (origin 0: the operator's own,
// origin 1: the regulator's copy) of the pair's operator. "Incluir" starts from the options row's defaults and the
// situation "1"; the id is drawn at the save. "Editar" loads the stored row and writes it back
// whole, so the columns the form does not show keep their values. Where the regulator's copy
// may not be changed the record is only shown ("Visualizar").
class TBeneficiarioEditView : public TfrmGenericForm
{
    Q_OBJECT
public:
    explicit TBeneficiarioEditView(TParTrabalho par, TOrigemBeneficiario origem = obOPS, QWidget* parent = nullptr);
    ~TBeneficiarioEditView() override;

    // The editor of that record (or of a new one), modally; the saved record's id, nothing
    // when the user gave up or the record could not be read (the failure is shown).
    static std::optional<TResultadoEdicaoBeneficiario> Executar(QWidget* dono, const TPedidoEdicaoBeneficiario& pedido);

    void SetOrigemBeneficiario(TOrigemBeneficiario origem);
    TOrigemBeneficiario Origem() const { return FOrigem; }
    // Fills the lists and shows the record (id > 0: "Editar") or a new one; throws
    // EKVDatabaseError.
    void Abrir(int BeneficiarioID);
    int GetBeneficiarioID() const { return FBeneficiarioID; }

    // A new record when Abrir was not called; a failure is shown and rejects.
    int exec() override;
    static void Registrar(const TParEmVigor& par);
    // Makes this editor the one behind the critique lists' double click.
    static void InstalarEdicao();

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
