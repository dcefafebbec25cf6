#include "TB_Sexo.Base.Entity.h"

const TKVColunas<TTB_SexoModel>& TTB_SexoModel::Colunas()
{
    static const TKVColunas<TTB_SexoModel> colunas = {
        KVColTexto("ID_SEXO", &TTB_SexoModel::ID_SEXO, 1, 7).flags(KVColunaFlag::R).limite(1).obrigatorio().chave(),
        KVColTexto("DESCRICAO", &TTB_SexoModel::DESCRICAO, 10, 10).flags(KVColunaFlag::R).limite(10).obrigatorio(),
    };
    return colunas;
}

void TTB_SexoModel::BuildFieldList(TKVFieldList& list)
{
    KVBuildFieldList(list, Colunas());
}
