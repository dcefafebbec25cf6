/*
 * Reads, deletes, checks and describes the movements of the working operator and competence, which
 * the data-access methods take from Par(). The deletes build a condition with its parameters and
 * hand it to the shared critique-aware functions, so a movement does not leave its critiques
 * behind. The rules class validates through a separate engine and copies its alerts into its own
 * list. It also supplies the listing query per movement kind and the column order of each import
 * layout, whose names must match the model's column table.
 */
#include "Movimento.Entity.h"

#include "GenericoValida.Interface.h"
#include "KV.Data.Coluna.h"
#include "KV.Data.h"
#include "KV.Dominio.Exclusao.h"
#include "KV.Windows.Application.h"

namespace {

QStringList Nomes(std::initializer_list<const char*> nomes)
{
    QStringList l;
    for (const char* n : nomes)
        l << QString::fromLatin1(n);
    return l;
}

} // namespace

int TMovimentoDAL::GetQtdApontamento()
{
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("Select Count(MovimentoID) as qtdMovimento from Movimento where id_operadora = "
                                 ":pID_Operadora and id_trimestre = :pID_trimestre");
    qry->SetParam(QStringLiteral("pID_Operadora"), Par().Operadora);
    qry->SetParam(QStringLiteral("pID_trimestre"), Par().Competencia);
    qry->Open();
    // A count without grouping gives one row even when nothing matches, so the Eof test is just a
    // guard that also answers 0.
    return qry->Eof() ? 0 : qry->FieldAsInteger(QStringLiteral("qtdMovimento"));
}

// The same count narrowed to one kind; a kind that has no movements gives 0.
int TMovimentoDAL::GetQtdApontamentoPorMovimento(const QString& idTipoMovimento)
{
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("select count(id_tipo_movimento) as quantidade from movimento")
               << QStringLiteral("where (id_operadora = :pid_operadora)") << QStringLiteral("and (id_trimestre = :pid_trimestre)")
               << QStringLiteral("and (id_tipo_movimento = :pid_tipo_movimento)");
    qry->SetParam(QStringLiteral("pid_operadora"), Par().Operadora);
    qry->SetParam(QStringLiteral("pid_trimestre"), Par().Competencia);
    qry->SetParam(QStringLiteral("pid_tipo_movimento"), idTipoMovimento);
    qry->Open();
    return qry->Eof() ? 0 : qry->FieldAsInteger(QStringLiteral("quantidade"));
}

// Replaces the entity manager's plain delete, which would leave the movement's rows in
// MovimentoErro.
bool TMovimentoDAL::Delete(const QVariant& key)
{
    return KVExcluirUmComCriticas(TKVTabelaComCriticas::Movimento(), key);
}

// Takes the movements of every operator and competence, since Par() plays no part here;
// ExcluirTodoMovimento is the one bound to the working pair.
bool TMovimentoDAL::DeleteAll()
{
    return KVExcluirTodosComCriticas(TKVTabelaComCriticas::Movimento());
}

// A false answer from aCadaLote undoes the chunks already deleted too, because they all share one
// transaction.
bool TMovimentoDAL::ExcluirTodoMovimento(const std::function<bool(qint64)>& aCadaLote)
{
    return KVExcluirComCriticas(TKVTabelaComCriticas::Movimento(),
                                QStringLiteral("id_operadora = :pid_operadora and id_trimestre = :pid_trimestre"),
                                {{QStringLiteral("pid_operadora"), Par().Operadora},
                                 {QStringLiteral("pid_trimestre"), Par().Competencia}},
                                aCadaLote);
}

TKVItensCombo TMovimentoDAL::TiposMovimento()
{
    auto q = KVData::CreateQuery(QStringLiteral("Select ID_Tipo_Movimento, Descricao from TB_Tipo_movimento "
                                                "order by ID_Tipo_Movimento"),
                                 false);
    q->Open();
    // The code is trimmed so that it can be compared exactly, as SoCCO does with "3"; padding from
    // the column would make such a comparison fail.
    TKVItensCombo tipos;
    for (; !q->Eof(); q->Next())
        tipos.append({q->FieldAsString(QStringLiteral("Descricao")),
                      q->FieldAsString(QStringLiteral("ID_Tipo_Movimento")).trimmed()});
    return tipos;
}

