#pragma once

#include <QString>
#include <functional>

class TKVReportDefinition;
class TRptErroBase;

// How the report modules show what they prepared: the preview, maximised, with the options'
// mail account when the report mails (else "E-mail" says sending is not configured).
class TRptImpressao
{
public:
    TRptImpressao() = delete;

    static void Imprimir(TKVReportDefinition& definicao, const QString& nomeArquivo, bool comContaEmail);
    // A critique report (TrptErroBeneficiario, TrptErroMovimento, TrptErroImportacao,
    // TrptResumoProcess) with its own file name and mail choice.
    static void Imprimir(const TRptErroBase& relatorio);

    // Tests take the report instead of the preview; an empty handler restores it.
    using THandler = std::function<void(TKVReportDefinition& definicao, const QString& nomeArquivo, bool comContaEmail)>;
    static void SetHandler(THandler handler);
};
