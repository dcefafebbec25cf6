/*
 * Checks stored movements against the critique rules and records what was found, in two ways: a
 * run over the ticked kinds and a check of one movement. The run clears the previous critiques,
 * then reads the movements kind by kind, hands each to an engine and gathers its alerts in FErros
 * and FIds, which Gravar() writes lot by lot. Each alert gets its key from FProximoID, counted in
 * memory from one database read at the start. Both ways write inside a transaction committed at
 * the end, so leaving earlier keeps nothing. The next run depends on the members the last one
 * left, hence the resets at the start.
 */
#include "ValidaMovimento.h"

#include <QCoreApplication>
#include <QLocale>

#include "GenericoValida.h"
#include "KV.Data.h"
#include "KV.Windows.AlertList.h"
#include "Movimento.Entity.h"
#include "OperadoraOpcao.Entity.h"
#include "SIB.Caracteres.h"
#include "uDmDb.h"

namespace {

// The columns the regulator's copy completes, by kind (3, 4 or 5), after the common ones.
QStringList colunasCopia(const QString& codigo)
{
    // Personal and address data come from T2, the copy, while the movement's identity and CCO stay
    // with T1. Each piece ends with a comma except the last one added below, because the caller
    // appends "from" right after it.
    QStringList sql{
        QStringLiteral("select T1.ID_OPERADORA, T1.ID_TRIMESTRE, T1.ID_TIPO_MOVIMENTO, T2.ID_BENEFICIARIO, T2.NOME, "
                       "T2.NOME_MAE_BENEFICIARIO, T2.DATA_NASCIMENTO, T2.ID_SEXO, "),
        QStringLiteral("T2.CPF, T2.PIS_PASEP, T2.TIPO_ENDERECO, T2.ENDERECO, T2.NUMERO_ENDERECO, "
                       "T2.COMPLEMENTO_ENDERECO, T2.BAIRRO, T2.CEP, T2.ID_MUNICIPIO, "),
        QStringLiteral("T2.ID_MUNICIPIO_RESIDENCIA, T2.RESIDE_EXTERIOR, T2.CNS , T2.DECLARACAO_NASCIDO_VIVO, T2.REPAD, "
                       "T1.CCO,T1.MOVIMENTOID , ")};
    if (codigo == QLatin1String("3")) {
        // Kind 3 takes the contract columns from the movement (T1) and the cancellation and
        // reactivation columns from the copy (T2).
        sql << QStringLiteral("T1.ID_RELACAO_DEPENDENCIA, T1.ID_BENEFICIARIO_TITULAR, T1.DATA_ADESAO, T2.DATA_CANCELAMENTO, ")
            << QStringLiteral("T2.ID_MOTIVO_CANCELAMENTO, T2.DATA_REATIVACAO, T1.COBERTURA_PARCIAL, "
                              "T1.ITENS_EXCLUIDO_COBERTURA, T1.CNPJ_PLANO_COLETIVO, ")
            << QStringLiteral("T1.CEI_PLANO_COLETIVO, T1.RPS, T1.SCPA, T1.RPS_ORIGEM_PORTABILIDADE");
    } else {
        // Kinds 4 and 5 take the contract from the copy and only their own event from the
        // movement. For "4", T1 gives the cancellation date and reason and T2 the reactivation
        // date; for "5" the two aliases swap, so T1 gives DATA_REATIVACAO.
        const bool cancelamento = codigo == QLatin1String("4");
        sql << QStringLiteral("T2.ID_RELACAO_DEPENDENCIA, T2.ID_BENEFICIARIO_TITULAR, T2.DATA_ADESAO, %1.DATA_CANCELAMENTO, ")
                   .arg(cancelamento ? QStringLiteral("T1") : QStringLiteral("T2"))
            << QStringLiteral("%1.ID_MOTIVO_CANCELAMENTO, %2.DATA_REATIVACAO, T2.COBERTURA_PARCIAL, "
                              "T2.ITENS_EXCLUIDO_COBERTURA, T2.CNPJ_PLANO_COLETIVO, ")
                   .arg(cancelamento ? QStringLiteral("T1") : QStringLiteral("T2"),
                        cancelamento ? QStringLiteral("T2") : QStringLiteral("T1"))
            << QStringLiteral("T2.CEI_PLANO_COLETIVO, T2.RPS, T2.SCPA, T2.RPS_ORIGEM_PORTABILIDADE");
    }
    return sql;
}

// Groups thousands the Brazilian way whatever the system locale is: 12345 becomes "12.345".
QString formatar(int n)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(n);
}

