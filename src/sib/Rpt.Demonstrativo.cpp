/*
 * Turns the chosen movement kinds into one SQL statement and a report definition that prints its
 * rows. The kind flags become a group in the WHERE clause, the cancellation reasons are loaded
 * into memory, and the movement query is handed to the report's section with its parameters set.
 * Formatting is left to the section's OnRow, which fills the "var" fields that the columns name.
 * Flags and classification must be set before CriarDefinicao, because the SQL text is fixed there.
 */
#include "Rpt.Demonstrativo.h"

#include "KV.Data.h"
#include "KV.Report.Definition.h"
#include "KV.Report.Source.Query.h"
#include "KV.System.Exceptions.h"
#include "Rpt.Beneficiario.h"
#include "Rpt.Cabecalho.h"
#include "Rpt.Colunas.h"

#include <QDate>
#include <QHash>

namespace {
// The regulator's copy of the movement's beneficiary: the first by id, so that a CCO stored
// twice there cannot repeat a line. Kinds 1 and 2 carry their own name and CPF.
QString DoCadastro(const char* coluna)
{
    // One arg call replaces all three %1 markers with the same column. The coalesce falls back on
    // the movement's value both when no copy has that CCO and when the copy's own column is null.
    return QStringLiteral("case when Movimento.Id_tipo_movimento in ('1', '2') then Movimento.%1 else "
                          "coalesce((select first 1 a.%1 from Beneficiario_ANS a where a.CCO = Movimento.Cco and "
                          "a.ID_OPERADORA = Movimento.id_operadora order by a.BeneficiarioID), Movimento.%1) end")
        .arg(QLatin1String(coluna));
}

QString Data(const QVariant& valor)
{
    // 30/12/1899 is day zero of the TDateTime count, so a stored zero date prints blank, just like
    // a null or an invalid one.
    const QDate d = valor.toDate();
    return valor.isNull() || !d.isValid() || d == QDate(1899, 12, 30) ? QString() : d.toString(QStringLiteral("dd/MM/yyyy"));
}
} // namespace

