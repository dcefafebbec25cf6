#include "KV.Tarefa.h"

#include "KV.System.Exceptions.h"

#include <QPointer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

struct TKVTarefa::TExecucao::TEstado
{
    std::atomic_bool Cancelada{false};
    std::atomic_bool Iniciada{false};
    std::atomic_bool Terminada{false};
    std::atomic_bool Anexo{false};
    std::atomic<qint64> Feito{0};
    std::atomic<qint64> Total{0};

    mutable std::mutex Mutex;   // guards what follows
    std::condition_variable Fim;
    std::function<void()> Interromper;
    TKVTarefa::TFim Resultado;
    // The job object while it lives: the end is posted to it, under the mutex, so that it
    // cannot be destroyed meanwhile.
    TKVTarefa* Receptor = nullptr;
    bool AvisarComando = false;   // a ComandoIniciado is on its way
    bool AvisarProgresso = false;
    bool Insistindo = false;      // a cancel is repeated until the work lets go
};

namespace {

using TEstado = TKVTarefa::TExecucao::TEstado;

// The jobs whose work has not ended, and every thread the jobs run on (their work's and their
// cancels'), each joined once it has ended, so that none outlives the program. Never destroyed:
// nothing a thread touches at its end goes with the program's statics.
struct TRegistro
{
    std::mutex Mutex;   // guards what follows
    std::condition_variable Mudou;
    std::set<std::shared_ptr<TEstado>> Vivas;
    std::map<std::thread::id, std::thread> Rodando;
    std::vector<std::thread> Findas;   // at their end, to be joined
};

TRegistro& Registro()
{
    static auto* registro = new TRegistro;
    return *registro;
}

// Joins the threads that have ended (each is at its last instructions, or gone).
void Reunir(std::vector<std::thread>& findas)
{
    for (std::thread& t : findas)
        t.join();
    findas.clear();
}

// Runs corpo on a thread of its own, which the registry keeps until it is joined: what corpo
// holds goes before the thread leaves the registry.
void Lancar(std::function<void()> corpo)
{
    TRegistro& r = Registro();
    std::vector<std::thread> findas;
    {
        // Held while the thread is made and recorded: it cannot leave the registry before it is in.
        const std::lock_guard<std::mutex> trava(r.Mutex);
        findas.swap(r.Findas);
        std::thread t([corpo = std::move(corpo)]() mutable {
            corpo();
            corpo = nullptr;
            TRegistro& reg = Registro();
            const std::lock_guard<std::mutex> trava(reg.Mutex);
            const auto eu = reg.Rodando.find(std::this_thread::get_id());
            if (eu != reg.Rodando.end()) {
                reg.Findas.push_back(std::move(eu->second));
                reg.Rodando.erase(eu);
            }
            // Under the lock: a waiter that sees the registry empty cannot be gone before this.
            reg.Mudou.notify_all();
        });
        const std::thread::id id = t.get_id();
        r.Rodando.emplace(id, std::move(t));
    }
    Reunir(findas);
}

thread_local TKVTarefa::TExecucao* t_atual = nullptr;

} // namespace

namespace {
// Thrown by PararSeCancelada: the work honoured the cancel.
struct TParada
{
};
} // namespace

bool TKVTarefa::TExecucao::Cancelada() const { return FEstado.Cancelada; }

void TKVTarefa::TExecucao::PararSeCancelada() const
{
    if (FEstado.Cancelada)
        throw TParada{};
}

void TKVTarefa::TExecucao::Parar() const
{
    FEstado.Cancelada = true;
    throw TParada{};
}

const std::atomic_bool& TKVTarefa::TExecucao::Cancelamento() const { return FEstado.Cancelada; }

std::function<void()> TKVTarefa::TExecucao::DefinirInterrupcao(std::function<void()> interromper)
{
    const std::lock_guard<std::mutex> trava(FEstado.Mutex);
    std::function<void()> anterior = std::exchange(FEstado.Interromper, std::move(interromper));
    // A cancel that came before there was anything to stop stops it now.
    if (FEstado.Cancelada && FEstado.Interromper)
        FEstado.Interromper();
    return anterior;
}

void TKVTarefa::TExecucao::DeclararAnexo() { FEstado.Anexo = true; }

void TKVTarefa::TExecucao::ComandoIniciado()
{
    const std::lock_guard<std::mutex> trava(FEstado.Mutex);
    if (!FEstado.Receptor || FEstado.AvisarComando)
        return;
    FEstado.AvisarComando = true;
    TEstado* estado = &FEstado;
    QMetaObject::invokeMethod(
        FEstado.Receptor,
        [receptor = FEstado.Receptor, estado] {
            {
                const std::lock_guard<std::mutex> t(estado->Mutex);
                estado->AvisarComando = false;
            }
            emit receptor->ComandoIniciado();
        },
        Qt::QueuedConnection);
}

