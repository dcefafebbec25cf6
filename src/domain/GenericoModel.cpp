/*
 * Builds the generic record for the rules from either beneficiary register or from a movement.
 * Beneficiaries are copied column by column through their descriptors, and each constructor
 * records where the data came from.
 */
#include "GenericoModel.h"

#include "Beneficiario.Base.Entity.h"
#include "Beneficiario_ANS.Base.Entity.h"

#include <vector>

namespace {

template <class S>
void CopiarColunas(TMovimentoModel& destino, const S& origem)
{
    // The pairs of same-named columns are found once: the rules copy every record they check.
    struct TPar
    {
        const TKVColuna<S>* Origem;
        const TKVColuna<TMovimentoModel>* Destino;
    };
    // Built on the first call, once for each source type S. It keeps pointers to descriptors, so
    // the column lists must outlive it.
    static const std::vector<TPar> pares = [] {
        std::vector<TPar> v;
        for (const TKVColuna<S>& c : S::Colunas()) {
            if (!c.Propriedade)
                continue;
            const TKVColuna<TMovimentoModel>* d = KVEntityGenerico<TMovimentoModel>::Coluna(c.Name());
            // The kinds must match as well as the names: a text column facing an integer one is
            // left out, since the copy below assigns without converting.
            if (d && ((c.Texto && d->Texto) || (c.Inteiro && d->Inteiro) || (c.Data && d->Data)))
                v.push_back({&c, d});
        }
        return v;
    }();
    for (const TPar& p : pares) {
        if (p.Origem->Texto)
            destino.*(p.Destino->Texto) = origem.*(p.Origem->Texto);
        else if (p.Origem->Inteiro)
            destino.*(p.Destino->Inteiro) = origem.*(p.Origem->Inteiro);
        else
            destino.*(p.Destino->Data) = origem.*(p.Origem->Data);
    }
}

} // namespace

TGenericoModel::TGenericoModel(const TBeneficiarioModel& Model)
    : Entidade(etBeneficiario), OrigemBeneficiario(obOPS)
{
    CopiarColunas(*this, Model);
}

TGenericoModel::TGenericoModel(const TBeneficiario_ANSModel& Model)
    : Entidade(etBeneficiario), OrigemBeneficiario(obANS)
{
    CopiarColunas(*this, Model);
}

// The source already has the target's shape, so the base copy constructor takes every column.
TGenericoModel::TGenericoModel(const TMovimentoModel& Model)
    : TMovimentoModel(Model), Entidade(etMovimento), OrigemBeneficiario(obDesconhecido)
{
}
