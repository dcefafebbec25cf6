#include "SIB.CriticaCampoStruct.h"

#include "KV.Data.CatalogoErro.h"

void TCriticaCampoStruct::GetList(QStringList& sl) const
{
    // The lines are made at build time from the catalogue table; the database upgrade reads
    // the same resource, so both always carry one catalogue.
    sl += KVCatalogoErroLines();
}
