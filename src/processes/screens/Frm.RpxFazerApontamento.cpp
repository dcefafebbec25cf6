#include "Frm.RpxFazerApontamento.h"

#include "KV.Espera.h"
#include "KV.ObservadorTarefa.h"
#include "KV.System.Exceptions.h"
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

QString Mensagem(const std::exception& e)
{
    if (const auto* kv = dynamic_cast<const EKVException*>(&e))
        return kv->message();
    return QString::fromUtf8(e.what());
}

} // namespace

// The panel shows the task's progress; the tasks cannot be cancelled from here.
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
    pl->addWidget(FpbGlobal);
    pl->addWidget(FlblProgress);
    l->addWidget(FpnlProgress);
    l->addStretch(1);
    FpnlProgress->setVisible(false);
    CenterForm();
}

TfrmRpxFazerApontamento::~TfrmRpxFazerApontamento() = default;

void TfrmRpxFazerApontamento::MostrarPanelProcessamento(bool mostrar)
{
    FpnlProgress->setVisible(mostrar);
    for (QWidget* w : {static_cast<QWidget*>(btnOK()), static_cast<QWidget*>(btnCancel()),
                       static_cast<QWidget*>(FchkCCO), static_cast<QWidget*>(FchkProcessados)})
        w->setEnabled(!mostrar);
    FpbGlobal->setValue(0);
    FlblProgress->setText(QStringLiteral("? de ?"));
}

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
    try {
        // While the run is alive, Esc and the window's close button are refused.
        TKVProcessRun run;
        // The observer outlives the process that borrows it.
        TObservador observador;
        TRpxFazerApontamento processo(FPar);
        processo.AddObserver(&observador);
        // Each task runs as a job on an attachment of its own; the panel shows its progress.
        const auto rodar = [&](const std::function<bool(TRpxFazerApontamento&)>& tarefa) {
            bool feito = false;
            std::exception_ptr erro;
            TKVTarefa job(TKVTarefa::NoAnexo([&](TKVTarefa::TExecucao&) {
                try {
                    feito = tarefa(processo);
                } catch (...) {
                    erro = std::current_exception();
                }
            }));
            connect(&job, &TKVTarefa::Progresso, this, [this, &observador] {
                const TSubjectInfo info = observador.Info();
                FpbGlobal->setMaximum(qMax(info.Max, 0));
                FpbGlobal->setValue(qBound(0, info.Position, qMax(info.Max, 0)));
                if (!info.VarText.isEmpty())
                    FlblProgress->setText(info.VarText);
            });
            TKVOpcoesEspera espera;
            espera.PodeCancelar = false;
            espera.Permitido = FpnlProgress;
            const TKVTarefa::TFim fim = TKVEspera::Executar(job, espera);
            if (erro)
                std::rethrow_exception(erro);
            if (!fim.Ok())
                throw EKVException(fim.Erro);
            return feito;
        };
        if (vincular && rodar([](TRpxFazerApontamento& p) { return p.VincularCCO(); }))
            KVWindows::MessageBox(MensagemVinculo(), kDovrin, KVMB::MB_ICONINFORMATION);
        if (baixar && rodar([](TRpxFazerApontamento& p) { return p.MarcarProcessados(); }))
            KVWindows::MessageBox(MensagemBaixa(), kDovrin, KVMB::MB_ICONINFORMATION);
    } catch (const std::exception& e) {
        MostrarPanelProcessamento(false);
        KVWindows::MessageBox(Mensagem(e), QStringLiteral("Erro"), KVMB::MB_ICONERROR);
        return;
    }
    MostrarPanelProcessamento(false);
    accept();
}
