#pragma once

#include "KV.Tarefa.h"

#include <condition_variable>
#include <mutex>

namespace kvtest {

// A job's work that blocks until the job is cancelled, through its interruption (as the
// engine's cancel stops a statement), and tells when it blocks (ComandoIniciado).
struct TAteCancelar
{
    std::mutex Mutex;
    std::condition_variable Cond;
    bool Solta = false;

    void operator()(TKVTarefa::TExecucao& e)
    {
        e.DefinirInterrupcao([this] {
            {
                const std::lock_guard<std::mutex> trava(Mutex);
                Solta = true;
            }
            Cond.notify_all();
        });
        e.ComandoIniciado();
        std::unique_lock<std::mutex> trava(Mutex);
        Cond.wait(trava, [this] { return Solta; });
        trava.unlock();
        e.DefinirInterrupcao({});
        e.PararSeCancelada();
    }
};

} // namespace kvtest