// The critique rule engine, working on the run's pair, when no factory is given.
TValidaMovimento::TFabricaMotor ComMotorPadrao(TValidaMovimento::TFabricaMotor fabrica, const TParTrabalho& par)
{
    // The lambda captures the pair by value, so the engines it makes later do not depend on the
    // constructor's argument still being alive.
    if (!fabrica)
        return [par] { return std::make_unique<TGenericoValida>(par); };
    return fabrica;
}

} // namespace

// The pair is copied into the base rather than moved, because the default factory captures it as
// well.
TValidaMovimento::TValidaMovimento(TParTrabalho par, TFabricaMotor fabrica)
    : TComParTrabalho(par), FFabrica(ComMotorPadrao(std::move(fabrica), par))
{
}

// Defined here because the header only forward-declares TKVQuery, and destroying the unique_ptr
// members needs the complete type.
TValidaMovimento::~TValidaMovimento() = default;

bool TValidaMovimento::Notificar()
{
    // The observers run before the flag is read, so a cancel asked for while the window answers
    // counts in this same call.
    NotifyObservers();
    return CancelamentoPedido();
}

bool TValidaMovimento::LimparCriticas(const QString& operadora, const QString& trimestre)
{
    // Both statements can touch a million rows: range by range of the key, the window told
    // between ranges.
    if (!KVData::ExcluirTodosPorFaixas(QStringLiteral("MovimentoErro"), QStringLiteral("MovimentoErroID"),
                                       FaseEmLotes(QStringLiteral("Removendo as críticas anteriores"))))
        return false;
    // The same condition serves twice: once with the table and key given to the range runner and
    // once inside the update itself, so the two must stay equal.
    const QString competencia = QStringLiteral("id_operadora = :pID_Operadora and ID_trimestre = :pID_Trimestre");
    // The lower bound is exclusive and the upper inclusive, so neighbouring ranges neither overlap
    // nor leave a gap: a range ending at 500 takes row 500 and the next one starts at 501. "is
    // distinct from" also catches a null TemErro, which "<>" would skip, and leaves rows already
    // at "N" unwritten.
    return KVData::ExecutarPorFaixas(
        {QStringLiteral("Movimento"), QStringLiteral("MovimentoID"), competencia,
         {{QStringLiteral("pTemErro"), QStringLiteral("N")},
          {QStringLiteral("pID_Operadora"), operadora},
          {QStringLiteral("pID_Trimestre"), trimestre}}},
        {QStringLiteral("Update Movimento set TemErro = :pTemErro where MovimentoID > :pFaixaDe and MovimentoID <= "
                        ":pFaixaAte and ")
         + competencia + QStringLiteral(" and TemErro is distinct from :pTemErro")},
        FaseEmLotes(QStringLiteral("Desmarcando os movimentos")));
}