bool TMovimentoDAL::ExcluirMovimentoTipos(const QStringList& tipos, const std::function<bool(qint64)>& aCadaLote)
{
    // With no kinds the condition would end in "in ()", which is not valid SQL; nothing to delete
    // counts as success.
    if (tipos.isEmpty())
        return true;
    // One placeholder per kind, the kinds one parenthesised group: every row deleted is of the
    // working operator and competence, however many kinds are asked for.
    QVariantMap params{{QStringLiteral("pid_operadora"), Par().Operadora},
                       {QStringLiteral("pid_trimestre"), Par().Competencia}};
    QStringList marcas;
    for (int i = 0; i < tipos.size(); ++i) {
        // Names come from the position, so repeated kinds do not clash: kinds "1" and "4" give "in
        // (:pTipo0, :pTipo1)" with one parameter each.
        const QString nome = QStringLiteral("pTipo%1").arg(i);
        marcas << QLatin1Char(':') + nome;
        params.insert(nome, tipos.at(i));
    }
    return KVExcluirComCriticas(TKVTabelaComCriticas::Movimento(),
                                QStringLiteral("id_operadora = :pid_operadora and id_trimestre = :pid_trimestre and "
                                               "id_tipo_movimento in (")
                                    + marcas.join(QStringLiteral(", ")) + QLatin1Char(')'),
                                params, aCadaLote);
}

// Rows are chosen by key alone, without the operator and competence filter of the other bulk
// deletes, so the ids decide everything.
bool TMovimentoDAL::ExcluirMovimentos(const QVariantList& ids)
{
    return KVExcluirVariosComCriticas(TKVTabelaComCriticas::Movimento(), ids);
}

// Looks up the regulator's copy for a list of CCO codes, under the working operator. The result is
// keyed by trimmed code; a code that is not found has no entry, so callers must test for it.
QHash<QString, TMovimentoDadosCopia> TMovimentoDAL::DadosDaCopia(const QStringList& ccos) const
{
    QHash<QString, TMovimentoDadosCopia> dados;
    // Blanks are dropped and repeats merged before reading. This keeps the placeholder lists short
    // and puts each code in a single chunk, where the query's order can settle duplicates.
    QStringList distintos;
    for (const QString& cco : ccos) {
        const QString c = cco.trimmed();
        if (!c.isEmpty() && !distintos.contains(c))
            distintos << c;
    }
    // Reads in slices of at most kMaxCCOPorLeitura codes, which bounds the parameters of one
    // statement: one code more than the limit takes two reads. An empty list runs no query.
    for (qsizetype inicio = 0; inicio < distintos.size(); inicio += kMaxCCOPorLeitura) {
        const QStringList parte = distintos.mid(inicio, kMaxCCOPorLeitura);
        QStringList marcas;
        for (qsizetype i = 0; i < parte.size(); ++i)
            marcas << QStringLiteral(":pCCO%1").arg(i);
        // The statement is built anew for each slice, because the last one may hold fewer codes
        // and needs as many placeholders as it has values.
        auto q = KVData::CreateQuery(QStringLiteral("select CCO, ID_BENEFICIARIO, NOME, CPF from Beneficiario_ANS "
                                                    "where ID_OPERADORA = :pid_operadora and CCO in (%1) "
                                                    "order by BeneficiarioID")
                                         .arg(marcas.join(QStringLiteral(", "))),
                                     false);
        q->SetParam(QStringLiteral("pid_operadora"), Par().Operadora);
        for (qsizetype i = 0; i < parte.size(); ++i)
            q->SetParam(QStringLiteral("pCCO%1").arg(i), parte.at(i));
        for (q->Open(); !q->Eof(); q->Next()) {
            const QString cco = q->FieldAsString(QStringLiteral("CCO")).trimmed();
            // The first row of a code wins. As rows come by BeneficiarioID, that is the one with
            // the lowest id when several share a CCO.
            if (!dados.contains(cco))
                dados.insert(cco, {q->FieldAsString(QStringLiteral("ID_BENEFICIARIO")), q->FieldAsString(QStringLiteral("NOME")),
                                   q->FieldAsString(QStringLiteral("CPF"))});
        }
    }
    return dados;
}

