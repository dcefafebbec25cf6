#pragma once

// The windows of the validation and SIB-file layer that other parts of the program open by their
// class names (TKVClassRegistry): registered once at start-up.
class TSIBTelas
{
public:
    TSIBTelas() = delete;
    static void Registrar();
};
