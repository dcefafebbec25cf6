/*
 * Builds the municipality's column table and entity info once, on first call, as function-local
 * statics shared by every instance. ID_MUNICIPIO is the key, and the field list is derived from
 * that same table.
 */
#include "TB_MUNICIPIO.Base.Entity.h"

const TKVColunas<TTB_MUNICIPIOModel>& TTB_MUNICIPIOModel::Colunas()
{
    static const TKVColunas<TTB_MUNICIPIOModel> colunas = {
        KVColInteiro("ID_MUNICIPIO", &TTB_MUNICIPIOModel::ID_MUNICIPIO, 12).chave(),
        KVColTexto("DESCRICAO", &TTB_MUNICIPIOModel::DESCRICAO, 40, 40),
        KVColTexto("ID_UF", &TTB_MUNICIPIOModel::ID_UF, 2, 5),
    };
    return colunas;
}

const TKVEntityInfo& TTB_MUNICIPIOModel::StaticEntityInfo()
{
    static const TKVEntityInfo info = KVEntityInfoDe<TTB_MUNICIPIOModel>("TTB_MUNICIPIOModel");
    return info;
}

void TTB_MUNICIPIOModel::BuildFieldList(TKVFieldList& list) const
{
    KVBuildFieldList(list, Colunas());
}
