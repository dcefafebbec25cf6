#include "KV.Dominio.Lote.h"

#include "KV.Data.Batch.h"
#include "KV.Data.Unidac.h"
#include "KV.System.Environment.h"
#include "KV.System.Exceptions.h"
#include "uDmDb.h"

TKVGravacaoLote KVGravarLote(const QString& inicio, const QString& sql, qsizetype linhas,
                             const std::function<void(TKVBatchWriter&, qsizetype)>& preencher)
{
    if (linhas <= 0)
        return {};
    // A job's work writes on its own attachment: the script connection is the window's thread's.
    TKVConnection* conn = TKVDBConnection::ConexaoDaTarefa();
    if (!conn)
        conn = dmdb && dmdb->ConnScript() && dmdb->ConnScript()->Connected() ? dmdb->ConnScript()
                                                                             : TKVDBConnection::GetInstance()->GetConnection();
    try {
        TKVTransaction transacao(conn, TKVTransaction::TKind::Batch);
        {
            TKVBatchWriter writer(transacao, sql);
            for (qsizetype i = 0; i < linhas; ++i) {
                preencher(writer, i);
                writer.Execute();
            }
        }
        transacao.Commit();
    } catch (const EKVException& e) {
        // The transaction is gone with its rows: nothing of the list stays.
        return {inicio + KVEnvironment::NewLine(2) + e.className() + KVEnvironment::NewLine() + e.message()};
    }
    return {};
}
