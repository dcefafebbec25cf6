/*
 * Runs up to two tasks for a pair, linking the CCO to beneficiaries and then marking processed
 * records, each as a job whose progress is shown in the dialog. OK freezes the controls, and
 * TKVEspera waits for each job in turn. FTarefa points to the job only during that wait, and
 * FCancelou carries the user's cancel from the button to the sequence, where it stops the next
 * task. The dialog closes by itself only when every chosen task was done without a cancel;
 * otherwise the controls come back for another try.
 */
#include "Frm.RpxFazerApontamento.h"

#include "KV.Espera.h"
#include "KV.ExecutarProcesso.h"
#include "KV.FrmProgressBase.h"
#include "KV.ObservadorTarefa.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Numeric.h"
#include "KV.Tarefa.h"
#include "KV.Windows.h"
#include "RpxFazerApontamento.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <functional>

namespace {

const QString kDovrin = QStringLiteral("Dovrin");

// An EKVException gives its text directly as a QString; the text of any other exception is taken
// as UTF-8.
QString Mensagem(const std::exception& e)
{
    if (const auto* kv = dynamic_cast<const EKVException*>(&e))
        return kv->message();
    return QString::fromUtf8(e.what());
}

} // namespace

// The panel shows the task's progress; its "Cancelar" cancels the task's job.
class TfrmRpxFazerApontamento::TObservador : public TKVObservadorTarefa
{
};

TfrmRpxFazerApontamento::TfrmRpxFazerApontamento(TParTrabalho par, QWidget* parent)
    : TKVfrmDialogWH(parent), FPar(std::move(par))
{
    setObjectName(QStringLiteral("frmRpxFazerApontamento"));
    setWindowTitle(QStringLiteral("Fazer Apontamentos"));
    SetTextHeader(QStringLiteral("Esta opção permite fazer os apontamentos com base no arquivo de retorno da ANS para "
                                 "controle do movimento da competência."));
    SetImageHeader(QStringLiteral("DOVRIN_APONTAMENTO32"));
    resize(520, 280);
    auto* l = new QVBoxLayout(ClientArea());
    l->setContentsMargins(16, 12, 16, 12);
    auto* grupo = new QGroupBox(QStringLiteral("Opções"), ClientArea());
    grupo->setObjectName(QStringLiteral("grpOpcoes"));
    auto* gl = new QVBoxLayout(grupo);
    FchkCCO = new QCheckBox(QStringLiteral("Vincular CCO com Beneficiário"), grupo);
    FchkCCO->setObjectName(QStringLiteral("chkCCO_Beneficiario"));
    FchkProcessados = new QCheckBox(QStringLiteral("Baixar os registros Processados no Movimento"), grupo);
    FchkProcessados->setObjectName(QStringLiteral("chkProcessados"));
    gl->addWidget(FchkCCO);
    gl->addWidget(FchkProcessados);
    l->addWidget(grupo);
    FpnlProgress = new QWidget(ClientArea());
    FpnlProgress->setObjectName(QStringLiteral("pnlProgress"));
    auto* pl = new QVBoxLayout(FpnlProgress);
    pl->setContentsMargins(0, 0, 0, 0);
    FpbGlobal = new QProgressBar(FpnlProgress);
    FpbGlobal->setObjectName(QStringLiteral("pbGlobal"));
    FlblProgress = new QLabel(QStringLiteral("? de ?"), FpnlProgress);
    FlblProgress->setObjectName(QStringLiteral("lblProgress"));
    FlblProgress->setAlignment(Qt::AlignCenter);
    FbtnCancelarProcesso = new QPushButton(QStringLiteral("Cancelar"), FpnlProgress);
    FbtnCancelarProcesso->setObjectName(QStringLiteral("btnCancelarProcesso"));
    // Enabled only while a job is running, as there is nothing to cancel before or between jobs.
    FbtnCancelarProcesso->setEnabled(false);
    connect(FbtnCancelarProcesso, &QPushButton::clicked, this, &TfrmRpxFazerApontamento::CancelarProcesso);
    pl->addWidget(FpbGlobal);
    pl->addWidget(FlblProgress);
    pl->addWidget(FbtnCancelarProcesso, 0, Qt::AlignRight);
    l->addWidget(FpnlProgress);
    l->addStretch(1);
    FpnlProgress->setVisible(false);
    CenterForm();
}

