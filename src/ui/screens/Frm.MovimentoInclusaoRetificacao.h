#pragma once

#include "Frm.GenericForm.h"
#include "Movimento.Base.Entity.h"

// The inclusion (kind "1") or rectification (kind "2") of one movement of the working operator
// and competence, on the beneficiary fields. "Incluir" starts from the options row's defaults;
// the id is drawn at the save. "Editar" loads the stored movement and writes it back whole.
//
// Opened by class name with the properties Acao, MovimentoID and TipoMovimento; after OK the
// properties MovimentoID (the saved id) and Proximo ("Próximo" pressed) are read back.
class TfrmMovimentoInclusaoRetificacao : public TfrmGenericForm
{
    Q_OBJECT
public:
    explicit TfrmMovimentoInclusaoRetificacao(const QString& idTipoMovimento = QStringLiteral("1"),
                                              QWidget* parent = nullptr);

    void SetTipoMovimento(const QString& idTipoMovimento);
    // Shows the movement (id > 0) or a new one; throws EKVDatabaseError.
    void Abrir(int MovimentoID);
    int GetMovimentoID() const { return FMovimentoID; }
    const TKVBinder<TMovimentoModel>& Binder() const { return FBinder; }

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

// Saves a movement of the working operator and competence (of that kind when it has none yet)
// by the rules of its form; a new one draws its id at the insert. False when nothing was saved.
bool KVGravarMovimento(TMovimentoModel& model, const QString& idTipoMovimento, bool inserir, TKVRegraGravacao regra);
