#include "Dominio.ParTrabalho.h"

#include "KV.Windows.Application.h"

TParTrabalho TParTrabalho::DaSelecao()
{
    const TKVApplication* app = TKVApplication::GetInstance();
    return {app->GetVarText(QStringLiteral("id_operadora")), app->GetVarText(QStringLiteral("id_trimestre"))};
}
