#pragma once

#include <memory>

#include "Dominio.ParTrabalho.h"

class TKVReportDefinition;

// "Relatório Demonstrativo Período": the movements of the working operator and competence of
// the kinds chosen, one line each with the beneficiary and its dates, A4 landscape. Name and
// CPF follow each line's own kind: inclusions and rectifications print the movement's, the
// other kinds the regulator's copy found by CCO (the movement's own when the copy lacks it).
class TrptDemonstrativoPeriodo : public TComParTrabalho
{
public:
    explicit TrptDemonstrativoPeriodo(TParTrabalho par) : TComParTrabalho(std::move(par)) {}

    bool FInclusao = false;
    bool FRetificacao = false;
    bool FMudancaContratual = false;
    bool FCancelamento = false;
    bool FReativacao = false;
    // 0: by kind and name; 1: by name.
    int FClassificacao = 0;

    // Reads the cancellation reasons and builds the report over the movements (one statement,
    // run when the report is prepared). Throws EKVException when no kind is chosen.
    std::unique_ptr<TKVReportDefinition> CriarDefinicao() const;
};
