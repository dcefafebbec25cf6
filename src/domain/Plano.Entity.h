#pragma once

#include <QString>
#include <QStringList>

#include "Dominio.ParTrabalho.h"
#include "KV.TabelaModel.h"
#include "Plano.Base.Entity.h"

class TPlanoDAL : public TPlanoBaseDAL, public TComParTrabalho
{
public:
    explicit TPlanoDAL(TParTrabalho par) : TComParTrabalho(std::move(par)) {}
    // Every column of the working operator's plans, by type and number, copied out of a fresh
    // query (the plan page's list). Throws EKVDatabaseError.
    TKVLinhas ListarDaOperadora();
    // A plan of the working operator with that type and number. The number is bound as text:
    // ID_PLANO is a text column.
    bool PlanoExists(const QString& tipoPlano, int planoID);
    using TPlanoBaseDAL::Update;
    // Rewrites the one plan stored under the original's key (operator, type and number, as it
    // was read) with the model's values, the key included; false when no such plan is stored.
    bool Update(const TPlanoModel& model, const TPlanoModel& original);
    // Deletes the one plan with the model's key; false when no such plan is stored.
    bool Delete(const TPlanoModel& plano);
    using TPlanoBaseDAL::Delete;
};

// The plans' rules: the generated checks, the nine-digit RPS number and the duplicate test.
class TPlanoBLL : public TPlanoBaseBLL, public TComParTrabalho
{
public:
    explicit TPlanoBLL(TParTrabalho par) : TComParTrabalho(std::move(par)) {}
    void GetDefaultValues(TPlanoModel& model) override { TPlanoBaseBLL::GetDefaultValues(model); }
    bool IsValid(const TPlanoModel& model) { return IsValid(model, false); }
    bool IsValid(const TPlanoModel& model, bool isInserting) override;
    // A stored plan changed: as a change, with the duplicate test as well when its type or
    // number differs from the original's (the new key may belong to another plan).
    bool IsValid(const TPlanoModel& model, const TPlanoModel& original);
    // The pair's operator already has a plan of that type and number.
    bool PlanoExists(const QString& tipo_plano, const QString& id_plano);
    void Clear(TPlanoModel& model);
    // The 3 column names of the plan CSV file, in file order.
    static QStringList GetLayoutImportacao();
};

// A plan with its data access and rules, made for one task.
class TPlano
{
public:
    explicit TPlano(const TParTrabalho& par) : FDAL(par), FBLL(par) {}
    TPlanoModel& Model() { return FModel; }
    TPlanoDAL& DAL() { return FDAL; }
    TPlanoBLL& BLL() { return FBLL; }

private:
    TPlanoModel FModel;
    TPlanoDAL FDAL;
    TPlanoBLL FBLL;
};
