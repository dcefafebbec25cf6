#include "KV.Data.Paralela.h"

#include "KV.Data.Unidac.h"
#include "KV.Data.h"
#include "KV.System.Exceptions.h"

#include <QSqlDriver>
#include <firebird/Interface.h>

namespace {

// What an attachment is made with, copied on the caller's thread.
struct TAjustes
{
    QString Provider, Server, Database, Username, Password;
    int Port = 0;
    QStringList Opcoes;
};

} // namespace

TKVTarefa::TTrabalho KVTarefaBanco::NoAnexo(TTrabalho trabalho, const TKVConnection* modelo)
{
    const TKVConnection* c = modelo ? modelo : KVData::DefaultConnection();
    TAjustes a{c->ProviderName, c->Server, c->DatabaseName, c->Username, c->Password, c->Port, c->SpecificOptions};
    return [a = std::move(a), trabalho = std::move(trabalho)](TKVTarefa::TExecucao& execucao) {
        execucao.DeclararAnexo();
        TKVConnection conexao;
        conexao.ProviderName = a.Provider;
        conexao.Server = a.Server;
        conexao.DatabaseName = a.Database;
        conexao.Port = a.Port;
        conexao.Username = a.Username;
        conexao.Password = a.Password;
        conexao.SpecificOptions = a.Opcoes;
        conexao.Connect();
        const QVariant handle = conexao.Database().driver()->handle();
        if (handle.typeId() == QMetaType::UInt) {
            const unsigned int anexo = *static_cast<const unsigned int*>(handle.constData());
            // Raises the engine's "operation cancelled" in the statement the attachment runs (or
            // the next one it starts).
            execucao.DefinirInterrupcao([anexo] {
                ISC_STATUS_ARRAY status{};
                isc_db_handle h = anexo;
                fb_cancel_operation(status, &h, fb_cancel_raise);
            });
        }
        struct TFechar
        {
            TKVTarefa::TExecucao& e;
            TKVConnection& c;
            ~TFechar()
            {
                // Nothing may stop the attachment once it is being closed.
                e.DefinirInterrupcao({});
                c.Disconnect();
            }
        } fechar{execucao, conexao};
        if (execucao.Cancelada())
            throw EKVDatabaseError(QStringLiteral("Operação cancelada pelo usuário."));
        trabalho(conexao, execucao);
    };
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
