/*
 * Ties the two columns of the cancellation reasons to their model members in one static table,
 * from which the field list is built.
 */
#include "TB_MOTIVO_CANCELAMENTO.Base.Entity.h"

const TKVColunas<TTB_MOTIVO_CANCELAMENTOModel>& TTB_MOTIVO_CANCELAMENTOModel::Colunas()
{
    // Built once, on the first call. The integer code alone is the key, and the description is not
    // marked as required.
    static const TKVColunas<TTB_MOTIVO_CANCELAMENTOModel> colunas = {
        KVColInteiro("ID_MOTIVO_CANCELAMENTO", &TTB_MOTIVO_CANCELAMENTOModel::ID_MOTIVO_CANCELAMENTO, 22).chave(),
        KVColTexto("DESCRICAO", &TTB_MOTIVO_CANCELAMENTOModel::DESCRICAO, 60, 60),
    };
    return colunas;
}

const TKVEntityInfo& TTB_MOTIVO_CANCELAMENTOModel::StaticEntityInfo()
{
    static const TKVEntityInfo info = KVEntityInfoDe<TTB_MOTIVO_CANCELAMENTOModel>("TTB_MOTIVO_CANCELAMENTOModel");
    return info;
}

void TTB_MOTIVO_CANCELAMENTOModel::BuildFieldList(TKVFieldList& list) const
{
    KVBuildFieldList(list, Colunas());
}
