#pragma once

#include "Dominio.Types.h"
#include "KV.Patterns.h"
#include "SIB.Types.h"

// Compares the situation (active "1" or cancelled) of each beneficiary of one register with
// its counterpart in the other, paired by CCO or by the beneficiary code, and stores each
// difference as critique 9833 in the source's error table (emptied first); the source's rows
// of the operator start unmarked and the divergent ones get TemErro "S". Both registers are
// read once, ordered by the key, and walked together.
class TBeneficiarioValidaSituacaoDivergente : public TSubject
{
public:
    explicit TBeneficiarioValidaSituacaoDivergente(TOrigemBeneficiario origem);
    TBeneficiarioValidaSituacaoDivergente(TOrigemBeneficiario origem, int BeneficiarioID);

    TCampoChave campoChave = ccCCO;

    // True when no divergence was found (false also after a cancel).
    bool Validar();
    // Partial mode: the counterpart exists.
    bool BeneficiarioEncontrado() const { return FBeneficiarioEncontrado; }

private:
    TOrigemBeneficiario FOrigem;
    int FBeneficiarioID = 0;
    bool FParcial = false;
    bool FBeneficiarioEncontrado = true;
};
