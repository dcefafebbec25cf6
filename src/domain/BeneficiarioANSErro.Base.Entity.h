#pragma once

#include <QString>

#include "KV.Entity.Pattern.h"

// A critique of a row of the regulator's copy.
class TBeneficiarioANSErroModel : public TKVDominioModel
{
public:
    static QString TableName() { return QStringLiteral("BeneficiarioANSErro"); }
    // The columns in property order, with their field descriptors and generated checks.
    static const TKVColunas<TBeneficiarioANSErroModel>& Colunas();
    KV_ENTITY(TBeneficiarioANSErroModel)

    int BeneficiarioANSErroID = 0;
    int BeneficiarioID = 0;
    QString ErroID;
    QString ConteudoCampo;
    QString TIPOALERTA;

protected:
    void BuildFieldList(TKVFieldList& list) const override;
};

class TBeneficiarioANSErroBaseDAL : public TKVBaseDAL<TBeneficiarioANSErroModel>
{
};
