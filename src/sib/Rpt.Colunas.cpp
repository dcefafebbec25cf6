/*
 * Lays out the columns of a listing from one list of descriptions, so that heads and data share
 * the same positions. RptColunas has RptCabecalhoColunas draw the heads, then walks the same list
 * again from the same x to place the fields.
 */
#include "Rpt.Colunas.h"

namespace {
constexpr double kLinha = 4.5;
} // namespace

double RptCabecalhoColunas(TKVReportBand& banda, std::initializer_list<TRptColuna> colunas, double x)
{
    const double topo = banda.Height;
    // The tallest head sets the depth for all; shorter ones stay at the top.
    int linhas = 1;
    double direita = x;
    for (const TRptColuna& c : colunas) {
        const QStringList partes = QString::fromUtf8(c.Titulo).split(QLatin1Char('\n'));
        linhas = qMax(linhas, int(partes.size()));
        for (int i = 0; i < partes.size(); ++i)
            banda.AddText(direita, topo + 0.5 + i * kLinha, c.Largura, kLinha, partes.at(i))
                .SetBold()
                .SetAlign(c.Alinhamento);
        direita += c.Largura;
    }
    // From a height of 0, one-line heads put the rule at 5.3 and the new height at 6; two-line
    // heads give 9.8 and 10.5.
    const double base = topo + 0.5 + linhas * kLinha + 0.3;
    banda.AddLine(x, base, direita, base);
    banda.Height = base + 0.7;
    return direita;
}

double RptColunas(TKVReportSection& secao, std::initializer_list<TRptColuna> colunas, double x)
{
    const double direita = RptCabecalhoColunas(secao.ColumnHeader, colunas, x);
    secao.Data.Height = kLinha;
    double esquerda = x;
    for (const TRptColuna& c : colunas) {
        // A column with an empty Campo prints no value but still takes its width. Campo must not
        // be null, as it is dereferenced here.
        if (*c.Campo)
            secao.Data.AddField(esquerda, 0, c.Largura, kLinha, QString::fromUtf8(c.Campo)).SetAlign(c.Alinhamento);
        esquerda += c.Largura;
    }
    return direita;
}
