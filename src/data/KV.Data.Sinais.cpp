#include "KV.Data.Sinais.h"

#include <ibase.h>
#include <mutex>

namespace {
// Asked before the client shuts down: a non-zero answer keeps it from doing so.
int recusarNoSinal(const int motivo, const int, void*) { return motivo == fb_shutrsn_signal ? 1 : 0; }
} // namespace

void KVMotorSinais::DeixarOFimAoPrograma()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ISC_STATUS_ARRAY status{};
        fb_shutdown_callback(status, recusarNoSinal, fb_shut_confirmation, nullptr);
    });
}
