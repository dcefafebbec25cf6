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
    // Range by range of the key: the critiques of the range's rows first, they refer to the rows.
    const QString faixa = QStringLiteral("%1 > :pFaixaDe and %1 <= :pFaixaAte").arg(t.Chave);
    const QStringList comandos{
        QStringLiteral("delete from %1 where %2 and %3 in (select %3 from %4 where %5)")
            .arg(t.TabelaCriticas, faixa, t.Chave, t.Tabela, condicao),
        QStringLiteral("delete from %1 where %2 and (%3)").arg(t.Tabela, faixa, condicao),
    };
    if (!KVData::ExecutarPorFaixas({t.Tabela, t.Chave, condicao, params}, comandos, aCadaLote, tamanhoLote))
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
