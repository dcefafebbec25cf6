#pragma once

#include "Dominio.ParTrabalho.h"

// The windows of the imports, exports and returns, registered by class name (TKVClassRegistry)
// once at start-up; each takes the pair par gives when it is made.
class TProcessosTelas
{
public:
    TProcessosTelas() = delete;
    static void Registrar(const TParEmVigor& par);
};