TfrmRpxFazerApontamento::~TfrmRpxFazerApontamento() = default;

// Switches both ways between choosing and running. Disabling OK and the options keeps a second run
// from starting and the choices from changing midway. The bar and the label are reset in both
// directions, so no run starts with the last one's figures.
void TfrmRpxFazerApontamento::MostrarPanelProcessamento(bool mostrar)
{
    FpnlProgress->setVisible(mostrar);
    for (QWidget* w : {static_cast<QWidget*>(btnOK()), static_cast<QWidget*>(btnCancel()),
                       static_cast<QWidget*>(FchkCCO), static_cast<QWidget*>(FchkProcessados)})
        w->setEnabled(!mostrar);
    FpbGlobal->setValue(0);
    FlblProgress->setText(QStringLiteral("? de ?"));
}

void TfrmRpxFazerApontamento::CancelarProcesso()
{
    // A click may still arrive when the job is over or its cancel has already been asked for; both
    // are ignored without a question.
    if (!FTarefa || FTarefa->Cancelada())
        return;
    if (KVWindows::MessageBox(QStringLiteral("Deseja cancelar o processo ?"), QStringLiteral("Cancelar"),
                              KVMB::MB_ICONQUESTION | KVMB::MB_YESNO)
        != KVMB::IDYES)
        return;
    // The task may have ended while the question was open.
    if (!FTarefa)
        return;
    // Set before the job is told, so that the flag is already there when btnOKClick sees the job
    // end. Cancelar is a request: the task may still finish its work, a case handled separately
    // there.
    FCancelou = true;
    FbtnCancelarProcesso->setEnabled(false);
    FTarefa->Cancelar();
}

