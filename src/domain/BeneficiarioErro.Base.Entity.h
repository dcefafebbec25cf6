#pragma once

#include <QString>

#include "KV.Entity.Pattern.h"

// A critique of a row of the operator's register.
class TBeneficiarioErroModel : public TKVDominioModel
{
public:
    static QString TableName() { return QStringLiteral("BeneficiarioErro"); }
    // The columns in property order, with their field descriptors and generated checks.
    static const TKVColunas<TBeneficiarioErroModel>& Colunas();
    KV_ENTITY(TBeneficiarioErroModel)

    int BeneficiarioErroID = 0;
    int BeneficiarioID = 0;
    QString ErroID;
    QString ConteudoCampo;
    QString TIPOALERTA;

protected:
    void BuildFieldList(TKVFieldList& list) const override;
};

class TBeneficiarioErroBaseDAL : public TKVBaseDAL<TBeneficiarioErroModel>
{
};
