#include "Beneficiario.Erro.Comum.h"

#include "KV.Data.Batch.h"
#include "KV.Data.Unidac.h"
#include "KV.Dominio.Mensagem.h"
#include "KV.System.Environment.h"
#include "KV.System.Exceptions.h"
#include "uDmDb.h"

namespace KVBeneficiarioErroComum {

bool SalvarLista(const QString& tabela, const QString& chave, const std::vector<TLinha>& linhas)
{
    if (linhas.empty())
        return true;
    TKVConnection* conn = dmdb && dmdb->ConnScript() && dmdb->ConnScript()->Connected()
                              ? dmdb->ConnScript()
                              : TKVDBConnection::GetInstance()->GetConnection();
    TKVTransaction transacao(conn, TKVTransaction::TKind::Batch);
    bool ok = true;
    try {
        TKVBatchWriter writer(transacao, QStringLiteral("Insert into %1 (%2, BeneficiarioID, ErroID, ConteudoCampo, TipoAlerta) "
                                                        "Values (?, ?, ?, ?, ?)")
                                             .arg(tabela, chave));
        for (const TLinha& l : linhas) {
            writer.SetInteger(0, l.Chave);
            writer.SetInteger(1, l.BeneficiarioID);
            writer.SetString(2, l.ErroID);
            writer.SetString(3, l.ConteudoCampo.left(100));
            writer.SetString(4, l.TipoAlerta);
            writer.Execute();
        }
    } catch (const EKVException& e) {
        ok = false;
        KVDominioMensagem::Aviso(QStringLiteral("Erro ao tentar salvar a lista.") + KVEnvironment::NewLine(2) + e.className()
                                     + KVEnvironment::NewLine() + e.message(),
                                 QStringLiteral("Erro"));
    }
    // what ran before a failure is kept
    transacao.Commit();
    return ok;
}

} // namespace KVBeneficiarioErroComum
