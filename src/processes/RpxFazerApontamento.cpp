/*
 * Carries the results of the imported returns into the register (VincularCCO) or into the
 * movements (MarcarProcessados). Both run as a task inside Executar, which fixes the operator and
 * competence, counts the included records and turns the task's outcome into an end, a cancel or an
 * error. A task loads its target table into memory with Ler, matches the included records against
 * it with Percorrer, and writes the resulting pairs of value and id with Gravar. Writing starts
 * only after the reading is done, in one transaction. A false from any step means that the user
 * cancelled.
 */
#include "RpxFazerApontamento.h"

#include <QHash>
#include <QSet>

#include "KV.Data.h"
#include "KV.System.Environment.h"
#include "KV.System.Numeric.h"
#include "Processo.Comum.h"

namespace {

// Rows between two progress notices, and so also between two looks at the cancel request.
constexpr int kBloco = 500;
const QString kContagem = QStringLiteral("###,###,###,##0");

// Walks the included records of the operator and competence, whatever protocol they came from.
std::unique_ptr<TKVQuery> Incluidos(const QString& operadora, const QString& trimestre)
{
    // The query is returned unopened, so that Percorrer can open it under its watch. The order by
    // protocol is a rule and not a nicety: VincularCCO lets the last record of a beneficiary win.
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("Select ID_BENEFICIARIO, CCO from RPX_Incluidos where")
               << QStringLiteral("id_operadora = :pID_Operadora") << QStringLiteral("and id_trimestre = :pID_Trimestre")
               << QStringLiteral("order by ID_PROTOCOLO");
    qry->SetParam(QStringLiteral("pID_Operadora"), operadora);
    qry->SetParam(QStringLiteral("pID_Trimestre"), trimestre);
    return qry;
}

} // namespace

int TRpxFazerApontamento::ContarIncluidos()
{
    auto qry = KVData::CreateQuery();
    // The condition is the same as that of Incluidos(), because this count becomes the Max of the
    // walk over those rows.
    qry->SQL() << QStringLiteral("select count(*) as total from RPX_INCLUIDOS")
               << QStringLiteral("where id_operadora = :pid_operadora") << QStringLiteral("and id_trimestre = :pid_trimestre");
    qry->SetParam(QStringLiteral("pid_operadora"), FID_Operadora);
    qry->SetParam(QStringLiteral("pid_trimestre"), FID_Trimestre);
    qry->Open();
    return qry->FieldAsInteger(QStringLiteral("total"));
}

bool TRpxFazerApontamento::Ler(const QString& passo, TKVQuery& qry, const std::function<void(TKVQuery&)>& linha)
{
    FSubjectInfo.Position = 0;
    FSubjectInfo.VarText.clear();
    // The length is given as 0 because the number of rows is not known beforehand; the text shows
    // just the rows read so far.
    Fase(passo, 0);
    // The ordered query's opening and each fetch can wait inside the engine for long (the sort, a
    // busy disk): watched, the progress touched only between them.
    TVigiaMotor vigia(*this, TMedidaMotor::mmLidos);
    vigia.Dentro([&] { qry.Open(); });
    qint64 lidos = 0;
    while (!qry.Eof()) {
        vigia.Dentro([&] {
            // The callback reads the current row and must not move the query, since the advance is
            // made here.
            linha(qry);
            qry.Next();
        });
        // With 1200 rows the notices come at 500 and 1000, and the closing text below gives 1200.
        // On a cancel the query is left open for its owner to destroy.
        if (++lidos % kBloco == 0) {
            FSubjectInfo.Fase = passo + QStringLiteral(": ") + KVFormatarContagem(lidos);
            vigia.Base(FSubjectInfo.Fase);
            NotifyFase();
            if (CancelamentoPedido())
                return false;
        }
    }
    vigia.Dentro([&] { qry.Close(); });
    FSubjectInfo.Fase = passo + QStringLiteral(": ") + KVFormatarContagem(lidos);
    vigia.Base(FSubjectInfo.Fase);
    NotifyFase();
    // Catches a cancel asked for after the last full block; a table of fewer than 500 rows is
    // checked here alone.
    return !CancelamentoPedido();
}

