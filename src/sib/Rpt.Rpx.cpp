/*
 * Builds the report on one RPX protocol in four sections: consolidated figures, rejected records
 * with their errors, included records and a summary by error. CriarDefinicao first checks which of
 * the requested sections have rows, then adds all four and hides those that do not apply. The flag
 * "antes" passes from section to section and decides which ones start a new page. The consolidated
 * rows are copied into memory, because they feed both the section's lines and its closing table;
 * the other sections read from queries handed to them. Shared helpers keep the filter and its
 * three parameters the same in every statement.
 */
#include "Rpt.Rpx.h"

#include "DOVRIN.Lib.h"
#include "KV.Data.Field.h"
#include "KV.Data.h"
#include "KV.Report.Definition.h"
#include "KV.Report.Source.Query.h"
#include "KV.Report.Source.h"
#include "KV.System.Date.h"
#include "KV.System.Numeric.h"
#include "KV.System.Strings.h"
#include "Rpt.Cabecalho.h"
#include "Rpt.Colunas.h"

namespace {
constexpr double kLinha = 4.5;
const QString kQuantidade = QStringLiteral("###,###,##0");
const QString kPercentual3 = QStringLiteral("###,###,##0.000");
const QString kPercentual2 = QStringLiteral("###,###,##0.00");
// Begins with a space so that it can follow a table name directly. Its three parameters are the
// ones Consulta sets.
const QString kFiltro = QStringLiteral(" where id_operadora = :pid_operadora and id_trimestre = :pid_trimestre"
                                       " and id_protocolo = :pId_Protocolo");

// Sets all three parameters without looking at the SQL, so every statement passed in must include
// kFiltro. The query comes back unopened: read it after Open, or hand it to a source.
std::unique_ptr<TKVQuery> Consulta(const TParTrabalho& par, const QString& protocolo, const QStringList& sql)
{
    auto q = KVData::CreateQuery();
    q->SQL() = sql;
    q->SetParam(QStringLiteral("pid_operadora"), par.Operadora);
    q->SetParam(QStringLiteral("pid_trimestre"), par.Competencia);
    q->SetParam(QStringLiteral("pId_Protocolo"), protocolo);
    return q;
}

bool TemLinhas(const TParTrabalho& par, const QString& protocolo, const QString& tabela)
{
    // Fetches one row at most, which is enough to tell whether there is anything to print. The
    // table name goes into the SQL as text, so callers pass fixed names.
    auto q = Consulta(par, protocolo, {QStringLiteral("select first 1 1 as x from ") + tabela + kFiltro});
    q->Open();
    return !q->Eof();
}

// A percentage as its picture shows it: a spreadsheet keeps the number it displays
// (0,050, not 0.04999999999999716).
double Percentual(double valor, int casas) { return KVNumeric::RoundAsFormat(valor, casas); }

// The title of a section with its heads under it, as the section's column header.
void Titulo(TKVReportSection& secao, const QString& titulo)
{
    secao.ColumnHeader.AddText(0, 1, 190, 5, titulo).SetBold().SetFontSize(10);
    // The title spans 1 to 6 of these 7 units. Titulo is called before RptColunas, so that the
    // heads come after it.
    secao.ColumnHeader.Height = 7;
}
} // namespace

// Gives the line under the page header: number, file name, date and time joined by " - ". It is
// empty when the protocol has no row, and an invalid date leaves its place blank between the
// dashes.
QString TRptRpx::TextoProtocolo() const
{
    auto q = Consulta(Par(), FId_Protocolo, {QStringLiteral("Select id_protocolo, nome_arquivo, data, hora from RPX_Protocolo") + kFiltro});
    q->Open();
    if (q->Eof())
        return QString();
    const QDate data = q->FieldByName(QStringLiteral("data")).toDate();
    return QStringLiteral("Protocolo: ") + q->FieldAsString(QStringLiteral("id_protocolo")) + QStringLiteral(" - ")
           + q->FieldAsString(QStringLiteral("nome_arquivo")) + QStringLiteral(" - ")
           + (data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString()) + QStringLiteral(" - ")
           + KVString::FormatMask(q->FieldAsString(QStringLiteral("hora")), TFormatMask::fmHora);
}

