/*
 * Loads one beneficiary from the register named by the origin and compares its fields with the
 * counterpart in the other one. The first show fills the read-only fields and keeps whether the
 * record exists and its situation, both of which OK relies on. The outcome of a completed
 * comparison is stored before any box or list appears. The dialog accepts by itself when the
 * comparison reports no error and otherwise stays open under the critique list.
 */
#include "Frm.ValidaCampoDivergenteParcial.h"

#include "Beneficiario.Entity.h"
#include "Beneficiario_ANS.Entity.h"
#include "BeneficiarioValidaCampoDivergente.h"
#include "Combo.CampoChave.h"
#include "Frm.ErroBeneficiario.h"
#include "KV.ExecutarProcesso.h"
#include "KV.Windows.h"
#include "Tela.Controles.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Click focus keeps the field out of the tab order, while its text can still be selected and
// copied.
QLineEdit* campoLeitura(QWidget* parent, const char* nome)
{
    auto* campo = new QLineEdit(parent);
    campo->setObjectName(QString::fromLatin1(nome));
    campo->setReadOnly(true);
    campo->setFocusPolicy(Qt::ClickFocus);
    return campo;
}

// Blanks around the code are ignored, so " 1 " gives sbAtivo. Any other code, an empty one
// included, falls back to sbTodos.
TSituacaoBeneficiario situacaoDe(const QString& situacao)
{
    if (situacao.trimmed() == QLatin1String("1"))
        return sbAtivo;
    if (situacao.trimmed() == QLatin1String("3"))
        return sbCancelado;
    return sbTodos;
}

} // namespace

TFrmValidaCampoDivergenteParcial::TFrmValidaCampoDivergenteParcial(const TPedido& pedido, QWidget* parent)
    : TKVfrmDialog(parent), FPar(pedido.Par), FOrigem(pedido.Origem == obANS ? obANS : obOPS), FBeneficiarioID(pedido.BeneficiarioID),
      FedtNome(campoLeitura(ClientArea(), "edtNome")), FedtCCO(campoLeitura(ClientArea(), "edtCCO")),
      FedtIdBeneficiario(campoLeitura(ClientArea(), "edtIdBeneficiario")), FcbxCampoChave(new TComboCampoChave(ClientArea()))
{
    setObjectName(QStringLiteral("FrmValidaCampoDivergenteParcial"));
    setWindowTitle(QStringLiteral("Verificar Divergência Conteúdo de Campos"));
    auto* layout = new QFormLayout(ClientArea());
    layout->setContentsMargins(12, 12, 12, 8);
    layout->addRow(QStringLiteral("Nome: "), FedtNome);
    layout->addRow(QStringLiteral("CCO:"), FedtCCO);
    layout->addRow(QStringLiteral("Identificação Beneficiário:"), FedtIdBeneficiario);
    layout->addRow(QStringLiteral("Campo Chave: "), FcbxCampoChave);
    resize(460, 190);
}

std::optional<TFrmValidaCampoDivergenteParcial::TResultado>
TFrmValidaCampoDivergenteParcial::Executar(QWidget* dono, const TPedido& pedido)
{
    auto* dialogo = new TFrmValidaCampoDivergenteParcial(pedido, dono);
    // A comparison that found divergences leaves a stored result, but a dialog then closed by
    // cancelling still returns nothing to the caller.
    if (dialogo->exec() != QDialog::Accepted)
        return std::nullopt;
    return dialogo->Resultado();
}

void TFrmValidaCampoDivergenteParcial::showEvent(QShowEvent* event)
{
    TKVfrmDialog::showEvent(event);
    if (!FCarregado) {
        // Set first, so a failed load is not repeated at a later show.
        FCarregado = true;
        Carregar();
    }
}

void TFrmValidaCampoDivergenteParcial::Carregar()
{
    KVTentar(windowTitle(), [this] {
        QString nome, cco, codigo;
        if (FOrigem == obANS) {
            TBeneficiario_ANSModel m;
            // FExiste starts as false, so a load that fails before Find returns makes OK answer
            // that the beneficiary was not found.
            FExiste = TBeneficiario_ANSDAL(FPar).Find(m, FBeneficiarioID);
            nome = m.Nome, cco = m.CCO, codigo = m.ID_Beneficiario, FSituacao = m.Situacao;
        } else {
            TBeneficiarioModel m;
            FExiste = TBeneficiarioDAL(FPar).Find(m, FBeneficiarioID);
            nome = m.NOME, cco = m.CCO, codigo = m.ID_BENEFICIARIO, FSituacao = m.SITUACAO;
        }
        FedtNome->setText(nome.trimmed());
        FedtCCO->setText(cco.trimmed());
        FedtIdBeneficiario->setText(codigo.trimmed());
    });
}

void TFrmValidaCampoDivergenteParcial::btnOKClick()
{
    if (!FExiste) {
        KVWindows::MessageBox(QStringLiteral("O beneficiário informado não foi encontrado."),
                              QStringLiteral("Beneficiário não encontrado"), KVMB::MB_ICONWARNING);
        return;
    }
    TBeneficiarioValidaCampoDivergente comparacao(FPar, FBeneficiarioID);
    comparacao.OrigemBeneficiario = FOrigem;
    comparacao.CampoChave = FcbxCampoChave->Valor();
    // The situation comes from the loaded record, not from a choice in the dialog.
    comparacao.SituacaoBeneficiario = situacaoDe(FSituacao);
    // Declared outside the block because the guard has to end with it: the controls are enabled
    // again before the boxes and the list below.
    TKVExecucao r;
    {
        const KVTela::TDesabilitados desabilitados({btnOK(), btnCancel(), FcbxCampoChave});
        TKVOpcoesExecucao opcoes;
        opcoes.Titulo = QStringLiteral("Validando Campos Divergentes");
        opcoes.Texto = QStringLiteral("Beneficiários Validados");
        r = KVExecutarProcesso(comparacao, opcoes, [&] { return comparacao.Executar(); });
    }
    // A run that did not complete leaves FResultado as an earlier one set it.
    if (!r.Ok())
        return;
    // The comparison counts beneficiaries without a counterpart, so a count of 1 makes this false.
    const bool encontrado = comparacao.TotalBeneficiarioNaoEncontrado() == 0;
    FResultado = TResultado{encontrado, comparacao.HasError()};
    // The text names the register searched, which is the opposite of FOrigem. The method goes on
    // afterwards, so a missing counterpart can be followed by closing or by the list.
    if (!encontrado)
        KVWindows::MessageBox(QStringLiteral("O Beneficiário não foi encontrado ")
                                  + (FOrigem == obOPS ? QStringLiteral("no Arquivo de Conferência")
                                                      : QStringLiteral("nos Beneficiários")),
                              QStringLiteral("Beneficiário não encontrado"), KVMB::MB_ICONWARNING);
    if (!comparacao.HasError()) {
        done(QDialog::Accepted);
        return;
    }
    KVTentar(windowTitle(), [this] {
        // The id selects the beneficiary, so the situation stays empty. The dialog is the owner
        // and remains open beneath the list.
        TfrmErroBeneficiario::Executar(this, {FPar, FOrigem, FBeneficiarioID, QString()});
    });
}
