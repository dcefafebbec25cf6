/*
 * Lists the critiques of the working operator and competence's movements, by movement or by
 * critique code. The Carregar methods that take a query rewrite it through reiniciar, and some
 * open it while others leave that to the caller; the Consulta methods return a keyed description
 * for reading in parts. CarregarMovimentoComErro and CarregarErrosPorMovimento also leave counts
 * in the object's members, so their results must be read after the call.
 */
#include "ErroMovimento.h"

#include "KV.Data.Coluna.h"
#include "KV.Data.h"
#include "KV.Data.Field.h"
#include "KV.System.Strings.h"
#include "KV.Windows.Application.h"

namespace {

// The common first step for a query that may have been used before. The statement must contain
// both placeholders bound here, and any further parameter has to be set after this call because
// the old ones are cleared.
void reiniciar(TKVQuery& qry, const QStringList& sql, const TParTrabalho& par)
{
    qry.Close();
    qry.ClearParams();
    qry.SQL() = sql;
    qry.SetParam(QStringLiteral("pID_operadora"), par.Operadora);
    qry.SetParam(QStringLiteral("pID_Trimestre"), par.Competencia);
}


} // namespace

// A MovimentoID of -1 lists all movements of the pair. distinct folds the critiques of one
// movement into one row, as long as they carry the same name, cpf and beneficiary code; a movement
// with three such critiques appears once.
void TErroMovimento::CarregarMovimentoErro(TKVQuery& qry, int MovimentoID)
{
    // The critique rows decide, not TemErro: a movement with warnings only keeps "N" there.
    QStringList sql{
        QStringLiteral(" select distinct T1.MovimentoID, T1.cco, T2.nome, T2.cpf, T2.id_beneficiario, "
                       "T1.id_tipo_movimento from Movimento T1"),
        QStringLiteral(" inner join MovimentoErro T2 on T1.MovimentoID = T2.MovimentoID"),
        QStringLiteral(" where T1.id_operadora = :pID_operadora and T1.ID_trimestre = :pID_Trimestre")};
    if (MovimentoID != -1)
        sql << QStringLiteral(" and T1.MovimentoID = :pMovimentoID");
    // Every sort column is also in the select list, which many engines demand of a distinct
    // select.
    sql << QStringLiteral(" order by T1.id_tipo_movimento, T2.nome, T1.MovimentoID");
    reiniciar(qry, sql, Par());
    // Same test as above, so placeholder and value go together; it comes after reiniciar, which
    // would otherwise clear the value.
    if (MovimentoID != -1)
        qry.SetParam(QStringLiteral("pMovimentoID"), MovimentoID);
    qry.Open();
}

// One row per combination of code, message and alert type, so a code stored both as "Erro" and as
// "Aviso" appears twice. The left join keeps a code that the catalogue lacks, with a null message.
void TErroMovimento::CarregarTodosErros(TKVQuery& qry)
{
    reiniciar(qry, {QStringLiteral("select distinct t2.erroID, T3.msgErro, t2.tipoAlerta from Movimento T1"),
                    QStringLiteral(" inner join MovimentoErro T2 on T1.MovimentoID = T2.MovimentoID"),
                    QStringLiteral(" left join Erro T3 on T2.ErroID = T3.ErroID"),
                    QStringLiteral(" where T1.id_operadora = :pID_operadora and"),
                    QStringLiteral(" T1.ID_trimestre = :pID_Trimestre"),
                    QStringLiteral(" order by t2.erroID, t2.tipoAlerta")}, Par());
    qry.Open();
}

// The query is local and ends with the call, so the caller receives the lines and has no cursor to
// close.
TKVLinhas TErroMovimento::LerTodosErros()
{
    auto qry = KVData::CreateQuery();
    CarregarTodosErros(*qry);
    return TKVLinhas::Ler(*qry);
}

