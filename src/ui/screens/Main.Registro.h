#pragma once

#include "Dominio.ParTrabalho.h"

// What the program registers at start-up, before any window: the services the lower libraries
// call upward through their interfaces, and every window class by name. A window made by name
// works on the pair par gives at that moment.
class TMainRegistro
{
public:
    TMainRegistro() = delete;

    static void Registrar(const TParEmVigor& par)
    {
        RegistrarServicos();
        RegistrarJanelas(par);
    }
    // The critique rules, the alert window's printout, message boxes, mail, the look-up window,
    // and the beneficiary editor and locate dialog of the critique lists.
    static void RegistrarServicos();
    // The window classes of every part of the program.
    static void RegistrarJanelas(const TParEmVigor& par);
};
