#pragma once

// Connects the domain's messages to the program's message boxes; the start-up calls it once.
class KVDominioMensagemTela
{
public:
    KVDominioMensagemTela() = delete;

    // Every domain message becomes KVWindows::MessageBox(text, caption) with the warning icon.
    static void Registrar();
};
