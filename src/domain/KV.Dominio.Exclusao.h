#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class TKVTransaction;

// A table whose rows carry critique rows in another table, and the column there that points to
// the row: the operator's register, the regulator's copy and the movements.
struct TKVTabelaComCriticas
{
    QString Tabela;
    QString Chave;
    QString TabelaCriticas;
    QString ChaveCriticas;   // the critique table's own key

    static TKVTabelaComCriticas Beneficiario();
    static TKVTabelaComCriticas BeneficiarioANS();
    static TKVTabelaComCriticas Movimento();
};

// Deletes the table's rows that meet the condition (an SQL condition on the table's own columns
// with ":name" placeholders bound from params) and, before them, their critique rows, so that no
// critique outlives its row or passes to a reused id. Everything runs in one transaction of the
// default connection, in ranges of the keys holding tamanhoLote rows (the critiques' ranges first,
// then the rows'), so that the last chunk costs what the first did: after each chunk aCadaLote gets
// the rows deleted so far (critiques included) and answers whether to go on. A false answer
// rolls everything back and gives false; true when all is deleted and committed. Database
// errors roll back and are thrown (EKVDatabaseError). gravar commits the transaction when given
// (a process that shows its commit as a step of its own).
bool KVExcluirComCriticas(const TKVTabelaComCriticas& tabela, const QString& condicao, const QVariantMap& params,
                          const std::function<bool(qint64 feitas)>& aCadaLote = {}, int tamanhoLote = 20000,
                          const std::function<void(TKVTransaction&)>& gravar = {});

// The same inside the caller's batch transaction (an import that replaces the rows with its own,
// all or nothing): one walk over the ranges of the table's key, each range's critiques deleted
// before its rows. Nothing is committed here; a false answer of aCadaLote stops with false and
// leaves the rollback to the caller, as does an error (thrown).
bool KVExcluirComCriticas(TKVTransaction& lote, const TKVTabelaComCriticas& tabela, const QString& condicao,
                          const QVariantMap& params, const std::function<bool(qint64 feitas)>& aCadaLote = {},
                          int tamanhoLote = 20000);

// The three deletes of a register's data-access class: one row by its key, every row, and the
// rows of one operator (in chunks with aCadaLote, as above).
bool KVExcluirUmComCriticas(const TKVTabelaComCriticas& tabela, const QVariant& chave);
// Rows chosen by their keys, with their critiques, all in one transaction: any failure rolls
// every one of them back and is thrown (EKVDatabaseError).
bool KVExcluirVariosComCriticas(const TKVTabelaComCriticas& tabela, const QVariantList& chaves);
bool KVExcluirTodosComCriticas(const TKVTabelaComCriticas& tabela);
bool KVExcluirOperadoraComCriticas(const TKVTabelaComCriticas& tabela, const QString& operadora,
                                   const std::function<bool(qint64 feitas)>& aCadaLote = {});
