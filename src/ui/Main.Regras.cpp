/*
 * Chooses the page shown for a tree entry and formats the operator bar's codes, each trimmed
 * before its mask is applied.
 */
#include "Main.Regras.h"

#include "KV.System.Strings.h"

TMainPagina TMainRegras::PaginaMostrada(TMainPagina pagina, bool semMovimento)
{
    // Only Movimento gives way to the notice; Planos, for instance, stays Planos even when
    // semMovimento is true.
    return pagina == TMainPagina::Movimento && semMovimento ? TMainPagina::AvisoSemMovimento : pagina;
}

QString TMainRegras::FormatarRegistroANS(const QString& value)
{
    return KVString::FormatMask(value.trimmed(), TFormatMask::fmRegistroANS);
}

QString TMainRegras::FormatarCompetencia(const QString& value)
{
    return KVString::FormatMask(value.trimmed(), TFormatMask::fmTrimestre);
}

QString TMainRegras::FormatarCNPJ(const QString& value)
{
    return KVString::FormatMask(value.trimmed(), TFormatMask::fmCNPJ);
}
