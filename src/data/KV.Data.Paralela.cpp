#include "KV.Data.Paralela.h"

#include "KV.Data.Motivo.h"
#include "KV.Data.Unidac.h"
#include "KV.Data.h"
#include "KV.System.Exceptions.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>
#include <firebird/Interface.h>

namespace {

using TAjustes = TKVAjustesConexao;

// A thread of its own with an attachment of its own, kept between jobs: a job's first statement
// on a new attachment costs the engine several times the statement itself (it reads the table's
// description for that attachment), which a page step would pay every time. A connection is
// only ever used by the thread that made it, so the work runs here and the job's thread waits.
class TLeitor
{
public:
    using TPasso = std::function<void(TKVConnection&)>;

    // Its thread makes the attachment and runs preparo on it at once (Pronto waits for that).
    explicit TLeitor(TAjustes ajustes, TPasso preparo = {}) : FAjustes(std::move(ajustes)), FPreparo(std::move(preparo))
    {
        FThread = std::thread([this] { Laco(); });
    }

    ~TLeitor()
    {
        {
            const std::lock_guard<std::mutex> trava(FMutex);
            FEncerrar = true;
        }
        FMudou.notify_all();
        FThread.join();
    }

    TLeitor(const TLeitor&) = delete;
    TLeitor& operator=(const TLeitor&) = delete;

    const TAjustes& Ajustes() const { return FAjustes; }
    // The engine's handle of the attachment (0 when the driver gives none).
    unsigned int Anexo() const { return FAnexo; }

    // Waits until the attachment is made and prepared; what failed there is thrown here (its
    // thread has ended then, and the reader is of no use).
    void Pronto()
    {
        std::unique_lock<std::mutex> trava(FMutex);
        FMudou.wait(trava, [this] { return FPronto; });
        if (FErroConexao)
            std::rethrow_exception(FErroConexao);
    }

    // Runs the step on this reader's thread and waits for it; what it throws is thrown here.
    void Executar(TPasso passo)
    {
        std::unique_lock<std::mutex> trava(FMutex);
        FPasso = std::move(passo);
        FErro = nullptr;
        FFeito = false;
        FMudou.notify_all();
        FMudou.wait(trava, [this] { return FFeito; });
        if (FErro)
            std::rethrow_exception(std::exchange(FErro, nullptr));
    }

private:
    void Laco()
    {
        TKVConnection conexao;
        FAjustes.Aplicar(conexao);
        unsigned int anexo = 0;
        std::exception_ptr erroConexao;
        try {
            conexao.Connect();
            const QVariant handle = conexao.Database().driver()->handle();
            if (handle.typeId() == QMetaType::UInt)
                anexo = *static_cast<const unsigned int*>(handle.constData());
            if (FPreparo) {
                FPreparo(conexao);
                conexao.Database().rollback();
            }
        } catch (...) {
            erroConexao = std::current_exception();
        }
        FPreparo = nullptr;
        std::unique_lock<std::mutex> trava(FMutex);
        FAnexo = anexo;
        FErroConexao = erroConexao;
        FPronto = true;
        FMudou.notify_all();
        if (FErroConexao)
            return;
        for (;;) {
            FMudou.wait(trava, [this] { return FEncerrar || FPasso; });
            if (!FPasso)
                break;
            TPasso passo = std::exchange(FPasso, nullptr);
            trava.unlock();
            std::exception_ptr erro;
            try {
                passo(conexao);
            } catch (...) {
                erro = std::current_exception();
            }
            // Whatever the work left open ends with it; the next job starts clean.
            conexao.Database().rollback();
            passo = nullptr;
            trava.lock();
            FErro = erro;
            FFeito = true;
            FMudou.notify_all();
        }
        trava.unlock();
        conexao.Disconnect();
    }