void TErroMovimento::CarregarMovimentoComErro(TKVQuery& qry, const QString& ErroID)
{
    // Shared by the count and the list so that the two cannot disagree. Both work per critique: a
    // movement holding the code twice counts as 2 and is listed twice.
    const QStringList filtro{QStringLiteral(" inner join MovimentoErro T2 on T1.MovimentoID = T2.MovimentoID"),
                             QStringLiteral(" where T1.id_operadora = :pID_operadora and T1.ID_trimestre = :pID_Trimestre "),
                             QStringLiteral(" and T2.ErroID = :pErroID")};
    {
        // The block ends the counting query before the list is opened.
        auto contar = KVData::CreateQuery();
        reiniciar(*contar, QStringList{QStringLiteral(" select count(*) as qtd from Movimento T1")} + filtro, Par());
        contar->SetParam(QStringLiteral("pErroID"), ErroID);
        contar->Open();
        // Kept in the object, where the caller finds the total beside the query.
        MovimentoComErro = contar->FieldAsInteger(QStringLiteral("qtd"));
    }
    reiniciar(qry, QStringList{QStringLiteral(" select T1.cco, T2.nome, T2.cpf, T2.id_beneficiario,"),
                               QStringLiteral(" T1.id_tipo_movimento from Movimento T1")} +
                       filtro + QStringList{QStringLiteral(" order by T1.id_tipo_movimento, T2.nome, T1.MovimentoID")}, Par());
    qry.SetParam(QStringLiteral("pErroID"), ErroID);
    qry.Open();
}

// The column name is pasted into the SQL text, so it must come from the program and not from
// input. '3' gives 'Mudança Contratual'; a null or any other value falls to the else and gives an
// empty text.
QString TErroMovimento::ExpressaoProcedimento(const QString& coluna)
{
    return QStringLiteral("case %1 when '1' then 'Inclusão' when '2' then 'Retificação' when '3' then "
                          "'Mudança Contratual' when '4' then 'Cancelamento' when '5' then 'Reativação' else '' end")
        .arg(coluna);
}

namespace {
// The working pair's movements, with the list's order and the fields the locate dialog searches.
TKVConsulta consultaMovimentos(const QString& campos, const QString& tabela, const QString& chave, const TParTrabalho& par)
{
    // chave closes the order and must be unique among the rows returned: the movement's id when
    // each movement comes once, the critique's id when the join repeats movements. Otherwise
    // reading in parts could lose or repeat rows.
    TKVConsulta c;
    c.Campos = campos + QStringLiteral(", ") + TErroMovimento::ExpressaoProcedimento(QStringLiteral("T1.id_tipo_movimento"))
               + QStringLiteral(" as Procedimento");
    // The table expression must give Movimento the alias T1, which the conditions, the order and
    // the expressions below rely on.
    c.Tabela = tabela;
    c.Condicoes << QStringLiteral("T1.id_operadora = :pID_operadora") << QStringLiteral("T1.ID_trimestre = :pID_Trimestre");
    c.Parametros.insert(QStringLiteral("pID_operadora"), par.Operadora);
    c.Parametros.insert(QStringLiteral("pID_Trimestre"), par.Competencia);
    c.ColunasFixas << QStringLiteral("T1.id_operadora") << QStringLiteral("T1.ID_trimestre");
    c.Ordem << TKVChaveOrdem{QStringLiteral("T1.id_tipo_movimento"), true, true}
            << TKVChaveOrdem{QStringLiteral("T1.nome"), true, true, KVColuna::SemCaixa(QStringLiteral("Movimento"), QStringLiteral("NOME"))}
            << TKVChaveOrdem{chave, false, false};
    // Maps a plain field name to its qualified column, keyed in lower case: "movimentoid" leads to
    // T1.MovimentoID. MovimentoErro also has nome, cpf and id_beneficiario, so an unqualified name
    // would be ambiguous in the joined list.
    for (const char* campo : {"cco", "nome", "cpf", "id_beneficiario", "id_tipo_movimento", "MovimentoID"})
        c.Expressoes.insert(QString::fromLatin1(campo).toLower(), QStringLiteral("T1.") + QString::fromLatin1(campo));
    return c;
}
} // namespace

