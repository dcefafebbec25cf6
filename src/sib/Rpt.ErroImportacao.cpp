/*
 * Builds the import error report and the summary of errors. The first walks two sorted queries
 * together, imported lines and their critiques, and groups the result by line; its header band
 * grows or shrinks with the kind of entity imported. The second prints a table lent by the caller
 * and adds nothing to it but a picture per row. Both fill the definition made by the base class
 * and compute the displayed values in OnRow.
 */
#include "KV.Data.h"
#include "KV.Report.Definition.h"
#include "KV.Report.Source.Query.h"
#include "KV.Report.Source.h"
#include "Rpt.Beneficiario.h"
#include "Rpt.Cabecalho.h"
#include "Rpt.Colunas.h"
#include "Rpt.Erro.h"

#include <QImage>

namespace {
constexpr double kLinha = 4.5;

// Sets no parameters, so it suits statements that name none, like the two used below.
std::unique_ptr<TKVQuerySource> Fonte(const QStringList& sql)
{
    auto q = KVData::CreateQuery();
    q->SQL() = sql;
    return std::make_unique<TKVQuerySource>(std::move(q));
}
} // namespace

TrptErroImportacao::TrptErroImportacao(const TParTrabalho& par, TEntidade entidade)
{
    FCatalogo = std::make_shared<TRptCatalogoErro>();
    ComContaEmail = true;
    NomeArquivo = QStringLiteral("Relatório de erros de Importação");
    // Anything that is neither a movement nor a plan is laid out and titled as beneficiaries.
    const bool movimento = entidade == etMovimento;
    const bool plano = entidade == etPlano;
    TKVReportDefinition& def = *FDefinicao;
    AddCabecalhoPadrao(def, par, QStringLiteral("Erros de Importação - ")
                                + (movimento ? QStringLiteral("Movimento")
                                   : plano   ? QStringLiteral("Planos")
                                             : QStringLiteral("Beneficiários")));
    TRptCatalogoErro::AddImagens(def);
    // The lines and their critiques walked together by (line, id): two statements whatever
    // the number of lines.
    auto linhas = Fonte({QStringLiteral("select ImportaID, linha, nome, id_beneficiario, cco, cpf, id_tipo_movimento"),
                         QStringLiteral(" from ImportaAtual order by linha, ImportaID")});
    // The join brings in linha, which the critiques are sorted by, so that both statements come in
    // the same (linha, ImportaID) order. Ordem then sorts the critiques within a line.
    auto criticas = Fonte({QStringLiteral("select i.linha, e.ImportaID, e.ErroID, e.TipoAlerta, e.ConteudoCampo"),
                           QStringLiteral(" from ImportaCritica e inner join ImportaAtual i on i.ImportaID = e.ImportaID"),
                           QStringLiteral(" order by i.linha, i.ImportaID, e.Ordem")});
    const QStringList chaves{QStringLiteral("linha"), QStringLiteral("ImportaID")};
    TKVReportSection& secao = def.AddSection(
        std::make_unique<TKVMergeSource>(std::move(linhas), chaves, std::move(criticas), chaves));
    TKVReportGroup& grupo = secao.AddGroup({QStringLiteral("ImportaID")});
    TKVReportBand& cab = grupo.Header;
    // Plans have no name, code or CCO to show; their header holds the line number alone.
    if (!plano) {
        cab.AddText(0, 1, 12, kLinha, QStringLiteral("Nome:")).SetBold();
        cab.AddField(12, 1, 100, kLinha, QStringLiteral("nome")).SetBold();
    }
    cab.AddText(150, 1, 12, kLinha, QStringLiteral("Linha:")).SetBold();
    cab.AddField(162, 1, 28, kLinha, QStringLiteral("linha"));
    // y is the top of the next free line, and each optional line moves it down by 4.5. It ends at
    // 5.5 for plans, 10 for beneficiaries and 14.5 for movements, which makes the band 6, 10.5 or
    // 15 high.
    double y = 1 + kLinha;
    if (movimento) {
        cab.AddText(0, y, 22, kLinha, QStringLiteral("Movimento:")).SetBold();
        cab.AddField(22, y, 60, kLinha, QStringLiteral("varMovimento"));
        y += kLinha;
    }
    if (!plano) {
        cab.AddText(0, y, 15, kLinha, QStringLiteral("Código:")).SetBold();
        cab.AddField(15, y, 50, kLinha, QStringLiteral("id_beneficiario"));
        cab.AddText(70, y, 10, kLinha, QStringLiteral("CCO:")).SetBold();
        cab.AddField(80, y, 30, kLinha, QStringLiteral("cco"));
        y += kLinha;
    }
    cab.Height = y + 0.5;
    // Added after the height is final, since the lines above it differ by entity.
    RptCabecalhoColunas(cab, {{"Erro", "", 18}, {"Descrição", "", 172}});
    secao.Data.Height = kLinha;
    secao.Data.AddImage(0, 0.5, 3.5, 3.5, QStringLiteral("[imagem]"));
    secao.Data.AddField(5, 0, 13, kLinha, QStringLiteral("varErroID"));
    secao.Data.AddField(18, 0, 172, kLinha, QStringLiteral("DescricaoErro")).SetStretch();
    // A line without critiques prints its header alone.
    secao.Data.PrintIf = [](const TKVReportRow& row) { return row.Value(TKVMergeSource::kTemDetalhe).toBool(); };
    secao.OnRow = [catalogo = FCatalogo](TKVReportRow& row) {
        // Set before the early return because the header prints the movement even for a line
        // without critiques.
        row.Set(QStringLiteral("varMovimento"), TRptCatalogoErro::NomeMovimento(row.Text(QStringLiteral("id_tipo_movimento"))));
        // Without a critique there is no code to look up, and the data band is not printed.
        if (!row.Value(TKVMergeSource::kTemDetalhe).toBool())
            return;
        const QString erro = row.Text(QStringLiteral("ErroID"));
        row.Set(QStringLiteral("varErroID"), TRptCatalogoErro::Codigo(erro));
        row.Set(QStringLiteral("DescricaoErro"), catalogo->Descricao(erro, row.Text(QStringLiteral("ConteudoCampo"))));
        row.Set(QStringLiteral("imagem"), TRptCatalogoErro::Imagem(row.Text(QStringLiteral("TipoAlerta"))));
    };
}

