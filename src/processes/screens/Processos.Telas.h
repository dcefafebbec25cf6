#pragma once

// The windows of the imports, exports and returns that other parts of the program open by their
// class names (TKVClassRegistry): registered once at start-up.
class TProcessosTelas
{
public:
    TProcessosTelas() = delete;
    static void Registrar();
};
