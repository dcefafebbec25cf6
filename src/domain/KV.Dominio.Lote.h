#pragma once

#include <QString>
#include <functional>

class TKVBatchWriter;

// The outcome of a list written whole or not at all.
struct TKVGravacaoLote
{
    QString Erro;   // empty when every row was written and committed
    bool Ok() const { return Erro.isEmpty(); }
    explicit operator bool() const { return Ok(); }
};

// Writes `linhas` rows through one prepared statement inside one batch transaction on the data
// module's script connection (the default connection when the module has none connected), and
// commits only when every row was written: a failing row, or a failing commit, rolls every row
// back. `preencher` sets the values of row i. Nothing is shown here: the error comes back as
// `inicio`, a blank line, the error's class and its message, for the window to show.
TKVGravacaoLote KVGravarLote(const QString& inicio, const QString& sql, qsizetype linhas,
                             const std::function<void(TKVBatchWriter& writer, qsizetype linha)>& preencher);
