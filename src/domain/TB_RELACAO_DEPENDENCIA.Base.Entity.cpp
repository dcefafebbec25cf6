#include "TB_RELACAO_DEPENDENCIA.Base.Entity.h"

const TKVColunas<TTB_RELACAO_DEPENDENCIAModel>& TTB_RELACAO_DEPENDENCIAModel::Colunas()
{
    static const TKVColunas<TTB_RELACAO_DEPENDENCIAModel> colunas = {
        KVColInteiro("ID_RELACAO_DEPENDENCIA", &TTB_RELACAO_DEPENDENCIAModel::ID_RELACAO_DEPENDENCIA, 22).chave(),
        KVColTexto("DESCRICAO", &TTB_RELACAO_DEPENDENCIAModel::DESCRICAO, 50, 50),
    };
    return colunas;
}

void TTB_RELACAO_DEPENDENCIAModel::BuildFieldList(TKVFieldList& list)
{
    KVBuildFieldList(list, Colunas());
}
