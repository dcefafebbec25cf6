#pragma once

#include <QString>

#include "KV.Patterns.h"

// Replaces the working operator's plans (table Plano) with the valid lines of a ";"-delimited
// file: plan type, plan number, contract type. Lines that fail the field check or the plan
// rules, and repeated plans, are left out without a report. The deletion of the old plans and
// the new rows are one transaction: a cancel or an error leaves the old plans as they were.
class TImportaPlano : public TSubject
{
public:
    bool FPrimeiraLinhaCabecalho = false;

    // True when the run ended without a cancel and without an error (MensagemErro() says which).
    bool Execute(const QString& NomeArquivo);

    const QString& MensagemErro() const { return FMensagemErro; }
    int QtdImportados() const { return FQtdImportados; }

private:
    QString FMensagemErro;
    int FQtdImportados = 0;
};
