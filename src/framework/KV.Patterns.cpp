#include "KV.Patterns.h"

#include "KV.System.Numeric.h"

#include <algorithm>

namespace {
int activeRuns = 0;
} // namespace

void TSubject::AddObserver(IObserver* observer)
{
    if (!observer)
        return;
    if (std::find(FObserverList.begin(), FObserverList.end(), observer) == FObserverList.end())
        FObserverList.push_back(observer);
}

void TSubject::DeleteObserver(IObserver* observer)
{
    FObserverList.erase(std::remove(FObserverList.begin(), FObserverList.end(), observer), FObserverList.end());
}

void TSubject::NotifyObservers()
{
    // A copy: an observer may remove itself while being notified.
    const std::vector<IObserver*> observers = FObserverList;
    for (IObserver* observer : observers) {
        observer->Update(this);
        FSubjectInfo.UserCanceled = observer->UserCanceled();
    }
}

void TSubject::NotifyFase()
{
    const std::vector<IObserver*> observers = FObserverList;
    for (IObserver* observer : observers)
        observer->UpdateFase(this);
}

void TSubject::IniciarExecucao()
{
    FResultado = TKVResultadoProcesso::rpNaoExecutado;
    FMensagemErro.clear();
    FAlertList.Clear();
    FSubjectInfo.UserCanceled = false;
}

bool TSubject::Concluir()
{
    FResultado = TKVResultadoProcesso::rpSucesso;
    FMensagemErro.clear();
    return true;
}

bool TSubject::Cancelar()
{
    FResultado = TKVResultadoProcesso::rpCancelado;
    FMensagemErro = MensagemCancelado();
    return false;
}

bool TSubject::Falhar(const QString& mensagem)
{
    FResultado = TKVResultadoProcesso::rpErro;
    FMensagemErro = mensagem;
    return false;
}

bool TSubject::CancelamentoPedido() const
{
    if (FSubjectInfo.UserCanceled)
        return true;
    for (const IObserver* observer : FObserverList)
        if (observer->UserCanceled())
            return true;
    return false;
}

void TSubject::Fase(const QString& fase, int max)
{
    FSubjectInfo.Fase = fase;
    FSubjectInfo.Max = max;
    NotifyFase();
}

std::function<bool(qint64)> TSubject::FaseEmLotes(const QString& fase)
{
    Fase(fase, 0);
    return [this, fase](qint64 feitas) {
        FSubjectInfo.Fase = fase + QStringLiteral(": ") + KVFormatarContagem(feitas);
        NotifyObservers();
        return !CancelamentoPedido();
    };
}

void TSubject::NotificarFim(int max)
{
    FSubjectInfo.Fase.clear();
    FSubjectInfo.Max = max;
    FSubjectInfo.Position = max;
    NotifyObservers();
}

TKVProcessRun::TKVProcessRun() { ++activeRuns; }

TKVProcessRun::~TKVProcessRun() { --activeRuns; }

int TKVProcessRun::Depth() { return activeRuns; }
