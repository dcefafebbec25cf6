#pragma once

#include <QString>

#include "KV.Entity.Pattern.h"

// An operator in one competence.
class TOperadoraModel : public TKVDominioModel
{
public:
    static QString TableName() { return QStringLiteral("Operadora"); }
    // The columns in property order, with their field descriptors and generated checks.
    static const TKVColunas<TOperadoraModel>& Colunas();
    KV_ENTITY(TOperadoraModel)

    QString ID_OPERADORA;
    QString ID_TRIMESTRE;
    QString NOME;
    QString CNPJ;
    QString INEXISTENCIA_BENEFICIARIO;
    QString INEXISTENCIA_ATUALIZACAO;

protected:
    void BuildFieldList(TKVFieldList& list) const override;
};

class TOperadoraBaseDAL : public TKVBaseDAL<TOperadoraModel>
{
};

class TOperadoraBaseBLL : public TKVBaseBLL<TOperadoraModel>
{
};