bool TRpxFazerApontamento::Percorrer(const QString& passo, const std::function<void(TKVQuery&)>& linha)
{
    // FIncluidos must already hold the count, which Executar takes before it runs the task.
    IniciarFase(passo, FIncluidos);
    auto inc = Incluidos(FID_Operadora, FID_Trimestre);
    TVigiaMotor vigia(*this, TMedidaMotor::mmLidos);
    vigia.Dentro([&] { inc->Open(); });
    while (!inc->Eof()) {
        vigia.Dentro([&] {
            linha(*inc);
            inc->Next();
        });
        if (!Avancar(vigia))
            return false;
    }
    vigia.Dentro([&] { inc->Close(); });
    TerminarFase();
    return !CancelamentoPedido();
}

void TRpxFazerApontamento::IniciarFase(const QString& passo, int max)
{
    // FPasso keeps the bare name of the step, because Avancar and TerminarFase rebuild Fase from
    // it each time; appending to Fase itself would pile the counts up.
    FPasso = passo;
    FSubjectInfo.Fase = passo;
    FSubjectInfo.Max = max;
    FSubjectInfo.Position = 0;
    FSubjectInfo.VarText.clear();
    NotifyObservers();
}

bool TRpxFazerApontamento::Avancar(TVigiaMotor& vigia)
{
    ++FSubjectInfo.Position;
    // Between blocks the answer is true without a look at the cancel request, so callers check
    // once more at the end of their loop. The watch receives the new text as its base, so that it
    // does not go on from the previous block's count.
    if (FSubjectInfo.Position % kBloco == 0) {
        FSubjectInfo.VarText = KVNumeric::Format(kContagem, FSubjectInfo.Position) + QStringLiteral(" de ")
                               + KVNumeric::Format(kContagem, FSubjectInfo.Max);
        FSubjectInfo.Fase = FPasso + QStringLiteral(": ") + FSubjectInfo.VarText;
        vigia.Base(FSubjectInfo.Fase);
        NotifyObservers();
        KVEnvironment::GCCollector();
        return !CancelamentoPedido();
    }
    return true;
}

void TRpxFazerApontamento::TerminarFase()
{
    FSubjectInfo.VarText = KVNumeric::Format(kContagem, FSubjectInfo.Position) + QStringLiteral(" de ")
                           + KVNumeric::Format(kContagem, FSubjectInfo.Max);
    FSubjectInfo.Fase = FPasso + QStringLiteral(": ") + FSubjectInfo.VarText;
    NotifyFase();
}

bool TRpxFazerApontamento::Gravar(const QString& passo, const QString& sql, const QList<QPair<QString, int>>& linhas)
{
    // An empty list is valid: no row is written, the empty transaction is committed and the result
    // is true.
    IniciarFase(passo, static_cast<int>(linhas.size()));
    if (CancelamentoPedido())
        return false;
    // A row another attachment holds (a clerk editing a beneficiary) is waited for, told as such
    // and stopped by a cancel, rather than failing the whole task at once.
    TKVTransaction tr(nullptr, TKVTransaction::TKind::BatchEspera);
    {
        TVigiaMotor vigia(*this, TMedidaMotor::mmGravados);
        // The writer works on tr and is destroyed before it: the inner block ends the writer and
        // the watch ahead of the commit.
        TKVBatchWriter w(tr, sql);
        for (const auto& [valor, id] : linhas) {
            vigia.Dentro([&] {
                // The sql must have the new value as its first placeholder and the row's id as its
                // second, as both callers' updates do.
                w.SetString(0, valor);
                w.SetInteger(1, id);
                w.Execute();
            });
            if (!Avancar(vigia))
                return false;   // the transaction rolls back
        }
        TerminarFase();
        // The last point at which a cancel discards the writes. Once the commit has returned the
        // request is not looked at again, so saved changes are not reported as cancelled.
        if (CancelamentoPedido())
            return false;
    }
    EsperarNoMotor(QStringLiteral("Gravando as alterações no banco de dados"), TMedidaMotor::mmGravados,
                   [&tr] { tr.Commit(); });
    return true;
}

