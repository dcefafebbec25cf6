/*
 * Counts the movements of the working operator and competence by kind, and turns chosen kind codes
 * into the flags of a validation. Listar does the reading and GetListaMovimento formats its result
 * as text lines. Tipos and MarcarTipos are static and touch no database: the first converts codes
 * into kinds, the second ticks the flags from them.
 */
#include "ResumoMovimento.h"

#include "KV.Data.h"
#include "ValidaMovimento.h"

#include <algorithm>

// Counting m.MovimentoID and not the joined rows gives 0 for a kind without movements, because the
// left join still yields one row for it, with that column null.
QList<TResumoTipoMovimento> TResumoMovimento::Listar() const
{
    const TParTrabalho par = Par();
    // The conditions on the movement stay in the join: a kind without movements still shows.
    auto q = KVData::CreateQuery(QStringList{QStringLiteral("select t.id_tipo_movimento, t.descricao, count(m.MovimentoID) "
                                                            "as quantidade"),
                                             QStringLiteral("from tb_tipo_movimento t left join Movimento m on "
                                                            "m.id_tipo_movimento = t.id_tipo_movimento"),
                                             QStringLiteral("and m.id_operadora = :pID_Operadora and m.id_trimestre = "
                                                            ":pID_Trimestre"),
                                             QStringLiteral("group by 1, 2 order by 1")},
                                 false);
    q->SetParam(QStringLiteral("pID_Operadora"), par.Operadora);
    q->SetParam(QStringLiteral("pID_Trimestre"), par.Competencia);
    q->Open();
    QList<TResumoTipoMovimento> lista;
    // The kind's code is read as text, trimmed and converted; text that is not a number becomes 0.
    for (; !q->Eof(); q->Next())
        lista.append({q->FieldAsString(QStringLiteral("id_tipo_movimento")).trimmed().toInt(),
                      q->FieldAsString(QStringLiteral("descricao")), q->FieldAsInteger(QStringLiteral("quantidade"))});
    return lista;
}

// Lines are appended: whatever the list already holds stays, so a caller that refreshes must clear
// it first.
void TResumoMovimento::GetListaMovimento(QStringList& lista) const
{
    for (const TResumoTipoMovimento& t : Listar())
        lista << QString::number(t.Id) + QLatin1Char(';') + t.Descricao + QLatin1Char(';') + QString::number(t.Quantidade);
}

// Repeated codes are dropped before the sort: 3, 1, 3 ends as two kinds, those of 1 and 3.
TArrayOfMovimento TResumoMovimento::Tipos(const QList<int>& codigos)
{
    TArrayOfMovimento tipos;
    for (int codigo : codigos)
        if (const auto tipo = TTipoMovimento::FromCodigo(QString::number(codigo)); tipo && !tipos.contains(*tipo))
            tipos.append(*tipo);
    std::sort(tipos.begin(), tipos.end());
    return tipos;
}

// Each of the five flags is assigned either way, so no tick survives from an earlier choice; an
// empty list clears them all.
void TResumoMovimento::MarcarTipos(TValidaMovimento& validacao, const TArrayOfMovimento& tipos)
{
    validacao.Inclusao = tipos.contains(tmgInclusao);
    validacao.Retificacao = tipos.contains(tmgRetificacao);
    validacao.MudancaContratual = tipos.contains(tmgMudancaContratual);
    validacao.Cancelamento = tipos.contains(tmgCancelamento);
    validacao.Reativacao = tipos.contains(tmgReativacao);
}
