#pragma once

#include "KV.ItemCombo.h"
#include "TB_RELACAO_DEPENDENCIA.Base.Entity.h"

class TTB_RELACAO_DEPENDENCIADAL : public TTB_RELACAO_DEPENDENCIABaseDAL
{
public:
    // Replaces the items with the relations but 0, in the order the query returns them
    // (description, integer code), then an empty item with the value 0 (relation not informed).
    void CarregarComboBox(TKVItensCombo& ComboBox);
};