bool TValidaMovimento::Validar()
{
    // The object can be used for several runs, so the counters and the alert flag go back to their
    // start before the observers are first told.
    IniciarExecucao();
    FOcorreuErro = false;
    FSubjectInfo.Position = 0;
    FSubjectInfo.Max = 0;
    FQtdValidado = 0;
    NotifyObservers();
    const TParTrabalho par = Par();
    const QString& operadora = par.Operadora;
    const QString& trimestre = par.Competencia;

    // Opened before the cleanup so that the deletions and the new critiques stand or fall
    // together. Each return before the Commit() below gives up the whole run.
    TKVTransaction transacao;
    // Statements kept from an earlier run are dropped; Gravar() creates them again when this run
    // first needs them.
    FInserir.reset();
    FMarcar.reset();
    if (!LimparCriticas(operadora, trimestre))
        return Cancelar();
    // Read once for the whole run, so that each kind's pass decides by the same setting.
    FUtilizarBaseANS = TOperadoraOpcaoDAL(par).GetVerificarBaseANS();

    // Ties each public flag to the code stored in id_tipo_movimento. The array order is also the
    // order of the passes, and the count, the character search and the validation all walk this
    // one table.
    const struct { bool marcado; const char* codigo; } tipos[] = {
        {Inclusao, "1"}, {Retificacao, "2"}, {MudancaContratual, "3"}, {Cancelamento, "4"}, {Reativacao, "5"},
    };
    QStringList contar{QStringLiteral("Select count(movimentoID) as qtd from movimento where id_operadora = "
                                      ":pID_operadora and id_trimestre = :pid_trimestre")};
    QStringList condicoes;
    // The first condition has no "or" in front. With Inclusao and MudancaContratual ticked, the
    // filter reads: and ( id_tipo_movimento = '1' or id_tipo_movimento = '3' ).
    for (const auto& t : tipos)
        if (t.marcado)
            condicoes << (condicoes.isEmpty() ? QString() : QStringLiteral("or")) +
                             QStringLiteral(" id_tipo_movimento = '%1'").arg(QLatin1String(t.codigo));
    if (!condicoes.isEmpty())
        contar << QStringLiteral(" and (") << condicoes << QStringLiteral(" )");
    int total = 0;
    EsperarNoMotor(QStringLiteral("Contando os movimentos"), TMedidaMotor::mmLidos, [&] {
        auto qtd = KVData::CreateQuery(contar, false);
        qtd->SetParam(QStringLiteral("pID_operadora"), operadora);
        qtd->SetParam(QStringLiteral("pid_trimestre"), trimestre);
        qtd->Open();
        total = qtd->FieldAsInteger(QStringLiteral("qtd"));
        qtd->Close();
    });
    // Read after the cleanup and only once per run; from here Coletar() counts the keys up itself,
    // with no query per critique.
    FProximoID = KVData::GetNextId(QStringLiteral("MovimentoErro"), QStringLiteral("MovimentoErroID"));
    // What the file could not carry is looked for as the writer reads the movements.
    TArrayOfMovimento marcados;
    // The dereference needs FromCodigo() to know every code in the table above, so a new entry
    // there must be known to it as well.
    for (const auto& t : tipos)
        if (t.marcado)
            marcados << *TTipoMovimento::FromCodigo(QLatin1String(t.codigo));
    // One search covers all ticked kinds before the passes begin; ValidarTipo() then only looks up
    // each movement by its id.
    EsperarNoMotor(QStringLiteral("Procurando os caracteres não aceitos"), TMedidaMotor::mmLidos,
                   [&] { FCaracteres = TSIBCaracteres::Procurar(marcados, operadora, trimestre); });

    Fase(QStringLiteral("Validando os movimentos"), total);
    {
        // One watch over every kind's pass: its name stays the step's.
        TVigiaMotor vigia(*this, TMedidaMotor::mmGravados);
        for (const auto& t : tipos) {
            // An unticked kind is skipped without opening a query. False from a pass means the
            // user cancelled; failures arrive as exceptions instead.
            if (t.marcado && !ValidarTipo(QLatin1String(t.codigo), operadora, trimestre, vigia))
                return Cancelar();
        }
    }
    EsperarNoMotor(QStringLiteral("Gravando as alterações no banco de dados"), TMedidaMotor::mmGravados,
                   [&transacao] { transacao.Commit(); });
    // The passes refresh this text only at full lots, so the last partial lot is added here: after
    // a single pass of 250 movements it still shows 200.
    FSubjectInfo.VarText = formatar(FQtdValidado);
    NotificarFim(total);
    return Concluir();
}

