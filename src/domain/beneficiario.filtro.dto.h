#pragma once

#include <QString>
#include <QStringList>

#include "KV.System.Types.h"

// The filter of the beneficiary list, turned into WHERE lines. Text values are written as SQL
// literals with their single quotes doubled.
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
    // One line per condition, a line "AND" between two; empty when no filter is set. Trims the
    // texts and reduces Situacao to its first letter, upper-cased.
    QStringList GetSQLWhere();
};
