/*
 * Describes the critique model of the regulator's copy as a table that ties each column name to a
 * member. The field list is built from that table, so a new column has to be added there as well
 * as to the class.
 */
#include "BeneficiarioANSErro.Base.Entity.h"

const TKVColunas<TBeneficiarioANSErroModel>& TBeneficiarioANSErroModel::Colunas()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. chave marks the key column, and the 100 of ConteudoCampo matches the cut made
    // by the batch insert.
    static const TKVColunas<TBeneficiarioANSErroModel> colunas = {
        KVColInteiro("BeneficiarioANSErroID", &TBeneficiarioANSErroModel::BeneficiarioANSErroID, 10).caption("ID#").rotulo("ID#").chave(),
        KVColInteiro("BeneficiarioID", &TBeneficiarioANSErroModel::BeneficiarioID, 14),
        KVColTexto("ErroID", &TBeneficiarioANSErroModel::ErroID, 4, 11).caption("Código Erro").rotulo("Código Erro"),
        KVColTexto("ConteudoCampo", &TBeneficiarioANSErroModel::ConteudoCampo, 100, 100).caption("Conteudo").rotulo("Conteudo"),
        KVColTexto("TIPOALERTA", &TBeneficiarioANSErroModel::TIPOALERTA, 5, 10),
    };
    return colunas;
}

const TKVEntityInfo& TBeneficiarioANSErroModel::StaticEntityInfo()
{
    static const TKVEntityInfo info = KVEntityInfoDe<TBeneficiarioANSErroModel>("TBeneficiarioANSErroModel");
    return info;
}

// Works from the shared column table; no value of this object is read here.
void TBeneficiarioANSErroModel::BuildFieldList(TKVFieldList& list) const
{
    KVBuildFieldList(list, Colunas());
}