TKVConsulta TErroMovimento::ConsultaMovimentoErro(int MovimentoID) const
{
    // Listed by its critique rows (warnings only too); the movement's own name and codes.
    TKVConsulta c = consultaMovimentos(
        QStringLiteral("T1.MovimentoID, T1.cco, T1.nome, T1.cpf, T1.id_beneficiario, T1.id_tipo_movimento"),
        QStringLiteral("Movimento T1"), QStringLiteral("T1.MovimentoID"), Par());
    // exists keeps one row per movement however many critiques it has, so no distinct is needed
    // and MovimentoID can serve as the unique key. A join here would repeat that key.
    c.Condicoes << QStringLiteral("exists (select 1 from MovimentoErro T2 where T2.MovimentoID = T1.MovimentoID)");
    if (MovimentoID != -1) {
        c.Condicoes << QStringLiteral("T1.MovimentoID = :pMovimentoID");
        c.Parametros.insert(QStringLiteral("pMovimentoID"), MovimentoID);
    }
    return c;
}

TKVConsulta TErroMovimento::ConsultaMovimentoComErro(const QString& ErroID) const
{
    // One row per critique of the code, as the list by code always showed.
    TKVConsulta c = consultaMovimentos(QStringLiteral("T2.MovimentoErroID, T1.MovimentoID, T1.cco, T1.nome, T1.cpf, "
                                                      "T1.id_beneficiario, T1.id_tipo_movimento"),
                                       QStringLiteral("Movimento T1 inner join MovimentoErro T2 on T1.MovimentoID = T2.MovimentoID"),
                                       QStringLiteral("T2.MovimentoErroID"), Par());
    // The error code is the only extra filter; the join in the table expression already limits the
    // list to movements with critiques.
    c.Condicoes << QStringLiteral("T2.ErroID = :pErroID");
    c.Parametros.insert(QStringLiteral("pErroID"), ErroID);
    return c;
}

// Only prepares the statement: the query is left closed for the caller to open. MovimentoID sorts
// after the name so that movements of people with the same name do not mix, and the critique's own
// id fixes the order of equal codes.
void TErroMovimento::CarregarCriticasPorMovimento(TKVQuery& qry)
{
    reiniciar(qry, {QStringLiteral("select T1.MovimentoID, T1.cco, T2.nome, T2.cpf, T2.id_beneficiario, T1.id_tipo_movimento,"),
                    QStringLiteral(" T2.TipoAlerta, T2.ErroID, T2.ConteudoCampo"),
                    QStringLiteral(" from Movimento T1 inner join MovimentoErro T2 on T1.MovimentoID = T2.MovimentoID"),
                    QStringLiteral(" where T1.id_operadora = :pID_operadora and T1.ID_trimestre = :pID_Trimestre"),
                    QStringLiteral(" order by T1.id_tipo_movimento, T2.nome, T1.MovimentoID, T2.erroid, T2.MovimentoErroID")}, Par());
}

// Also left closed for the caller to open. The code leads the order, so all rows of one code are
// adjacent; a movement returns once for each of its critiques.
void TErroMovimento::CarregarMovimentosPorErro(TKVQuery& qry)
{
    reiniciar(qry, {QStringLiteral("select T2.erroid, T1.MovimentoID, T1.cco, T2.nome, T2.cpf, T2.id_beneficiario,"),
                    QStringLiteral(" T1.id_tipo_movimento"),
                    QStringLiteral(" from Movimento T1 inner join MovimentoErro T2 on T1.MovimentoID = T2.MovimentoID"),
                    QStringLiteral(" where T1.id_operadora = :pID_operadora and T1.ID_trimestre = :pID_Trimestre"),
                    QStringLiteral(" order by T2.erroid, T1.id_tipo_movimento, T2.nome, T1.MovimentoID")}, Par());
}

