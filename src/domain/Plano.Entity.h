#pragma once

#include <QString>
#include <QStringList>

#include "Plano.Base.Entity.h"

class TPlanoDAL : public TPlanoBaseDAL
{
public:
    // A plan of the working operator with that type and number. The number is bound as text:
    // ID_PLANO is a text column.
    bool PlanoExists(const QString& tipoPlano, int planoID);
};

// The plans' rules: the generated checks, the nine-digit RPS number and the duplicate test.
class TPlanoBLL : public TPlanoBaseBLL
{
public:
    void GetDefaultValues(TPlanoModel& model) override { TPlanoBaseBLL::GetDefaultValues(model); }
    bool IsValid(const TPlanoModel& model) { return IsValid(model, false); }
    bool IsValid(const TPlanoModel& model, bool isInserting) override;
    // The working operator already has a plan of that type and number.
    bool PlanoExists(const QString& tipo_plano, const QString& id_plano);
    void Clear(TPlanoModel& model);
    // The 3 column names of the plan CSV file, in file order.
    static QStringList GetLayoutImportacao();
};

// A plan with its data access and rules, made for one task.
class TPlano
{
public:
    TPlanoModel& Model() { return FModel; }
    TPlanoDAL& DAL() { return FDAL; }
    TPlanoBLL& BLL() { return FBLL; }

private:
    TPlanoModel FModel;
    TPlanoDAL FDAL;
    TPlanoBLL FBLL;
};