bool TRpxFazerApontamento::Executar(const std::function<bool()>& tarefa)
{
    IniciarExecucao();
    FQtdAlterados = 0;
    FSubjectInfo.Position = 0;
    FSubjectInfo.VarText.clear();
    try {
        // Taken once per run, so that the count and the queries of the task work on the same
        // operator and competence.
        FID_Operadora = Par().Operadora;
        FID_Trimestre = Par().Competencia;
        EsperarNoMotor(QStringLiteral("Contando os beneficiários incluídos"), TMedidaMotor::mmLidos,
                       [this] { FIncluidos = ContarIncluidos(); });
        // The task sets FQtdAlterados before its rows are written, so a cancel must put it back to
        // 0; the handler below does the same.
        if (CancelamentoPedido() || !tarefa()) {
            FQtdAlterados = 0;
            return Cancelar();
        }
    } catch (const std::exception& e) {
        FQtdAlterados = 0;
        // The engine's cancel of the statement the user's cancel stopped; rolled back as any cancel.
        if (CancelamentoPedido())
            return Cancelar();
        // Built from the caught exception and then thrown, so the observers and the caller get the
        // same message.
        const EKVException erro = KVProcesso::ErroInesperado(
            QStringLiteral("Ocorreu um erro ao fazer os apontamentos do arquivo de resultado."), QString(), e);
        Falhar(erro.message());
        throw erro;
    }
    FSubjectInfo.VarText.clear();
    NotificarFim(FSubjectInfo.Max);
    return Concluir();
}

bool TRpxFazerApontamento::VincularCCO()
{
    return Executar([this] {

        // the first register row of each code; several rows with one code keep the lowest id
        QHash<QString, int> porCodigo;
        {
            auto qry = KVData::CreateQuery();
            qry->SQL() << QStringLiteral("select  BeneficiarioID, CCO, ID_operadora, ID_Beneficiario from Beneficiario where ")
                       << QStringLiteral("id_operadora = :pid_operadora") << QStringLiteral("order by BeneficiarioID");
            qry->SetParam(QStringLiteral("pid_operadora"), FID_Operadora);
            const bool lido = Ler(QStringLiteral("Lendo o cadastro de beneficiários"), *qry, [&porCodigo](TKVQuery& q) {
                // A row without a code cannot be matched to an included record, so it is left out.
                if (!q.FieldIsNull(QStringLiteral("ID_Beneficiario"))) {
                    const QString codigo = q.FieldAsString(QStringLiteral("ID_Beneficiario"));
                    // The query is ordered by BeneficiarioID, so the first row seen has the lowest
                    // id: for rows 12 and 40 with the same code, 12 stays.
                    if (!porCodigo.contains(codigo))
                        porCodigo.insert(codigo, q.FieldAsInteger(QStringLiteral("BeneficiarioID")));
                }
            });
            if (!lido)
                return false;
        }

        // later returns of the competence overwrite earlier ones for the same beneficiary
        QHash<int, QString> ccoPorId;
        // The hash has no order of its own, so this list keeps the ids in the order they were
        // first met, each once.
        QList<int> ordem;
        if (!Percorrer(QStringLiteral("Procurando os incluídos no cadastro"), [&](TKVQuery& inc) {
                const auto it = porCodigo.constFind(inc.FieldAsString(QStringLiteral("ID_BENEFICIARIO")));
                if (it != porCodigo.constEnd()) {
                    // If id 7 comes with one CCO in an earlier protocol and another in a later
                    // one, it enters ordem once while the insert replaces its value, so one update
                    // is written, with the later CCO.
                    if (!ccoPorId.contains(*it))
                        ordem << *it;
                    ccoPorId.insert(*it, inc.FieldAsString(QStringLiteral("CCO")));
                }
            }))
            return false;

        QList<QPair<QString, int>> linhas;
        linhas.reserve(ordem.size());
        for (const int id : std::as_const(ordem))
            linhas.append({ccoPorId.value(id), id});
        // Counts the beneficiaries found in the register, including those whose CCO was already
        // the same, since this task does not compare before writing.
        FQtdAlterados = static_cast<int>(ordem.size());
        return Gravar(QStringLiteral("Gravando os códigos CCO no cadastro"),
                      QStringLiteral("update Beneficiario set CCO = ? where BeneficiarioID = ?"), linhas);
    });
}

