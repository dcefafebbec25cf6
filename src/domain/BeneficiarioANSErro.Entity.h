#pragma once

#include <vector>

#include "KV.Dominio.Lote.h"

#include "BeneficiarioANSErro.Base.Entity.h"

class TBeneficiarioANSErroDAL : public TBeneficiarioANSErroBaseDAL
{
public:
    // Stores the critiques, all of them or none, ConteudoCampo cut to 100 characters: a failing
    // row gives "Erro ao tentar salvar a lista." with the error, for the window to show, and
    // stores nothing. An empty list does nothing.
    TKVGravacaoLote SalvarLista(const std::vector<TBeneficiarioANSErroModel>& Lista);
};
