#include "KV.Dominio.Exclusao.h"

#include "KV.Data.h"

TKVTabelaComCriticas TKVTabelaComCriticas::Beneficiario()
{
    return {QStringLiteral("Beneficiario"), QStringLiteral("BeneficiarioID"), QStringLiteral("BeneficiarioErro")};
}

TKVTabelaComCriticas TKVTabelaComCriticas::BeneficiarioANS()
{
    return {QStringLiteral("Beneficiario_ANS"), QStringLiteral("BeneficiarioID"), QStringLiteral("BeneficiarioANSErro")};
}

TKVTabelaComCriticas TKVTabelaComCriticas::Movimento()
{
    return {QStringLiteral("Movimento"), QStringLiteral("MovimentoID"), QStringLiteral("MovimentoErro")};
}

bool KVExcluirComCriticas(const TKVTabelaComCriticas& t, const QString& condicao, const QVariantMap& params,
                          const std::function<bool(qint64)>& aCadaLote, int tamanhoLote)
{
    TKVTransaction transacao;
    qint64 anteriores = 0;
    const auto lote = [&](qint64 feitas) { return !aCadaLote || aCadaLote(anteriores + feitas); };
    const auto executar = [&](const QString& sql) {
        auto qry = KVData::CreateQuery();
        qry->SQL() << sql;
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            qry->SetParam(it.key(), it.value());
        qint64 feitas = 0;
        const bool completo = KVData::ExecutarEmLotes(
            *qry,
            [&](qint64 n) {
                feitas = n;
                return lote(n);
            },
            tamanhoLote);
        anteriores += feitas;
        return completo;
    };
    const bool completo =
        executar(QStringLiteral("delete from %1 where %2 in (select %2 from %3 where %4)")
                     .arg(t.TabelaCriticas, t.Chave, t.Tabela, condicao))
        && executar(QStringLiteral("delete from %1 where %2").arg(t.Tabela, condicao));
    if (!completo)
        return false;   // the transaction rolls back as it goes
    transacao.Commit();
    return true;
}

bool KVExcluirUmComCriticas(const TKVTabelaComCriticas& t, const QVariant& chave)
{
    return KVExcluirComCriticas(t, t.Chave + QStringLiteral(" = :pChave"), {{QStringLiteral("pChave"), chave}});
}

bool KVExcluirTodosComCriticas(const TKVTabelaComCriticas& t)
{
    return KVExcluirComCriticas(t, QStringLiteral("1 = 1"), {});
}

bool KVExcluirOperadoraComCriticas(const TKVTabelaComCriticas& t, const QString& operadora,
                                   const std::function<bool(qint64)>& aCadaLote)
{
    return KVExcluirComCriticas(t, QStringLiteral("id_operadora = :pid_operadora"),
                                {{QStringLiteral("pid_operadora"), operadora}}, aCadaLote);
}