void TKVTarefa::TExecucao::Progresso(qint64 feito, qint64 total)
{
    FEstado.Feito = feito;
    FEstado.Total = total;
    const std::lock_guard<std::mutex> trava(FEstado.Mutex);
    // One signal on its way at a time: a fast loop does not flood the window's queue.
    if (!FEstado.Receptor || FEstado.AvisarProgresso)
        return;
    FEstado.AvisarProgresso = true;
    TEstado* estado = &FEstado;
    QMetaObject::invokeMethod(
        FEstado.Receptor,
        [receptor = FEstado.Receptor, estado] {
            {
                const std::lock_guard<std::mutex> t(estado->Mutex);
                estado->AvisarProgresso = false;
            }
            emit receptor->Progresso(estado->Feito, estado->Total);
        },
        Qt::QueuedConnection);
}

TKVTarefa::TExecucao* TKVTarefa::TExecucao::Atual() { return t_atual; }

namespace {
std::mutex g_anexadorMutex;
TKVTarefa::TAnexador& Anexador()
{
    static auto* anexador = new TKVTarefa::TAnexador;
    return *anexador;
}
} // namespace

void TKVTarefa::DefinirAnexador(TAnexador anexador)
{
    const std::lock_guard<std::mutex> trava(g_anexadorMutex);
    Anexador() = std::move(anexador);
}

TKVTarefa::TTrabalho TKVTarefa::NoAnexo(TTrabalho trabalho, qint64 bytesAGravar)
{
    TAnexador anexador;
    {
        const std::lock_guard<std::mutex> trava(g_anexadorMutex);
        anexador = Anexador();
    }
    return anexador ? anexador(std::move(trabalho), bytesAGravar) : trabalho;
}

TKVTarefa::TExecucao* TKVTarefa::TExecucao::DefinirAtual(TExecucao* execucao) { return std::exchange(t_atual, execucao); }

namespace {
TKVTarefa::TContexto& Contexto()
{
    static auto* contexto = new TKVTarefa::TContexto;
    return *contexto;
}
} // namespace

void TKVTarefa::DefinirContexto(TContexto contexto)
{
    const std::lock_guard<std::mutex> trava(g_anexadorMutex);
    Contexto() = std::move(contexto);
}

TKVTarefa::TSubstituicao TKVTarefa::Substituicao()
{
    TContexto contexto;
    {
        const std::lock_guard<std::mutex> trava(g_anexadorMutex);
        contexto = Contexto();
    }
    TSubstituicao camada = contexto ? contexto() : TSubstituicao();
    return [execucao = TExecucao::Atual(), camada = std::move(camada)] {
        TExecucao* antes = TExecucao::DefinirAtual(execucao);
        std::function<void()> devolverCamada = camada ? camada() : std::function<void()>();
        return std::function<void()>([antes, devolverCamada = std::move(devolverCamada)] {
            if (devolverCamada)
                devolverCamada();
            TExecucao::DefinirAtual(antes);
        });
    };
}

// ---------------------------------------------------------------------------------------------

TKVTarefa::TKVTarefa(TTrabalho trabalho, QObject* parent)
    : QObject(parent), FEstado(std::make_shared<TEstado>()), FTrabalho(std::move(trabalho))
{
    FEstado->Receptor = this;
}

TKVTarefa::~TKVTarefa()
{
    {
        const std::lock_guard<std::mutex> trava(FEstado->Mutex);
        FEstado->Receptor = nullptr;
    }
    if (FEstado->Iniciada && !FEstado->Terminada)
        Cancelar();
}

void TKVTarefa::Iniciar(QObject* contexto, TAoTerminar aoTerminar)
{
    if (FEstado->Iniciada.exchange(true))
        return;
    std::shared_ptr<TEstado> estado = FEstado;
    {
        TRegistro& r = Registro();
        const std::lock_guard<std::mutex> trava(r.Mutex);
        r.Vivas.insert(estado);
    }
    const QPointer<QObject> ctx(contexto);
    const bool temContexto = contexto != nullptr;
    // The callback runs on the job object's thread; the context is checked there.
    std::function<void(TKVTarefa*)> entregar = [ctx, temContexto, aoTerminar = std::move(aoTerminar)](TKVTarefa* tarefa) {
        tarefa->FEntregue = true;
        emit tarefa->Terminou();
        if (!aoTerminar || (temContexto && !ctx))
            return;
        aoTerminar(tarefa->Fim());
    };
    Lancar([estado, trabalho = FTrabalho, entregar = std::move(entregar)]() mutable {
        TFim fim;
        // A job cancelled before it started never runs.
        bool terminou = false;
        if (!estado->Cancelada) {
            TExecucao execucao(*estado);
            t_atual = &execucao;
            try {
                trabalho(execucao);
                terminou = true;
            } catch (const TParada&) {
            } catch (const EKVException& e) {
                fim.Erro = e.message();
            } catch (const std::exception& e) {
                fim.Erro = QString::fromUtf8(e.what());
            } catch (...) {
                fim.Erro = QStringLiteral("Erro desconhecido.");
            }
            t_atual = nullptr;
        }
        // The work's closure (and what it copied) goes here, on the work's thread.
        trabalho = nullptr;
        fim.Cancelada = !terminou && estado->Cancelada;
        {
            const std::lock_guard<std::mutex> trava(estado->Mutex);
            estado->Interromper = nullptr;
            estado->Resultado = fim;
            estado->Terminada = true;
            if (estado->Receptor) {
                TKVTarefa* receptor = estado->Receptor;
                QMetaObject::invokeMethod(
                    receptor, [receptor, entregar = std::move(entregar)] { entregar(receptor); }, Qt::QueuedConnection);
            }
        }
        estado->Fim.notify_all();
        // An end that had nowhere to go takes the callback's captures with it here.
        entregar = nullptr;
        // No longer running only once it is ended and its end is on its way: whoever waits for
        // the jobs (the database's close, the program's end) finds them so.
        TRegistro& r = Registro();
        const std::lock_guard<std::mutex> trava(r.Mutex);
        r.Vivas.erase(estado);
        estado.reset();
        r.Mudou.notify_all();
    });
}

