/*
 * Reads, compares and writes rows of the operadora table and prepares texts shown around them.
 * Both loaders read the row through lerLinha, MarcaCritica compares two such models and returns a
 * caption that fits into PerguntaCritica, and Gravar stores the row, with the deletion of the
 * movements when asked. No state is kept here: everything passes through the caller's
 * TOperadoraModel and TParTrabalho.
 */
#include "NovaCompetencia.Regras.h"

#include "KV.Data.Batch.h"
#include "KV.Data.h"
#include "KV.System.Strings.h"
#include "KV.Windows.Application.h"
#include "LW.Competencia.h"

namespace {

// Leaves the two key fields alone; CarregarAtual sets them itself, CarregarUltimaCompetencia does
// not.
void lerLinha(const TKVQuery& qry, TOperadoraModel& model)
{
    model.NOME = qry.FieldAsString(QStringLiteral("nome"));
    model.CNPJ = qry.FieldAsString(QStringLiteral("cnpj"));
    model.INEXISTENCIA_BENEFICIARIO = qry.FieldAsString(QStringLiteral("INEXISTENCIA_BENEFICIARIO"));
    model.INEXISTENCIA_ATUALIZACAO = qry.FieldAsString(QStringLiteral("INEXISTENCIA_ATUALIZACAO"));
}
} // namespace

QStringList TNovaCompetenciaRegras::Periodos()
{
    return TLWVigenciaMensalBase::GetLista(QStringLiteral("201105"), QStringLiteral("203012"), true);
}

QString TNovaCompetenciaRegras::PeriodoExibido(const QString& competencia)
{
    // Text that already has a slash, or is too short to hold a year, is returned unchanged.
    // "201105" splits after four characters into "2011" and "05" and gives "2011/05".
    if (competencia.contains(QLatin1Char('/')) || competencia.size() < 4)
        return competencia;
    return competencia.left(4) + QLatin1Char('/') + competencia.mid(4);
}

QString TNovaCompetenciaRegras::NormalizarRegistroANS(const QString& texto)
{
    // Example: " 12-34 " loses the dash, then the outer blanks, and "1234" is filled to "001234".
    QString digits = texto;
    digits.remove(QLatin1Char('-'));
    digits = digits.trimmed();
    digits.remove(QLatin1Char(' '));
    // An entry of nothing but blanks and dashes counts as empty too, and leaves before the zero
    // fill.
    if (digits.isEmpty())
        return QString();
    return KVString::StrZero(digits, 6);
}

bool TNovaCompetenciaRegras::CarregarUltimaCompetencia(const QString& idOperadora, TOperadoraModel& model)
{
    if (idOperadora.trimmed().isEmpty())
        return false;
    auto qry = KVData::CreateQuery(
        QStringLiteral("select * from operadora where id_operadora = :pid_operadora order by id_trimestre"), false);
    qry->SetParam(QStringLiteral("pid_operadora"), idOperadora);
    qry->Open();
    bool found = false;
    // Rows come in ascending id_trimestre and each one overwrites the model, so the last one read
    // wins: after 202401 and 202402 the model holds the values of 202402. The "order by" must stay
    // for this to work.
    for (; !qry->Eof(); qry->Next()) {
        lerLinha(*qry, model);
        found = true;
    }
    return found;
}

bool TNovaCompetenciaRegras::CarregarAtual(const TParTrabalho& par, TOperadoraModel& model)
{
    auto qry = KVData::CreateQuery(QStringLiteral("select * from operadora where id_operadora = :pid_operadora and "
                                                  "id_trimestre = :pid_trimestre"),
                                   false);
    qry->SetParam(QStringLiteral("pid_operadora"), par.Operadora);
    qry->SetParam(QStringLiteral("pid_trimestre"), par.Competencia);
    qry->Open();
    // Without a row the model is left as the caller passed it.
    if (qry->Eof())
        return false;
    model.ID_OPERADORA = qry->FieldAsString(QStringLiteral("id_operadora"));
    model.ID_TRIMESTRE = qry->FieldAsString(QStringLiteral("id_trimestre"));
    lerLinha(*qry, model);
    return true;
}

QString TNovaCompetenciaRegras::MarcaCritica(const TOperadoraModel& antes, const TOperadoraModel& depois,
                                             const QString& captionAtualizacao, const QString& captionBeneficiario)
{
    // Only a change from false to true counts. A mark that was already set, or that is being
    // cleared, raises no question.
    const bool atualizacao =
        KVString::ToBoolean(depois.INEXISTENCIA_ATUALIZACAO) && !KVString::ToBoolean(antes.INEXISTENCIA_ATUALIZACAO);
    const bool beneficiario = KVString::ToBoolean(depois.INEXISTENCIA_BENEFICIARIO)
                              && !KVString::ToBoolean(antes.INEXISTENCIA_BENEFICIARIO);
    if (atualizacao)
        return captionAtualizacao;
    if (beneficiario)
        return captionBeneficiario;
    return QString();
}

QString TNovaCompetenciaRegras::PerguntaCritica(const QString& caption)
{
    return QStringLiteral("Você marcou a ") + caption + QStringLiteral(".\r\n\r\n")
           + QStringLiteral("Todos os Procedimentos apontados serão excluídos. Confirma ?");
}

void TNovaCompetenciaRegras::Gravar(const TParTrabalho& par, const TOperadoraModel& model, bool inserindo,
                                    bool excluirMovimentos)
{
    // Opened before the first statement so that the deletion and the store both fall inside it; an
    // exception on the way skips Commit.
    TKVTransaction transacao(KVData::DefaultConnection(), TKVTransaction::TKind::Sql);
    if (excluirMovimentos) {
        auto del = KVData::CreateQuery(QStringLiteral("delete from movimento where id_operadora = :pid_operadora and "
                                                      "id_trimestre = :pid_trimestre"),
                                       false);
        // The deletion is keyed by par, while the row below is keyed by the model's own ID fields.
        del->SetParam(QStringLiteral("pid_operadora"), par.Operadora);
        del->SetParam(QStringLiteral("pid_trimestre"), par.Competencia);
        del->ExecSQL();
    }
    // Both statements use the same six parameter names, so one block of SetParam calls serves
    // either. In the update the two keys appear only in the condition, so saving never moves a row
    // to another operator or competence.
    const QString sql =
        inserindo ? QStringLiteral("insert into operadora (id_operadora, id_trimestre, nome, cnpj, "
                                   "inexistencia_beneficiario, inexistencia_atualizacao) values (:pid_operadora, "
                                   ":pid_trimestre, :pnome, :pcnpj, :pbeneficiario, :patualizacao)")
                  : QStringLiteral("update operadora set nome = :pnome, cnpj = :pcnpj, inexistencia_beneficiario = "
                                   ":pbeneficiario, inexistencia_atualizacao = :patualizacao where id_operadora = "
                                   ":pid_operadora and id_trimestre = :pid_trimestre");
    auto stmt = KVData::CreateQuery(sql, false);
    stmt->SetParam(QStringLiteral("pid_operadora"), model.ID_OPERADORA);
    stmt->SetParam(QStringLiteral("pid_trimestre"), model.ID_TRIMESTRE);
    stmt->SetParam(QStringLiteral("pnome"), model.NOME);
    stmt->SetParam(QStringLiteral("pcnpj"), model.CNPJ);
    stmt->SetParam(QStringLiteral("pbeneficiario"), model.INEXISTENCIA_BENEFICIARIO);
    stmt->SetParam(QStringLiteral("patualizacao"), model.INEXISTENCIA_ATUALIZACAO);
    stmt->ExecSQL();
    transacao.Commit();
}
