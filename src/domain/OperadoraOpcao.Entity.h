#pragma once

#include "Dominio.ParTrabalho.h"
#include "OPERADORAOPCAO.Base.Entity.h"

// The per-operator flag "check the movements against the regulator's copy", for the pair's
// operator (Par(), bound as text).
class TOperadoraOpcaoDAL : public TOPERADORAOPCAOBaseDAL, public TComParTrabalho
{
public:
    explicit TOperadoraOpcaoDAL(TParTrabalho par) : TComParTrabalho(std::move(par)) {}
    // "S" is true; false when the operator has no row.
    bool GetVerificarBaseANS();
    // Writes "S" or "N", adding the operator's row when missing.
    void SetVerificarBaseANS(bool VerificarBaseANS);
};
