#pragma once

#include <QString>

#include "KV.Patterns.h"

// Records the consequences of the imported returns of the working operator and competence in
// its own data: the CCO codes of the included records go into its beneficiary register, and
// the movements the regulator took in are marked processed. Each task runs in one transaction.
// Progress: Max = included records to walk, Position = walked, VarText "500 de 1.234" after
// every 500 (not for the rest), observers notified at the start, then every 500.
class TRpxFazerApontamento : public TSubject
{
public:
    TRpxFazerApontamento();

    // Copies each included record's CCO to the first register row (lowest BeneficiarioID) whose
    // ID_Beneficiario equals its code exactly (case and blanks count). Returns the rows changed.
    int VincularCCO();
    // Sets PROCESSADO "N" on every movement of the competence, then "S" on the first movement
    // (lowest kind, then lowest MovimentoID) of each included beneficiary. Returns the marks.
    int MarcarProcessados();

private:
    int ContarIncluidos();
    void Avancar();

    QString FID_Operadora;
    QString FID_Trimestre;
};
