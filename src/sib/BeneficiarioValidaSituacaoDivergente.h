#pragma once

#include "Dominio.ParTrabalho.h"
#include "Dominio.Types.h"
#include "KV.Patterns.h"
#include "SIB.Types.h"

// Compares the situation (active "1" or cancelled) of each beneficiary of one register with
// its counterpart in the other, paired by CCO or by the beneficiary code, and stores each
// difference as critique 9833 in the source's error table (emptied first); the source's rows
// of the operator start unmarked and the divergent ones get TemErro "S". Both registers are
// read once, ordered by the key, and walked together. The run is one transaction: a cancel or a
// failure leaves the error table and the marks as they were.
class TBeneficiarioValidaSituacaoDivergente : public TSubject, public TComParTrabalho
{
public:
    TBeneficiarioValidaSituacaoDivergente(TParTrabalho par, TOrigemBeneficiario origem);
    TBeneficiarioValidaSituacaoDivergente(TParTrabalho par, TOrigemBeneficiario origem, int BeneficiarioID);

    TCampoChave campoChave = ccCCO;

    // True when the comparison is stored (HasError() tells whether a divergence was found);
    // false when cancelled or, with MensagemErro(), for an unknown origin. In partial mode a
    // missing counterpart is a warning in AlertList(). Database errors throw EKVException after
    // the rollback.
    bool Validar();
    bool HasError() const { return FHasError; }
    // Partial mode: the counterpart exists.
    bool BeneficiarioEncontrado() const { return FBeneficiarioEncontrado; }

private:
    TOrigemBeneficiario FOrigem;
    int FBeneficiarioID = 0;
    bool FParcial = false;
    bool FBeneficiarioEncontrado = true;
    bool FHasError = false;
};
