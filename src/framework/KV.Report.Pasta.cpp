/*
 * Keeps the folder in one function-local static, built on first use, which the three static
 * methods share.
 */
#include "KV.Report.Pasta.h"

namespace {
TKVValorGuardado<QString>& Pasta()
{
    static TKVValorGuardado<QString> pasta;
    return pasta;
}
} // namespace

void KVReportPasta::SetArmazem(TArmazem armazem) { Pasta().SetArmazem(std::move(armazem)); }

QString KVReportPasta::Ultima() { return Pasta().Ler(); }

void KVReportPasta::Guardar(const QString& pasta) { Pasta().Guardar(pasta); }
