/*
 * Carries the pair between the application variables, a TParTrabalho value and a request's
 * parameter map. GravarEm and De share the two key names below, so what one writes the other can
 * read.
 */
#include "Dominio.ParTrabalho.h"

#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"

namespace {
const QString kOperadora = QStringLiteral("Operadora");
const QString kCompetencia = QStringLiteral("Competencia");
} // namespace

TParTrabalho TParTrabalho::DaSelecao()
{
    const TKVApplication* app = TKVApplication::GetInstance();
    return {app->GetVarText(QStringLiteral("id_operadora")), app->GetVarText(QStringLiteral("id_trimestre"))};
}

void TParTrabalho::GravarEm(QVariantMap& parametros) const
{
    parametros.insert(kOperadora, Operadora);
    parametros.insert(kCompetencia, Competencia);
}

TParTrabalho TParTrabalho::De(const QVariantMap& parametros)
{
    // A missing key would read as an empty text and pass for a pair, so both are tested first.
    if (!parametros.contains(kOperadora) || !parametros.contains(kCompetencia))
        throw EKVException(QStringLiteral("O pedido não informa a operadora e a competência."));
    return {parametros.value(kOperadora).toString(), parametros.value(kCompetencia).toString()};
}
