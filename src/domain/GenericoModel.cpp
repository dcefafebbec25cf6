#include "GenericoModel.h"

#include "Beneficiario.Base.Entity.h"
#include "Beneficiario_ANS.Base.Entity.h"

namespace {

template <class S>
void CopiarColunas(TMovimentoModel& destino, const S& origem)
{
    for (const TKVColuna<S>& c : S::Colunas()) {
        if (!c.Propriedade)
            continue;
        const TKVColuna<TMovimentoModel>* d = KVEntityGenerico<TMovimentoModel>::Coluna(c.Name());
        if (!d)
            continue;
        if (c.Texto && d->Texto)
            destino.*(d->Texto) = origem.*(c.Texto);
        else if (c.Inteiro && d->Inteiro)
            destino.*(d->Inteiro) = origem.*(c.Inteiro);
        else if (c.Data && d->Data)
            destino.*(d->Data) = origem.*(c.Data);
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

TGenericoModel::TGenericoModel(const TMovimentoModel& Model)
    : TMovimentoModel(Model), Entidade(etMovimento), OrigemBeneficiario(obDesconhecido)
{
}
