/*
 * Describes a model whose key is a one-character text, not an integer. Both columns are mandatory
 * and carry a length limit, 1 and 10, in the shared static table that also feeds the field list.
 */
#include "TB_Sexo.Base.Entity.h"

const TKVColunas<TTB_SexoModel>& TTB_SexoModel::Colunas()
{
    static const TKVColunas<TTB_SexoModel> colunas = {
        KVColTexto("ID_SEXO", &TTB_SexoModel::ID_SEXO, 1, 7).flags(KVColunaFlag::R).limite(1).obrigatorio().chave(),
        KVColTexto("DESCRICAO", &TTB_SexoModel::DESCRICAO, 10, 10).flags(KVColunaFlag::R).limite(10).obrigatorio(),
    };
    return colunas;
}

const TKVEntityInfo& TTB_SexoModel::StaticEntityInfo()
{
    static const TKVEntityInfo info = KVEntityInfoDe<TTB_SexoModel>("TTB_SexoModel");
    return info;
}

void TTB_SexoModel::BuildFieldList(TKVFieldList& list) const
{
    KVBuildFieldList(list, Colunas());
}