namespace {

// Stops what the work blocks in, and goes on stopping it until the work lets go of it: the
// engine drops a cancel that comes while a statement is being handed to it, before it runs.
void Interromper(const std::shared_ptr<TEstado>& estado)
{
    {
        const std::lock_guard<std::mutex> trava(estado->Mutex);
        if (!estado->Interromper || estado->Insistindo)
            return;
        estado->Insistindo = true;
        estado->Interromper();
    }
    Lancar([estado] {
        std::unique_lock<std::mutex> trava(estado->Mutex);
        for (int i = 0; i < 600 && estado->Interromper && !estado->Terminada; ++i) {
            estado->Fim.wait_for(trava, std::chrono::milliseconds(50));
            if (estado->Interromper && !estado->Terminada)
                estado->Interromper();
        }
        estado->Insistindo = false;
    });
}

} // namespace

void TKVTarefa::Cancelar()
{
    FEstado->Cancelada = true;
    Interromper(FEstado);
}

bool TKVTarefa::Iniciada() const { return FEstado->Iniciada; }

bool TKVTarefa::Cancelada() const { return FEstado->Cancelada; }

bool TKVTarefa::Terminada() const { return FEstado->Terminada; }

TKVTarefa::TFim TKVTarefa::Fim() const
{
    const std::lock_guard<std::mutex> trava(FEstado->Mutex);
    return FEstado->Resultado;
}

qint64 TKVTarefa::Feito() const { return FEstado->Feito; }

qint64 TKVTarefa::Total() const { return FEstado->Total; }

bool TKVTarefa::Esperar(int ms) const
{
    std::unique_lock<std::mutex> trava(FEstado->Mutex);
    const auto terminada = [this] { return FEstado->Terminada.load(); };
    if (ms < 0) {
        FEstado->Fim.wait(trava, terminada);
        return true;
    }
    return FEstado->Fim.wait_for(trava, std::chrono::milliseconds(ms), terminada);
}

namespace {

// Called with the registry's mutex held.
bool NenhumAnexo(const TRegistro& r)
{
    for (const auto& estado : r.Vivas)
        if (estado->Anexo)
            return false;
    return true;
}

} // namespace

void TKVTarefa::EncerrarTodas()
{
    TRegistro& r = Registro();
    std::vector<std::shared_ptr<TEstado>> vivas;
    {
        const std::lock_guard<std::mutex> trava(r.Mutex);
        vivas.assign(r.Vivas.cbegin(), r.Vivas.cend());
    }
    for (const auto& estado : vivas) {
        estado->Cancelada = true;
        Interromper(estado);
    }
    // A cancelled statement stops at once; the wait is bounded all the same.
    std::unique_lock<std::mutex> trava(r.Mutex);
    r.Mudou.wait_for(trava, std::chrono::seconds(10), [&r] { return NenhumAnexo(r); });
}

bool TKVTarefa::EsperarAnexos(int ms)
{
    TRegistro& r = Registro();
    std::unique_lock<std::mutex> trava(r.Mutex);
    return r.Mudou.wait_for(trava, std::chrono::milliseconds(std::max(0, ms)), [&r] { return NenhumAnexo(r); });
}

int TKVTarefa::EmAndamento()
{
    TRegistro& r = Registro();
    const std::lock_guard<std::mutex> trava(r.Mutex);
    return static_cast<int>(r.Vivas.size());
}

bool TKVTarefa::EsperarTodas(int ms)
{
    TRegistro& r = Registro();
    std::vector<std::thread> findas;
    bool nenhuma = false;
    {
        std::unique_lock<std::mutex> trava(r.Mutex);
        nenhuma = r.Mudou.wait_for(trava, std::chrono::milliseconds(std::max(0, ms)),
                                   [&r] { return r.Vivas.empty() && r.Rodando.empty(); });
        findas.swap(r.Findas);
    }
    Reunir(findas);
    return nenhuma;
}
