#pragma once

// The engine's client library catches SIGINT and SIGTERM itself once the process has attached a
// database, and on its own thread drops every attachment of the process (fb_shutdown) while the
// program's own ending still runs: the closing statements then fail with "connection shutdown".
// The program ends on those signals its own way (TKVEncerramento) and closes the database
// itself; the client's shutdown asked for by a signal is refused. Its shutdown at exit stays.
namespace KVMotorSinais {
// Refuses, from now on, the client's shutdown on a signal. Any time, once or more.
void DeixarOFimAoPrograma();
} // namespace KVMotorSinais
