#pragma once

#include "KV.Data.Paralela.h"

#include <QString>
#include <functional>

// The wait of a window for a database job that runs off its thread: the busy cursor at once and,
// once the job has taken AtrasoJanela() ms, the progress window with its "Cancelar", which stops
// the job's statement in the engine. The window's other events (painting, timers) go on; the
// user's input waits until the progress window shows, which then takes it.
class KVEspera
{
public:
    KVEspera() = delete;

    // Runs the job on a TKVTarefaBanco and waits for it; true when it ran to its end, false when
    // the user cancelled it. A failure of the job is thrown here (EKVDatabaseError, its text).
    static bool Executar(const QString& titulo, const TKVTarefaBanco::TTrabalho& trabalho);
    // Waits until terminou() is true; cancelar() is called once when the user cancels (the wait
    // goes on until terminou()). False when the user cancelled.
    static bool Aguardar(const QString& titulo, const std::function<bool()>& terminou,
                         const std::function<void()>& cancelar);

    // 2,000 ms unless changed (tests shorten it).
    static int AtrasoJanela();
    static void SetAtrasoJanela(int ms);
};

// The busy cursor while it lives (nested ones stack).
class TKVCursorEspera
{
public:
    TKVCursorEspera();
    ~TKVCursorEspera();
    TKVCursorEspera(const TKVCursorEspera&) = delete;
    TKVCursorEspera& operator=(const TKVCursorEspera&) = delete;
};
