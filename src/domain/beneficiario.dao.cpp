/*
 * Counts beneficiaries of the working operator in one of two tables. The two GetTotal methods run
 * their query at once through Contar, while ConsultaContagens only builds a statement and its
 * values for the caller to run. Filters come from GetSQLWhere, which also normalises the DTO it is
 * called on.
 */
#include "beneficiario.dao.h"

#include "KV.Data.h"
#include "beneficiario.filtro.dto.h"

namespace {

// A table name cannot be a bound parameter, so it is concatenated; the callers here pass only the
// two literals of GetNomeTabela.
int Contar(const QString& tabela, const QString& operadora, const TKVCondicoes& filtro)
{
    auto qry = KVData::CreateQuery();
    qry->SQL() << QStringLiteral("SELECT COUNT(BENEFICIARIOID) AS qtd")
               << QStringLiteral("FROM ") + tabela + QStringLiteral(" where id_operadora = :pID_operadora ");
    for (const QString& linha : filtro.Linhas)
        qry->SQL() << QStringLiteral("AND ") + linha;
    for (auto it = filtro.Parametros.cbegin(); it != filtro.Parametros.cend(); ++it)
        qry->SetParam(it.key(), it.value());
    qry->SetParam(QStringLiteral("pID_Operadora"), operadora);
    qry->Open();
    return qry->Eof() ? 0 : qry->FieldAsInteger(QStringLiteral("qtd"));
}

} // namespace

QString TBeneficiarioDAO::GetNomeTabela() const
{
    return FTipoBeneficiario == obANS ? QStringLiteral("Beneficiario_ans") : QStringLiteral("Beneficiario");
}

int TBeneficiarioDAO::GetTotalBeneficiario() const
{
    return Contar(GetNomeTabela(), Par().Operadora, {});
}

int TBeneficiarioDAO::GetTotalBeneficiarioFiltro(TBeneficiarioFiltroDTO& BeneficiarioFiltroDTO) const
{
    return Contar(GetNomeTabela(), Par().Operadora, BeneficiarioFiltroDTO.GetSQLWhere());
}

TBeneficiarioDAO::TContagens TBeneficiarioDAO::ConsultaContagens(TBeneficiarioFiltroDTO& BeneficiarioFiltroDTO) const
{
    const TKVCondicoes filtro = BeneficiarioFiltroDTO.GetSQLWhere();
    TContagens c;
    // COUNT skips NULL, so only rows where the IIF gives 1 are counted. Conditions a and b become
    // COUNT(IIF((a) AND (b), 1, NULL)).
    QString campos = QStringLiteral("SELECT COUNT(*) AS TOTAL");
    // The filter's rows are counted in the same read as the register's, not in a second one.
    if (!filtro.Vazia())
        campos += QStringLiteral(", COUNT(IIF((") + filtro.Linhas.join(QStringLiteral(") AND ("))
                  + QStringLiteral("), 1, NULL)) AS FILTRO");
    // The filter stays out of the WHERE, otherwise TOTAL would shrink along with FILTRO.
    c.SQL << campos << QStringLiteral("FROM ") + GetNomeTabela() + QStringLiteral(" WHERE id_operadora = :pID_Operadora");
    c.Parametros = filtro.Parametros;
    c.Parametros.insert(QStringLiteral("pID_Operadora"), Par().Operadora);
    return c;
}