std::unique_ptr<TKVReportDefinition> TRptRpx::CriarDefinicao()
{
    const TParTrabalho par = Par();
    const QString& p = FId_Protocolo;
    // A requested section without rows has its flag turned off in the object itself, which is why
    // this method is not const. A flag that is already false is not checked, which saves a query.
    if (FImprimirConsolidado)
        FImprimirConsolidado = TemLinhas(par, p, QStringLiteral("RPX_Consolidado_Processamento"));
    if (FImprimirRejeitado)
        FImprimirRejeitado = TemLinhas(par, p, QStringLiteral("RPX_Rejeitados"));
    if (FImprimirIncluido)
        FImprimirIncluido = TemLinhas(par, p, QStringLiteral("RPX_Incluidos"));
    if (FImprimirResumo)
        FImprimirResumo = TemLinhas(par, p, QStringLiteral("RPX_Consolidado_Erro"));

    auto def = std::make_unique<TKVReportDefinition>();
    const TCabecalhoRelatorio cabecalho(Par());
    AddCabecalhoPadrao(*def, cabecalho, QStringLiteral("Relatório Arquivo RPX - Retorno ANS"),
                       KVDate::ToString(TDOVRINLib::DataInicioCompetencia(par)) + QStringLiteral(" a ")
                           + KVDate::ToString(TDOVRINLib::DataFinalCompetencia(par)));
    def->SetVariable(QStringLiteral("varProtocolo"), TextoProtocolo());
    TKVReportBand& topo = def->PageHeader;
    // The text goes at the current bottom of the standard header, and only then does the band grow
    // by 4.5 + 1. AddCabecalhoPadrao must therefore have run before.
    topo.AddField(0, topo.Height, def->Page.BodyWidthMm(), kLinha, QStringLiteral("varProtocolo")).SetBold();
    topo.Height += kLinha + 1;
    // True once a visible section has been added. With the consolidated section hidden and the
    // next two shown, the rejected records start on the first page and the included ones on a new
    // page.
    bool antes = false;

    // Consolidated: the few rows in memory; the "Total" row gives the closing table.
    auto consolidado = std::make_shared<TKVMemTable>();
    for (const char* c : {"descricao_movimento", "quantidade_registros", "quantidade_processados", "quantidade_rejeitados"})
        consolidado->AddField(QString::fromLatin1(c), QMetaType(QMetaType::QString), 30);
    double total[3] = {0, 0, 0};
    double acerto = 0;
    bool achouTotal = false;
    if (FImprimirConsolidado) {
        auto q = Consulta(par, p, {QStringLiteral("select descricao_movimento, quantidade_registros, quantidade_processados,"),
                              QStringLiteral(" quantidade_rejeitados, percentual_acerto from RPX_Consolidado_Processamento") + kFiltro,
                              QStringLiteral(" order by RDB$DB_KEY")});
        // The statement sorts by RDB$DB_KEY, Firebird's internal record key, to follow the order
        // of storage.
        q->Open();
        for (; !q->Eof(); q->Next()) {
            const int r = consolidado->Append();
            // The table's column names are also the query's field names, so one index serves both
            // sides.
            for (int c = 0; c < 4; ++c)
                consolidado->SetValue(r, c, q->FieldByName(consolidado->Columns().at(c).Name));
            // The "Total" row has already been appended, so it prints as a line of the section
            // too. Its figures are kept aside for the closing table.
            if (q->FieldAsString(QStringLiteral("descricao_movimento")) == QLatin1String("Total")) {
                total[0] = q->FieldAsFloat(QStringLiteral("quantidade_registros"));
                total[1] = q->FieldAsFloat(QStringLiteral("quantidade_processados"));
                total[2] = q->FieldAsFloat(QStringLiteral("quantidade_rejeitados"));
                acerto = q->FieldAsFloat(QStringLiteral("percentual_acerto"));
                achouTotal = true;
            }
        }
    }
    {
        // The section is added even when it is hidden; its table is then empty.
        TKVReportSection& s = def->AddSection(std::make_unique<TKVMemTableSource>(*consolidado));
        s.Visible = FImprimirConsolidado;
        Titulo(s, QStringLiteral("CONSOLIDADO - POR MOVIMENTO"));
        // Data items 1 to 5 follow these columns after the description. Items 3 and 5 are the
        // percentages and get three decimals, the others are whole counts.
        RptColunas(s, {{"Movimento", "descricao_movimento", 50},
                       {"Enviado\nTotal", "varRegistros", 28, TKVReportAlign::raRight},
                       {"Processado\nTotal", "varProcessados", 28, TKVReportAlign::raRight},
                       {"\n%", "varPercProcessado", 28, TKVReportAlign::raRight},
                       {"Rejeitado\nTotal", "varRejeitados", 28, TKVReportAlign::raRight},
                       {"\n%", "varPercRejeitado", 28, TKVReportAlign::raRight}});
        // Numbers stay numbers (a spreadsheet keeps them so), shown in the report's pictures.
        for (int i = 1; i <= 5; ++i)
            s.Data.Items.at(size_t(i)).SetFormat(i == 3 || i == 5 ? kPercentual3 : kQuantidade);
        // The table lives as long as the report: the source borrows it.
        s.OnRow = [consolidado](TKVReportRow& row) {
            // The table holds its columns as text, so the values are turned into numbers here.
            const double registros = row.Value(QStringLiteral("quantidade_registros")).toDouble();
            const double rejeitados = row.Value(QStringLiteral("quantidade_rejeitados")).toDouble();
            // No records: no percentage, rather than a division by zero.
            const double r = registros > 0 ? rejeitados * 100 / registros : 0;
            row.Set(QStringLiteral("varRegistros"), registros);
            row.Set(QStringLiteral("varProcessados"), row.Value(QStringLiteral("quantidade_processados")).toDouble());
            row.Set(QStringLiteral("varRejeitados"), rejeitados);
            row.Set(QStringLiteral("varPercRejeitado"), Percentual(r, 3));
            // Derived from the rejected share and not from the processed count, so the two
            // percentages complement each other. With 200 sent and 30 rejected, r is 15 and the
            // line shows 85 processed and 15 rejected.
            row.Set(QStringLiteral("varPercProcessado"), Percentual(registros > 0 ? 100 - r : 0.0, 3));
        };
        TKVReportBand& fim = s.Summary;
        // In this band Height is also the top of the next item: the title goes at 4, the heads
        // follow once it is 10, and each line of the table then moves it down by 4.5.
        fim.Height = 4;
        fim.AddText(0, fim.Height, 190, 5, QStringLiteral("CONSOLIDADO - DO ENVIO")).SetBold().SetFontSize(10);
        fim.Height += 6;
        RptCabecalhoColunas(fim, {{"Resultado", "", 50}, {"Total", "", 28, TKVReportAlign::raRight},
                                  {"%", "", 28, TKVReportAlign::raRight}});
        // Without a "Total" row the closing table shows zeros, never a stale value. Its values
        // are numbers in the pictures of the table above, as a spreadsheet keeps them.
        const struct
        {
            const char* rotulo;
            const char* total;
            double quantidade;
            const char* percentual;
            double valor;
        } linhas[] = {{"Enviados", "varTotalEnviado", total[0], "varTotalEnviadoPerc", achouTotal ? 100.0 : 0.0},
                      {"Processados", "varTotalProcessado", total[1], "varTotalProcessadoPerc", acerto},
                      {"Rejeitados", "varTotalRejeitado", total[2], "varTotalRejeitadoPerc", achouTotal ? 100 - acerto : 0.0}};
        // A stored percentual_acerto of 97.5 gives 100, 97.5 and 2.5 for the three lines. The same
        // name is used for the variable and for the field that shows it, so both have to change
        // together.
        for (const auto& l : linhas) {
            def->SetVariable(QLatin1String(l.total), l.quantidade);
            def->SetVariable(QLatin1String(l.percentual), Percentual(l.valor, 3));
            fim.AddText(0, fim.Height, 50, kLinha, QString::fromLatin1(l.rotulo));
            fim.AddField(50, fim.Height, 28, kLinha, QLatin1String(l.total)).SetAlign(TKVReportAlign::raRight).SetFormat(kQuantidade);
            fim.AddField(78, fim.Height, 28, kLinha, QLatin1String(l.percentual)).SetAlign(TKVReportAlign::raRight).SetFormat(kPercentual3);
            fim.Height += kLinha;
        }
        antes = antes || s.Visible;
    }

    {
        // The records and their errors walked together by ID (the errors in stored order).
        auto rejeitados = Consulta(par, p, {QStringLiteral("select ID, DESCRICAO_MOVIMENTO, id_beneficiario, CCO, Nome from RPX_Rejeitados") + kFiltro,
                                       QStringLiteral(" order by ID")});
        // Sorted by ID first, like the records, because the merge walks both in that order; the
        // record key then keeps the errors as stored.
        auto erros = Consulta(par, p, {QStringLiteral("select ID, codigo_campo, descricao_campo, valor_campo, codigo_erro, mensagem_erro"),
                                  QStringLiteral(" from RPX_Rejeitados_Erro") + kFiltro, QStringLiteral(" order by ID, RDB$DB_KEY")});
        TKVReportSection& s = def->AddSection(std::make_unique<TKVMergeSource>(
            std::make_unique<TKVQuerySource>(std::move(rejeitados)), QStringList{QStringLiteral("ID")},
            std::make_unique<TKVQuerySource>(std::move(erros)), QStringList{QStringLiteral("ID")}));
        s.Visible = FImprimirRejeitado;
        // A new page is wanted only if a section before this one is visible; otherwise the report
        // would open with an empty page.
        s.StartOnNewPage = antes;
        Titulo(s, QStringLiteral("REJEITADOS"));
        TKVReportGroup& registro = s.AddGroup({QStringLiteral("ID")});
        registro.Header.Height = kLinha;
        double x = 0;
        // The fields start at 0, 35, 80 and 110 and fill the 190 of the line.
        for (const auto& [campo, largura] : {std::pair{"DESCRICAO_MOVIMENTO", 35.0}, std::pair{"id_beneficiario", 45.0},
                                             std::pair{"CCO", 30.0}, std::pair{"Nome", 80.0}}) {
            registro.Header.AddField(x, 0, largura, kLinha, QString::fromLatin1(campo)).SetBold();
            x += largura;
        }
        // Three lines of 4.5 and a gap of 2, 15.5 in all. The error message comes last, so it can
        // grow without covering another field.
        s.Data.Height = 3 * kLinha + 2;
        s.Data.AddField(4, 0, 186, kLinha, QStringLiteral("varCampo"));
        s.Data.AddField(4, kLinha, 186, kLinha, QStringLiteral("varConteudo"));
        s.Data.AddField(4, 2 * kLinha, 186, kLinha, QStringLiteral("varErro")).SetStretch();
        // A record without errors still comes through the merge once; its header and footer print,
        // but no detail.
        s.Data.PrintIf = [](const TKVReportRow& row) { return row.Value(TKVMergeSource::kTemDetalhe).toBool(); };
        s.OnRow = [](TKVReportRow& row) {
            row.Set(QStringLiteral("varCampo"), QStringLiteral("Campo: ") + row.Text(QStringLiteral("codigo_campo"))
                                                    + QStringLiteral(" - ") + row.Text(QStringLiteral("descricao_campo")));
            row.Set(QStringLiteral("varConteudo"), QStringLiteral("Conteúdo: ") + row.Text(QStringLiteral("valor_campo")));
            row.Set(QStringLiteral("varErro"), QStringLiteral("Erro: ") + row.Text(QStringLiteral("codigo_erro"))
                                                   + QStringLiteral(" - ") + row.Text(QStringLiteral("mensagem_erro")));
        };
        registro.Footer.Height = 2;
        // Draws a rule through the middle of the footer to separate one record from the next.
        registro.Footer.AddLine(0, 1, 190, 1);
        antes = antes || s.Visible;
    }

    {
        auto q = Consulta(par, p, {QStringLiteral("select ID_Beneficiario, CCO, Nome_Beneficiario from RPX_Incluidos") + kFiltro,
                              QStringLiteral(" order by RDB$DB_KEY")});
        TKVReportSection& s = def->AddSection(std::make_unique<TKVQuerySource>(std::move(q)));
        s.Visible = FImprimirIncluido;
        s.StartOnNewPage = antes;
        Titulo(s, QStringLiteral("INCLUÍDOS"));
        // These columns name the query's own fields, so the section needs no OnRow.
        RptColunas(s, {{"Código Beneficiário", "ID_Beneficiario", 50}, {"CCO", "CCO", 35}, {"Nome", "Nome_Beneficiario", 105}});
        antes = antes || s.Visible;
    }

    // A sum without GROUP BY always returns one row, so no end test is needed. It is null only
    // when there is nothing to add, and the flag has already confirmed that rows exist.
    if (FImprimirResumo) {
        auto q = Consulta(par, p, {QStringLiteral("select sum(quantidade_ocorrencia_erro) as qtd from RPX_Consolidado_Erro") + kFiltro});
        q->Open();
        FtotalErro = q->FieldAsInteger(QStringLiteral("qtd"));
    }
    {
        auto q = Consulta(par, p, {QStringLiteral("select Codigo_Erro, Mensagem_Erro, Quantidade_Ocorrencia_Erro from RPX_Consolidado_Erro") + kFiltro,
                              QStringLiteral(" order by RDB$DB_KEY")});
        TKVReportSection& s = def->AddSection(std::make_unique<TKVQuerySource>(std::move(q)));
        s.Visible = FImprimirResumo;
        s.StartOnNewPage = antes;
        Titulo(s, QStringLiteral("RESUMO"));
        // Quantity and percentage point at fields set in OnRow, so that they reach the report as
        // numbers.
        RptColunas(s, {{"Código Erro", "Codigo_Erro", 22},
                       {"Mensagem", "Mensagem_Erro", 120},
                       {"Qtd.Ocorrência", "varQuantidade", 28, TKVReportAlign::raRight},
                       {"%", "varPercResumo", 20, TKVReportAlign::raRight}});
        s.Data.Items.at(1).SetStretch();   // the message
        s.Data.Items.at(2).SetFormat(kQuantidade);
        s.Data.Items.at(3).SetFormat(kPercentual2);
        // A local copy, so that the callback holds the value and not a pointer to this object,
        // which the report may outlive.
        const double totalErro = FtotalErro;
        s.OnRow = [totalErro](TKVReportRow& row) {
            // With 3 occurrences out of 8 the percentage is 3 * 100 / 8 = 37.5, shown with two
            // decimals.
            const double q = row.Value(QStringLiteral("Quantidade_Ocorrencia_Erro")).toDouble();
            row.Set(QStringLiteral("varQuantidade"), q);
            // No occurrences in all: "0,00", not a division by zero.
            row.Set(QStringLiteral("varPercResumo"), Percentual(totalErro > 0 ? q * 100 / totalErro : 0.0, 2));
        };
    }
    return def;
}
