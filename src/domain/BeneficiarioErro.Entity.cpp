/*
 * Converts the register's critiques into the rows of the shared batch insert, which is told the
 * register's own critique table and key.
 */
#include "BeneficiarioErro.Entity.h"

#include "Beneficiario.Erro.Comum.h"

TKVGravacaoLote TBeneficiarioErroDAL::SalvarLista(const std::vector<TBeneficiarioErroModel>& Lista)
{
    // TLinha is filled by position, two integers and then three strings; swapping two of the same
    // type would still compile and store the values in the wrong columns.
    std::vector<KVBeneficiarioErroComum::TLinha> linhas;
    linhas.reserve(Lista.size());
    for (const TBeneficiarioErroModel& m : Lista)
        linhas.push_back({m.BeneficiarioErroID, m.BeneficiarioID, m.ErroID, m.ConteudoCampo, m.TIPOALERTA});
    return KVBeneficiarioErroComum::SalvarLista(QStringLiteral("BeneficiarioErro"), QStringLiteral("BeneficiarioErroID"), linhas);
}
