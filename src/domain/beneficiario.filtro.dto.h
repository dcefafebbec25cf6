#pragma once

#include <QString>
#include <QStringList>

#include "KV.Consulta.h"
#include "KV.System.Types.h"

// The filter of the beneficiary list, turned into WHERE conditions with bound values.
class TBeneficiarioFiltroDTO
{
public:
    QString CodigoBeneficiario;
    QString CCO;
    QString Nome;
    QString NomeMae;
    QString CPF;
    QString CNS;
    TDate DataAdesaoInicial = 0;
    TDate DataAdesaoFinal = 0;
    TDate DataCancelamentoInicial = 0;
    TDate DataCancelamentoFinal = 0;
    TDate DataReativacaoInicial = 0;
    TDate DataReativacaoFinal = 0;
    QString Situacao;   // "T" all, "A" active, "I" inactive

    void ClearValues();
    // One condition per line (joined with AND), each value a bound parameter; empty when no
    // filter is set. Trims the texts and reduces Situacao to its first letter, upper-cased. A
    // text matches anywhere in its column (its '%' and '_' are plain characters); a date pair
    // whose start is set keeps the dates from the start to the end (no upper bound without one).
    TKVCondicoes GetSQLWhere();
    // The date pairs the filter window refuses: one message per pair whose start is set and
    // whose end is empty or earlier than the start. Empty when every pair is right.
    QStringList ValidarDatas() const;
};