    const TAjustes FAjustes;
    TPasso FPreparo;   // only its thread touches it
    std::thread FThread;
    std::mutex FMutex;
    std::condition_variable FMudou;
    bool FPronto = false;
    bool FEncerrar = false;
    bool FFeito = false;
    TPasso FPasso;
    std::exception_ptr FErro;
    std::exception_ptr FErroConexao;
    unsigned int FAnexo = 0;
};

// The readers no job is using. Closing the database on the window's thread closes them
// (FecharReservas); a reader in use when that happens is closed when its job ends.
struct TReservas
{
    std::mutex Mutex;
    std::vector<std::unique_ptr<TLeitor>> Livres;
    quint64 Geracao = 0;
};

// Two pages (a step and the count that places it) and a list's count read at once.
constexpr size_t kLivresMaximos = 3;

TReservas& Reservas()
{
    // Never destroyed: no reader thread is joined while the program exits.
    static TReservas* reservas = new TReservas;
    return *reservas;
}

// An idle reader on those settings, or a new one; with the generation it was taken in.
std::unique_ptr<TLeitor> Tomar(const TAjustes& ajustes, quint64& geracao)
{
    TReservas& r = Reservas();
    {
        const std::lock_guard<std::mutex> trava(r.Mutex);
        geracao = r.Geracao;
        for (auto it = r.Livres.begin(); it != r.Livres.end(); ++it)
            if ((*it)->Ajustes() == ajustes) {
                std::unique_ptr<TLeitor> leitor = std::move(*it);
                r.Livres.erase(it);
                return leitor;
            }
    }
    auto leitor = std::make_unique<TLeitor>(ajustes);
    leitor->Pronto();
    return leitor;
}

// How many more readers the idle ones have room for; with the generation it was told in.
size_t Vagas(quint64& geracao)
{
    TReservas& r = Reservas();
    const std::lock_guard<std::mutex> trava(r.Mutex);
    geracao = r.Geracao;
    return kLivresMaximos - std::min(kLivresMaximos, r.Livres.size());
}

// Back among the idle ones, unless the database was closed meanwhile or enough are idle.
void Devolver(std::unique_ptr<TLeitor> leitor, quint64 geracao)
{
    TReservas& r = Reservas();
    {
        const std::lock_guard<std::mutex> trava(r.Mutex);
        if (geracao == r.Geracao && r.Livres.size() < kLivresMaximos) {
            r.Livres.push_back(std::move(leitor));
            return;
        }
    }
    leitor.reset();
}

} // namespace

TKVAjustesConexao TKVAjustesConexao::De(const TKVConnection* modelo)
{
    const TKVConnection* c = modelo ? modelo : KVData::DefaultConnection();
    return TKVAjustesConexao{c->ProviderName, c->Server, c->DatabaseName, c->Username, c->Password, c->Port,
                             c->SpecificOptions};
}

void TKVAjustesConexao::Aplicar(TKVConnection& conexao) const
{
    conexao.ProviderName = Provider;
    conexao.Server = Server;
    conexao.DatabaseName = Database;
    conexao.Port = Port;
    conexao.Username = Username;
    conexao.Password = Password;
    conexao.SpecificOptions = Opcoes;
}

