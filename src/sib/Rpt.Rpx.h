#pragma once

#include <QString>
#include <memory>

#include "Dominio.ParTrabalho.h"

class TKVReportDefinition;

// "Relatório Arquivo RPX - Retorno ANS" of one protocol of the working operator and
// competence: the sections chosen among the consolidated totals, the rejected records with
// their field errors, the included records and the error summary. A section without rows
// is left out (its flag cleared); each section after a printed one starts a new page.
class TRptRpx : public TComParTrabalho
{
public:
    explicit TRptRpx(TParTrabalho par) : TComParTrabalho(std::move(par)) {}

    QString FId_Protocolo;
    bool FImprimirConsolidado = false;
    bool FImprimirRejeitado = false;
    bool FImprimirIncluido = false;
    bool FImprimirResumo = false;
    // The protocol's total of error occurrences (set by CriarDefinicao).
    int FtotalErro = 0;

    // "Protocolo: <id> - <file> - dd/MM/yyyy - hh:mm:ss" of the protocol; blank when the working
    // pair has no such protocol.
    QString TextoProtocolo() const;
    bool AlgumaSecao() const { return FImprimirConsolidado || FImprimirRejeitado || FImprimirIncluido || FImprimirResumo; }

    // Probes the chosen sections, reads the consolidated rows and the total of errors, and
    // builds the report.
    std::unique_ptr<TKVReportDefinition> CriarDefinicao();
};