// Appends to the target and adds to QtdErro and QtdAviso without clearing any of them, so calls
// for several movements accumulate. To start afresh, the caller empties the table and zeroes the
// counters. The join with Movimento yields no rows for a movement outside the working pair.
void TErroMovimento::CarregarErrosPorMovimento(int MovimentoID, TKVMemTable& target)
{
    // A left join: a critique whose code the catalogue lacks is still shown.
    auto qry = KVData::CreateQuery(
        QStringList{QStringLiteral("select t2.ErroID as Catalogado, t2.MsgErro, t2.campo, t1.ConteudoCampo, "
                                   "t1.TipoAlerta, t1.erroid"),
                    QStringLiteral(" from MovimentoErro t1 left join Erro t2 on t1.ERROID = t2.ErroID"),
                    QStringLiteral(" inner join Movimento t3 on t1.MovimentoID = t3.MovimentoID"),
                    QStringLiteral(" where t1.MovimentoID = :pMovimentoID and t3.id_operadora = :pID_operadora"),
                    QStringLiteral(" and t3.ID_trimestre = :pID_Trimestre order by t1.MovimentoErroID")},
        false);
    qry->SetParam(QStringLiteral("pMovimentoID"), MovimentoID);
    qry->SetParam(QStringLiteral("pID_operadora"), Par().Operadora);
    qry->SetParam(QStringLiteral("pID_Trimestre"), Par().Competencia);
    qry->Open();
    const int cErro = target.IndexOfOrAdd(QStringLiteral("ErroID"), 4);
    const int cTipo = target.IndexOfOrAdd(QStringLiteral("TipoAlerta"), 5);
    const int cDescricao = target.IndexOfOrAdd(QStringLiteral("DescricaoCampo"), 400);
    for (; !qry->Eof(); qry->Next()) {
        const QString tipo = qry->FieldAsString(QStringLiteral("TipoAlerta"));
        const int row = target.Append();
        target.SetValue(row, cErro, qry->FieldAsString(QStringLiteral("erroid")));
        target.SetValue(row, cTipo, tipo);
        const QString conteudo = qry->FieldAsString(QStringLiteral("ConteudoCampo"));
        // A free-text critique says it all in its content, as the printed list shows it.
        const bool livre = qry->FieldAsString(QStringLiteral("erroid")).trimmed() == QLatin1String("0000");
        // A catalogued critique shows the message, then on a new line the field name, a colon and
        // the content. Code "0000" shows its content alone even when the catalogue has it.
        target.SetValue(row, cDescricao,
                        livre || qry->FieldIsNull(QStringLiteral("Catalogado"))
                            ? conteudo
                            : qry->FieldAsString(QStringLiteral("MsgErro")) + QStringLiteral("\r\n")
                                  + qry->FieldAsString(QStringLiteral("campo")) + QStringLiteral(": ") + conteudo);
        // Other alert types are shown but enter neither counter.
        if (KVString::Equals(tipo.trimmed(), QStringLiteral("Erro")))
            ++QtdErro;
        else if (KVString::Equals(tipo.trimmed(), QStringLiteral("Aviso")))
            ++QtdAviso;
    }
}

// Counts different codes, not critiques: one code on ten movements counts as 1, and a code stored
// under both types counts once in each total. The parameters hide the members of the same name,
// which stay unchanged. The warning count comes first, and as both are int references a swapped
// call would still compile.
void TErroMovimento::GetQtdErroEAvisoErroMovimento(int& QtdAviso, int& QtdErro)
{
    // Taken once so that both counts use the same pair; the lambda refers to this copy.
    const TParTrabalho par = Par();
    const auto contar = [&par](const QString& tipo) {
        auto qry = KVData::CreateQuery(
            QStringList{QStringLiteral("select count(distinct t1.erroid) as qtd from MovimentoErro t1"),
                        QStringLiteral(" inner join Movimento t2 on t1.MovimentoID = t2.MovimentoID"),
                        QStringLiteral(" where t1.TipoAlerta = :pTipoAlerta and t2.id_operadora = :pID_operadora"),
                        QStringLiteral(" and t2.ID_trimestre = :pID_Trimestre")},
            false);
        qry->SetParam(QStringLiteral("pTipoAlerta"), tipo);
        qry->SetParam(QStringLiteral("pID_operadora"), par.Operadora);
        qry->SetParam(QStringLiteral("pID_Trimestre"), par.Competencia);
        qry->Open();
        // No end-of-data test is needed, since a count without grouping always returns a row.
        return qry->FieldAsInteger(QStringLiteral("qtd"));
    };
    QtdAviso = contar(QStringLiteral("Aviso"));
    QtdErro = contar(QStringLiteral("Erro"));
}
