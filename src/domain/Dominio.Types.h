#pragma once

#include <QString>
#include <optional>

// Enumerations of the SIB domain that the domain model itself needs (the generic validation
// record, the movement kinds, the register of origin). They live here, below the validation
// library, so that both the domain model and the rule engine use the same types; the members
// and their order are the ones the rule engine, the writer and the imports compare by ordinal.
#define KV_DOMINIO_TYPES_DECLARED 1

// Movement kinds: the first five are id_tipo_movimento "1" to "5"; a register beneficiary has
// ptDesconhecido.
enum TProcedimento {
    ptInclusao,
    ptRetificacao,
    ptMudancaContratual,
    ptCancelamento,
    ptReativacao,
    ptSemMovimento,
    ptDesconhecido,
};

// Which beneficiary register a record or a screen works on.
enum TOrigemBeneficiario { obOPS, obANS, obDesconhecido };

// What a checked record came from.
enum TEntidade { etMovimento, etBeneficiario, etPlano };

enum TTipoBeneficiario { tbTitular, tbDependenteMaior18, tbDependenteMenor18 };

// Contract type of the beneficiary's plan.
enum TTipoContratacao { tcIndefinido, tcColetivo, tcIndividual };

// Movement kinds written into a SIB file, ordinals 0 to 4 for the kinds "1" to "5". A code
// outside "1" to "5" is no kind at all: the helpers answer std::nullopt, never a sixth value.
enum TMovimentoGerar {
    tmgInclusao,
    tmgRetificacao,
    tmgMudancaContratual,
    tmgCancelamento,
    tmgReativacao,
};

// The movement kinds by their stored code, compared exactly ("1" with a blank before it is no
// kind).
class TTipoMovimento
{
public:
    TTipoMovimento() = delete;

    static std::optional<TMovimentoGerar> FromCodigo(const QString& codigo);
    // "1" to "5" for the five kinds.
    static QString Codigo(TMovimentoGerar tipo);
    // ptInclusao .. ptReativacao for "1" to "5", ptDesconhecido for anything else.
    static TProcedimento ProcedimentoFromCodigo(const QString& codigo);
};
