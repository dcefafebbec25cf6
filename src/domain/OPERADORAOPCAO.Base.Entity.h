#pragma once

#include <QString>

#include "KV.Entity.Pattern.h"

// The per-operator flag row; the table has no key.
class TOPERADORAOPCAOModel : public TKVDominioModel
{
public:
    static QString TableName() { return QStringLiteral("OPERADORAOPCAO"); }
    // The columns in property order, with their field descriptors and generated checks.
    static const TKVColunas<TOPERADORAOPCAOModel>& Colunas();
    KV_ENTITY(TOPERADORAOPCAOModel)

    QString OPERADORAID;
    QString VERIFICARBASEANS;

protected:
    void BuildFieldList(TKVFieldList& list) const override;
};

class TOPERADORAOPCAOBaseDAL : public TKVBaseDAL<TOPERADORAOPCAOModel>
{
};
