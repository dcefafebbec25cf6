#pragma once

#include <QString>

#include "TB_MUNICIPIO.Base.Entity.h"

class TTB_MunicipioDAL : public TTB_MUNICIPIOBaseDAL
{
public:
    // "name - state's name [UF]"; "?" when the municipality is unknown or its state is not in
    // TB_UF (the row 0 has no state).
    QString GetDescricaoComUF(int Id_municipio);
    // The state code, "?" under the same conditions.
    QString GetID_UFFromMunicipio(int Id_municipio);
};
