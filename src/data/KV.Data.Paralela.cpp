#include "KV.Data.Paralela.h"

#include "KV.Data.Unidac.h"
#include "KV.Data.h"
#include "KV.System.Exceptions.h"

#include <QSqlDriver>
#include <QThread>
#include <chrono>
#include <firebird/Interface.h>
#include <set>

namespace {

// The jobs alive in the process.
std::mutex g_vivasMutex;
std::set<TKVTarefaBanco*> g_vivas;
// The job whose work runs on this thread.
thread_local const TKVTarefaBanco* t_atual = nullptr;

} // namespace

TKVTarefaBanco::TKVTarefaBanco(TTrabalho trabalho, const TKVConnection* modelo) : FTrabalho(std::move(trabalho))
{
    const TKVConnection* c = modelo ? modelo : KVData::DefaultConnection();
    FProvider = c->ProviderName;
    FServer = c->Server;
    FDatabase = c->DatabaseName;
    FPort = c->Port;
    FUsername = c->Username;
    FPassword = c->Password;
    FOpcoes = c->SpecificOptions;
    const std::lock_guard<std::mutex> trava(g_vivasMutex);
    g_vivas.insert(this);
}

TKVTarefaBanco::~TKVTarefaBanco()
{
    {
        const std::lock_guard<std::mutex> trava(g_vivasMutex);
        g_vivas.erase(this);
    }
    Cancelar();
    Esperar();
}

bool TKVTarefaBanco::AtualCancelada() { return t_atual && t_atual->FCancelada; }

bool TKVTarefaBanco::EmTarefa() { return t_atual != nullptr; }

void TKVTarefaBanco::EncerrarTodas()
{
    const auto rodando = [] {
        const std::lock_guard<std::mutex> trava(g_vivasMutex);
        bool algum = false;
        for (TKVTarefaBanco* t : g_vivas) {
            if (t->FIniciada && !t->FTerminada) {
                t->Cancelar();
                algum = true;
            }
        }
        return algum;
    };
    // A cancelled statement stops at once; the wait is bounded all the same.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (rodando() && std::chrono::steady_clock::now() < limite)
        QThread::msleep(5);
}

void TKVTarefaBanco::Iniciar(std::function<void()> aoTerminar)
{
    if (FThread.joinable() || FTerminada)
        return;
    FAoTerminar = std::move(aoTerminar);
    // Read by EncerrarTodas from other threads, where the thread object itself may not be.
    FIniciada = true;
    FThread = std::thread([this] { Executar(); });
}

void TKVTarefaBanco::Executar()
{
    QString erro;
    try {
        TKVConnection conexao;
        conexao.ProviderName = FProvider;
        conexao.Server = FServer;
        conexao.DatabaseName = FDatabase;
        conexao.Port = FPort;
        conexao.Username = FUsername;
        conexao.Password = FPassword;
        conexao.SpecificOptions = FOpcoes;
        conexao.Connect();
        {
            const QVariant handle = conexao.Database().driver()->handle();
            const std::lock_guard<std::mutex> trava(FMutex);
            if (handle.typeId() == QMetaType::UInt)
                FAnexo = *static_cast<const unsigned int*>(handle.constData());
        }
        // A cancel that came while the attachment was made stops the job before it starts.
        if (!FCancelada) {
            t_atual = this;
            try {
                FTrabalho(conexao);
            } catch (...) {
                t_atual = nullptr;
                const std::lock_guard<std::mutex> trava(FMutex);
                FAnexo = 0;
                conexao.Disconnect();
                throw;
            }
            t_atual = nullptr;
        }
        {
            const std::lock_guard<std::mutex> trava(FMutex);
            FAnexo = 0;
        }
        conexao.Disconnect();
    } catch (const EKVException& e) {
        erro = e.message();
    } catch (const std::exception& e) {
        erro = QString::fromUtf8(e.what());
    } catch (...) {
        erro = QStringLiteral("Erro desconhecido.");
    }
    {
        const std::lock_guard<std::mutex> trava(FMutex);
        FErro = erro;
        if (FErro.isEmpty() && FCancelada)
            FErro = QStringLiteral("Operação cancelada pelo usuário.");
    }
    FTerminada = true;
    if (FAoTerminar)
        FAoTerminar();
}

void TKVTarefaBanco::Cancelar()
{
    FCancelada = true;
    const std::lock_guard<std::mutex> trava(FMutex);
    if (!FAnexo)
        return;
    // Raises the engine's "operation cancelled" in the statement the attachment runs; a
    // statement that already ended ignores it.
    ISC_STATUS_ARRAY status{};
    isc_db_handle anexo = FAnexo;
    fb_cancel_operation(status, &anexo, fb_cancel_raise);
}

void TKVTarefaBanco::Esperar()
{
    if (FThread.joinable())
        FThread.join();
}

QString TKVTarefaBanco::Erro() const
{
    const std::lock_guard<std::mutex> trava(FMutex);
    return FErro;
}

// ---------------------------------------------------------------------------------------------

struct TKVContagemParalela::TResultado
{
    QVariantList Valores;
};

TKVContagemParalela::TKVContagemParalela(QObject* parent) : QObject(parent) {}

TKVContagemParalela::~TKVContagemParalela() { Cancelar(); }

void TKVContagemParalela::Iniciar(const QStringList& sql, const QVariantMap& parametros)
{
    Cancelar();
    const quint64 geracao = ++FGeracao;
    auto resultado = std::make_shared<TResultado>();
    FResultado = resultado;
    FTarefa = std::make_unique<TKVTarefaBanco>([sql, parametros, resultado](TKVConnection& conexao) {
        auto q = KVData::CreateQuery(&conexao);
        q->SQL() = sql;
        for (auto it = parametros.cbegin(); it != parametros.cend(); ++it)
            q->SetParam(it.key(), it.value());
        q->Open();
        if (q->Eof())
            return;
        for (int i = 0; i < q->Fields().count(); ++i)
            resultado->Valores << q->FieldByName(q->Fields().fieldName(i));
    });
    FTarefa->Iniciar([this, geracao] {
        QMetaObject::invokeMethod(this, [this, geracao] { Entregar(geracao); }, Qt::QueuedConnection);
    });
}

void TKVContagemParalela::Cancelar()
{
    ++FGeracao;
    if (!FTarefa)
        return;
    // Its thread ends at once once the engine stops the statement.
    FTarefa->Cancelar();
    FTarefa.reset();
    FResultado.reset();
}

void TKVContagemParalela::Concluir() { Entregar(FGeracao); }

void TKVContagemParalela::Entregar(quint64 geracao)
{
    if (geracao != FGeracao || !FTarefa)
        return;
    FTarefa->Esperar();
    const QString erro = FTarefa->Erro();
    // Stopped from outside (the database being closed): no one asked for it any more.
    const bool cancelada = FTarefa->Cancelada();
    const std::shared_ptr<TResultado> resultado = FResultado;
    FTarefa.reset();
    FResultado.reset();
    if (cancelada)
        return;
    if (!erro.isEmpty())
        emit Falhou(erro);
    else
        emit Contada(resultado ? resultado->Valores : QVariantList());
}
