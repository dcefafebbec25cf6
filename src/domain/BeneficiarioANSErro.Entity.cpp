/*
 * Converts the critiques of the regulator's copy into the neutral rows of the shared batch insert
 * and names the table and key to fill.
 */
#include "BeneficiarioANSErro.Entity.h"

#include "Beneficiario.Erro.Comum.h"

TKVGravacaoLote TBeneficiarioANSErroDAL::SalvarLista(const std::vector<TBeneficiarioANSErroModel>& Lista)
{
    std::vector<KVBeneficiarioErroComum::TLinha> linhas;
    linhas.reserve(Lista.size());
    for (const TBeneficiarioANSErroModel& m : Lista)
        linhas.push_back({m.BeneficiarioANSErroID, m.BeneficiarioID, m.ErroID, m.ConteudoCampo, m.TIPOALERTA});
    return KVBeneficiarioErroComum::SalvarLista(QStringLiteral("BeneficiarioANSErro"), QStringLiteral("BeneficiarioANSErroID"), linhas);
}
