/*
 * Hands a prepared report either to the installed handler or to a TKVReport preview. The
 * critique-report overload only unpacks its argument into the three-argument one, so the handler
 * receives those reports too.
 */
#include "Rpt.Imprimir.h"

#include "KV.Report.Definition.h"
#include "KV.Report.Mail.h"
#include "KV.Report.h"
#include "Rpt.Erro.h"

namespace {
TRptImpressao::THandler& Handler()
{
    // Built on first use, so SetHandler also works from another file's static initialisation.
    static TRptImpressao::THandler handler;
    return handler;
}
} // namespace

void TRptImpressao::SetHandler(THandler handler) { Handler() = std::move(handler); }

void TRptImpressao::Imprimir(TKVReportDefinition& definicao, const QString& nomeArquivo, bool comContaEmail)
{
    if (Handler()) {
        Handler()(definicao, nomeArquivo, comContaEmail);
        return;
    }
    TKVReport report(&definicao);
    if (comContaEmail)
        report.SetMailAccount(KVReportMail::Account());
    report.NomeArquivo = nomeArquivo;
    report.Preview();
}

void TRptImpressao::Imprimir(const TRptErroBase& relatorio)
{
    Imprimir(relatorio.Definicao(), relatorio.NomeArquivo, relatorio.ComContaEmail);
}
