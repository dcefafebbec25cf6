#pragma once

#include <QString>

#include "KV.Entity.Pattern.h"

// A cancellation reason.
class TTB_MOTIVO_CANCELAMENTOModel : public TKVDominioModel
{
public:
    static QString TableName() { return QStringLiteral("TB_MOTIVO_CANCELAMENTO"); }
    // The columns in property order, with their field descriptors and generated checks.
    static const TKVColunas<TTB_MOTIVO_CANCELAMENTOModel>& Colunas();
    KV_ENTITY(TTB_MOTIVO_CANCELAMENTOModel)

    int ID_MOTIVO_CANCELAMENTO = 0;
    QString DESCRICAO;

protected:
    void BuildFieldList(TKVFieldList& list) const override;
};

class TTB_MOTIVO_CANCELAMENTOBaseDAL : public TKVBaseDAL<TTB_MOTIVO_CANCELAMENTOModel>
{
};
