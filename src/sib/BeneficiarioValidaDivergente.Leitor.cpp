/*
 * Reads one register in key order and moves one reading forward to meet another, which lets two
 * registers be matched in a single pass. TLeiturasComparadas opens the readings. A reading stands
 * before its first row until Proximo is called; Chave and BeneficiarioID then hold that row's
 * values. KVAvancarAte relies on both readings ascending by key, since it cannot go back.
 */
#include "BeneficiarioValidaDivergente.Leitor.h"

#include <QSqlError>

#include "KV.Data.Unidac.h"
#include "KV.Data.h"
#include "KV.Data.Coluna.h"

TLeitorRegistroOrdenado::TLeitorRegistroOrdenado(const QString& tabela, const QString& chave, const QStringList& colunas,
                                                 const QString& filtro, const QVariantList& valores)
    : FQuery(KVData::DefaultConnection()->Database())
{
    // Has to be set before the query is executed; it spares Qt from caching rows that have already
    // been passed.
    FQuery.setForwardOnly(true);
    // A NULL key is read as an empty one. The numbers in "order by 2, 1" are select positions, the
    // key and then BeneficiarioID, so these two must stay in front; Valor skips them by adding 2.
    QString sql = QStringLiteral("select BeneficiarioID, coalesce(") + chave + QStringLiteral(", '')");
    for (const QString& c : colunas)
        sql += QStringLiteral(", ") + c;
    sql += QStringLiteral(" from ") + tabela + QStringLiteral(" where id_operadora = ?") + filtro + QStringLiteral(" order by 2, 1");
    if (!FQuery.prepare(sql))
        throw EKVDatabaseError(FQuery.lastError().databaseText().isEmpty() ? FQuery.lastError().text()
                                                                          : FQuery.lastError().databaseText());
    for (const QVariant& v : valores)
        FQuery.addBindValue(v);
    if (!FQuery.exec())
        throw EKVDatabaseError(FQuery.lastError().databaseText().isEmpty() ? FQuery.lastError().text()
                                                                          : FQuery.lastError().databaseText());
}

std::unique_ptr<TLeitorRegistroOrdenado> TLeitorRegistroOrdenado::Contraparte(const QString& tabela,
                                                                             const QString& chave,
                                                                             const QStringList& colunas,
                                                                             const QString& operadora,
                                                                             const QString& valorChave)
{
    if (!KVColuna::Cabe(valorChave, KVColuna::Largura(tabela, chave)))
        return nullptr;
    return std::make_unique<TLeitorRegistroOrdenado>(tabela, chave, colunas, QStringLiteral(" and ") + chave +
                                                                                 QStringLiteral(" = ?"),
                                                     QVariantList{operadora, valorChave});
}

bool TLeitorRegistroOrdenado::Proximo()
{
    if (!FQuery.next())
        return false;
    FID = FQuery.value(0).toInt();
    FChave = FQuery.value(1).toString();
    return true;
}

bool KVAvancarAte(TLeitorRegistroOrdenado& contraparte, bool& temLinha, const QString& chave)
{
    // With counterpart keys A, B, D, a search for C passes A and B, stops at D and returns false.
    // A matched row is not consumed, so a second source row with the same key meets the same
    // counterpart.
    while (temLinha && contraparte.Chave() < chave)
        temLinha = contraparte.Proximo();
    return temLinha && contraparte.Chave() == chave;
}

TLeiturasComparadas::TLeiturasComparadas(const QString& tabela, const QString& tabelaOutro, const QString& chave,
                                         const QStringList& colunas, const QString& filtro, const QVariantList& valores,
                                         const QString& operadora, bool parcial)
    : Origem(tabela, chave, colunas, filtro, valores)
{
    if (parcial)
        return;
    // The counterpart is put on its first row at once, because KVAvancarAte looks at the current
    // key before it advances.
    Outro = std::make_unique<TLeitorRegistroOrdenado>(tabelaOutro, chave, colunas, QString(), QVariantList{operadora});
    OutroTem = Outro->Proximo();
}
