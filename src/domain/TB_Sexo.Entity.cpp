/*
 * Fills the list from constants, without a query; clearing first prevents duplicates on repeated
 * calls.
 */
#include "TB_Sexo.Entity.h"

void TTB_SexoBLL::CarregarComboBox(TKVItensCombo& ComboBox) const
{
    ComboBox.clear();
    ComboBox.append({QStringLiteral("Masculino"), QStringLiteral("1")});
    ComboBox.append({QStringLiteral("Feminino"), QStringLiteral("3")});
    ComboBox.append({QString(), QString()});
}
