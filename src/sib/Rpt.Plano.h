#pragma once

#include <QString>
#include <memory>

#include "Dominio.ParTrabalho.h"

class TKVReportDefinition;

// "Plano": the working operator's plans of one type ("RPS", "SCPA") or of both (blank),
// ordered by type and number, with the contract type's name.
class TRptPlano : public TComParTrabalho
{
public:
    explicit TRptPlano(TParTrabalho par) : TComParTrabalho(std::move(par)) {}

    QString FTipoPlano;

    std::unique_ptr<TKVReportDefinition> CriarDefinicao() const;
    static QString NomeArquivo() { return QStringLiteral("Relatório Plano"); }
};
