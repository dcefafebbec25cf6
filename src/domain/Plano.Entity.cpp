/*
 * Lists, finds, changes and deletes the plans of an operator, and checks a plan before it is
 * stored. Each data method runs its own parameterised statement. A change takes two models, the
 * new values and the plan as it was read, because the key itself may be edited; the rules compare
 * the same two to decide whether the duplicate test is needed. The rules and the data access each
 * hold their own working pair.
 */
#include "Plano.Entity.h"

#include "KV.System.Environment.h"
#include "KV.Windows.Application.h"

TKVLinhas TPlanoDAL::ListarDaOperadora()
{
    auto qry = KVData::CreateQuery();
    // The number is sorted as text, so within one type "10" comes before "9".
    qry->SQL() << QStringLiteral("select * from Plano where id_operadora = :pid_operadora order by tipo_plano, id_plano");
    qry->SetParam(QStringLiteral("pid_operadora"), Par().Operadora);
    qry->Open();
    return TKVLinhas::Ler(*qry);
}

bool TPlanoDAL::PlanoExists(const QString& tipoPlano, int planoID)
{
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("Select ID_plano from Plano where id_operadora = :pID_operadora and ID_Plano = :pID_Plano "
                                 "and tipo_plano = :pTipo_Plano");
    qry->SetParam(QStringLiteral("pID_operadora"), Par().Operadora);
    qry->SetParam(QStringLiteral("pID_Plano"), QString::number(planoID));
    qry->SetParam(QStringLiteral("pTipo_Plano"), tipoPlano);
    qry->Open();
    return !qry->Eof();
}

// The row is still stored under the old key, so the where clause takes the original's values and
// the set clause the model's. Changing number 100 to 200 searches for 100 and writes 200.
// ID_OPERADORA is not written, so a plan stays with its operator.
bool TPlanoDAL::Update(const TPlanoModel& model, const TPlanoModel& original)
{
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("update Plano set TIPO_PLANO = :pTipo, ID_PLANO = :pPlano, ID_TIPO_CONTRATACAO = :pContratacao")
               << QStringLiteral(" where ID_OPERADORA = :pOperadora and TIPO_PLANO = :pTipoOriginal and ID_PLANO = :pPlanoOriginal");
    qry->SetParam(QStringLiteral("pTipo"), model.TIPO_PLANO);
    qry->SetParam(QStringLiteral("pPlano"), model.ID_PLANO);
    qry->SetParam(QStringLiteral("pContratacao"), model.ID_TIPO_CONTRATACAO);
    qry->SetParam(QStringLiteral("pOperadora"), original.ID_OPERADORA);
    qry->SetParam(QStringLiteral("pTipoOriginal"), original.TIPO_PLANO);
    qry->SetParam(QStringLiteral("pPlanoOriginal"), original.ID_PLANO);
    qry->ExecSQL();
    // No affected row means that nothing is stored under the original key, for instance because
    // the plan was deleted after it was read.
    return qry->RowsAffected() > 0;
}

bool TPlanoDAL::Delete(const TPlanoModel& plano)
{
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("delete from Plano where ID_OPERADORA = :pOperadora and TIPO_PLANO = :pTipo and ID_PLANO = :pPlano");
    // The operator comes from the plan passed in, not from the working pair.
    qry->SetParam(QStringLiteral("pOperadora"), plano.ID_OPERADORA);
    qry->SetParam(QStringLiteral("pTipo"), plano.TIPO_PLANO);
    qry->SetParam(QStringLiteral("pPlano"), plano.ID_PLANO);
    qry->ExecSQL();
    return qry->RowsAffected() > 0;
}

bool TPlanoBLL::IsValid(const TPlanoModel& model, const TPlanoModel& original)
{
    // With the key unchanged the duplicate test must be skipped, as it would find the plan itself;
    // a change of ID_TIPO_CONTRATACAO alone therefore goes through as a plain change.
    const bool chaveAlterada = model.TIPO_PLANO != original.TIPO_PLANO || model.ID_PLANO != original.ID_PLANO;
    return IsValid(model, chaveAlterada);
}

bool TPlanoBLL::IsValid(const TPlanoModel& model, bool isInserting)
{
    // Emptied first, so the result speaks for this call alone. The base check's return value is
    // not used; the verdict is the alert count at the end.
    FAlerts.Clear();
    TPlanoBaseBLL::IsValid(model, isInserting);
    // The length rule applies to the RPS type only: a number of 8 characters is refused, with the
    // 8 shown in the message.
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
    // The operator is the working pair's, not the model's, so this object must be made for the
    // operator whose plan is being checked.
    qry->SetParam(QStringLiteral("pid_operadora"), Par().Operadora);
    qry->SetParam(QStringLiteral("ptipo_plano"), tipo_plano);
    qry->SetParam(QStringLiteral("pid_plano"), id_plano);
    qry->Open();
    return !qry->Eof();
}

// Brings the model back to the values of a newly made one.
void TPlanoBLL::Clear(TPlanoModel& model)
{
    model.ID_OPERADORA.clear();
    model.TIPO_PLANO.clear();
    model.ID_PLANO.clear();
    model.ID_TIPO_CONTRATACAO = 0;
}

QStringList TPlanoBLL::GetLayoutImportacao()
{
    // The operator is not among the columns, so the file does not say whose plans it holds.
    return {QStringLiteral("Tipo_plano"), QStringLiteral("ID_plano"), QStringLiteral("id_tipo_contratacao")};
}
