#pragma once

#include "KV.ItemCombo.h"
#include "TB_Sexo.Base.Entity.h"

class TTB_SexoBLL : public TTB_SexoBaseBLL
{
public:
    // Replaces the items with "Masculino" ("1"), "Feminino" ("3") and an empty item (sex not
    // informed); the values are text, as the column.
    void CarregarComboBox(TKVItensCombo& ComboBox) const;
};
