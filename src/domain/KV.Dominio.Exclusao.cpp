/*
 * Deletes the rows of a register together with the critiques that refer to them, critiques first
 * because their subquery finds them through rows that must still exist. One form of
 * KVExcluirComCriticas opens its own transaction and makes two ranged walks, one per table; the
 * other makes a single walk inside the caller's batch. The whole-table and per-operator deletes
 * reduce to the first form with a fixed condition, while deletes by key skip the ranges.
 */
#include "KV.Dominio.Exclusao.h"

#include "KV.Data.h"
#include "KV.Patterns.h"

TKVTabelaComCriticas TKVTabelaComCriticas::Beneficiario()
{
    return {QStringLiteral("Beneficiario"), QStringLiteral("BeneficiarioID"), QStringLiteral("BeneficiarioErro"),
            QStringLiteral("BeneficiarioErroID")};
}

TKVTabelaComCriticas TKVTabelaComCriticas::BeneficiarioANS()
{
    return {QStringLiteral("Beneficiario_ANS"), QStringLiteral("BeneficiarioID"), QStringLiteral("BeneficiarioANSErro"),
            QStringLiteral("BeneficiarioANSErroID")};
}

TKVTabelaComCriticas TKVTabelaComCriticas::Movimento()
{
    return {QStringLiteral("Movimento"), QStringLiteral("MovimentoID"), QStringLiteral("MovimentoErro"),
            QStringLiteral("MovimentoErroID")};
}

bool KVExcluirComCriticas(const TKVTabelaComCriticas& t, const QString& condicao, const QVariantMap& params,
                          const std::function<bool(qint64)>& aCadaLote, int tamanhoLote,
                          const std::function<void(TKVTransaction&)>& gravar)
{
    TKVTransaction transacao;
    // Declared outside the block because the watch ends with the block, before the commit or the
    // rollback.
    bool completo = false;
    {
        // The two walks are one step: one watch tells their ranges, its bytes going on.
        TKVVigiaFaixas vigia(aCadaLote);
        qint64 anteriores = 0;
        const auto executar = [&](const QString& tabela, const QString& chave, const QString& filtro) {
            // The ranges are open below and closed above, so (0, 100] and (100, 250] meet without
            // a gap or a shared key. The parentheses matter: with a filter "a or b" and none
            // around it, b would delete rows outside the range.
            const QString sql = QStringLiteral("delete from %1 where %2 > :pFaixaDe and %2 <= :pFaixaAte and (%3)")
                                    .arg(tabela, chave, filtro);
            qint64 feitas = 0;
            const bool inteiro = KVData::ExecutarPorFaixas({tabela, chave, filtro, params}, {sql},
                                                           TKVVigiaFaixas::Adiante(aCadaLote, anteriores), tamanhoLote,
                                                           nullptr, &feitas);
            // The second walk counts on from the first: after 500 critiques, a first chunk of 200
            // rows is reported as 700. When the critiques' walk is stopped, the && below skips the
            // rows' walk.
            anteriores += feitas;
            return inteiro;
        };
        // The critiques first: they refer to the rows.
        completo = executar(t.TabelaCriticas, t.ChaveCriticas,
                            QStringLiteral("%1 in (select %1 from %2 where %3)").arg(t.Chave, t.Tabela, condicao))
                   && executar(t.Tabela, t.Chave, condicao);
    }
    if (!completo)
        return false;   // the transaction rolls back as it goes
    // A given gravar has to commit the transaction itself, as nothing after it does and the answer
    // is true either way.
    if (gravar)
        gravar(transacao);
    else
        transacao.Commit();
    return true;
}

bool KVExcluirComCriticas(TKVTransaction& lote, const TKVTabelaComCriticas& t, const QString& condicao,
                          const QVariantMap& params, const std::function<bool(qint64)>& aCadaLote, int tamanhoLote)
{
    const QString faixa = QStringLiteral("%1 > :pFaixaDe and %1 <= :pFaixaAte").arg(t.Chave);
    // Run in this order for each range. The range bounds both the critiques' reference column and
    // the subquery; for Movimento the first reads "delete from MovimentoErro where
    // MovimentoErro.MovimentoID > :pFaixaDe and ...".
    const QStringList comandos = {
        QStringLiteral("delete from %1 where %1.%2 > :pFaixaDe and %1.%2 <= :pFaixaAte and %2 in (select %2 from %3 "
                       "where %4 and (%5))")
            .arg(t.TabelaCriticas, t.Chave, t.Tabela, faixa, condicao),
        QStringLiteral("delete from %1 where %2 and (%3)").arg(t.Tabela, faixa, condicao),
    };
    return KVData::ExecutarPorFaixas({t.Tabela, t.Chave, condicao, params}, comandos, aCadaLote, tamanhoLote, &lote);
}

bool KVExcluirUmComCriticas(const TKVTabelaComCriticas& t, const QVariant& chave)
{
    return KVExcluirVariosComCriticas(t, {chave});
}

bool KVExcluirVariosComCriticas(const TKVTabelaComCriticas& t, const QVariantList& chaves)
{
    // A few chosen rows need no ranges; walking the critique table's key for them would read it
    // all. Each statement is prepared once and run per key.
    TKVTransaction transacao;
    // The critique table goes first, and both tables are matched on t.Chave, the column they
    // share. An empty key list executes nothing and still gives true.
    for (const QString& tabela : {t.TabelaCriticas, t.Tabela}) {
        auto q = KVData::CreateQuery(QStringLiteral("delete from %1 where %2 = :pChave").arg(tabela, t.Chave), false);
        for (const QVariant& chave : chaves) {
            q->SetParam(QStringLiteral("pChave"), chave);
            q->ExecSQL();
        }
    }
    transacao.Commit();
    return true;
}

bool KVExcluirTodosComCriticas(const TKVTabelaComCriticas& t)
{
    // A condition that holds for every row turns the ranged delete into a full one, with the
    // default chunk size and no callback.
    return KVExcluirComCriticas(t, QStringLiteral("1 = 1"), {});
}

bool KVExcluirOperadoraComCriticas(const TKVTabelaComCriticas& t, const QString& operadora,
                                   const std::function<bool(qint64)>& aCadaLote)
{
    return KVExcluirComCriticas(t, QStringLiteral("id_operadora = :pid_operadora"),
                                {{QStringLiteral("pid_operadora"), operadora}}, aCadaLote);
}