// The engine decides alone: the generated length checks of the base rules class are not called
// here.
bool TMovimentoBLL::IsValid(const TMovimentoModel& model, bool /*isInserting*/)
{
    const std::unique_ptr<IGenericoValida> engine = TGenericoValidaFactory::Criar(Par());
    if (!engine->ValidarMovimento(model)) {
        const TKVAlertList& origem = engine->GetAlertList();
        for (int i = 0; i < origem.Count(); ++i) {
            const TKVAlert& a = origem.GetAlert(i);
            // The alerts belong to the engine, which is destroyed on return, so each one is copied
            // field by field into an object that FAlerts then owns.
            auto copia = std::make_unique<TKVAlert>();
            copia->AlertID = a.AlertID;
            copia->AlertType = a.AlertType;
            copia->Text = a.Text;
            copia->Field = a.Field;
            copia->Content = a.Content;
            FAlerts.AddAlert(std::move(copia));
        }
    }
    // Counts the engine's alerts, not those in FAlerts, so entries already in that list do not
    // affect the answer.
    return engine->GetAlertList().Count() == 0;
}

// Resets each column through the column table, the MovimentoID key included, so a column added to
// the table is cleared without a change here. It leaves zeros and empty texts, not the values of
// GetDefaultValues.
void TMovimentoBLL::Clear(TMovimentoModel& model)
{
    for (const TKVColuna<TMovimentoModel>& c : TMovimentoModel::Colunas()) {
        if (c.Texto)
            (model.*(c.Texto)).clear();
        else if (c.Inteiro)
            model.*(c.Inteiro) = 0;
        else if (c.Data)
            model.*(c.Data) = 0;   // the empty date, 30/12/1899 with no time
    }
    FAlerts.Clear();
}

QString TMovimentoBLL::GetIDMovimentoFromName(const QString& NomeMovimento)
{
    // The position gives the code: "cancelamento" is at index 3 and yields "4". Reordering the
    // names would change the codes, and the loop's bound of 5 must follow the array's length. An
    // unknown name yields an empty string.
    static const char* const kNomes[] = {"inclusao", "retificacao", "mudancaContratual", "cancelamento", "reativacao"};
    for (int i = 0; i < 5; ++i)
        if (KVString::Equals(NomeMovimento, QLatin1String(kNomes[i])))
            return QString::number(i + 1);
    return {};
}

std::optional<TMovimentoGerar> TMovimentoBLL::GetEnumFromMovimentoID(const QString& MovimentoID)
{
    return TTipoMovimento::FromCodigo(MovimentoID);
}

namespace {

// The one source of the listing query. Its three placeholders must keep the names that
// GetConsultaMovimento fills in.
TKVConsulta ConsultaMovimento()
{
    TKVConsulta c;
    c.Campos = QStringLiteral("MovimentoID, id_operadora, id_trimestre, id_beneficiario, cco, nome, cpf, "
                              "id_beneficiario_titular, processado, TemErro");
    c.Tabela = QStringLiteral("Movimento");
    c.Condicoes << QStringLiteral("id_operadora = :pid_operadora") << QStringLiteral("id_trimestre = :pid_trimestre")
                << QStringLiteral("id_tipo_movimento = :pID_tipo_movimento");
    // MovimentoID as the second key settles the order among equal names, which would otherwise be
    // free to vary between reads.
    c.Ordem << TKVChaveOrdem{QStringLiteral("nome"), true, true, KVColuna::SemCaixa(c.Tabela, QStringLiteral("NOME"))}
            << TKVChaveOrdem{QStringLiteral("MovimentoID"), false, false};
    return c;
}

} // namespace

// Appends the query text to the list without clearing it and binds nothing; whoever runs it has to
// supply the operator, the competence and the kind.
void TMovimentoBLL::GetSQLInclusaoRetificacao(QStringList& slSQL)
{
    slSQL << ConsultaMovimento().SQL();
}

// Gives the same text as GetSQLInclusaoRetificacao, as the kinds differ in the bound parameter and
// not in the query.
void TMovimentoBLL::GetSQLCancelamentoReativacaoMudancaContratual(QStringList& slSQL)
{
    slSQL << ConsultaMovimento().SQL();
}

// Uses the settings passed in, not Par(), and fills a fresh query on each call, so one caller's
// parameters do not reach another's.
TKVConsulta TMovimentoBLL::GetConsultaMovimento(const TParTrabalho& par, const QString& idTipoMovimento)
{
    TKVConsulta c = ConsultaMovimento();
    c.Parametros.insert(QStringLiteral("pid_operadora"), par.Operadora);
    c.Parametros.insert(QStringLiteral("pid_trimestre"), par.Competencia);
    c.Parametros.insert(QStringLiteral("pID_tipo_movimento"), idTipoMovimento);
    return c;
}

