/*
 * Keeps one replaceable account provider for the whole process and asks it again at each request,
 * giving an empty account while none is installed.
 */
#include "KV.Report.Mail.h"

namespace {
KVReportMail::TAccountProvider& Provider()
{
    static KVReportMail::TAccountProvider provider;
    return provider;
}
} // namespace

void KVReportMail::SetAccountProvider(TAccountProvider provider) { Provider() = std::move(provider); }

TKVReportMailAccount KVReportMail::Account()
{
    const TAccountProvider& provider = Provider();
    return provider ? provider() : TKVReportMailAccount();
}
