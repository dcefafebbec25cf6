/*
 * Runs the queries and rules for the table Beneficiario_ANS. Row searches go through three local
 * helpers: Abrir binds and opens a query, Achou asks whether it has a row, and Carregar fills a
 * model from the first one. Many searches are confined to the operator in Par(), but some CCO
 * searches cross operators, so check the WHERE clause before reusing one. Deletes and totals are
 * handed to shared functions that are told which table to work on. Validation asks for a new rule
 * engine on each call and takes over its alerts.
 */
#include "Beneficiario_ANS.Entity.h"

#include "Beneficiario.Comum.h"
#include "KV.Dominio.Exclusao.h"
#include "KV.Data.Batch.h"
#include "KV.System.Boolean.h"

namespace {

// The SQL text goes in first, then the parameters, then Open, because the statement runs with the
// values bound at that moment. The caller owns the returned query, which stands on its first row
// or at Eof.
std::unique_ptr<TKVQuery> Abrir(const QStringList& sql, std::initializer_list<std::pair<const char*, QVariant>> params)
{
    auto qry = KVData::CreateQuery();
    qry->SQL() << sql;
    for (const auto& [nome, valor] : params)
        qry->SetParam(QLatin1String(nome), valor);
    qry->Open();
    return qry;
}

// The temporary query lives until the return expression ends, so Eof is read before it is freed.
// Do not pass a count statement: it returns a row even when nothing matches, and the answer would
// be true every time.
bool Achou(const QStringList& sql, std::initializer_list<std::pair<const char*, QVariant>> params)
{
    return !Abrir(sql, params)->Eof();
}

// When no row is found the model keeps whatever it held before, so test the result before using
// the model.
bool Carregar(TBeneficiario_ANSModel& model, const QStringList& sql,
              std::initializer_list<std::pair<const char*, QVariant>> params)
{
    auto qry = Abrir(sql, params);
    if (qry->Eof())
        return false;
    model.GetValuesFromDataset(*qry);
    return true;
}

} // namespace

// The operator is the argument, not Par(), so a caller can look into another operator's rows.
bool TBeneficiario_ANSDAL::FindCCO(TBeneficiario_ANSModel& BeneficiarioModel, const QString& CCO, const QString& ID_Operadora)
{
    return Carregar(BeneficiarioModel,
                    {QStringLiteral("Select * from Beneficiario_ANS where ID_operadora = :pID_operadora and CCO = :pCCO")},
                    {{"pID_operadora", ID_Operadora}, {"pCCO", CCO}});
}

// There is no ORDER BY: if several rows carry the CCO, the database decides which one fills the
// model.
bool TBeneficiario_ANSDAL::FindCCO(TBeneficiario_ANSModel& BeneficiarioModel, const QString& CCO)
{
    return Carregar(BeneficiarioModel, {QStringLiteral("Select * from Beneficiario_ANS where CCO = :pCCO")}, {{"pCCO", CCO}});
}

// The code is bound as given, without the trimming that IDBeneficiarioPertenceOperadora does.
bool TBeneficiario_ANSDAL::FindByID(TBeneficiario_ANSModel& BeneficiarioModel, const QString& id_beneficiario)
{
    return Carregar(BeneficiarioModel,
                    {QStringLiteral("Select * from Beneficiario_ANS where ID_operadora = :pID_operadora and "
                                    "id_beneficiario = :pID_beneficiario")},
                    {{"pID_operadora", Par().Operadora}, {"pID_beneficiario", id_beneficiario}});
}

// Passes nullptr for the cut-off, so "no date" stays distinct from a zero TDate.
int TBeneficiario_ANSDAL::GetTotalBeneficiario(const QString& Situacao)
{
    return KVBeneficiarioComum::Contar(QStringLiteral("Beneficiario_ANS"), Par().Operadora, nullptr, Situacao);
}

// The pointer refers to this method's own parameter and is valid only during the call.
int TBeneficiario_ANSDAL::GetTotalBeneficiario(TDate data_corte, const QString& Situacao)
{
    return KVBeneficiarioComum::Contar(QStringLiteral("Beneficiario_ANS"), Par().Operadora, &data_corte, Situacao);
}

