#pragma once

#include "Frm.GenericForm.h"
#include "Movimento.Base.Entity.h"
#include "Movimento.Edicao.h"

#include <functional>
#include <optional>

// The inclusion (kind "1") or rectification (kind "2") of one movement of the pair's operator
// and competence, on the beneficiary fields. "Incluir" starts from the options row's defaults;
// the id is drawn at the save. "Editar" loads the stored movement and writes it back whole.
class TfrmMovimentoInclusaoRetificacao : public TfrmGenericForm
{
    Q_OBJECT
public:
    explicit TfrmMovimentoInclusaoRetificacao(TParTrabalho par, const QString& idTipoMovimento = QStringLiteral("1"),
                                              QWidget* parent = nullptr);

    // The form of the request's kind ("1" or "2"), modally; "Próximo" is offered when editing.
    static std::optional<TResultadoMovimento> Executar(QWidget* dono, const TPedidoMovimento& pedido);

    void SetTipoMovimento(const QString& idTipoMovimento);
    // Fills the lists and shows the movement (id > 0) or a new one; throws EKVDatabaseError.
    void Abrir(int MovimentoID);
    int GetMovimentoID() const { return FMovimentoID; }
    const TKVBinder<TMovimentoModel>& Binder() const { return FBinder; }

    // A new movement when Abrir was not called; a failure is shown and rejects.
    int exec() override;

public slots:
    void btnOKClick() override;

protected:
    void BeneficiarioEscolhido(const QString& idBeneficiario) override;

private:
    QString FID_Tipo_movimento;
    TMovimentoModel FModel;
    TKVBinder<TMovimentoModel> FBinder;
    int FMovimentoID = 0;
    bool FInserir = true;
    bool FAberto = false;
};

// Saves a movement of the pair's operator and competence (of that kind when it has none yet)
// by the rules of its form; a new one draws its id at the insert. The rules check what avaliar
// makes of the movement when it is given; the movement itself is stored. False when nothing was
// saved.
bool KVGravarMovimento(const TParTrabalho& par, TMovimentoModel& model, const QString& idTipoMovimento, bool inserir,
                       TKVRegraGravacao regra,
                       const std::function<TMovimentoModel(const TMovimentoModel&)>& avaliar = {});
