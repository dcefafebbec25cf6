/*
 * Looks up operator rows and judges one before it is saved. The static questions share one helper
 * that runs a parameterised select and reports whether a row came back; loading a row uses the
 * pair held by the object instead. The rules gather their messages in the alert list and, for a
 * new row only, put two of the static questions to the database.
 */
#include "Operadora.Entity.h"

#include "GenericoValida.Interface.h"
#include "RegistroANS.h"

namespace {

// The names in params must match the placeholders of the statement, without the colon. An empty
// list suits a statement that has no placeholders.
bool Achou(const QString& sql, std::initializer_list<std::pair<const char*, QVariant>> params)
{
    auto qry = KVData::CreateQuery();
    qry->SQL() << sql;
    for (const auto& [nome, valor] : params)
        qry->SetParam(QLatin1String(nome), valor);
    qry->Open();
    return !qry->Eof();
}

} // namespace

bool TOperadoraDAL::ExisteOperadoraCompetencia(const QString& id_operadora, const QString& id_trimestre)
{
    return Achou(QStringLiteral("select * from Operadora where id_operadora = :pid_operadora and id_trimestre = :pid_trimestre"),
                 {{"pid_operadora", id_operadora}, {"pid_trimestre", id_trimestre}});
}

bool TOperadoraDAL::ExisteCNPJCompetencia(const QString& cnpj, const QString& id_trimestre)
{
    return Achou(QStringLiteral("select * from Operadora where id_trimestre = :pid_trimestre and cnpj = :pcnpj"),
                 {{"pid_trimestre", id_trimestre}, {"pcnpj", cnpj}});
}

bool TOperadoraDAL::OperadoraExists(const QString& id_operadora, const QString& id_trimestre)
{
    return Achou(QStringLiteral("select * from operadora where id_operadora = :pid_operadora and id_trimestre = :pid_trimestre"),
                 {{"pid_operadora", id_operadora}, {"pid_trimestre", id_trimestre}});
}

bool TOperadoraDAL::TabelaVazia()
{
    return !Achou(QStringLiteral("select id_operadora from operadora"), {});
}

bool TOperadoraDAL::CarregarOperadora(TOperadoraModel& Model)
{
    const TParTrabalho par = Par();
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("select * from operadora where id_operadora = :pid_operadora and id_trimestre = :pid_trimestre");
    qry->SetParam(QStringLiteral("pid_operadora"), par.Operadora);
    qry->SetParam(QStringLiteral("pid_trimestre"), par.Competencia);
    qry->Open();
    // Tested before the copy, so a missing row leaves the caller's model as it was.
    if (qry->Eof())
        return false;
    Model.GetValuesFromDataset(*qry);
    return true;
}

QString TOperadoraDAL::NomeOperadora()
{
    // A missing row and a failed read look the same to the caller: both give an empty name.
    try {
        TOperadoraModel model;
        return CarregarOperadora(model) ? model.NOME : QString();
    } catch (const std::exception&) {
        return QString();
    }
}

bool TOperadoraBLL::IsValid(const TOperadoraModel& Model, bool isInserting)
{
    // The field checks of the engine working on the row's own pair.
    const std::unique_ptr<IGenericoValida> validador =
        TGenericoValidaFactory::Criar(TParTrabalho{Model.ID_OPERADORA, Model.ID_TRIMESTRE});
    if (KVString::Empty(Model.NOME))
        FAlerts.AddError(QStringLiteral("O nome da Operadora não foi informado."));
    QString erro;
    if (!validador->ValidRazaoSocial(Model.NOME, false, erro))
        FAlerts.AddError(erro);
    if (!validador->ValidCNPJ(Model.CNPJ, false))
        FAlerts.AddError(QStringLiteral("O CNPJ é inválido."));
    // Only for a new row: a stored one would find itself by its own pair and CNPJ and be reported
    // as a duplicate.
    if (isInserting) {
        if (TOperadoraDAL::ExisteOperadoraCompetencia(Model.ID_OPERADORA, Model.ID_TRIMESTRE))
            FAlerts.AddError(QStringLiteral("A Operadora e a Competência informados já existem."));
        if (TOperadoraDAL::ExisteCNPJCompetencia(Model.CNPJ, Model.ID_TRIMESTRE))
            FAlerts.AddError(QStringLiteral("O CNPJ e a Competência informados já existem."));
        // For example "123455" passes: 1*6 + 2*5 + 3*4 + 4*3 + 5*2 = 50, 50 mod 11 = 6, and 11 - 6
        // gives the check digit 5.
        if (!TRegistroANS::Validar(Model.ID_OPERADORA))
            FAlerts.AddError(QStringLiteral("Número de Registro ANS inválido."));
    }
    // The count covers the whole list, so an error already there before the call also makes the
    // result false.
    return FAlerts.Count() == 0;
}
