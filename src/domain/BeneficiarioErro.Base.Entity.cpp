/*
 * Describes the critique model of the operator's register through one table of columns, each tied
 * to a member. It mirrors the model for the regulator's copy, apart from the key column and the
 * caption of ConteudoCampo, so a change in the critique columns usually concerns both.
 */
#include "BeneficiarioErro.Base.Entity.h"

const TKVColunas<TBeneficiarioErroModel>& TBeneficiarioErroModel::Colunas()
{
    // One table serves all objects of the class: it holds pointers to members, not values, and is
    // built on the first call.
    static const TKVColunas<TBeneficiarioErroModel> colunas = {
        KVColInteiro("BeneficiarioErroID", &TBeneficiarioErroModel::BeneficiarioErroID, 10).caption("ID#").rotulo("ID#").chave(),
        KVColInteiro("BeneficiarioID", &TBeneficiarioErroModel::BeneficiarioID, 14),
        KVColTexto("ErroID", &TBeneficiarioErroModel::ErroID, 4, 11).caption("Código Erro").rotulo("Código Erro"),
        KVColTexto("ConteudoCampo", &TBeneficiarioErroModel::ConteudoCampo, 100, 100).caption("ConteudoCampo").rotulo("ConteudoCampo"),
        KVColTexto("TIPOALERTA", &TBeneficiarioErroModel::TIPOALERTA, 5, 10),
    };
    return colunas;
}

const TKVEntityInfo& TBeneficiarioErroModel::StaticEntityInfo()
{
    static const TKVEntityInfo info = KVEntityInfoDe<TBeneficiarioErroModel>("TBeneficiarioErroModel");
    return info;
}

// The fields follow the order of the column table, so moving an entry there moves the field too.
void TBeneficiarioErroModel::BuildFieldList(TKVFieldList& list) const
{
    KVBuildFieldList(list, Colunas());
}