// Touches the single row with this key; the operator is not part of the condition.
void TBeneficiario_ANSDAL::SetTemErro(int BeneficiarioID, bool TemErro)
{
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("Update Beneficiario_ANS set TemErro = :pTemErro where BeneficiarioID = :pBeneficiarioID");
    qry->SetParam(QStringLiteral("pTemErro"), KVBoolean::ToString(TemErro));
    qry->SetParam(QStringLiteral("pBeneficiarioID"), BeneficiarioID);
    qry->ExecSQL();
}

// Sets the flag on every row of the working operator in one statement, whatever each row held
// before.
void TBeneficiario_ANSDAL::SetTemErro(bool TemErro)
{
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("update Beneficiario_ANS set TemErro = :pTemErro where id_operadora = :pId_operadora");
    qry->SetParam(QStringLiteral("pTemErro"), KVBoolean::ToString(TemErro));
    qry->SetParam(QStringLiteral("pId_operadora"), Par().Operadora);
    qry->ExecSQL();
}

TKVGravacaoLote TBeneficiario_ANSDAL::SalvarListaTemErro(const QStringList& ListaTemErro)
{
    return KVBeneficiarioComum::SalvarListaTemErro(QStringLiteral("Beneficiario_ANS"), ListaTemErro);
}

// One bound value is compared with both plan columns, so the caller need not know whether the code
// is an RPS or a SCPA number. Situacao "1" is what counts as active here.
bool TBeneficiario_ANSDAL::BeneficiarioAtivo(const QString& CPF, const QString& CodigoPlano)
{
    return Achou({QStringLiteral("Select BeneficiarioID from Beneficiario_ANS where ID_Operadora = :pid_operadora and CPF = :pCPF "),
                  QStringLiteral(" and (RPS = :pCodigoPlano or SCPA = :pCodigoPlano) "), QStringLiteral(" and Situacao = :pSituacao")},
                 {{"pid_operadora", Par().Operadora}, {"pCPF", CPF}, {"pCodigoPlano", CodigoPlano}, {"pSituacao", QStringLiteral("1")}});
}

// Narrows the search above to one contracting company, matched on CNPJ_Plano_Coletivo.
bool TBeneficiario_ANSDAL::BeneficiarioAtivo(const QString& CPF, const QString& CodigoPlano, const QString& CNPJContratante)
{
    auto qry = Abrir({QStringLiteral("Select count(BeneficiarioID) as qtd from Beneficiario_ANS where id_operadora = :pId_operadora "
                                     "and CPF = :pCPF "),
                      QStringLiteral(" and (RPS = :pCodigoPlano or SCPA = :pCodigoPlano) and CNPJ_PLANO_COLETIVO = :pCNPJ_PLANO_COLETIVO "),
                      QStringLiteral(" and Situacao = :pSituacao")},
                     {{"pId_operadora", Par().Operadora}, {"pCPF", CPF}, {"pCodigoPlano", CodigoPlano},
                      {"pCNPJ_PLANO_COLETIVO", CNPJContratante}, {"pSituacao", QStringLiteral("1")}});
    // The count comes back as a row even when it is 0, so the value decides and Eof only guards
    // the read.
    return !qry->Eof() && qry->FieldAsInteger(QStringLiteral("qtd")) > 0;
}

bool TBeneficiario_ANSDAL::IDBeneficiarioPertenceOperadora(const QString& CodigoBeneficiario)
{
    return Achou({QStringLiteral("Select BeneficiarioID from Beneficiario_ANS where id_operadora = :pID_operadora and "
                                 "ID_Beneficiario = :pID_Beneficiario")},
                 {{"pID_operadora", Par().Operadora}, {"pID_Beneficiario", CodigoBeneficiario.trimmed()}});
}

// Uses the same condition as FindByID but loads no model.
bool TBeneficiario_ANSDAL::ExistsIDBeneficiario(const QString& id_beneficiario)
{
    return Achou({QStringLiteral("Select * from Beneficiario_ANS where ID_operadora = :pID_operadora and "
                                 "id_beneficiario = :pID_beneficiario")},
                 {{"pID_operadora", Par().Operadora}, {"pID_beneficiario", id_beneficiario}});
}

