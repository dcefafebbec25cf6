#pragma once

#include <QString>

#include "Dominio.ParTrabalho.h"
#include "Dominio.Types.h"
#include "KV.Patterns.h"
#include "SIB.Types.h"

// Compares, field by field, each beneficiary of one register (the operator's, origin OPS, or
// the regulator's copy, origin ANS) with its counterpart in the other, paired by CCO or by the
// beneficiary code, and stores every difference as a critique (9802 to 9832) in the source's
// error table, whose earlier content it replaces. TemErro of the source says exactly which
// beneficiaries diverge: "S" for them, "N" for every other beneficiary of the operator (the one
// compared, in a partial run). Both registers are read once, ordered by the key, and walked
// together. The run is one transaction: a cancel or a failure leaves the error table and the
// marks as they were.
class TBeneficiarioValidaCampoDivergente : public TSubject, public TComParTrabalho
{
public:
    // Every beneficiary of the pair's operator in the source.
    explicit TBeneficiarioValidaCampoDivergente(TParTrabalho par);
    // That beneficiary only.
    TBeneficiarioValidaCampoDivergente(TParTrabalho par, int BeneficiarioID);

    TOrigemBeneficiario OrigemBeneficiario = obDesconhecido;
    TSituacaoBeneficiario SituacaoBeneficiario = sbTodos;
    // "0": CCO; anything else: the beneficiary code.
    QString CampoChave = QStringLiteral("0");

    // True when the comparison is stored (HasError() tells whether it found a difference);
    // false when cancelled or, with MensagemErro(), when the origin or the situation is not set.
    // Database errors throw EKVException after the rollback.
    bool Executar();

    bool HasError() const { return FHasError; }
    int TotalBeneficiario() const { return FTotalBeneficiario; }
    int TotalBeneficiarioNaoEncontrado() const { return FTotalNaoEncontrado; }
    int TotalBeneficiarioComErro() const { return FTotalComErro; }
    int TotalSemErro() const { return FTotalSemErro; }

private:
    int FBeneficiarioID = 0;
    bool FParcial = false;
    bool FHasError = false;
    int FTotalBeneficiario = 0;
    int FTotalNaoEncontrado = 0;
    int FTotalComErro = 0;
    int FTotalSemErro = 0;
};
