#pragma once

#include <QString>

#include "TB_MOTIVO_CANCELAMENTO.Base.Entity.h"

class TTB_Motivo_CancelamentoDAL : public TTB_MOTIVO_CANCELAMENTOBaseDAL
{
public:
    // Empty when the code is unknown.
    QString GetDescricaoMotivoCancelamento(int Id_Motivo_Cancelamento);
};
