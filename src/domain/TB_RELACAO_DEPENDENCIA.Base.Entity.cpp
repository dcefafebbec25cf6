/*
 * Describes the two columns of the dependency relation, an integer key and a 50-character text.
 * The table and the entity info are static locals, built on first call and then shared, and
 * BuildFieldList works from that same table.
 */
#include "TB_RELACAO_DEPENDENCIA.Base.Entity.h"

const TKVColunas<TTB_RELACAO_DEPENDENCIAModel>& TTB_RELACAO_DEPENDENCIAModel::Colunas()
{
    static const TKVColunas<TTB_RELACAO_DEPENDENCIAModel> colunas = {
        KVColInteiro("ID_RELACAO_DEPENDENCIA", &TTB_RELACAO_DEPENDENCIAModel::ID_RELACAO_DEPENDENCIA, 22).chave(),
        KVColTexto("DESCRICAO", &TTB_RELACAO_DEPENDENCIAModel::DESCRICAO, 50, 50),
    };
    return colunas;
}

const TKVEntityInfo& TTB_RELACAO_DEPENDENCIAModel::StaticEntityInfo()
{
    static const TKVEntityInfo info = KVEntityInfoDe<TTB_RELACAO_DEPENDENCIAModel>("TTB_RELACAO_DEPENDENCIAModel");
    return info;
}

void TTB_RELACAO_DEPENDENCIAModel::BuildFieldList(TKVFieldList& list) const
{
    KVBuildFieldList(list, Colunas());
}
