/*
 * Asks for a situation and validates the beneficiaries of one of two registers under a progress
 * window. The origin decides the captions, the data access class that counts and the texts of the
 * outcome. OK first counts the beneficiaries of the chosen situation, then runs the validation,
 * and ends in the critique list or a box. Nothing here closes the dialog after a run.
 */
#include "Frm.ValidaBeneficiario.h"

#include "Beneficiario.Entity.h"
#include "Beneficiario_ANS.Entity.h"
#include "Frm.ErroBeneficiario.h"
#include "Grupo.Situacao.h"
#include "KV.ExecutarProcesso.h"
#include "KV.Windows.h"
#include "Tela.Controles.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmValidaBeneficiario::TFrmValidaBeneficiario(TParTrabalho par, TOrigemBeneficiario origem, QWidget* parent)
    : TKVfrmDialogWH(parent), FPar(std::move(par)), FOrigem(obOPS), FGroupBox1(new TGrupoSituacao(ClientArea()))
{
    setObjectName(QStringLiteral("FrmValidaBeneficiario"));
    FGroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(FGroupBox1);
    layout->addStretch(1);
    // Called rather than just initialising the field, because image, title and header text follow
    // from the origin.
    SetOrigemBeneficiario(origem);
    resize(470, 210);
}

void TFrmValidaBeneficiario::SetOrigemBeneficiario(TOrigemBeneficiario origem)
{
    // Any value other than obANS becomes obOPS, so the rest of the class has two cases to tell
    // apart.
    FOrigem = origem == obANS ? obANS : obOPS;
    const bool ans = FOrigem == obANS;
    SetImageHeader(ans ? QStringLiteral("DOVRIN_VALIDATBENEFICIARIOANS32") : QStringLiteral("DOVRIN_VALIDATBENEFICIARIO32"));
    setWindowTitle(ans ? QStringLiteral("Validar Arquivo de Conferência") : QStringLiteral("Validar os Beneficiários"));
    // One header line, replaced when the origin changes.
    HTMLabel()->setText(ans ? QStringLiteral("Esta opção valida o Arquivo de Conferência e reporta os erros encontrados nos "
                                             "cadastros")
                            : QStringLiteral("Esta opção valida os Beneficiários e reporta os erros encontrados nos cadastros"));
}

bool TFrmValidaBeneficiario::Executar(QWidget* dono, const TParTrabalho& par, TOrigemBeneficiario origem)
{
    auto* dialogo = new TFrmValidaBeneficiario(par, origem, dono);
    return dialogo->exec() == QDialog::Accepted;
}

QString TFrmValidaBeneficiario::Situacao() const { return FGroupBox1->Codigo(); }

void TFrmValidaBeneficiario::btnOKClick()
{
    // Read once, so that the count, the run and the list at the end all work on the same
    // situation.
    const QString situacao = Situacao();
    int total = 0;
    // The count is left when it fails, so a total still at 0 is not mistaken for an empty
    // register.
    if (!KVTentar(windowTitle(), [&] {
            total = FOrigem == obANS ? TBeneficiario_ANSDAL(FPar).GetTotalBeneficiario(situacao)
                                     : TBeneficiarioDAL(FPar).GetTotalBeneficiario(situacao);
        }))
        return;
    if (total == 0) {
        KVWindows::MessageBox(QStringLiteral("Você não possui beneficiários para validar"), QStringLiteral("Atenção"),
                              KVMB::MB_ICONWARNING);
        return;
    }
    // Lives until the method returns, so the buttons and the group stay disabled while the result
    // is shown too.
    const KVTela::TDesabilitados desabilitados({btnOK(), btnCancel(), FGroupBox1});
    TValidarBeneficiario validacao(FPar, FOrigem, FFabrica);
    validacao.Situacao = situacao;
    TKVOpcoesExecucao opcoes;
    opcoes.Titulo = QStringLiteral("Validando ")
                    + (FOrigem == obANS ? QStringLiteral("Arquivo de Conferência") : QStringLiteral("Beneficiários"));
    opcoes.Texto = QStringLiteral("Beneficiários Validados:");
    // The lambda refers to the local validation object, which is also asked for its outcome below.
    const TKVExecucao r = KVExecutarProcesso(validacao, opcoes, [&] { return validacao.ValidarTodos(); });
    // A cancel the run honoured left everything as it was: nothing more to say.
    if (!r.Ok())
        return;
    // Says that a run came to its end, not that it found no critiques.
    FValidou = true;
    // The list opens only now, with the progress window gone.
    if (validacao.OcorreuErro())
        KVTentar(windowTitle(), [&] { TfrmErroBeneficiario::Executar(this, {FPar, FOrigem, 0, situacao}); });
    else
        KVWindows::MessageBox(FOrigem == obANS ? QStringLiteral("Validação do arquivo de conferência concluída com sucesso")
                                               : QStringLiteral("Validação dos beneficiários concluída com sucesso"),
                              QStringLiteral("Validação Concluída"), KVMB::MB_ICONWARNING);
}
