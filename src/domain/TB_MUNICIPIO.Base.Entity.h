#pragma once

#include <QString>

#include "KV.Entity.Pattern.h"

// A municipality by its six-digit IBGE code.
class TTB_MUNICIPIOModel : public TKVDominioModel
{
public:
    static QString TableName() { return QStringLiteral("TB_MUNICIPIO"); }
    // The columns in property order, with their field descriptors and generated checks.
    static const TKVColunas<TTB_MUNICIPIOModel>& Colunas();
    KV_ENTITY(TTB_MUNICIPIOModel)

    int ID_MUNICIPIO = 0;
    QString DESCRICAO;
    QString ID_UF;

protected:
    void BuildFieldList(TKVFieldList& list) const override;
};

class TTB_MUNICIPIOBaseDAL : public TKVBaseDAL<TTB_MUNICIPIOModel>
{
};
