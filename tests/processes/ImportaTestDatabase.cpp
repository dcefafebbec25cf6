/*
 * Both overrides run the same name-based checks, instantiated here beside the included model
 * headers.
 */
#include "ImportaTestDatabase.h"

#include "Beneficiario.Base.Entity.h"
#include "Movimento.Base.Entity.h"

bool TRegrasTeste::ValidarBeneficiarioOPS(const TBeneficiarioModel& m)
{
    return Validar(m);
}

bool TRegrasTeste::ValidarMovimento(const TMovimentoModel& m)
{
    return Validar(m);
}
