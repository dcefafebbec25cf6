/*
 * Ties each operator column to its model member in one static table, from which the field list is
 * built. A column missing from that table therefore never reaches the field list, even when the
 * model has a member for it.
 */
#include "Operadora.Base.Entity.h"

const TKVColunas<TOperadoraModel>& TOperadoraModel::Colunas()
{
    // Built on the first call and shared by every later one. ID_OPERADORA and ID_TRIMESTRE form
    // the key together, so the same operator has a separate row in each competence.
    static const TKVColunas<TOperadoraModel> colunas = {
        KVColTexto("ID_OPERADORA", &TOperadoraModel::ID_OPERADORA, 6, 9).caption("Operadora").rotulo("Operadora").mascara("#####-#;0; ").limite(6).obrigatorio().chave(),
        KVColTexto("ID_TRIMESTRE", &TOperadoraModel::ID_TRIMESTRE, 6, 12).mascara("####/##;0; ").limite(6).obrigatorio().chave(),
        KVColTexto("NOME", &TOperadoraModel::NOME, 60, 60).limite(60),
        KVColTexto("CNPJ", &TOperadoraModel::CNPJ, 14, 14).mascara("##.###.###/####-##;0; ").limite(14),
        KVColTexto("INEXISTENCIA_BENEFICIARIO", &TOperadoraModel::INEXISTENCIA_BENEFICIARIO, 1, 25).limite(1),
        KVColTexto("INEXISTENCIA_ATUALIZACAO", &TOperadoraModel::INEXISTENCIA_ATUALIZACAO, 1, 24).limite(1),
    };
    return colunas;
}

const TKVEntityInfo& TOperadoraModel::StaticEntityInfo()
{
    static const TKVEntityInfo info = KVEntityInfoDe<TOperadoraModel>("TOperadoraModel");
    return info;
}

void TOperadoraModel::BuildFieldList(TKVFieldList& list) const
{
    KVBuildFieldList(list, Colunas());
}
