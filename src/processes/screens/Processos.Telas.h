#pragma once

// The windows of the imports, exports and returns, registered by class name (TKVClassRegistry)
// once at start-up.
class TProcessosTelas
{
public:
    TProcessosTelas() = delete;
    static void Registrar();
};