// Opens a query for one kind, validates its rows one at a time and writes the results every kLote
// movements. It leaves the transaction to Validar(), so a false return or an exception also
// discards the kinds that went before.
bool TValidaMovimento::ValidarTipo(const QString& codigo, const QString& operadora, const QString& trimestre,
                                   TVigiaMotor& vigia)
{
    auto qry = KVData::CreateQuery();
    // Kinds 1 and 2 are read from the movement alone even when the option is on; only 3, 4 and 5
    // are completed from the copy.
    const bool copia = FUtilizarBaseANS && codigo != QLatin1String("1") && codigo != QLatin1String("2");
    if (copia) {
        // The left join keeps a movement whose CCO has no match in the copy: it is still
        // validated, with the T2 columns null. An inner join would silently drop it from the run.
        qry->SQL() << colunasCopia(codigo)
                   << QStringLiteral("from movimento T1 left join ") + dmdb->NomeTabelaBase() +
                          QStringLiteral(" T2 on T1.CCO = T2.CCO ")
                   << QStringLiteral("where T1.id_operadora = :pid_operadora and T1.id_trimestre = :pid_trimestre ")
                   << QStringLiteral(" and(") << QStringLiteral(" T1.id_tipo_movimento = '%1'").arg(codigo)
                   << QStringLiteral(")") << QStringLiteral(" order by T1.MovimentoID");
    } else {
        qry->SQL() << QStringLiteral("select * from movimento ")
                   << QStringLiteral("where id_operadora = :pid_operadora and id_trimestre = :pid_trimestre ")
                   << QStringLiteral(" and(") << QStringLiteral(" id_tipo_movimento = '%1'").arg(codigo)
                   << QStringLiteral(")") << QStringLiteral(" order by MovimentoID");
    }
    qry->SetParam(QStringLiteral("pid_operadora"), operadora);
    qry->SetParam(QStringLiteral("pid_trimestre"), trimestre);
    try {
        // Opening has its own catch because no movement has been read yet: the SQL text is what
        // helps here, while the catch further down reports the movement's data.
        vigia.Dentro([&] { qry->Open(); });
    } catch (const EKVException& e) {
        throw EKVException(QStringLiteral("Erro ao executar a query: ") + qry->Text() + QStringLiteral("\n\n") +
                               e.message());
    }

    // A new engine per pass, so nothing an engine holds carries over from one kind to the next.
    std::unique_ptr<IGenericoValida> motor = FFabrica();
    // Declared outside the loop so that the catch below can still name the movement.
    TMovimentoModel model;
    // A run that ended in an exception can leave a partly gathered lot behind; without this its
    // entries would be written with this pass.
    FErros.clear();
    FIds.clear();
    int noLote = 0;
    try {
        while (!qry->Eof()) {
            // Reading, checking and advancing happen in one watched call; the progress counters
            // are changed only after it returns.
            vigia.Dentro([&] {
                // Starts from a blank model so that no value of the previous movement remains in a
                // field this row does not fill.
                model = TMovimentoModel();
                KVData::GetValuesFromDataset(*qry, model);
                const bool limpo = motor->ValidarMovimento(model);
                // take() removes the entry and gives an empty list when the movement has none, so
                // the hash shrinks as the run advances.
                const QStringList caracteres = FCaracteres.take(model.MovimentoID);
                // A movement that passes the rules can still have character warnings, and these
                // too set FOcorreuErro. Only an alert of type error puts its id in FIds.
                if (!limpo || !caracteres.isEmpty()) {
                    FOcorreuErro = true;
                    if (Coletar(motor->GetAlertList(), model, operadora))
                        FIds << model.MovimentoID;
                    // Warnings: they never mark the movement in the run.
                    TKVAlertList avisos;
                    TSIBCaracteres::Adicionar(caracteres, avisos);
                    Coletar(avisos, model, operadora);
                }
                qry->Next();
            });
            ++FQtdValidado;
            ++FSubjectInfo.Position;
            // The lot is written before the observers are told. The count starts again in each
            // pass while FQtdValidado runs on: 250 movements of one kind are written as 100, 100
            // and, after the loop, 50.
            if (++noLote >= kLote) {
                noLote = 0;
                vigia.Dentro([this] { Gravar(); });
                FSubjectInfo.VarText = formatar(FQtdValidado);
                if (Notificar())
                    return false;
            }
        }
        // Writes the last, incomplete lot; with nothing gathered it does nothing.
        vigia.Dentro([this] { Gravar(); });
    } catch (const EKVException& e) {
        // The data are those of the last movement read. As Gravar() writes a whole lot, a failure
        // there may concern an earlier movement of the same lot.
        throw EKVException(QStringLiteral("Ocorreu um erro na validação do movimento.\n\nOperadora:") +
                               model.ID_OPERADORA + QStringLiteral("\nTrimestre: ") + model.ID_TRIMESTRE +
                               QStringLiteral("\nNome: ") + model.NOME + QStringLiteral("\n\nErro:") + e.message());
    }
    return true;
}

