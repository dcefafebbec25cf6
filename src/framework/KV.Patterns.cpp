#include "KV.Patterns.h"

#include "KV.System.Numeric.h"
#include "KV.Tarefa.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <utility>
#include <unistd.h>

namespace {
int activeRuns = 0;

// The bytes every thread of the process has written (or read) through the system so far, the
// disk's cache included; -1 when the system does not tell.
qint64 BytesDoProcesso(TSubject::TMedidaMotor medida)
{
    const int fd = ::open("/proc/self/io", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char texto[512];
    const ssize_t lidos = ::read(fd, texto, sizeof texto - 1);
    ::close(fd);
    if (lidos <= 0)
        return -1;
    texto[lidos] = '\0';
    const char* chave = medida == TSubject::TMedidaMotor::mmGravados ? "wchar:" : "rchar:";
    const char* valor = std::strstr(texto, chave);
    return valor ? std::strtoll(valor + std::strlen(chave), nullptr, 10) : -1;
}

QString TextoBytes(qint64 bytes, TSubject::TMedidaMotor medida)
{
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return brasil.toString(bytes / (1024.0 * 1024.0), 'f', 1)
           + (medida == TSubject::TMedidaMotor::mmGravados ? QStringLiteral(" MB gravados") : QStringLiteral(" MB lidos"));
}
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

void TSubject::EsperarNoMotor(const QString& fase, TMedidaMotor medida, const std::function<void()>& chamada)
{
    FSubjectInfo.Fase = fase;
    const int max = std::exchange(FSubjectInfo.Max, 0);
    NotifyFase();
    // The pass's bar comes back afterwards, for the notification that ends the step.
    struct TDevolverMax
    {
        int& Max;
        int Valor;
        ~TDevolverMax() { Max = Valor; }
    } devolverMax{FSubjectInfo.Max, max};
    const QCoreApplication* app = QCoreApplication::instance();
    const qint64 inicio = BytesDoProcesso(medida);
    if (FObserverList.empty() || !app || QThread::currentThread() == app->thread() || inicio < 0) {
        chamada();
        return;
    }
    std::mutex mutex;
    std::condition_variable terminou;
    bool fim = false;
    const TKVTarefa::TSubstituicao substituir = TKVTarefa::Substituicao();
    // The observers are told under the mutex: this thread takes it back only once they were.
    std::thread vigia([&] {
        const std::function<void()> devolver = substituir();
        std::unique_lock<std::mutex> trava(mutex);
        while (!terminou.wait_for(trava, std::chrono::milliseconds(200), [&fim] { return fim; })) {
            const qint64 feitos = BytesDoProcesso(medida) - inicio;
            const QString texto = fase + QStringLiteral(": ") + TextoBytes(feitos, medida);
            if (feitos <= 0 || texto == FSubjectInfo.Fase)
                continue;
            FSubjectInfo.Fase = texto;
            NotifyFase();
        }
        trava.unlock();
        devolver();
    });
    struct TParar
    {
        std::mutex& Mutex;
        std::condition_variable& Terminou;
        bool& Fim;
        std::thread& Vigia;
        ~TParar()
        {
            {
                const std::lock_guard<std::mutex> trava(Mutex);
                Fim = true;
            }
            Terminou.notify_all();
            Vigia.join();
        }
    } parar{mutex, terminou, fim, vigia};
    chamada();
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