std::unique_ptr<TKVReportDefinition> TrptDemonstrativoPeriodo::CriarDefinicao() const
{
    // The kind group is built from the five booleans only.
    QStringList tipos;
    // The position gives the kind: index i stands for Id_tipo_movimento i + 1, so the order of
    // these five must not change. With FInclusao and FCancelamento set, the joined text reads "
    // Movimento.Id_tipo_movimento = '1' or Movimento.Id_tipo_movimento = '4'".
    const bool marcados[] = {FInclusao, FRetificacao, FMudancaContratual, FCancelamento, FReativacao};
    for (int i = 0; i < 5; ++i)
        if (marcados[i])
            tipos << QStringLiteral(" Movimento.Id_tipo_movimento = '%1'").arg(i + 1);
    // With no kind the WHERE clause would end in an empty pair of parentheses, which is not valid
    // SQL. The check comes before any query is run.
    if (tipos.isEmpty())
        throw EKVException(QStringLiteral("Selecione o(s) Tipo(s) de Procedimento(s)."));

    // Shared because OnRow still needs the reasons after this method has returned.
    auto motivos = std::make_shared<QHash<int, QString>>();
    {
        auto q = KVData::CreateQuery(QStringLiteral("select id_motivo_cancelamento, descricao from TB_Motivo_Cancelamento"), true);
        for (; !q->Eof(); q->Next())
            motivos->insert(q->FieldAsInteger(QStringLiteral("id_motivo_cancelamento")),
                            q->FieldAsString(QStringLiteral("descricao")));
    }

    auto def = std::make_unique<TKVReportDefinition>();
    def->Page.Orientation = TKVReportOrientation::roLandscape;
    AddCabecalhoPadrao(*def, Par(), QStringLiteral("Relatório Demonstrativo Período"));
    auto q = KVData::CreateQuery();
    // The sort uses the position 12, which is nome_impresso: a column added or removed before it
    // in this list changes the order of the report unless the 12 follows. The parentheses around
    // the kinds keep the "or" terms under the operator and competence conditions.
    q->SQL() << QStringLiteral(" SELECT Movimento.id_operadora, Movimento.id_trimestre, Movimento.Id_Beneficiario,")
             << QStringLiteral(" Movimento.Id_tipo_movimento, Movimento.Data_Adesao, Movimento.Data_Cancelamento,")
             << QStringLiteral(" Movimento.Id_Motivo_Cancelamento, Movimento.Data_Reativacao, Movimento.Cco,")
             << QStringLiteral(" (TB_Tipo_Movimento.descricao) as nome_Movimento, Movimento.MovimentoID,")
             << QStringLiteral(" %1 as nome_impresso,").arg(DoCadastro("nome"))
             << QStringLiteral(" %1 as cpf_impresso").arg(DoCadastro("cpf"))
             << QStringLiteral(" FROM  (Movimento INNER JOIN TB_Tipo_Movimento ON")
             << QStringLiteral(" Movimento.Id_tipo_movimento = TB_Tipo_Movimento.id_tipo_movimento)")
             << QStringLiteral(" WHERE") << QStringLiteral(" Movimento.id_operadora = :pid_operadora AND")
             << QStringLiteral(" Movimento.id_trimestre = :pid_trimestre AND")
             << QStringLiteral(" (") + tipos.join(QStringLiteral(" or")) + QStringLiteral(")")
             // The printed name orders the lines (column 12), the movement's id breaks ties.
             << (FClassificacao == 0 ? QStringLiteral(" ORDER BY Movimento.id_tipo_movimento, 12, Movimento.MovimentoID")
                                     : QStringLiteral(" ORDER BY 12, Movimento.MovimentoID"));
    const TParTrabalho par = Par();
    q->SetParam(QStringLiteral("pid_operadora"), par.Operadora);
    q->SetParam(QStringLiteral("pid_trimestre"), par.Competencia);
    // The query is moved into the source, so its text and parameters have to be complete by this
    // point.
    TKVReportSection& lista = def->AddSection(std::make_unique<TKVQuerySource>(std::move(q)));
    RptColunas(lista, {{"Tipo\nProcedimento", "nome_Movimento", 26},
                       {"Código Beneficiario", "ID_Beneficiario", 32},
                       {"CCO", "cco", 24},
                       {"Nome", "varNome", 50},
                       {"CPF", "varCPF", 25},
                       {"Data\nContratação", "varDataAdesao", 23},
                       {"Motivo Cancelamento", "varMotivoCancelamento", 50},
                       {"Data \nCancelamento", "varDataCancelamento", 26},
                       {"Data\nReativação", "varDataReativacao", 21}});
    // The reason's text runs over as many lines as it needs.
    lista.Data.Items.at(6).SetStretch();
    lista.OnRow = [motivos](TKVReportRow& row) {
        row.Set(QStringLiteral("varNome"), row.Text(QStringLiteral("nome_impresso")));
        row.Set(QStringLiteral("varCPF"), TRptBeneficiario::CPFFormatado(row.Value(QStringLiteral("cpf_impresso"))));
        const QString cancelamento = Data(row.Value(QStringLiteral("Data_Cancelamento")));
        row.Set(QStringLiteral("varDataCancelamento"), cancelamento);
        QString motivo;
        const QVariant codigo = row.Value(QStringLiteral("Id_Motivo_Cancelamento"));
        // A reason prints only beside a printable cancellation date and when its code is in the
        // lookup; otherwise the cell stays empty. Code 3 prints as "3-" followed by its
        // description.
        if (!cancelamento.isEmpty() && !codigo.isNull() && motivos->contains(codigo.toInt()))
            motivo = QString::number(codigo.toInt()) + QLatin1Char('-') + motivos->value(codigo.toInt());
        row.Set(QStringLiteral("varMotivoCancelamento"), motivo);
        row.Set(QStringLiteral("varDataAdesao"), Data(row.Value(QStringLiteral("Data_Adesao"))));
        row.Set(QStringLiteral("varDataReativacao"), Data(row.Value(QStringLiteral("Data_Reativacao"))));
    };
    return def;
}
