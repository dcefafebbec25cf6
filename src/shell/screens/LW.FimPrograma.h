#pragma once

// What the program does once its event loop has ended, whatever ended it ("Sair", a signal the
// system sent, the last window closed), after its windows are gone: every job is cancelled and
// its thread awaited, a bounded wait, so that none outlives what it uses; then every connection
// left in the registry is closed, so that the program's last attachment is gone before the
// program ends, not dropped by the engine's client at exit.
namespace LWFimPrograma {
// The wait for the jobs.
constexpr int kEsperaTarefasMs = 15000;

// Returns resultado. A job still running after the wait (a call that no cancel stops) is told in
// the error log, and the program ends at once with resultado, past the statics a job may still
// use: the database closed first all the same.
int Concluir(int resultado);
} // namespace LWFimPrograma
