#pragma once

#include <QString>

#include "Dominio.ParTrabalho.h"
#include "Operadora.Base.Entity.h"

// Operators per competence; operator numbers, competences and CNPJs are bound as text.
class TOperadoraDAL : public TOperadoraBaseDAL, public TComParTrabalho
{
public:
    // Without a pair: the selection's, read when a statement needs it.
    TOperadoraDAL() = default;
    explicit TOperadoraDAL(TParTrabalho par) : TComParTrabalho(std::move(par)) {}
    bool ExisteOperadoraCompetencia(const QString& id_operadora, const QString& id_trimestre);
    bool ExisteCNPJCompetencia(const QString& cnpj, const QString& id_trimestre);
    bool OperadoraExists(const QString& id_operadora, const QString& id_trimestre);
    bool TabelaVazia();
    // The row of the working operator and competence into the model; false when there is none.
    bool CarregarOperadora(TOperadoraModel& Model);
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
