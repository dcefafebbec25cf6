#pragma once

#include <QString>
#include <optional>

#include "KV.System.Types.h"
#include "SIB.Types.h"

// How a field of a SIB beneficiary record must be filled in one situation, by the regulator's
// normative instruction 55.
enum class TIN55Nivel {
    Nenhum,       // no level: kinds outside the five movements, for most fields
    Obrigatorio,  // "O": the field belongs in the movement
    NaoSeAplica,  // "N": the field does not belong in the movement
    Restritivo,   // "R": the field belongs in the movement under conditions the rules check
    Opcional,     // "Op": the field may be filled
};

// The field-obligation matrix of IN 55. Tell it a record's situation (AvaliarPreenchimento), then
// ask about any field of that record. It reads no option: how violations are reported is the rule
// engine's choice.
class TSIBIN55
{
public:
    TSIBIN55() = default;

    // The day ages are counted to; 0 (the default) means the clock's current date.
    void SetDataAtual(TDate hoje) { FDataAtual = hoje; }

    // A beneficiary is "over 18" from more than 18 whole years of age; without a birth date (the
    // empty date) it is not.
    void AvaliarPreenchimento(TProcedimento Procedimento, bool IsTitular, TDate DataNascimento);
    void AvaliarPreenchimento(TProcedimento Procedimento, bool IsTitular);

    bool IsTitular() const { return FIsTitular; }
    bool IsDependenteMaior18() const { return FIsDependenteMaior18; }
    bool IsDependenteMenor18() const { return FIsDependenteMenor18; }

    bool IsPreenchimentoObrigatorio(TSIBCampo SIBCampo);
    bool IsPreenchimentoNaoSeAplica(TSIBCampo SIBCampo);
    bool IsPreenchimentoRestritivo(TSIBCampo SIBCampo);
    bool IsPreenchimentoOpcional(TSIBCampo SIBCampo);

    // Whether the XML element of a field is written: never for "N", for "Op" and "R" only with a
    // value, always otherwise (an "O" field even when empty, a field with no level too).
    bool DeveGerarTAG(TSIBCampo SIBCampo, int value) const;
    bool DeveGerarTAG(TSIBCampo SIBCampo, const QString& value) const;
    // A date: empty is the zero date (KVDate::Empty).
    bool DeveGerarTAG(TSIBCampo SIBCampo, TDate value) const;

    // The level of a field in the stored situation.
    TIN55Nivel Nivel(TSIBCampo SIBCampo) const;

    // "O", "N", "R", "Op", or the empty text for no level.
    static QString CodigoNivel(TIN55Nivel nivel);
    // The field of a catalogue field number; none for numbers outside the matrix (33, 9x...).
    static std::optional<TSIBCampo> CampoPorNumero(const QString& numero);

private:
    bool DeveGerar(TSIBCampo SIBCampo, bool vazio) const;

    TSIBCampo FSIBCampo = TSIBCampo::CCO;
    bool FIsTitular = false;
    TProcedimento FProcedimento = ptDesconhecido;
    bool FIsDependenteMaior18 = false;
    bool FIsDependenteMenor18 = true;
    TDate FDataAtual = 0;
};