// True for the codes that GetIDMovimentoFromName gives to mudancaContratual, cancelamento and
// reativacao. The comparison is exact, so " 3" is not recognised.
bool TMovimentoBLL::SoCCO(const QString& idTipoMovimento)
{
    return idTipoMovimento == QLatin1String("3") || idTipoMovimento == QLatin1String("4")
           || idTipoMovimento == QLatin1String("5");
}

// Position in the list is position in the line. KVEntityGenerico::Coluna ignores case, so "Nome"
// finds NOME, but AtribuirPorLayout throws on a name missing from the column table. This layout
// has no CCO.
QStringList TMovimentoBLL::GetLayoutImportacaoInclusao()
{
    return Nomes({"ID_Tipo_Movimento", "ID_Beneficiario", "Nome", "Data_Nascimento", "id_sexo", "CPF", "PIS_PASEP",
                  "Nome_Mae_beneficiario", "Declaracao_Nascido_vivo", "CNS", "ID_Beneficiario_Titular", "Tipo_Endereco",
                  "Endereco", "Numero_Endereco", "Complemento_endereco", "Bairro", "ID_Municipio", "CEP",
                  "Reside_Exterior", "ID_Municipio_Residencia", "RPS", "SCPA", "RPS_Origem_Portabilidade",
                  "Data_Adesao", "COBERTURA_PARCIAL", "ITENS_EXCLUIDO_COBERTURA", "CNPJ_Plano_Coletivo",
                  "CEI_Plano_Coletivo", "ID_Relacao_Dependencia", "caepfempresacontratante"});
}

// CCO comes second here and moves the rest along: the beneficiary's id is the third value, where
// an inclusion line has it second. The cancellation and reactivation columns also come in, after
// Data_Adesao.
QStringList TMovimentoBLL::GetLayoutImportacaoAlteracao()
{
    return Nomes({"ID_Tipo_Movimento", "CCO", "ID_Beneficiario", "Nome", "Data_Nascimento", "id_sexo", "CPF", "PIS_PASEP",
                  "Nome_Mae_beneficiario", "Declaracao_Nascido_vivo", "CNS", "ID_Beneficiario_Titular", "Tipo_Endereco",
                  "Endereco", "Numero_Endereco", "Complemento_endereco", "Bairro", "ID_Municipio", "CEP",
                  "Reside_Exterior", "ID_Municipio_Residencia", "RPS", "SCPA", "RPS_Origem_Portabilidade",
                  "Data_Adesao", "Data_Cancelamento", "id_motivo_cancelamento", "Data_Reativacao", "COBERTURA_PARCIAL",
                  "ITENS_EXCLUIDO_COBERTURA", "CNPJ_Plano_Coletivo", "CEI_Plano_Coletivo", "ID_Relacao_Dependencia",
                  "caepfempresacontratante"});
}

// Carries the CCO and the contract columns, without name, address or documents of the person; a
// change of order here changes which value lands in which column.
QStringList TMovimentoBLL::GetLayoutimportacaoMudContratual()
{
    return Nomes({"Id_Tipo_Movimento", "Cco", "Rps", "Scpa", "Rps_Origem_Portabilidade", "Data_Adesao",
                  "Cobertura_Parcial", "Itens_Excluido_Cobertura", "Cnpj_Plano_Coletivo", "Cei_Plano_Coletivo",
                  "Id_Relacao_Dependencia", "Id_Beneficiario_Titular", "caepfempresacontratante"});
}

// A line of four values: the third is stored as the cancellation date and the fourth as an integer
// reason, which becomes 0 when it is not a number.
QStringList TMovimentoBLL::GetLayoutimportacaoCancelamento()
{
    return Nomes({"Id_Tipo_Movimento", "Cco", "Data_Cancelamento", "Id_Motivo_Cancelamento"});
}

// The third value is the reactivation date; AtribuirPorLayout ignores anything after it and stores
// the empty date when it is invalid.
QStringList TMovimentoBLL::GetLayoutimportacaoReativacao()
{
    return Nomes({"Id_Tipo_Movimento", "Cco", "Data_Reativacao"});
}
