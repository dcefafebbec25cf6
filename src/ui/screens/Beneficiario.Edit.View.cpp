/*
 * Loads, shows and saves one beneficiary record, with the same form serving two registers.
 * SetOrigemBeneficiario picks the TEdicao that ties a register's model, data access and rules
 * together, and the form talks to it only through IEdicao. Abrir must run before a save or a copy,
 * because it fills the model and links the form's fields; exec does it with a new record when
 * nobody has. btnOKClick then saves through the same object and keeps the resulting id.
 */
#include "Beneficiario.Edit.View.h"

#include "Beneficiario.Entity.h"
#include "Beneficiario_ANS.Entity.h"
#include "KV.Windows.Application.h"
#include "Opcao.Entity.h"

#include <QLineEdit>
#include "KV.View.Router.h"

// One register's model, data access and rules behind the same form.
class TBeneficiarioEditView::IEdicao
{
public:
    virtual ~IEdicao() = default;
    virtual void Abrir(TfrmGenericForm& form, int id) = 0;
    // False when nothing was saved (the user stayed on the form).
    virtual bool Gravar(int& id) = 0;
    // Copies the regulator's row of that code (not its key) into the record and shows it.
    virtual bool CopiarDaANS(const QString& idBeneficiario) = 0;
};

namespace {

// The member pointer names the key field, which the two models spell differently (BeneficiarioID
// and BENEFICIARIOID), so one template can serve both.
template <class M, class DAL, class BLL>
class TEdicao : public TBeneficiarioEditView::IEdicao
{
public:
    // par: the form's; the record is saved under this pair's operator.
    TEdicao(int M::*id, TParTrabalho par) : FId(id), FPar(std::move(par)) {}

    void Abrir(TfrmGenericForm& form, int id) override
    {
        FInserir = id <= 0;
        // Starts from an empty model, so nothing of a record opened earlier remains.
        FModel = M();
        if (FInserir) {
            // The situation is set after the option defaults, so "1" holds whatever they put
            // there.
            KVAplicarPadroesOpcao(FPar, FModel);
            KVEntityGenerico<M>::Atribuir(FModel, QStringLiteral("SITUACAO"), QStringLiteral("1"));
        } else if (!DAL(FPar).Find(FModel, id)) {
            throw EKVDatabaseError(QStringLiteral("O beneficiário não foi encontrado."));
        }
        // The fields are linked before Carregar, which shows the model's values in them.
        form.Ligar(FBinder);
        FBinder.Carregar(FModel);
        FForm = &form;
        form.AtualizarEstado();
    }

    bool Gravar(int& id) override
    {
        // Works on a copy: a refused or failed save leaves FModel as it was.
        M model = FModel;
        FBinder.Gravar(model);
        // Set after the binder has written, so the pair's operator replaces any other value in the
        // model.
        KVEntityGenerico<M>::Atribuir(model, QStringLiteral("ID_OPERADORA"), FPar.Operadora);
        if (!KVGravarComCriticas<BLL, DAL>(FPar, model, FId, QStringLiteral("BeneficiarioID"), FInserir,
                                           TKVRegraGravacao::ContinuarComErros, &KVEdicaoRegras::TemErroBeneficiario))
            return false;
        FModel = model;
        // The record now exists, so a further save from this form is an update and not a second
        // insert.
        FInserir = false;
        id = model.*FId;
        return true;
    }

    bool CopiarDaANS(const QString& idBeneficiario) override
    {
        if (!KVMostrarBeneficiarioANS(FBinder, FPar, idBeneficiario))
            return false;
        // FForm is null until Abrir has run, so Abrir must come first.
        FForm->AtualizarEstado();
        return true;
    }

private:
    int M::*FId;
    const TParTrabalho FPar;
    M FModel;
    TKVBinder<M> FBinder;
    // Not owned: the form owns this object through FEdicao.
    TfrmGenericForm* FForm = nullptr;
    bool FInserir = true;
};

} // namespace

TBeneficiarioEditView::TBeneficiarioEditView(TParTrabalho par, TOrigemBeneficiario origem, QWidget* parent)
    : TfrmGenericForm(std::move(par), parent)
{
    setObjectName(QStringLiteral("BeneficiarioEditView"));
    SetOrigemBeneficiario(origem);
    pnlSituacao()->setVisible(true);
}

// Defined here because the unique_ptr needs the complete IEdicao to destroy it; the header only
// declares that class.
TBeneficiarioEditView::~TBeneficiarioEditView() = default;

