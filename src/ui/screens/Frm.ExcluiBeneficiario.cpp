/*
 * Asks for confirmation and then deletes a whole beneficiary register under a progress window. The
 * origin selects the title, the header text and the register that the run works on. btnOKClick
 * asks the question, calls Excluir on Yes and then closes in both cases, so an accepted dialog
 * doesn't prove a deletion; Excluiu tells that.
 */
#include "Frm.ExcluiBeneficiario.h"

#include "Beneficiario.Exclusao.h"
#include "KV.ExecutarProcesso.h"
#include "KV.System.Environment.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"
#include "KV.Windows.h"

#include <QPushButton>
#include <QShowEvent>

TfrmExcluiBeneficiario::TfrmExcluiBeneficiario(TParTrabalho par, TOrigemBeneficiario origem, QWidget* parent)
    : TKVfrmDialogWH(parent), FPar(std::move(par)), FOrigemBeneficiario(origem), FTamanhoLote(KVData::kTamanhoLote)
{
    setObjectName(QStringLiteral("frmExcluiBeneficiario"));
    SetImageHeader(QStringLiteral("KV_TRASH32"));
    ClientArea()->setMinimumHeight(20);
    setMinimumWidth(480);
    // Goes through the setter so that the window title matches the origin from the start.
    SetOrigemBeneficiario(origem);
}

void TfrmExcluiBeneficiario::SetOrigemBeneficiario(TOrigemBeneficiario origem)
{
    FOrigemBeneficiario = origem;
    setWindowTitle(origem == obANS ? QStringLiteral("Excluir Arquivo de Conferência")
                                   : QStringLiteral("Excluir os Beneficiários"));
}

bool TfrmExcluiBeneficiario::Executar(QWidget* dono, const TParTrabalho& par, TOrigemBeneficiario origem)
{
    auto* dialogo = new TfrmExcluiBeneficiario(par, origem, dono);
    return dialogo->exec() == QDialog::Accepted;
}

void TfrmExcluiBeneficiario::showEvent(QShowEvent* event)
{
    TKVfrmDialogWH::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored, and needs no new text.
    if (event->spontaneous())
        return;
    // The header is filled at the first show, from the origin set by then. A text given beforehand
    // is kept, and a later change of origin alters the title but not this text.
    if (TextHeader().isEmpty())
        SetTextHeader(FOrigemBeneficiario == obANS
                          ? QStringLiteral("Esta opção irá excluir todos os Beneficiários do Arquivo de Conferência "
                                           "existentes na base dados. ")
                          : QStringLiteral("Esta opção irá excluir todos os Beneficiários na Operadora existentes na "
                                           "base dados. "));
}

void TfrmExcluiBeneficiario::btnOKClick()
{
    const QString pergunta = QStringLiteral("Todos os Beneficiários da competencia ")
                             + KVString::FormatMask(FPar.Competencia, TFormatMask::fmTrimestre)
                             + QStringLiteral(" serão excluídos") + KVEnvironment::NewLine(2) + QStringLiteral("Confirma?");
    if (KVWindows::MessageBox(pergunta, QStringLiteral("Excluir Beneficiário"), KVMB::MB_YESNO | KVMB::MB_ICONQUESTION)
        == KVMB::IDYES)
        Excluir();
    TKVfrmDialogWH::btnOKClick();
}

void TfrmExcluiBeneficiario::Excluir()
{
    // Both buttons stay disabled during the run, so neither can start a second deletion or close
    // the dialog under it.
    btnOK()->setEnabled(false);
    btnCancel()->setEnabled(false);
    TExclusaoBeneficiario exclusao(FOrigemBeneficiario);
    exclusao.TamanhoLote = FTamanhoLote;
    TKVOpcoesExecucao opcoes;
    // The title set by SetOrigemBeneficiario serves again here, so the progress window names the
    // same register as the dialog.
    opcoes.Titulo = windowTitle();
    opcoes.Texto = QStringLiteral("Registros excluídos:");
    opcoes.LegendaErro = windowTitle();
    // A failure the run expected is its own to tell.
    opcoes.MostrarErro = false;
    // The job refers to the local exclusao, which lives until this call has returned its result.
    // The operator is copied into the job, so the job itself doesn't reach into the dialog.
    const TKVExecucao r =
        KVExecutarProcesso(exclusao, opcoes, [&exclusao, operadora = FPar.Operadora] { return exclusao.Executar(operadora); });
    FExcluiu = r.Ok();
    btnOK()->setEnabled(true);
    btnCancel()->setEnabled(true);
}
