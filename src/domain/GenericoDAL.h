#pragma once

#include <vector>

#include "GenericoModel.h"
#include "Plano.Base.Entity.h"

// Completes a generic record with the derived facts of the rules.
class TGenericoDAL
{
public:
    // Movement kind from the exact code; the plan named by exactly one of SCPA and RPS looked
    // up in dsPlanos (type and number compared without regard to case) with its contract type;
    // holder when the relation is 1, else dependant; the age when there is a birth date.
    void ObterInformacoesAdicionais(const std::vector<TPlanoModel>& dsPlanos, TGenericoModel& Model) const;
};
