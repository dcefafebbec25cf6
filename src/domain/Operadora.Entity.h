#pragma once

#include <QString>

#include "Dominio.ParTrabalho.h"
#include "Operadora.Base.Entity.h"

// Operators per competence; operator numbers, competences and CNPJs are bound as text.
class TOperadoraDAL : public TOperadoraBaseDAL, public TComParTrabalho
{
public:
    explicit TOperadoraDAL(TParTrabalho par) : TComParTrabalho(std::move(par)) {}
    // Questions about any row, asked before a pair is chosen (the selection, a new competence).
    static bool ExisteOperadoraCompetencia(const QString& id_operadora, const QString& id_trimestre);
    static bool ExisteCNPJCompetencia(const QString& cnpj, const QString& id_trimestre);
    static bool OperadoraExists(const QString& id_operadora, const QString& id_trimestre);
    static bool TabelaVazia();
    // The row of the pair's operator and competence into the model; false when there is none.
    bool CarregarOperadora(TOperadoraModel& Model);
    // Its NOME, as the printouts of the alert lists are titled; empty when there is no row or it
    // cannot be read (a title never stops the list).
    QString NomeOperadora();
};

// The operator rules: name, legal name and CNPJ (the field validators, reached through the
// rule-engine interface), and for a new row the duplicates and the registration number's check
// digit. Appends to the alert list (it is not emptied first).
class TOperadoraBLL : public TOperadoraBaseBLL
{
public:
    void GetDefaultValues(TOperadoraModel& Model) override { TOperadoraBaseBLL::GetDefaultValues(Model); }
    bool IsValid(const TOperadoraModel& Model) { return IsValid(Model, false); }
    bool IsValid(const TOperadoraModel& Model, bool isInserting) override;
};