// Turns each alert into one row to be written, with its own key. An alert that is not an error is
// stored as "Aviso" and does not affect the result, so a list of warnings alone returns false.
bool TValidaMovimento::Coletar(const TKVAlertList& alertas, const TMovimentoModel& model, const QString& operadora)
{
    bool erro = false;
    for (int i = 0; i < alertas.Count(); ++i) {
        const TKVAlert& a = alertas.GetAlert(i);
        TErro e;
        e.ID_Operadora = operadora;
        e.MovimentoErroID = FProximoID++;
        e.MovimentoID = model.MovimentoID;
        e.ErroID = a.AlertID;
        // The content is cut to 100 characters here, while name, CPF and beneficiary are cut only
        // when Gravar() binds them.
        e.ConteudoCampo = a.Content.left(100);
        e.Nome = model.NOME;
        e.ID_Beneficiario = model.ID_BENEFICIARIO;
        e.CPF = model.CPF;
        if (a.AlertType == TAlertType::atError) {
            e.TipoAlerta = QStringLiteral("Erro");
            erro = true;
        } else {
            e.TipoAlerta = QStringLiteral("Aviso");
        }
        FErros.push_back(std::move(e));
    }
    return erro;
}

// Critiques and marks gathered since the last write, every value bound, in the run's
// transaction.
void TValidaMovimento::Gravar()
{
    // Created at the first critique and kept for the later lots; a run without critiques never
    // creates it.
    if (!FErros.empty() && !FInserir)
        FInserir = KVData::CreateQuery(
            QStringLiteral("insert into MovimentoErro (MovimentoErroID , MovimentoID, ErroID, ConteudoCampo, nome, cpf, "
                           "id_beneficiario, TipoAlerta) values (:pMovimentoErroID, :pMovimentoID, :pErroID, "
                           ":pConteudoCampo, :pNome, :pCPF, :pID_Beneficiario, :pTipoAlerta)"),
            false);
    for (const TErro& e : FErros) {
        FInserir->SetParam(QStringLiteral("pMovimentoErroID"), e.MovimentoErroID);
        FInserir->SetParam(QStringLiteral("pMovimentoID"), e.MovimentoID);
        FInserir->SetParam(QStringLiteral("pErroID"), e.ErroID);
        FInserir->SetParam(QStringLiteral("pConteudoCampo"), e.ConteudoCampo);
        FInserir->SetParam(QStringLiteral("pNome"), e.Nome.left(70));
        FInserir->SetParam(QStringLiteral("pCPF"), e.CPF.left(11));
        FInserir->SetParam(QStringLiteral("pID_Beneficiario"), e.ID_Beneficiario.left(30));
        FInserir->SetParam(QStringLiteral("pTipoAlerta"), e.TipoAlerta);
        FInserir->ExecSQL();
    }
    if (!FIds.isEmpty() && !FMarcar)
        FMarcar = KVData::CreateQuery(QStringLiteral("update Movimento set TemErro = 'S' where MovimentoID = :pMovimentoID"),
                                      false);
    // A movement is added to FIds at most once, however many errors it has, so there is one update
    // per movement.
    for (const int id : FIds) {
        FMarcar->SetParam(QStringLiteral("pMovimentoID"), id);
        FMarcar->ExecSQL();
    }
    // Emptied once written; otherwise the next lot would insert the same MovimentoErroID values
    // again.
    FErros.clear();
    FIds.clear();
}

