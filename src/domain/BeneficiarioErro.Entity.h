#pragma once

#include <vector>

#include "BeneficiarioErro.Base.Entity.h"

class TBeneficiarioErroDAL : public TBeneficiarioErroBaseDAL
{
public:
    // Stores the critiques in one transaction with one prepared statement on the script
    // connection, ConteudoCampo cut to 100 characters. A failing row shows "Erro ao tentar
    // salvar a lista." and ends the run; the rows stored before it stay. False then; an empty
    // list does nothing.
    bool SalvarLista(const std::vector<TBeneficiarioErroModel>& Lista);
};
