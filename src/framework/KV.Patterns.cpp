#include "KV.Patterns.h"

#include "KV.System.Numeric.h"
#include "KV.Tarefa.h"

#include <QCoreApplication>
#include <QLocale>
#include <QThread>
#include <algorithm>
#include <climits>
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
    const char* chave = medida == TSubject::TMedidaMotor::mmLidos ? "rchar:" : "wchar:";
    const char* valor = std::strstr(texto, chave);
    return valor ? std::strtoll(valor + std::strlen(chave), nullptr, 10) : -1;
}

QString TextoBytes(qint64 bytes, TSubject::TMedidaMotor medida)
{
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    return brasil.toString(bytes / (1024.0 * 1024.0), 'f', 1)
           + (medida == TSubject::TMedidaMotor::mmLidos ? QStringLiteral(" MB lidos") : QStringLiteral(" MB gravados"));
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

struct TSubject::TVigiaMotor::TEstado
{
    TSubject& Subject;
    const TMedidaMotor Medida;
    // What the news begin with; changed only by the watched thread while it holds the mutex.
    QString Fase;
    const qint64 Inicio;
    std::mutex Mutex;
    std::condition_variable Terminou;
    bool Fim = false;
    // The calls begun so far, and whether this thread is inside one; both under the mutex.
    quint64 Chamadas = 0;
    bool Dentro = false;
    // Held by the watched thread but while it is inside a call.
    std::unique_lock<std::mutex> Trabalho{Mutex};
    std::thread Vigia;

    TEstado(TSubject& subject, TMedidaMotor medida, const QString& base, qint64 inicio)
        : Subject(subject), Medida(medida), Fase(base), Inicio(inicio)
    {
    }

    // The step's name with the bytes done since the watch began (the name alone before any).
    QString TextoMedida() const
    {
        const qint64 feitos = BytesDoProcesso(Medida) - Inicio;
        return feitos > 0 ? Fase + QStringLiteral(": ") + TextoBytes(feitos, Medida) : Fase;
    }

    void Contar(const QString& texto)
    {
        if (texto == Subject.FSubjectInfo.Fase)
            return;
        Subject.FSubjectInfo.Fase = texto;
        Subject.NotifyFase();
    }

    void Vigiar()
    {
        using relogio = std::chrono::steady_clock;
        std::unique_lock<std::mutex> trava(Mutex);
        // The first call counts as seen already: a step made of one long call is told at the first look.
        quint64 vista = 1;
        relogio::time_point desde = relogio::now();
        QString medida;   // the last bytes told
        while (!Terminou.wait_for(trava, std::chrono::milliseconds(200), [this] { return Fim; })) {
            // Between two calls, or in a call begun since the last look, the thread tells its own.
            if (!Dentro || Chamadas != vista) {
                vista = Chamadas;
                desde = relogio::now();
                // The wait told of an earlier call is over.
                if (Dentro && !medida.isEmpty() && Subject.FSubjectInfo.Fase != medida)
                    Contar(medida = TextoMedida());
                continue;
            }
            const QString agora = TextoMedida();
            if (agora != medida) {
                Contar(medida = agora);
                continue;
            }
            // Nothing moves while the call waits (a page written through to a busy disk, a lock):
            // the seconds it has waited do.
            const auto segundos = std::chrono::duration_cast<std::chrono::seconds>(relogio::now() - desde).count();
            if (segundos >= 1)
                Contar(agora
                       + (Medida == TMedidaMotor::mmDisco ? QStringLiteral(" (aguardando o disco há %1 s)")
                                                          : QStringLiteral(" (aguardando o banco de dados há %1 s)"))
                             .arg(segundos));
        }
    }
};

TSubject::TVigiaMotor::TVigiaMotor(TSubject& subject, TMedidaMotor medida)
    : TVigiaMotor(subject, medida, subject.FSubjectInfo.Fase)
{
}

TSubject::TVigiaMotor::TVigiaMotor(TSubject& subject, TMedidaMotor medida, const QString& base)
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (subject.FObserverList.empty() || !app || QThread::currentThread() == app->thread())
        return;
    const qint64 inicio = BytesDoProcesso(medida);
    if (inicio < 0)
        return;
    F = std::make_unique<TEstado>(subject, medida, base, inicio);
    F->Vigia = std::thread([estado = F.get(), substituir = TKVTarefa::Substituicao()] {
        const std::function<void()> devolver = substituir();
        estado->Vigiar();
        devolver();
    });
}