TKVTarefa::TTrabalho KVTarefaBanco::NoAnexo(TTrabalho trabalho, const TKVConnection* modelo)
{
    return [a = TKVAjustesConexao::De(modelo), trabalho = std::move(trabalho)](TKVTarefa::TExecucao& execucao) {
        execucao.DeclararAnexo();
        if (execucao.Cancelada())
            throw EKVDatabaseError(QStringLiteral("Operação cancelada pelo usuário."));
        quint64 geracao = 0;
        std::unique_ptr<TLeitor> leitor = Tomar(a, geracao);
        if (const unsigned int anexo = leitor->Anexo()) {
            // Raises the engine's "operation cancelled" in the statement the attachment runs (or
            // the next one it starts).
            execucao.DefinirInterrupcao([anexo] {
                ISC_STATUS_ARRAY status{};
                isc_db_handle h = anexo;
                fb_cancel_operation(status, &h, fb_cancel_raise);
            });
        }
        struct TDevolver
        {
            TKVTarefa::TExecucao& e;
            std::unique_ptr<TLeitor>& leitor;
            quint64 geracao;
            bool ok = false;
            ~TDevolver()
            {
                // Nothing may stop the attachment once the work let go of it.
                e.DefinirInterrupcao({});
                // A cancel may still stand in the attachment, for its next statement: a cancelled
                // or failed job's attachment is closed, never handed on.
                if (ok && !e.Cancelada())
                    Devolver(std::move(leitor), geracao);
                else
                    leitor.reset();
            }
        } devolver{execucao, leitor, geracao};
        // Cancelled while the attachment was sought: the engine drops a cancel given before a
        // statement runs, and none would stop the work's.
        if (execucao.Cancelada())
            throw EKVDatabaseError(QStringLiteral("Operação cancelada pelo usuário."));
        leitor->Executar([&trabalho, &execucao](TKVConnection& conexao) {
            TKVTarefa::TExecucao* antes = TKVTarefa::TExecucao::DefinirAtual(&execucao);
            TKVConnection* conexaoAntes = TKVDBConnection::DefinirConexaoDaTarefa(&conexao);
            struct TRestaurar
            {
                TKVTarefa::TExecucao* antes;
                TKVConnection* conexaoAntes;
                ~TRestaurar()
                {
                    TKVDBConnection::DefinirConexaoDaTarefa(conexaoAntes);
                    TKVTarefa::TExecucao::DefinirAtual(antes);
                }
            } restaurar{antes, conexaoAntes};
            trabalho(conexao, execucao);
        });
        devolver.ok = true;
    };
}

TKVTarefa* KVTarefaBanco::Aquecer(const QStringList& comandos, QObject* parent, const TKVConnection* modelo)
{
    auto* tarefa = new TKVTarefa(
        [a = TKVAjustesConexao::De(modelo), comandos](TKVTarefa::TExecucao& execucao) {
            execucao.DeclararAnexo();
            execucao.PararSeCancelada();
            quint64 geracao = 0;
            const size_t vagas = Vagas(geracao);
            const std::atomic_bool& cancelada = execucao.Cancelamento();
            // Each statement is run and its rows read: the engine then holds what its reads
            // need on the attachment (the tables' descriptions and formats, the collations the
            // statement compares in). A cancel stops between statements: each costs the engine
            // milliseconds.
            const TLeitor::TPasso rodar = [&comandos, &cancelada](TKVConnection& conexao) {
                for (const QString& sql : comandos) {
                    if (cancelada)
                        return;
                    QSqlQuery q(conexao.Database());
                    q.setForwardOnly(true);
                    if (!q.prepare(sql) || !q.exec())
                        throw EKVDatabaseError(KVMotivoMotor::Mensagem(q.lastError()));
                    while (q.next()) {
                    }
                }
            };
            // Side by side, each on its own thread; any failure closes them all.
            std::vector<std::unique_ptr<TLeitor>> leitores;
            for (size_t i = 0; i < vagas; ++i)
                leitores.push_back(std::make_unique<TLeitor>(a, rodar));
            for (const auto& leitor : leitores)
                leitor->Pronto();
            execucao.PararSeCancelada();
            for (auto& leitor : leitores)
                Devolver(std::move(leitor), geracao);
        },
        parent);
    tarefa->Iniciar(tarefa, [tarefa](const TKVTarefa::TFim&) { tarefa->deleteLater(); });
    return tarefa;
}

