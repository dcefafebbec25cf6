/*
 * Loads the relations into a combo list with one query, after emptying the list.
 */
#include "TB_RELACAO_DEPENDENCIA.Entity.h"

void TTB_RELACAO_DEPENDENCIADAL::CarregarComboBox(TKVItensCombo& ComboBox)
{
    ComboBox.clear();
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("Select * from TB_Relacao_Dependencia where ID_RELACAO_DEPENDENCIA <> :pID_RELACAO_DEPENDENCIA");
    qry->SetParam(QStringLiteral("pID_RELACAO_DEPENDENCIA"), 0);
    qry->Open();
    for (; !qry->Eof(); qry->Next())
        ComboBox.append({qry->FieldAsString(QStringLiteral("descricao")), qry->FieldAsInteger(QStringLiteral("ID_RELACAO_DEPENDENCIA"))});
    // The query leaves out row 0, so this is the only item with that value.
    ComboBox.append({QString(), 0});
}