bool TValidaMovimento::Validar(int MovimentoID)
{
    IniciarExecucao();
    FOcorreuErro = false;
    const TParTrabalho par = Par();
    const QString& operadora = par.Operadora;
    const QString& trimestre = par.Competencia;
    auto qry = KVData::CreateQuery(QStringList{QStringLiteral("select * from movimento where MovimentoID = :pMovimentoID"),
                                               QStringLiteral(" and id_operadora = :pid_operadora and id_trimestre = "
                                                              ":pid_trimestre")},
                                   false);
    // The id alone is not enough: a movement of another operator or competence gives no row and is
    // reported as not found.
    qry->SetParam(QStringLiteral("pMovimentoID"), MovimentoID);
    qry->SetParam(QStringLiteral("pid_operadora"), operadora);
    qry->SetParam(QStringLiteral("pid_trimestre"), trimestre);
    qry->Open();
    // Checked before the transaction opens, so an unknown id changes nothing in the tables.
    if (qry->Eof())
        return Falhar(QStringLiteral("O movimento %1 não foi encontrado na competência %2 da operadora %3.")
                          .arg(MovimentoID)
                          .arg(trimestre, operadora));
    TMovimentoModel model;
    KVData::GetValuesFromDataset(*qry, model);
    qry->Close();
    NotifyObservers();
    std::unique_ptr<IGenericoValida> motor = FFabrica();
    // A list of its own joins the engine's alerts and the character warnings, so that the mark,
    // the rows written and AlertList() all come from the same set.
    TKVAlertList alertas;
    // The result is not needed: the count of the joined list decides below, which lets a warning
    // alone mark the movement.
    motor->ValidarMovimento(model);
    alertas.AddAlertList(&motor->GetAlertList());
    // A kind code that FromCodigo() does not know skips the character search, and the engine's
    // alerts stand alone.
    if (const std::optional<TMovimentoGerar> tipo = TTipoMovimento::FromCodigo(model.ID_TIPO_MOVIMENTO))
        TSIBCaracteres::Adicionar(TSIBCaracteres::Procurar({*tipo}, operadora, trimestre, MovimentoID).value(MovimentoID),
                                  alertas);
    const bool limpo = alertas.Count() == 0;

    TKVTransaction transacao;
    FInserir.reset();
    FMarcar.reset();
    // Only this movement's critiques: those of the others stay as the last run left them.
    auto limpar = KVData::CreateQuery(QStringLiteral("delete from MovimentoErro where MovimentoID = :pMovimentoID"), false);
    limpar->SetParam(QStringLiteral("pMovimentoID"), MovimentoID);
    limpar->ExecSQL();
    auto marcar = KVData::CreateQuery(
        QStringLiteral("update Movimento set TemErro = :pTemErro where MovimentoID = :pMovimentoID"), false);
    // Written in both cases, so a movement that now passes loses the "S" of an earlier check.
    marcar->SetParam(QStringLiteral("pTemErro"), limpo ? QStringLiteral("N") : QStringLiteral("S"));
    marcar->SetParam(QStringLiteral("pMovimentoID"), MovimentoID);
    marcar->ExecSQL();
    if (!limpo) {
        FOcorreuErro = true;
        FProximoID = KVData::GetNextId(QStringLiteral("MovimentoErro"), QStringLiteral("MovimentoErroID"));
        // The returned flag is ignored because the mark has already been set above, for warnings
        // as well as errors.
        Coletar(alertas, model, model.ID_OPERADORA);
        // With no ids in the list, Gravar() only inserts the critiques and leaves the mark alone.
        FIds.clear();
        Gravar();
        FAlertList.AddAlertList(&alertas);
    }
    transacao.Commit();
    return Concluir();
}