// Checks the choice, runs the tasks in a fixed order and turns their outcomes into messages. An
// empty choice returns before the panel is shown, so nothing has to be restored.
void TfrmRpxFazerApontamento::btnOKClick()
{
    if (!FchkCCO->isChecked() && !FchkProcessados->isChecked()) {
        KVWindows::MessageBox(QStringLiteral("Deve ser marcado uma das opções"), QStringLiteral("Atenção"),
                              KVMB::MB_ICONWARNING);
        return;
    }
    const bool vincular = FchkCCO->isChecked();
    const bool baixar = FchkProcessados->isChecked();
    MostrarPanelProcessamento(true);
    // Cleared once for the whole run and not for each task, since a cancel during the first must
    // still count when the second comes up.
    FCancelou = false;
    bool tudo = true;
    try {
        // While the run is alive, Esc and the window's close button are refused.
        TKVProcessRun run;
        // The observer outlives the process that borrows it.
        TObservador observador;
        TRpxFazerApontamento processo(FPar);
        processo.AddObserver(&observador);
        // Each task runs as a job on an attachment of its own; the panel shows its progress: the
        // step under way with how far it got, or the count alone.
        const auto rodar = [&](const std::function<bool(TRpxFazerApontamento&)>& tarefa) {
            bool feito = false;
            std::exception_ptr erro;
            TKVTarefa job(TKVTarefa::NoAnexo([&](TKVTarefa::TExecucao&) {
                // The exception is kept and thrown again after the wait, with its type intact, so
                // that Mensagem can still recognise an EKVException.
                try {
                    feito = tarefa(processo);
                } catch (...) {
                    erro = std::current_exception();
                }
            }));
            connect(&job, &TKVTarefa::Progresso, this, [this, &observador] {
                const TSubjectInfo info = observador.Info();
                // A maximum of 0 turns a QProgressBar into a busy indicator, which suits a step
                // whose size is unknown. The position is held within range: 250 of 200 shows as
                // 200, and -1 as 0.
                FpbGlobal->setMaximum(qMax(info.Max, 0));
                FpbGlobal->setValue(qBound(0, info.Position, qMax(info.Max, 0)));
                // The phase wins over the free text, and the count is used only when both are
                // empty and the end is reached: at 50 of 50 the label reads "50 de 50", while at
                // 49 it keeps the text it had.
                QString texto = info.Fase.isEmpty() ? info.VarText : info.Fase;
                // The task's end: its count reached.
                if (texto.isEmpty() && info.Max > 0 && info.Position >= info.Max)
                    texto = KVFormatarContagem(info.Position) + QStringLiteral(" de ") + KVFormatarContagem(info.Max);
                if (!texto.isEmpty())
                    FlblProgress->setText(texto);
            });
            TKVOpcoesEspera espera;
            // The wait offers no cancel of its own; the button for that is in the panel passed as
            // Permitido.
            espera.PodeCancelar = false;
            espera.Permitido = FpnlProgress;
            // Has to be set before the button is enabled, because CancelarProcesso does nothing
            // without it.
            FTarefa = &job;
            FbtnCancelarProcesso->setEnabled(!FCancelou);
            // Clears the pointer on every way out, the rethrow included. Being declared after job,
            // it is destroyed before it, so FTarefa never points to a job that is gone.
            const struct TSoltar
            {
                TfrmRpxFazerApontamento& w;
                ~TSoltar()
                {
                    w.FTarefa = nullptr;
                    w.FbtnCancelarProcesso->setEnabled(false);
                }
            } soltar{*this};
            const TKVTarefa::TFim fim = TKVEspera::Executar(job, espera);
            // The task's own exception goes first, as it says more than the job's error text. A
            // cancelled job is not an error and falls through to return feito, still false unless
            // the task had completed.
            if (erro)
                std::rethrow_exception(erro);
            if (!fim.Ok() && !fim.Cancelada)
                throw EKVException(fim.Erro);
            return feito;
        };
        // A task done tells so; after the user's cancel, the one under way tells whether it was
        // undone or had already stored its work, and the ones after it do not run.
        const auto fazer = [&](const std::function<bool(TRpxFazerApontamento&)>& tarefa, const QString& mensagem) {
            const bool feito = rodar(tarefa);
            // Not done stops the sequence in either case, but only a cancel by the user is
            // announced.
            if (!feito) {
                if (FCancelou)
                    TKVFrmProgressBase::MostrarCancelado();
                return false;
            }
            // The cancel came too late and the work is stored, so the user is told that first and
            // then gets the usual completion message. The false returned afterwards still keeps
            // the next task from running.
            if (FCancelou)
                KVWindows::MessageBox(KVMensagemCancelamentoNaoAtendido(), KVLegendaCancelamentoNaoAtendido(),
                                      KVMB::MB_ICONINFORMATION);
            KVWindows::MessageBox(mensagem, kDovrin, KVMB::MB_ICONINFORMATION);
            return !FCancelou;
        };
        if (vincular)
            tudo = fazer([](TRpxFazerApontamento& p) { return p.VincularCCO(); }, MensagemVinculo());
        // If only this option is ticked, tudo still has its initial true and the task runs. If
        // both are ticked and the first was cancelled, tudo is false, this one is skipped and the
        // dialog stays open.
        if (tudo && baixar)
            tudo = fazer([](TRpxFazerApontamento& p) { return p.MarcarProcessados(); }, MensagemBaixa());
    } catch (const std::exception& e) {
        // By now the unwinding has destroyed the process, the observer and the run, so the dialog
        // can be used or closed again once the message is dismissed. The ticks are kept for
        // another try.
        MostrarPanelProcessamento(false);
        KVWindows::MessageBox(Mensagem(e), QStringLiteral("Erro"), KVMB::MB_ICONERROR);
        return;
    }
    MostrarPanelProcessamento(false);
    // After a cancel the dialog stays, for the tasks to be run again.
    if (tudo)
        accept();
}
