#pragma once

#include <QString>

#include "KV.Entity.Pattern.h"

// A dependency relation.
class TTB_RELACAO_DEPENDENCIAModel : public TKVDominioModel
{
public:
    static QString TableName() { return QStringLiteral("TB_RELACAO_DEPENDENCIA"); }
    // The columns in property order, with their field descriptors and generated checks.
    static const TKVColunas<TTB_RELACAO_DEPENDENCIAModel>& Colunas();
    KV_ENTITY(TTB_RELACAO_DEPENDENCIAModel)

    int ID_RELACAO_DEPENDENCIA = 0;
    QString DESCRICAO;

protected:
    void BuildFieldList(TKVFieldList& list) const override;
};

class TTB_RELACAO_DEPENDENCIABaseDAL : public TKVBaseDAL<TTB_RELACAO_DEPENDENCIAModel>
{
};