bool TBeneficiario_ANSDAL::PlanoExists(const QString& CCO, const QString& TipoPlano, int PlanoID)
{
    // the column name is chosen from a fixed set, never pasted from the caller
    QString coluna;
    if (KVString::Equals(TipoPlano, QStringLiteral("RPS")))
        coluna = QStringLiteral("RPS");
    else if (KVString::Equals(TipoPlano, QStringLiteral("SCPA")))
        coluna = QStringLiteral("SCPA");
    else
        return false;
    // Only the column name is joined into the text; the plan number stays a parameter. TipoPlano
    // "SCPA" with PlanoID 123 gives "and SCPA = :pPlano" bound to "123".
    return Achou({QStringLiteral(" Select BeneficiarioID from Beneficiario_ANS where id_operadora = :pID_operadora and CCO = :pCCO"),
                  QStringLiteral(" and ") + coluna + QStringLiteral(" = :pPlano")},
                 {{"pID_operadora", Par().Operadora}, {"pCCO", CCO}, {"pPlano", QString::number(PlanoID)}});
}

// True when neither plan number is filled. RPS "123" with an empty SCPA gives false.
bool TBeneficiario_ANSDAL::PlanoRPSeSCPAVazio(const QString& CCO)
{
    auto qry = Abrir({QStringLiteral("Select SCPA, RPS from Beneficiario_ANS where CCO = :pCCO and id_operadora = :pID_operadora")},
                     {{"pCCO", CCO}, {"pID_operadora", Par().Operadora}});
    // A CCO the working operator does not have counts as having no plan.
    if (qry->Eof())
        return true;
    return KVString::Empty(qry->FieldAsString(QStringLiteral("RPS"))) && KVString::Empty(qry->FieldAsString(QStringLiteral("SCPA")));
}

// Counts across all operators, since Par() is not in the condition.
bool TBeneficiario_ANSDAL::CCOExists(const QString& CCO)
{
    auto qry = Abrir({QStringLiteral("Select count(BeneficiarioID) as qtd from Beneficiario_ANS where CCO = :pCCO")}, {{"pCCO", CCO}});
    return !qry->Eof() && qry->FieldAsInteger(QStringLiteral("qtd")) > 0;
}

// Reads the first row with this CCO from any operator and compares its operator, as exact text,
// with the argument rather than with Par().
bool TBeneficiario_ANSDAL::CCOPertenceOutraOperadora(const QString& CCO, const QString& ID_Operadora)
{
    auto qry = Abrir({QStringLiteral("Select ID_Operadora from Beneficiario_ANS where CCO = :pCCO")}, {{"pCCO", CCO}});
    const QString lida = qry->Eof() ? QString() : qry->FieldAsString(QStringLiteral("ID_Operadora"));
    return lida != ID_Operadora;
}

// True only for a row whose relation is other than 1. A row with relation 1, which TGenericoDAL
// maps to tbTitular, gives false, and so does an unknown code.
bool TBeneficiario_ANSDAL::BeneficiarioIDPertenceTitular(const QString& CodigoBeneficiario)
{
    return Achou({QStringLiteral(" Select BeneficiarioID from Beneficiario_ANS where id_operadora = :pID_operadora and "
                                 "ID_Beneficiario = :pID_Beneficiario"),
                  QStringLiteral(" and ID_relacao_dependencia <> :pID_relacao_dependencia")},
                 {{"pID_operadora", Par().Operadora}, {"pID_Beneficiario", CodigoBeneficiario.trimmed()},
                  {"pID_relacao_dependencia", 1}});
}

bool TBeneficiario_ANSDAL::Delete(const QVariant& key)
{
    return KVExcluirUmComCriticas(TKVTabelaComCriticas::BeneficiarioANS(), key);
}

// No operator is passed on, so Par() does not limit what is deleted.
bool TBeneficiario_ANSDAL::DeleteAll()
{
    return KVExcluirTodosComCriticas(TKVTabelaComCriticas::BeneficiarioANS());
}

// Works on the operator given as argument, which need not be the one in Par().
bool TBeneficiario_ANSDAL::DeleteAllOperadora(const QString& OperadoraID, const std::function<bool(qint64)>& aCadaLote)
{
    return KVExcluirOperadoraComCriticas(TKVTabelaComCriticas::BeneficiarioANS(), OperadoraID, aCadaLote);
}

