#pragma once

#include <QString>

#include "KV.Entity.Pattern.h"

// A plan of an operator.
class TPlanoModel : public TKVDominioModel
{
public:
    static QString TableName() { return QStringLiteral("Plano"); }
    // The columns in property order, with their field descriptors and generated checks.
    static const TKVColunas<TPlanoModel>& Colunas();
    KV_ENTITY(TPlanoModel)

    QString ID_OPERADORA;
    QString TIPO_PLANO;
    QString ID_PLANO;
    int ID_TIPO_CONTRATACAO = 0;

protected:
    void BuildFieldList(TKVFieldList& list) const override;
};

class TPlanoBaseDAL : public TKVBaseDAL<TPlanoModel>
{
};

class TPlanoBaseBLL : public TKVBaseBLL<TPlanoModel>
{
public:
    void GetDefaultValues(TPlanoModel& model) override { model.ID_TIPO_CONTRATACAO = 0; }
};