bool TRpxFazerApontamento::MarcarProcessados()
{
    return Executar([this] {

        // per beneficiary, the movement that comes first by kind, then by id; and every
        // movement with its mark as it stands
        struct TPrimeiro
        {
            QString tipo;
            int id;
        };
        QHash<QString, TPrimeiro> porCodigo;
        // Keeps the movements without a beneficiary code too: they cannot be matched, but they
        // still receive their mark below.
        QList<QPair<int, QString>> atuais;
        {
            auto qry = KVData::CreateQuery();
            qry->SQL() << QStringLiteral("select movimentoid, id_operadora, id_trimestre, id_beneficiario, id_tipo_movimento,  processado ")
                       << QStringLiteral("from Movimento where id_operadora = :pid_operadora  and  id_trimestre = :pid_trimestre");
            qry->SetParam(QStringLiteral("pid_operadora"), FID_Operadora);
            qry->SetParam(QStringLiteral("pid_trimestre"), FID_Trimestre);
            const bool lido = Ler(QStringLiteral("Lendo os movimentos da competência"), *qry, [&](TKVQuery& q) {
                const int id = q.FieldAsInteger(QStringLiteral("movimentoid"));
                // A null mark becomes an empty text, which equals neither "S" nor "N", so such a
                // row is always written.
                atuais.append({id, q.FieldIsNull(QStringLiteral("processado")) ? QString()
                                                                               : q.FieldAsString(QStringLiteral("processado"))});
                if (!q.FieldIsNull(QStringLiteral("id_beneficiario"))) {
                    const QString codigo = q.FieldAsString(QStringLiteral("id_beneficiario"));
                    const TPrimeiro m{q.FieldAsString(QStringLiteral("id_tipo_movimento")), id};
                    // The query has no order, so the first movement is found by comparison, with
                    // the kinds compared as text. Of id 8 with kind "1", id 3 with kind "2" and id
                    // 5 with kind "1", id 5 stays: the lower kind wins, then the lower id.
                    auto it = porCodigo.find(codigo);
                    if (it == porCodigo.end())
                        porCodigo.insert(codigo, m);
                    else if (m.tipo < it->tipo || (m.tipo == it->tipo && m.id < it->id))
                        *it = m;
                }
            });
            if (!lido)
                return false;
        }

        // A set, because a beneficiary included by several returns leads to the same movement each
        // time.
        QSet<int> marcados;
        if (!Percorrer(QStringLiteral("Procurando os incluídos no movimento"), [&](TKVQuery& inc) {
                const auto it = porCodigo.constFind(inc.FieldAsString(QStringLiteral("ID_BENEFICIARIO")));
                if (it != porCodigo.constEnd())
                    marcados.insert(it->id);
            }))
            return false;

        // The competence as the marks leave it: a row is written only when its mark changes, so
        // marking again after another return touches few rows.
        QList<QPair<QString, int>> linhas;
        for (const auto& [id, atual] : std::as_const(atuais)) {
            // A movement not in the set gets "N" even when it held "S", so the marks follow the
            // returns stored now and not those of an earlier run.
            const QString alvo = marcados.contains(id) ? QStringLiteral("S") : QStringLiteral("N");
            if (atual != alvo)
                linhas.append({alvo, id});
        }
        // The number of movements marked, not of rows written. With 10 marked, 8 of them already
        // "S", and one other going from "S" to "N", the result is 10 while linhas has 3.
        FQtdAlterados = static_cast<int>(marcados.size());
        return Gravar(QStringLiteral("Gravando as baixas no movimento"),
                      QStringLiteral("update movimento set processado = ? where MovimentoID = ?"), linhas);
    });
}