// Tells whether the beneficiary code is already taken, from the point of view of the movement
// being checked. Kinds other than inclusion and rectification get false even when the code exists.
bool TBeneficiario_ANSDAL::IDBeneficiarioExists(const QString& IDBeneficiario, const QString& CCO, TProcedimento TipoMovimento)
{
    auto qry = Abrir({QStringLiteral("Select CCO from Beneficiario_ANS where id_operadora = :pid_operadora and "
                                     "id_beneficiario = :pid_beneficiario ")},
                     {{"pid_operadora", Par().Operadora}, {"pid_beneficiario", IDBeneficiario}});
    if (qry->Eof())
        return false;
    // A new beneficiary may not reuse a code, so any row found is a conflict, whatever its CCO.
    if (TipoMovimento == ptInclusao)
        return true;
    // A rectification normally finds its own row. If the row's CCO is "A", a movement for "A"
    // gives false and one for "B" gives true.
    if (TipoMovimento == ptRetificacao)
        return qry->FieldAsString(QStringLiteral("CCO")) != CCO;
    return false;
}

// Column names, markers and writer positions all come from the one list in Colunas(), so they stay
// aligned when a column is added. Columns A and B would give "(A, B) values (:pA, :pB)", with A
// written at position 0 and B at 1.
TKVGravacaoLote TBeneficiario_ANSDAL::SalvarListaBeneficiario(const std::vector<TBeneficiario_ANSModel>& ListaBeneficiario)
{
    const TKVColunas<TBeneficiario_ANSModel>& colunas = TBeneficiario_ANSModel::Colunas();
    QStringList nomes;
    QStringList marcas;
    for (const auto& c : colunas) {
        nomes << c.Name();
        marcas << QStringLiteral(":p") + c.Name();
    }
    // The lambda holds references to the list and to the local columns, so it must not be kept
    // beyond this call.
    return KVGravarLote(QStringLiteral("Erro."),
                        QStringLiteral("INSERT INTO Beneficiario_ANS (") + nomes.join(QStringLiteral(", "))
                            + QStringLiteral(") values (") + marcas.join(QStringLiteral(", ")) + QStringLiteral(")"),
                        static_cast<qsizetype>(ListaBeneficiario.size()), [&](TKVBatchWriter& writer, qsizetype linha) {
                            const TBeneficiario_ANSModel& m = ListaBeneficiario[static_cast<size_t>(linha)];
                            for (int i = 0; i < static_cast<int>(colunas.size()); ++i) {
                                const auto& c = colunas[static_cast<size_t>(i)];
                                // Each descriptor points to a member of one type; what is neither
                                // text nor integer is written as a date.
                                if (c.Texto)
                                    writer.SetString(i, m.*(c.Texto));
                                else if (c.Inteiro)
                                    writer.SetInteger(i, m.*(c.Inteiro));
                                else
                                    writer.SetDate(i, m.*(c.Data));
                            }
                        });
}

// Creating the engine throws when none is registered, so a missing engine surfaces as an exception
// and not as a valid record.
bool TBeneficiario_ANSBLL::IsValid(const TBeneficiario_ANSModel& model, bool /*isInserting*/)
{
    const std::unique_ptr<IGenericoValida> engine = TGenericoValidaFactory::Criar(Par());
    if (engine->ValidarBeneficiarioANS(model))
        return engine->GetAlertList().Count() == 0;
    // The alerts belong to the engine, which is freed on return, so they have to be copied into
    // FAlerts here.
    return KVBeneficiarioComum::CopiarAlertas(*engine, FAlerts);
}

// Clears the alerts along with the model, because IsValid appends to FAlerts and old alerts would
// otherwise mix with those of the next record.
void TBeneficiario_ANSBLL::clear(TBeneficiario_ANSModel& model)
{
    KVBeneficiarioComum::Esvaziar(model);
    FAlerts.Clear();
}

void TBeneficiario_ANSBLL::AtribuirValorModel(TBeneficiario_ANSModel& model, const QString& NodeName, const QString& NodeValue)
{
    KVBeneficiarioComum::AtribuirValorModel(model, NodeName, NodeValue, true);
}
