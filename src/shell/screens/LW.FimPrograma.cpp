/*
 * Cancels the jobs, waits for them, closes the database, then either returns to the caller or ends
 * the process on the spot.
 */
#include "LW.FimPrograma.h"

#include "KV.Data.Unidac.h"
#include "KV.GuardedApplication.h"
#include "KV.Tarefa.h"

#include <cstdio>
#include <cstdlib>

int LWFimPrograma::Concluir(int resultado)
{
    TKVTarefa::EncerrarTodas();
    const bool terminadas = TKVTarefa::EsperarTodas(kEsperaTarefasMs);
    TKVDBConnection::ReleaseInstance();
    if (terminadas)
        return resultado;
    TKVGuardedApplication::Registrar(QStringLiteral("O programa terminou com %1 tarefa(s) ainda em andamento.")
                                         .arg(TKVTarefa::EmAndamento()));
    // _Exit flushes no stdio buffers, so pending output is written here.
    std::fflush(nullptr);
    std::_Exit(resultado);
}
