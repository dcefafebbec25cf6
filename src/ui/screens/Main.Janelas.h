#pragma once

#include "Dominio.ParTrabalho.h"
#include "Main.Acoes.h"

#include <QList>

class QWidget;

// A command of the main window that opens a window of another part of the program: the typed
// call that opens it, and what the main window does around it.
struct TMainJanela
{
    TMainComando Comando;
    // The window on the working pair, modally; true when it closed with OK.
    bool (*Abrir)(QWidget* dono, const TParTrabalho& par);
    TMainReleitura Releitura = TMainReleitura::Sempre;
    // Refused with the notice while the competence is declared without movement.
    bool ExigeMovimento = false;
};

// The commands that open a window; the other commands have handlers of the main window's own.
class TMainJanelas
{
public:
    TMainJanelas() = delete;

    static const QList<TMainJanela>& Lista();
    // The window of a command; null when the command opens none.
    static const TMainJanela* Janela(TMainComando comando);
};
