#include "Frm.MovimentoInclusaoRetificacao.h"

#include "KV.Windows.Application.h"
#include "Movimento.Entity.h"

#include <QComboBox>
#include <QLineEdit>

TfrmMovimentoInclusaoRetificacao::TfrmMovimentoInclusaoRetificacao(const QString& idTipoMovimento, QWidget* parent)
    : TfrmGenericForm(parent)
{
    setObjectName(QStringLiteral("frmMovimentoInclusaoRetificacao"));
    FTipo_Entidade = QStringLiteral("Movimento");
    pnlSituacao()->setVisible(false);
    SetTipoMovimento(idTipoMovimento);
    Ligar(FBinder);
}

void TfrmMovimentoInclusaoRetificacao::SetTipoMovimento(const QString& idTipoMovimento)
{
    FID_Tipo_movimento = idTipoMovimento == QLatin1String("2") ? QStringLiteral("2") : QStringLiteral("1");
    const bool retificacao = FID_Tipo_movimento == QLatin1String("2");
    setWindowTitle(retificacao ? QStringLiteral("Retificação") : QStringLiteral("Inclusão"));
    for (const char* c : {"CCO", "DATA_CANCELAMENTO", "ID_MOTIVO_CANCELAMENTO", "DATA_REATIVACAO"})
        MostrarCampo(QString::fromLatin1(c), retificacao);
    MostrarCampo(QStringLiteral("REPAD"), retificacao);
}

void TfrmMovimentoInclusaoRetificacao::Abrir(int MovimentoID)
{
    FInserir = MovimentoID <= 0;
    FAction = FInserir ? QStringLiteral("Incluir") : QStringLiteral("Editar");
    FMovimentoID = FInserir ? 0 : MovimentoID;
    FModel = TMovimentoModel();
    if (FInserir) {
        KVAplicarPadroesOpcao(FModel);
        FModel.ID_TIPO_MOVIMENTO = FID_Tipo_movimento;
    } else if (!TMovimentoDAL().Find(FModel, MovimentoID)) {
        throw EKVDatabaseError(QStringLiteral("O movimento não foi encontrado."));
    }
    FBinder.Carregar(FModel);
    AtualizarEstado();
    FAberto = true;
}

int TfrmMovimentoInclusaoRetificacao::exec()
{
    if (!FAberto) {
        if (property("TipoMovimento").isValid())
            SetTipoMovimento(property("TipoMovimento").toString());
        const bool editar = property("Acao").toString() == QLatin1String("Editar");
        SetBtnProximoVisible(editar);
        if (!KVAbrirJanela(this, [&] { Abrir(editar ? property("MovimentoID").toInt() : 0); }))
            return QDialog::Rejected;
    }
    CenterForm();
    return TfrmGenericForm::exec();
}

void TfrmMovimentoInclusaoRetificacao::btnOKClick()
{
    bool salvo = false;
    Tentar([&] {
        TMovimentoModel model = FModel;
        FBinder.Gravar(model);
        salvo = KVGravarMovimento(model, FID_Tipo_movimento, FInserir, TKVRegraGravacao::ContinuarComErros);
        if (salvo) {
            FModel = model;
            FInserir = false;
            FMovimentoID = model.MovimentoID;
        }
    });
    if (!salvo) {
        FProximo = false;
        return;
    }
    setProperty("MovimentoID", FMovimentoID);
    setProperty("Proximo", FProximo);
    TfrmGenericForm::btnOKClick();
}

void TfrmMovimentoInclusaoRetificacao::BeneficiarioEscolhido(const QString& idBeneficiario)
{
    Tentar([&] {
        if (KVMostrarBeneficiarioANS(FBinder, idBeneficiario))
            AtualizarEstado();
        else
            qobject_cast<QLineEdit*>(Campo(QStringLiteral("ID_BENEFICIARIO")))->setText(idBeneficiario);
    });
}

bool KVGravarMovimento(TMovimentoModel& model, const QString& idTipoMovimento, bool inserir, TKVRegraGravacao regra)
{
    model.ID_OPERADORA = KVApp->GetVarText(QStringLiteral("id_operadora"));
    model.ID_TRIMESTRE = KVApp->GetVarText(QStringLiteral("id_trimestre"));
    if (model.ID_TIPO_MOVIMENTO.isEmpty())
        model.ID_TIPO_MOVIMENTO = idTipoMovimento;
    return KVGravarComCriticas<TMovimentoBLL, TMovimentoDAL>(model, &TMovimentoModel::MovimentoID,
                                                             QStringLiteral("MovimentoID"), inserir, regra,
                                                             &KVEdicaoRegras::TemErroMovimento);
}