TKVTarefa::TTrabalho KVTarefaBanco::Processo(TKVTarefa::TTrabalho trabalho, qint64 bytesAGravar)
{
    TKVConnection* padrao = KVData::DefaultConnection();
    if (!padrao || !padrao->Connected())
        return trabalho;
    TKVTarefa::TTrabalho noAnexo =
        NoAnexo([trabalho = std::move(trabalho)](TKVConnection&, TKVTarefa::TExecucao& execucao) { trabalho(execucao); });
    QObject* janela = QCoreApplication::instance();
    if (bytesAGravar <= 0 || !janela)
        return noAnexo;
    return [noAnexo = std::move(noAnexo), bytesAGravar, padrao, janela = QPointer<QObject>(janela)](
               TKVTarefa::TExecucao& execucao) {
        // The lists' reads are left to end (a cancel would lose what they bring), the cancel
        // looked at meanwhile; this job holds no attachment yet.
        for (int i = 0; i < 100 && !execucao.Cancelada(); ++i)
            if (TKVTarefa::EsperarAnexos(100))
                break;
        execucao.PararSeCancelada();
        // What the window's thread runs for the job: its connections closed and opened again
        // around the engine's new cache, which this thread makes.
        const auto naJanela = [&execucao, &janela](const std::function<void()>& passo) {
            struct TPedido
            {
                std::mutex Mutex;
                std::condition_variable Feito;
                bool Pronto = false;
            };
            auto pedido = std::make_shared<TPedido>();
            const bool enviado = janela && QMetaObject::invokeMethod(
                                               janela.data(),
                                               [pedido, passo] {
                                                   passo();
                                                   const std::lock_guard<std::mutex> trava(pedido->Mutex);
                                                   pedido->Pronto = true;
                                                   pedido->Feito.notify_all();
                                               },
                                               Qt::QueuedConnection);
            if (!enviado)
                return false;
            // A window's thread that waits for the jobs (the program's end) cancels them first.
            std::unique_lock<std::mutex> trava(pedido->Mutex);
            while (!pedido->Pronto && !execucao.Cancelada())
                pedido->Feito.wait_for(trava, std::chrono::milliseconds(50));
            return pedido->Pronto;
        };
        padrao->PrepararGravacaoDaTarefa(bytesAGravar, naJanela);
        execucao.PararSeCancelada();
        noAnexo(execucao);
    };
}

void KVTarefaBanco::FecharReservas()
{
    std::vector<std::unique_ptr<TLeitor>> livres;
    {
        TReservas& r = Reservas();
        const std::lock_guard<std::mutex> trava(r.Mutex);
        ++r.Geracao;
        livres.swap(r.Livres);
    }
    livres.clear();
}

TKVTarefa* KVTarefaBanco::Nova(TTrabalho trabalho, QObject* parent, const TKVConnection* modelo)
{
    return new TKVTarefa(NoAnexo(std::move(trabalho), modelo), parent);
}

// ---------------------------------------------------------------------------------------------

TKVContagemParalela::TKVContagemParalela(QObject* parent) : QObject(parent) {}

TKVContagemParalela::~TKVContagemParalela() { Cancelar(); }

void TKVContagemParalela::Iniciar(const QStringList& sql, const QVariantMap& parametros)
{
    Cancelar();
    auto valores = std::make_shared<QVariantList>();
    FTarefa = KVTarefaBanco::Nova(
        [sql, parametros, valores](TKVConnection& conexao, TKVTarefa::TExecucao&) {
            auto q = KVData::CreateQuery(&conexao);
            q->SQL() = sql;
            for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
                q->SetParam(it.key(), it.value());
            q->Open();
            if (q->Eof())
                return;
            for (int i = 0; i < q->Fields().count(); ++i)
                *valores << q->FieldByName(q->Fields().fieldName(i));
        },
        this);
    TKVTarefa* tarefa = FTarefa;
    tarefa->Iniciar(this, [this, tarefa, valores](const TKVTarefa::TFim& fim) {
        if (tarefa != FTarefa)
            return;
        FTarefa = nullptr;
        tarefa->deleteLater();
        // Stopped from outside (the database being closed): no one asked for it any more.
        if (fim.Cancelada)
            return;
        if (!fim.Erro.isEmpty())
            emit Falhou(fim.Erro);
        else
            emit Contada(*valores);
    });
}

void TKVContagemParalela::Cancelar()
{
    if (!FTarefa)
        return;
    // Its thread ends at once once the engine stops the statement; its end is never delivered.
    FTarefa->Cancelar();
    delete FTarefa;
    FTarefa = nullptr;
}
