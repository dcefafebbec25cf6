/*
 * Describes the OPERADORAOPCAO row as a two-entry column table, from which the entity information
 * and the field list are both derived, so a column is added or changed in that one table.
 */
#include "OPERADORAOPCAO.Base.Entity.h"

const TKVColunas<TOPERADORAOPCAOModel>& TOPERADORAOPCAOModel::Colunas()
{
    static const TKVColunas<TOPERADORAOPCAOModel> colunas = {
        KVColTexto("OPERADORAID", &TOPERADORAOPCAOModel::OPERADORAID, 6, 11),
        KVColTexto("VERIFICARBASEANS", &TOPERADORAOPCAOModel::VERIFICARBASEANS, 1, 16),
    };
    return colunas;
}

const TKVEntityInfo& TOPERADORAOPCAOModel::StaticEntityInfo()
{
    static const TKVEntityInfo info = KVEntityInfoDe<TOPERADORAOPCAOModel>("TOPERADORAOPCAOModel");
    return info;
}

void TOPERADORAOPCAOModel::BuildFieldList(TKVFieldList& list) const
{
    KVBuildFieldList(list, Colunas());
}
