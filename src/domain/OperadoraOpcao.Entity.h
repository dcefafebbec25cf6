#pragma once

#include "OPERADORAOPCAO.Base.Entity.h"

// The per-operator flag "check the movements against the regulator's copy", for the working
// operator (application variable "id_operadora", bound as text).
class TOperadoraOpcaoDAL : public TOPERADORAOPCAOBaseDAL
{
public:
    // "S" is true; false when the operator has no row.
    bool GetVerificarBaseANS();
    // Writes "S" or "N", adding the operator's row when missing.
    void SetVerificarBaseANS(bool VerificarBaseANS);
};