TSubject::TVigiaMotor::~TVigiaMotor()
{
    if (!F)
        return;
    F->Fim = true;
    F->Trabalho.unlock();
    F->Terminou.notify_all();
    F->Vigia.join();
}

void TSubject::TVigiaMotor::Base(const QString& texto)
{
    if (!F)
        return;
    Q_ASSERT(F->Trabalho.owns_lock());
    F->Fase = texto;
}

void TSubject::TVigiaMotor::Entrar()
{
    if (!F)
        return;
    ++F->Chamadas;
    F->Dentro = true;
    F->Trabalho.unlock();
}

void TSubject::TVigiaMotor::Sair()
{
    if (!F)
        return;
    // Waits for a notification the watcher is making.
    F->Trabalho.lock();
    F->Dentro = false;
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
    TVigiaMotor vigia(*this, medida);
    vigia.Dentro(chamada);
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

struct TSubject::TLotes
{
    // What the copies of one step's callback share.
    struct TEstado
    {
        QString Texto;                  // the step's name, with its count once a range is done
        TVigiaMotor* Vigia = nullptr;   // the watch of the ranges under way (TKVVigiaFaixas)
        bool Contada = false;           // the bar counts the rows (FaseEmLotes with max)
    };
    TSubject* Subject;
    QString Fase;
    std::shared_ptr<TEstado> Estado;
    qint64 Anteriores = 0;   // the rows of the step's earlier walks (TKVVigiaFaixas::Adiante)

    // What the step shows between its ranges.
    const QString& Mostrado() const { return Estado->Contada ? Fase : Estado->Texto; }

    bool operator()(qint64 feitas) const
    {
        const qint64 total = Anteriores + feitas;
        Estado->Texto = Fase + QStringLiteral(": ") + KVFormatarContagem(total);
        if (Estado->Contada) {
            Subject->FSubjectInfo.Position = static_cast<int>(qMin<qint64>(total, INT_MAX));
            Subject->FSubjectInfo.VarText = KVFormatarContagem(total);
        }
        Subject->FSubjectInfo.Fase = Mostrado();
        // Between two ranges: the watch tells nothing now, and the next range's news carry the count.
        if (Estado->Vigia)
            Estado->Vigia->Base(Estado->Texto);
        Subject->NotifyObservers();
        return !Subject->CancelamentoPedido();
    }
};

std::function<bool(qint64)> TSubject::FaseEmLotes(const QString& fase)
{
    Fase(fase, 0);
    return TLotes{this, fase, std::make_shared<TLotes::TEstado>(TLotes::TEstado{fase})};
}

std::function<bool(qint64)> TSubject::FaseEmLotes(const QString& fase, int max)
{
    FSubjectInfo.Position = 0;
    FSubjectInfo.VarText = KVFormatarContagem(0);
    Fase(fase, max);
    return TLotes{this, fase, std::make_shared<TLotes::TEstado>(TLotes::TEstado{fase, nullptr, true})};
}

TKVVigiaFaixas::TKVVigiaFaixas(const std::function<bool(qint64)>& aCadaLote)
    : FLotes(aCadaLote ? aCadaLote.target<TSubject::TLotes>() : nullptr)
{
    if (!FLotes)
        return;
    // One watch at a time speaks for a step: the one under way goes on.
    if (FLotes->Estado->Vigia) {
        FEmUso = FLotes->Estado->Vigia;
        FLotes = nullptr;
        return;
    }
    FVigia.reset(new TSubject::TVigiaMotor(*FLotes->Subject, TSubject::TMedidaMotor::mmGravados, FLotes->Estado->Texto));
    FEmUso = FVigia.get();
    FLotes->Estado->Vigia = FEmUso;
}

std::function<bool(qint64)> TKVVigiaFaixas::Adiante(const std::function<bool(qint64)>& aCadaLote, qint64 anteriores)
{
    if (!aCadaLote)
        return {};
    if (const TSubject::TLotes* lotes = aCadaLote.target<TSubject::TLotes>()) {
        TSubject::TLotes adiante = *lotes;
        adiante.Anteriores += anteriores;
        return adiante;
    }
    return [aCadaLote, anteriores](qint64 feitas) { return aCadaLote(anteriores + feitas); };
}

TKVVigiaFaixas::~TKVVigiaFaixas()
{
    if (!FLotes)
        return;
    const bool vigiou = FVigia->F != nullptr;
    FVigia.reset();
    FLotes->Estado->Vigia = nullptr;
    // The bytes and the seconds told were the ranges': what stays is the step's name and count.
    if (vigiou)
        FLotes->Subject->FSubjectInfo.Fase = FLotes->Mostrado();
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
