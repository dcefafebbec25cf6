/*
 * Prepares beneficiary tables for the paged list tests with SQL on the default connection, which
 * must be open beforehand. One function completes the name-order indexes after asking the
 * catalogue which exist; the other fills a table in a single server-side block. An SQL error is
 * recorded as a test failure and execution goes on.
 */
#include "KVListaTestSupport.h"

#include "KV.Data.Unidac.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QSqlQuery Executar(const QString& sql)
{
    QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
    q.setForwardOnly(true);
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return q;
}

// The column list must match whole and in order, so an index with an extra column does not count.
// Type 1 marks a descending index; null and 0 both mean ascending.
bool ExisteIndice(const QString& tabela, const QStringList& colunas, bool descendente)
{
    QSqlQuery q = Executar(QStringLiteral("select trim(i.rdb$index_name), coalesce(i.rdb$index_type, 0), "
                                          "trim(s.rdb$field_name) from rdb$indices i join rdb$index_segments s on "
                                          "s.rdb$index_name = i.rdb$index_name where i.rdb$relation_name = '%1' "
                                          "order by 1, s.rdb$field_position")
                               .arg(tabela.toUpper()));
    QHash<QString, QStringList> campos;
    QHash<QString, bool> desc;
    while (q.next()) {
        // Segments arrive in key position order, so appending rebuilds the index's column order.
        campos[q.value(0).toString()] << q.value(2).toString().toUpper();
        desc[q.value(0).toString()] = q.value(1).toInt() == 1;
    }
    for (auto it = campos.cbegin(); it != campos.cend(); ++it)
        if (it.value() == colunas && desc.value(it.key()) == descendente)
            return true;
    return false;
}

} // namespace

void kvlista::GarantirIndices()
{
    const QStringList colunas = {QStringLiteral("ID_OPERADORA"), QStringLiteral("NOME"), QStringLiteral("BENEFICIARIOID")};
    for (const QString& tabela : {QStringLiteral("BENEFICIARIO"), QStringLiteral("BENEFICIARIO_ANS")}) {
        for (const bool descendente : {false, true}) {
            if (ExisteIndice(tabela, colunas, descendente))
                continue;
            Executar(QStringLiteral("create %1 index IDX_TESTE_%2_%3 on %2 (ID_OPERADORA, NOME, BENEFICIARIOID)")
                         .arg(descendente ? QStringLiteral("descending") : QString(), tabela,
                              descendente ? QStringLiteral("D") : QStringLiteral("A")));
        }
    }
}

void kvlista::Preencher(const QString& tabela, int n, const QString& operadora, int primeiroId, const QString& nome)
{
    // The counter starts at 1, hence primeiroId - 1: with n = 3 and primeiroId = 101 the ids are
    // 101 to 103. ID_BENEFICIARIO, CPF and CCO follow the counter alone, so a second call starts
    // them again at B1.
    Executar(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= %1) DO BEGIN "
                            "INSERT INTO %2 (BENEFICIARIOID, ID_OPERADORA, ID_BENEFICIARIO, NOME, CPF, CCO, SITUACAO) "
                            "VALUES (:i + %3, '%4', 'B' || :i, %5, LPAD(:i, 11, '0'), LPAD(:i, 12, '0'), "
                            "IIF(MOD(:i, 2) = 0, '1', '3')); i = i + 1; END END")
                 .arg(n)
                 .arg(tabela)
                 .arg(primeiroId - 1)
                 .arg(operadora, nome));
}