void TBeneficiarioEditView::SetOrigemBeneficiario(TOrigemBeneficiario origem)
{
    // Anything other than obANS is taken as obOPS. The new FEdicao has no record loaded, so Abrir
    // has to follow a change of origin.
    FOrigem = origem == obANS ? obANS : obOPS;
    if (FOrigem == obANS)
        FEdicao = std::make_unique<TEdicao<TBeneficiario_ANSModel, TBeneficiario_ANSDAL, TBeneficiario_ANSBLL>>(
            &TBeneficiario_ANSModel::BeneficiarioID, Par());
    else
        FEdicao = std::make_unique<TEdicao<TBeneficiarioModel, TBeneficiarioDAL, TBeneficiarioBLL>>(
            &TBeneficiarioModel::BENEFICIARIOID, Par());
}

void TBeneficiarioEditView::Abrir(int BeneficiarioID)
{
    FTipo_Entidade = QStringLiteral("Beneficiario");
    FAction = BeneficiarioID > 0 ? QStringLiteral("Editar") : QStringLiteral("Incluir");
    FBeneficiarioID = BeneficiarioID > 0 ? BeneficiarioID : 0;
    CarregarListas();
    FEdicao->Abrir(*this, FBeneficiarioID);
    // The option is looked up only for the regulator's register; the operator's own records are
    // always editable here.
    const bool somenteLeitura = FOrigem == obANS && !TOpcaoDAL(Par()).PodeAlterarArquivoConferencia();
    SetSomenteLeitura(somenteLeitura);
    setWindowTitle(somenteLeitura ? QStringLiteral("Beneficiário - Visualizar") : QStringLiteral("Beneficiário"));
    // Set last, so an Abrir that threw still counts as not opened.
    FAberto = true;
}

std::optional<TResultadoEdicaoBeneficiario> TBeneficiarioEditView::Executar(QWidget* dono,
                                                                            const TPedidoEdicaoBeneficiario& pedido)
{
    auto* editor = new TBeneficiarioEditView(pedido.Par, pedido.Origem, dono);
    if (!KVAbrirJanela(editor, [&] { editor->Abrir(pedido.BeneficiarioID); }))
        return std::nullopt;
    if (editor->exec() != QDialog::Accepted)
        return std::nullopt;
    return TResultadoEdicaoBeneficiario{editor->GetBeneficiarioID()};
}

int TBeneficiarioEditView::exec()
{
    if (!FAberto && !KVAbrirJanela(this, [&] { Abrir(0); }))
        return QDialog::Rejected;
    CenterForm();
    return TfrmGenericForm::exec();
}

void TBeneficiarioEditView::btnOKClick()
{
    if (SomenteLeitura())
        return;
    bool salvo = false;
    Tentar([&] {
        // A local id is passed, so FBeneficiarioID changes only after a successful save.
        int id = FBeneficiarioID;
        salvo = FEdicao->Gravar(id);
        if (salvo)
            FBeneficiarioID = id;
    });
    // Also reached when Gravar threw inside Tentar and the failure was dealt with there. The base
    // handler is left for a completed save.
    if (!salvo) {
        FProximo = false;
        return;
    }
    TfrmGenericForm::btnOKClick();
}

void TBeneficiarioEditView::BeneficiarioEscolhido(const QString& idBeneficiario)
{
    Tentar([&] {
        // When no row was copied, the chosen code alone goes into its field.
        if (!FEdicao->CopiarDaANS(idBeneficiario))
            Campos().ID_BENEFICIARIO->setText(idBeneficiario);
    });
}

namespace {
class TEdicaoBeneficiarioTela : public IEdicaoBeneficiario
{
public:
    std::optional<TResultadoEdicaoBeneficiario> Editar(QWidget* dono, const TPedidoEdicaoBeneficiario& pedido) override
    {
        return TBeneficiarioEditView::Executar(dono, pedido);
    }
};
} // namespace

void TBeneficiarioEditView::Registrar(const TParEmVigor& par)
{
    // par is called when a form is created, not at registration, so each form gets the pair in
    // force at that moment.
    TKVClassRegistry::RegisterClass(QStringLiteral("TBeneficiarioEditView"),
                                    [par](QWidget* owner) { return new TBeneficiarioEditView(par(), obOPS, owner); });
}

void TBeneficiarioEditView::InstalarEdicao()
{
    TKVClassRegistry::Instalar<IEdicaoBeneficiario>(std::make_shared<TEdicaoBeneficiarioTela>());
}
