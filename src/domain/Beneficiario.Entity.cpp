/*
 * Reads, counts, flags, deletes and checks the beneficiaries of the operator's register. Most
 * methods only choose the register's table, and the working operator where one applies, and leave
 * the work to helpers that receive the table by name or descriptor. FindCCO and the two SetTemErro
 * forms run their own SQL with bound parameters. The rules part keeps its findings in FAlerts,
 * which outlives a single check, so an import has to call clear between lines.
 */
#include "Beneficiario.Entity.h"

#include "Beneficiario.Comum.h"
#include "KV.Dominio.Exclusao.h"
#include "KV.System.Boolean.h"

// The descriptor passed here pairs the register's table with its critique table, so the key alone
// is enough to remove both kinds of row.
bool TBeneficiarioDAL::Delete(const QVariant& key)
{
    return KVExcluirUmComCriticas(TKVTabelaComCriticas::Beneficiario(), key);
}

// No operator is passed, unlike in DeleteAllOperadora: the rows of all operators are meant.
bool TBeneficiarioDAL::DeleteAll()
{
    return KVExcluirTodosComCriticas(TKVTabelaComCriticas::Beneficiario());
}

bool TBeneficiarioDAL::DeleteAllOperadora(const QString& OperadoraID, const std::function<bool(qint64)>& aCadaLote)
{
    return KVExcluirOperadoraComCriticas(TKVTabelaComCriticas::Beneficiario(), OperadoraID, aCadaLote);
}

// When nothing matches, the model keeps the values it had, so the caller must look at the result
// before using it.
bool TBeneficiarioDAL::FindCCO(TBeneficiarioModel& Model, const QString& CCO)
{
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("Select * from Beneficiario where CCO = :pCCO");
    qry->SetParam(QStringLiteral("pCCO"), CCO);
    qry->Open();
    if (qry->Eof())
        return false;
    Model.GetValuesFromDataset(*qry);
    return true;
}

// The null date means no limit on the joining date; the other form passes the address of its own
// argument, which lives until the count returns.
int TBeneficiarioDAL::GetTotalBeneficiario(const QString& Situacao)
{
    return KVBeneficiarioComum::Contar(QStringLiteral("Beneficiario"), Par().Operadora, nullptr, Situacao);
}

int TBeneficiarioDAL::GetTotalBeneficiario(TDate data_corte, const QString& Situacao)
{
    return KVBeneficiarioComum::Contar(QStringLiteral("Beneficiario"), Par().Operadora, &data_corte, Situacao);
}

// This can only set the flag. A row that had an error earlier and is not in the new list keeps its
// "S" until one of the SetTemErro forms clears it.
TKVGravacaoLote TBeneficiarioDAL::SalvarListaTemErro(const QStringList& ListaTemErro)
{
    return KVBeneficiarioComum::SalvarListaTemErro(QStringLiteral("Beneficiario"), ListaTemErro);
}

void TBeneficiarioDAL::SetTemErro(bool TemErro)
{
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("update Beneficiario set TemErro = :pTemErro where id_operadora = :pId_operadora");
    qry->SetParam(QStringLiteral("pTemErro"), KVBoolean::ToString(TemErro));
    qry->SetParam(QStringLiteral("pId_operadora"), Par().Operadora);
    qry->ExecSQL();
}

// The row is found by its id alone; the working operator plays no part, unlike in the form without
// an id.
void TBeneficiarioDAL::SetTemErro(int BeneficiarioID, bool TemErro)
{
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("Update Beneficiario set TemErro = :pTemErro where BeneficiarioID = :pBeneficiarioID");
    qry->SetParam(QStringLiteral("pTemErro"), KVBoolean::ToString(TemErro));
    qry->SetParam(QStringLiteral("pBeneficiarioID"), BeneficiarioID);
    qry->ExecSQL();
}

bool TBeneficiarioBLL::IsValid(const TBeneficiarioModel& Model, bool /*isInserting*/)
{
    // The engine is created for this call, so the alerts it holds concern this model and not one
    // checked before.
    const std::unique_ptr<IGenericoValida> engine = TGenericoValidaFactory::Criar(Par());
    if (engine->ValidarBeneficiarioOPS(Model))
        return engine->GetAlertList().Count() == 0;
    return KVBeneficiarioComum::CopiarAlertas(*engine, FAlerts);
}

void TBeneficiarioBLL::clear(TBeneficiarioModel& Model)
{
    KVBeneficiarioComum::Esvaziar(Model);
    // IsValid appends to this list, so without this step the findings of one imported line would
    // be carried into the next.
    FAlerts.Clear();
}

QStringList TBeneficiarioBLL::GetLayoutImportacao()
{
    return {QStringLiteral("cco"), QStringLiteral("Cpf"), QStringLiteral("Declaracao_Nascido_Vivo"),
            QStringLiteral("Pis_Pasep"), QStringLiteral("Cns"), QStringLiteral("Nome"), QStringLiteral("Id_Sexo"),
            QStringLiteral("Data_Nascimento"), QStringLiteral("Nome_Mae_Beneficiario"), QStringLiteral("Endereco"),
            QStringLiteral("Numero_Endereco"), QStringLiteral("Complemento_Endereco"), QStringLiteral("Bairro"),
            QStringLiteral("Id_Municipio"), QStringLiteral("Id_Municipio_Residencia"), QStringLiteral("Cep"),
            QStringLiteral("Tipo_Endereco"), QStringLiteral("Reside_Exterior"), QStringLiteral("Id_Beneficiario"),
            QStringLiteral("Id_Relacao_Dependencia"), QStringLiteral("Id_Beneficiario_Titular"),
            QStringLiteral("Data_Adesao"), QStringLiteral("Data_Reativacao"), QStringLiteral("Data_Cancelamento"),
            QStringLiteral("id_motivo_cancelamento"), QStringLiteral("Rps"), QStringLiteral("Rps_Origem_Portabilidade"),
            QStringLiteral("Scpa"), QStringLiteral("Cobertura_Parcial"), QStringLiteral("Itens_Excluido_Cobertura"),
            QStringLiteral("Cnpj_Plano_Coletivo"), QStringLiteral("Cei_Plano_Coletivo"),
            QStringLiteral("caepfempresacontratante"), QStringLiteral("situacao")};
}

// The false leaves ceiEmpresaContratante out of the element table, so that element changes nothing
// in a register model.
void TBeneficiarioBLL::AtribuirValorModel(TBeneficiarioModel& Model, const QString& NodeName, const QString& NodeValue)
{
    KVBeneficiarioComum::AtribuirValorModel(Model, NodeName, NodeValue, false);
}
