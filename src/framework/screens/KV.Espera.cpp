#include "KV.Espera.h"

#include "KV.FrmProgress.h"
#include "KV.Patterns.h"
#include "KV.Windows.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QWindow>
#include <atomic>
#include <utility>

namespace {

std::atomic_int g_atraso{2000};

bool EntradaDoUsuario(const QEvent& e)
{
    switch (e.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
        return true;
    case QEvent::Close:
        // A window closed from its title bar (Qt sends a top-level's own close() the same way).
        return e.spontaneous();
    default:
        return false;
    }
}

} // namespace

// Holds back the user's input to every window until the progress window shows, which then
// takes it (application-modal, so Qt itself keeps the other windows from it).
// A window opened meanwhile (a message box, a question) takes its input as usual.
class TKVEspera::TBloqueio : public QObject
{
public:
    explicit TBloqueio(QWidget* permitido) : FPermitido(permitido)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            FJanelas << w;
        qApp->installEventFilter(this);
    }
    ~TBloqueio() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override
    {
        if (!EntradaDoUsuario(*e) || !Retem(alvo))
            return false;
        // A close held back is refused, not taken: an event eaten as it came would count as
        // accepted.
        if (e->type() == QEvent::Close)
            e->ignore();
        return true;
    }

private:
    bool Retem(QObject* alvo) const
    {
        const auto* w = qobject_cast<const QWidget*>(alvo);
        if (w && FPermitido && (w == FPermitido || FPermitido->isAncestorOf(w)))
            return false;
        if (!w) {
            // A window of the platform (QWindow) gets the input before its widget does.
            if (const auto* janela = qobject_cast<const QWindow*>(alvo)) {
                for (const QPointer<QWidget>& j : FJanelas)
                    if (j && j->windowHandle() == janela)
                        return true;
                return false;
            }
            return true;
        }
        return FJanelas.contains(const_cast<QWidget*>(w->window()));
    }

    QList<QPointer<QWidget>> FJanelas;
    QPointer<QWidget> FPermitido;
};

int TKVEspera::AtrasoJanela() { return g_atraso; }

void TKVEspera::SetAtrasoJanela(int ms) { g_atraso = qMax(0, ms); }

TKVEspera::TKVEspera(TKVTarefa& tarefa, TKVOpcoesEspera opcoes, QObject* parent)
    : QObject(parent), FTarefa(&tarefa), FOpcoes(std::move(opcoes)),
      FBloqueio(std::make_unique<TBloqueio>(FOpcoes.Permitido))
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FCursor = true;
    FRelogio.setSingleShot(true);
    connect(&FRelogio, &QTimer::timeout, this, &TKVEspera::MostrarJanela);
    connect(&tarefa, &TKVTarefa::Progresso, this, [this](qint64 feito, qint64 total) {
        if (FJanela && FOpcoes.Progresso)
            FOpcoes.Progresso(*FJanela, feito, total);
    });
    if (FOpcoes.Permitido)
        return;
    const int atraso = FOpcoes.Atraso < 0 ? AtrasoJanela() : FOpcoes.Atraso;
    if (atraso == 0)
        MostrarJanela();
    else
        FRelogio.start(atraso);
}

TKVEspera::~TKVEspera() { Liberar(); }

void TKVEspera::Liberar()
{
    FRelogio.stop();
    if (TKVFrmProgress* janela = FJanela.data()) {
        janela->DisableModalMode();
        janela->hide();
        janela->deleteLater();
    }
    FJanela = nullptr;
    FExecucao.reset();
    FBloqueio.reset();
    if (FCursor) {
        FCursor = false;
        QApplication::restoreOverrideCursor();
    }
    if (!std::exchange(FCancelou, false))
        return;
    bool avisar = false;
    switch (FOpcoes.AvisoCancelamento) {
    case TKVAvisoCancelamento::acSeInterrompida:
        // A job not over yet is one its caller gave up on: the cancel stands.
        avisar = !FTarefa || !FTarefa->Terminada() || !FTarefa->Fim().Ok();
        break;
    case TKVAvisoCancelamento::acSempre:
        avisar = true;
        break;
    case TKVAvisoCancelamento::acNunca:
        break;
    }
    if (!avisar)
        return;
    // The box waits for the user: nothing of this wait reacts meanwhile.
    if (FTarefa)
        QObject::disconnect(FTarefa.data(), nullptr, this, nullptr);
    TKVFrmProgressBase::MostrarCancelado();
}

void TKVEspera::MostrarJanela()
{
    if (FJanela || !FTarefa)
        return;
    auto* janela = new TKVFrmProgress;
    janela->SetTitleText(FOpcoes.Titulo);
    janela->SetShowAnimateImage(true);
    janela->SetShowProgress(false);
    janela->SetCanCancel(FOpcoes.PodeCancelar);
    if (!FOpcoes.PerguntaCancelar.isEmpty())
        janela->SetCancelTextMsg(FOpcoes.PerguntaCancelar);
    if (FOpcoes.Preparar)
        FOpcoes.Preparar(*janela);
    janela->SetProgressInformation();
    if (FOpcoes.Painel)
        KVWindows::ShowFormInPanel(janela, FOpcoes.Painel, true);
    connect(janela, &TKVFrmProgressBase::canceled, this, [this] {
        FCancelou = true;
        if (FTarefa)
            FTarefa->Cancelar();
        emit Cancelado();
    });
    FJanela = janela;
    // The window takes the user's input from here: application-modal, or, embedded in a page,
    // with every other window disabled. The main window refuses to close meanwhile.
    FBloqueio.reset();
    if (janela->isWindow())
        janela->setWindowModality(Qt::ApplicationModal);
    else
        janela->EnableModalMode();
    janela->show();
    janela->raise();
    FExecucao = std::make_unique<TKVProcessRun>();
    if (FOpcoes.Progresso && FTarefa->Total() > 0)
        FOpcoes.Progresso(*janela, FTarefa->Feito(), FTarefa->Total());
}

TKVTarefa::TFim TKVEspera::Executar(TKVTarefa& tarefa, const TKVOpcoesEspera& opcoes)
{
    QEventLoop loop;
    QObject::connect(&tarefa, &TKVTarefa::Terminou, &loop, &QEventLoop::quit);
    {
        TKVEspera espera(tarefa, opcoes);
        if (!tarefa.Iniciada())
            tarefa.Iniciar();
        // The end comes as a posted event: one that is not delivered yet reaches this loop.
        if (!tarefa.Entregue())
            loop.exec();
    }
    return tarefa.Fim();
}

TKVCursorEspera::TKVCursorEspera() { QApplication::setOverrideCursor(Qt::WaitCursor); }

TKVCursorEspera::~TKVCursorEspera() { QApplication::restoreOverrideCursor(); }
