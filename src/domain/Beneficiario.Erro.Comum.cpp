/*
 * Writes critique rows for either register through one parameterised insert. The caller names the
 * table and its key column, and KVGravarLote calls back with a row index to have that row's values
 * bound.
 */
#include "Beneficiario.Erro.Comum.h"

#include "KV.Data.Batch.h"

namespace KVBeneficiarioErroComum {

TKVGravacaoLote SalvarLista(const QString& tabela, const QString& chave, const std::vector<TLinha>& linhas)
{
    // Table and key names become part of the SQL text, so they must be fixed names from the code;
    // the row values are bound instead. The five question marks are filled by position, 0 to 4, in
    // the order of the column list.
    return KVGravarLote(QStringLiteral("Erro ao tentar salvar a lista."),
                        QStringLiteral("Insert into %1 (%2, BeneficiarioID, ErroID, ConteudoCampo, TipoAlerta) "
                                       "Values (?, ?, ?, ?, ?)")
                            .arg(tabela, chave),
                        static_cast<qsizetype>(linhas.size()), [&](TKVBatchWriter& writer, qsizetype i) {
                            const TLinha& l = linhas[static_cast<size_t>(i)];
                            // The key is stored as given, so the caller must have numbered the
                            // rows beforehand.
                            writer.SetInteger(0, l.Chave);
                            writer.SetInteger(1, l.BeneficiarioID);
                            writer.SetString(2, l.ErroID);
                            // A content of 130 characters is stored as its first 100, a shorter
                            // one whole. ErroID and TipoAlerta are bound uncut.
                            writer.SetString(3, l.ConteudoCampo.left(100));
                            writer.SetString(4, l.TipoAlerta);
                        });
}

} // namespace KVBeneficiarioErroComum
