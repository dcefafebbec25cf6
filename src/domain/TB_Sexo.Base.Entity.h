#pragma once

#include <QString>

#include "KV.Entity.Pattern.h"

// A sex code.
class TTB_SexoModel : public TKVDominioModel
{
public:
    static QString TableName() { return QStringLiteral("TB_Sexo"); }
    // The columns in property order, with their field descriptors and generated checks.
    static const TKVColunas<TTB_SexoModel>& Colunas();
    KV_ENTITY(TTB_SexoModel)

    QString ID_SEXO;
    QString DESCRICAO;

protected:
    void BuildFieldList(TKVFieldList& list) const override;
};

class TTB_SexoBaseBLL : public TKVBaseBLL<TTB_SexoModel>
{
};
