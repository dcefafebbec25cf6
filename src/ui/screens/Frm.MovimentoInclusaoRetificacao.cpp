/*
 * Edits one inclusion or rectification movement. The kind given to the constructor sets the title
 * and which fields show; Abrir then fills FModel from the option defaults or the stored row, and
 * FBinder carries it to the fields. At OK the fields go back into a copy, which KVGravarMovimento
 * completes with the operator and competence and saves. Executar runs the form modally and returns
 * the id with the wish to go on to the next movement.
 */
#include "Frm.MovimentoInclusaoRetificacao.h"

#include "KV.Windows.Application.h"
#include "Movimento.Entity.h"

#include <QComboBox>
#include <QLineEdit>

TfrmMovimentoInclusaoRetificacao::TfrmMovimentoInclusaoRetificacao(TParTrabalho par, const QString& idTipoMovimento,
                                                                   QWidget* parent)
    : TfrmGenericForm(std::move(par), parent)
{
    setObjectName(QStringLiteral("frmMovimentoInclusaoRetificacao"));
    FTipo_Entidade = QStringLiteral("Movimento");
    pnlSituacao()->setVisible(false);
    SetTipoMovimento(idTipoMovimento);
    Ligar(FBinder);
}

void TfrmMovimentoInclusaoRetificacao::SetTipoMovimento(const QString& idTipoMovimento)
{
    // Whatever is not "2" becomes "1", so an empty or unknown kind gives the inclusion form.
    FID_Tipo_movimento = idTipoMovimento == QLatin1String("2") ? QStringLiteral("2") : QStringLiteral("1");
    const bool retificacao = FID_Tipo_movimento == QLatin1String("2");
    setWindowTitle(retificacao ? QStringLiteral("Retificação") : QStringLiteral("Inclusão"));
    const TCampos& c = Campos();
    const QList<QWidget*> daRetificacao = {c.CCO, c.DATA_CANCELAMENTO, c.ID_MOTIVO_CANCELAMENTO, c.DATA_REATIVACAO, c.REPAD};
    for (QWidget* campo : daRetificacao)
        MostrarCampo(campo, retificacao);
}

void TfrmMovimentoInclusaoRetificacao::Abrir(int MovimentoID)
{
    FInserir = MovimentoID <= 0;
    FAction = FInserir ? QStringLiteral("Incluir") : QStringLiteral("Editar");
    FMovimentoID = FInserir ? 0 : MovimentoID;
    // The lists come before the values, because a combo box can select just the items it already
    // holds.
    CarregarListas();
    FModel = TMovimentoModel();
    if (FInserir) {
        KVAplicarPadroesOpcao(Par(), FModel);
        // Set after the defaults, so that the form's kind wins over one they may carry.
        FModel.ID_TIPO_MOVIMENTO = FID_Tipo_movimento;
    } else if (!TMovimentoDAL(Par()).Find(FModel, MovimentoID)) {
        throw EKVDatabaseError(QStringLiteral("O movimento não foi encontrado."));
    }
    FBinder.Carregar(FModel);
    AtualizarEstado();
    // Not reached when something above throws; exec tests it to know whether it must open a new
    // movement itself.
    FAberto = true;
}

std::optional<TResultadoMovimento> TfrmMovimentoInclusaoRetificacao::Executar(QWidget* dono,
                                                                              const TPedidoMovimento& pedido)
{
    auto* form = new TfrmMovimentoInclusaoRetificacao(pedido.Par, pedido.TipoMovimento, dono);
    form->SetBtnProximoVisible(pedido.MovimentoID > 0);
    if (!KVAbrirJanela(form, [&] { form->Abrir(pedido.MovimentoID); }))
        return std::nullopt;
    if (form->exec() != QDialog::Accepted)
        return std::nullopt;
    return TResultadoMovimento{form->GetMovimentoID(), form->FProximo};
}

int TfrmMovimentoInclusaoRetificacao::exec()
{
    if (!FAberto && !KVAbrirJanela(this, [&] { Abrir(0); }))
        return QDialog::Rejected;
    CenterForm();
    return TfrmGenericForm::exec();
}

void TfrmMovimentoInclusaoRetificacao::btnOKClick()
{
    bool salvo = false;
    Tentar([&] {
        // The fields are written into a copy, so a refused or failed save leaves FModel as it was.
        TMovimentoModel model = FModel;
        FBinder.Gravar(model);
        salvo = KVGravarMovimento(Par(), model, FID_Tipo_movimento, FInserir, TKVRegraGravacao::ContinuarComErros);
        if (salvo) {
            FModel = model;
            // The row exists from here on, so another save from this form must update it instead
            // of inserting a second one.
            FInserir = false;
            FMovimentoID = model.MovimentoID;
        }
    });
    if (!salvo) {
        // Cleared so that a wish to go on to the next movement does not outlive the save that
        // failed.
        FProximo = false;
        return;
    }
    TfrmGenericForm::btnOKClick();
}

void TfrmMovimentoInclusaoRetificacao::BeneficiarioEscolhido(const QString& idBeneficiario)
{
    Tentar([&] {
        if (KVMostrarBeneficiarioANS(FBinder, Par(), idBeneficiario))
            AtualizarEstado();
        else
            Campos().ID_BENEFICIARIO->setText(idBeneficiario);
    });
}

bool KVGravarMovimento(const TParTrabalho& par, TMovimentoModel& model, const QString& idTipoMovimento, bool inserir,
                       TKVRegraGravacao regra, const std::function<TMovimentoModel(const TMovimentoModel&)>& avaliar)
{
    // The pair given replaces the one in the model, while a kind already there is kept.
    model.ID_OPERADORA = par.Operadora;
    model.ID_TRIMESTRE = par.Competencia;
    if (model.ID_TIPO_MOVIMENTO.isEmpty())
        model.ID_TIPO_MOVIMENTO = idTipoMovimento;
    // Called after the pair and kind are set, so avaliar sees them. The result is held here
    // because the call below takes a pointer to it, null when there is no avaliar.
    const std::optional<TMovimentoModel> avaliado = avaliar ? std::optional(avaliar(model)) : std::nullopt;
    return KVGravarComCriticas<TMovimentoBLL, TMovimentoDAL>(par, model, &TMovimentoModel::MovimentoID,
                                                             QStringLiteral("MovimentoID"), inserir, regra,
                                                             &KVEdicaoRegras::TemErroMovimento,
                                                             avaliado ? &*avaliado : nullptr);
}
