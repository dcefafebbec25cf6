/*
 * Builds a list of the operator's plans from one query, narrowed to a single plan type when one is
 * given. The contract type is stored as a number and becomes text in OnRow, as each row is read.
 */
#include "Rpt.Plano.h"

#include "KV.Data.h"
#include "KV.Report.Definition.h"
#include "KV.Report.Source.Query.h"
#include "Rpt.Cabecalho.h"
#include "Rpt.Colunas.h"
#include "uDmDb.h"

std::unique_ptr<TKVReportDefinition> TRptPlano::CriarDefinicao() const
{
    auto def = std::make_unique<TKVReportDefinition>();
    AddCabecalhoPadrao(*def, Par(), QStringLiteral("Plano"));
    auto q = KVData::CreateQuery();
    q->SQL() << QStringLiteral("select tipo_plano, id_plano, id_tipo_contratacao from Plano")
             << QStringLiteral(" where id_operadora = :pid_operadora");
    // A blank type adds neither the condition nor its parameter. The ORDER BY is appended
    // afterwards because it must follow the last condition.
    if (!FTipoPlano.trimmed().isEmpty()) {
        q->SQL() << QStringLiteral(" and Tipo_plano = :pTipoPlano");
        q->SetParam(QStringLiteral("pTipoPlano"), FTipoPlano.trimmed());
    }
    q->SQL() << QStringLiteral(" order by tipo_plano, id_plano");
    q->SetParam(QStringLiteral("pid_operadora"), Par().Operadora);
    TKVReportSection& lista = def->AddSection(std::make_unique<TKVQuerySource>(std::move(q)));
    RptColunas(lista, {{"Tipo", "tipo_plano", 30}, {"Número/Registro Plano", "id_plano", 60},
                       {"Tipo Contratação", "lblTipoContratacao", 100}});
    lista.OnRow = [](TKVReportRow& row) {
        row.Set(QStringLiteral("lblTipoContratacao"),
                row.IsNull(QStringLiteral("id_tipo_contratacao"))
                    ? QString()
                    : Tdmdb::GetDescricaoTipoContratacao(row.Value(QStringLiteral("id_tipo_contratacao")).toInt()));
    };
    return def;
}
