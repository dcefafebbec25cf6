#pragma once

#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

#include "Dominio.ParTrabalho.h"

class TKVReportDefinition;

// The statement a list page hands to its report: the whole filtered list in the page's order
// (no range clause), with its bound values. The report opens its own forward-only query.
struct TRptFonteDados
{
    QStringList SQL;
    QVariantMap Parametros;

    bool Vazia() const;
};

// "Beneficiário": the beneficiary list of a page, one line a beneficiary, A4 portrait, the
// shared header and the bold heads on every page. The synthetic layout prints code, CCO,
// name, CPF and CNS; the analytic one code, name and CPF.
class TRptBeneficiario
{
public:
    // The header is the pair's.
    TRptBeneficiario(const TParTrabalho& par, const TRptFonteDados& fonte);
    virtual ~TRptBeneficiario();

    TKVReportDefinition& Definicao() const { return *FDefinicao; }
    static QString NomeArquivo() { return QStringLiteral("Relatório Beneficiário"); }

    // The CPF as printed: masked when it is 11 digits, else as stored (blank for NULL).
    static QString CPFFormatado(const QVariant& cpf);

protected:
    TRptBeneficiario(const TParTrabalho& par, const TRptFonteDados& fonte, bool analitico);

private:
    void CarregarDados(const TParTrabalho& par, const TRptFonteDados& fonte, bool analitico);
    std::unique_ptr<TKVReportDefinition> FDefinicao;
};

class TRptBeneficiarioAnalitico : public TRptBeneficiario
{
public:
    TRptBeneficiarioAnalitico(const TParTrabalho& par, const TRptFonteDados& fonte) : TRptBeneficiario(par, fonte, true) {}
};
