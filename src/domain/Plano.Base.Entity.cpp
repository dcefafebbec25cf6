/*
 * Ties each plan column to its model member in one static table, from which the field list is
 * built.
 */
#include "Plano.Base.Entity.h"

const TKVColunas<TPlanoModel>& TPlanoModel::Colunas()
{
    // Operator, type and number form the key together, so two types may share a number. ID_PLANO
    // is text, so "001" and "1" are different plans.
    static const TKVColunas<TPlanoModel> colunas = {
        KVColTexto("ID_OPERADORA", &TPlanoModel::ID_OPERADORA, 6, 12).limite(6).obrigatorio().chave(),
        KVColTexto("TIPO_PLANO", &TPlanoModel::TIPO_PLANO, 5, 10).rotulo("Tipo Plano").limite(5).obrigatorio().chave(),
        KVColTexto("ID_PLANO", &TPlanoModel::ID_PLANO, 20, 20).rotulo("Código Plano").limite(20).obrigatorio().chave(),
        KVColInteiro("ID_TIPO_CONTRATACAO", &TPlanoModel::ID_TIPO_CONTRATACAO, 19).rotulo("Tipo Contratação"),
    };
    return colunas;
}

const TKVEntityInfo& TPlanoModel::StaticEntityInfo()
{
    static const TKVEntityInfo info = KVEntityInfoDe<TPlanoModel>("TPlanoModel");
    return info;
}

void TPlanoModel::BuildFieldList(TKVFieldList& list) const
{
    KVBuildFieldList(list, Colunas());
}