// Needs no catalogue: the descriptions come ready in the table, and FCatalogo stays null.
TrptResumoProcess::TrptResumoProcess(const TParTrabalho& par, const TKVMemTable& resumo)
{
    TKVReportDefinition& def = *FDefinicao;
    AddCabecalhoPadrao(def, par, QStringLiteral("Resumo de Erros"));
    TRptCatalogoErro::AddImagens(def);
    TKVReportSection& secao = def.AddSection(std::make_unique<TKVMemTableSource>(resumo));
    // The first column is blank and only keeps 5 units free for the picture. The widths add up to
    // 190.
    RptColunas(secao, {{"", "", 5},
                       {"Erro", "ErroID", 15},
                       {"Descrição", "Descricao", 130},
                       {"Quantidade", "Quantidade", 22, TKVReportAlign::raRight},
                       {"%", "percentual", 18, TKVReportAlign::raRight}});
    // The blank column has no data item, so the indexes are one less than the column's position: 0
    // code, 1 description, 2 quantity, 3 percentage.
    secao.Data.Items.at(1).SetStretch();   // the description
    // As the summary screen shows them: grouped counts, percentages with two decimals.
    secao.Data.Items.at(2).SetFormat(QStringLiteral("###,###,###0;0; "));
    secao.Data.Items.at(3).SetFormat(QStringLiteral("##0.00;0; "));
    // Added after the columns, so the item indexes used above are not shifted.
    secao.Data.AddImage(0, 0.5, 3.5, 3.5, QStringLiteral("[imagem]"));
    // The picture is derived here: the caller's table stays as it was.
    secao.OnRow = [](TKVReportRow& row) {
        // Stricter than Imagem: a type other than "Erro" or "Aviso" gets no picture instead of the
        // warning one.
        const QString tipo = row.Text(QStringLiteral("TipoAlerta"));
        row.Set(QStringLiteral("imagem"), tipo == QLatin1String("Erro")    ? TRptCatalogoErro::kImagemErro
                                          : tipo == QLatin1String("Aviso") ? TRptCatalogoErro::kImagemAviso
                                                                           : QString());
    };
}
