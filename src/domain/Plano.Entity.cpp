#include "Plano.Entity.h"

#include "KV.System.Environment.h"
#include "KV.Windows.Application.h"

namespace {

QString OperadoraAtual()
{
    return TKVApplication::GetInstance()->GetVar(QStringLiteral("id_operadora")).toString();
}

} // namespace

bool TPlanoDAL::PlanoExists(const QString& tipoPlano, int planoID)
{
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("Select ID_plano from Plano where id_operadora = :pID_operadora and ID_Plano = :pID_Plano "
                                 "and tipo_plano = :pTipo_Plano");
    qry->SetParam(QStringLiteral("pID_operadora"), OperadoraAtual());
    qry->SetParam(QStringLiteral("pID_Plano"), QString::number(planoID));
    qry->SetParam(QStringLiteral("pTipo_Plano"), tipoPlano);
    qry->Open();
    return !qry->Eof();
}

bool TPlanoBLL::IsValid(const TPlanoModel& model, bool isInserting)
{
    FAlerts.Clear();
    TPlanoBaseBLL::IsValid(model, isInserting);
    if (KVString::Equals(model.TIPO_PLANO, QStringLiteral("RPS")) && model.ID_PLANO.size() != 9)
        FAlerts.AddError(QStringLiteral("Número do Plano RPS deve conter 9 dígitos.") + KVEnvironment::NewLine()
                         + QStringLiteral("Contém: ") + QString::number(model.ID_PLANO.size()) + QStringLiteral(" digitos"));
    if (isInserting && PlanoExists(model.TIPO_PLANO, model.ID_PLANO))
        FAlerts.AddError(QStringLiteral("Tipo de Plano e Código/Número de Plano já cadastrado.") + KVEnvironment::NewLine()
                         + QStringLiteral("Tipo Plano: ") + model.TIPO_PLANO + QStringLiteral("    Código/Número plano: ")
                         + model.ID_PLANO);
    return FAlerts.Count() == 0;
}

bool TPlanoBLL::PlanoExists(const QString& tipo_plano, const QString& id_plano)
{
    // a value longer than its column cannot be stored, and the engine refuses it as a parameter
    if (tipo_plano.size() > 5 || id_plano.size() > 20)
        return false;
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("select * from plano where id_operadora = :pid_operadora and")
               << QStringLiteral(" tipo_plano = :ptipo_plano and id_plano = :pid_plano");
    qry->SetParam(QStringLiteral("pid_operadora"), OperadoraAtual());
    qry->SetParam(QStringLiteral("ptipo_plano"), tipo_plano);
    qry->SetParam(QStringLiteral("pid_plano"), id_plano);
    qry->Open();
    return !qry->Eof();
}

void TPlanoBLL::Clear(TPlanoModel& model)
{
    model.ID_OPERADORA.clear();
    model.TIPO_PLANO.clear();
    model.ID_PLANO.clear();
    model.ID_TIPO_CONTRATACAO = 0;
}

QStringList TPlanoBLL::GetLayoutImportacao()
{
    return {QStringLiteral("Tipo_plano"), QStringLiteral("ID_plano"), QStringLiteral("id_tipo_contratacao")};
}
