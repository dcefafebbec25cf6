/*
 * Prepares the values of the common report header and lays them out in a report's page header
 * band. The constructor loads the operator's row and formats the texts once; SetVariaveis passes
 * them to the report as named variables, and AddCabecalhoPadrao places the items that show those
 * variables. The names set in one and used in the other must therefore agree. Page size and
 * orientation have to be settled before the layout, which is measured from the body width.
 */
#include "Rpt.Cabecalho.h"

#include "KV.Report.Definition.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"
#include "KV.Windows.Application.h"
#include "Operadora.Entity.h"

TCabecalhoRelatorio::TCabecalhoRelatorio(const TParTrabalho& par)
{
    const QString operadora = par.Operadora.trimmed();
    const QString trimestre = par.Competencia.trimmed();
    TOperadoraModel linha;
    // The header cannot be built without this row, so the report stops here with a message naming
    // the operator and the competence.
    if (!TOperadoraDAL(par).CarregarOperadora(linha))
        throw EKVException(QStringLiteral("A operadora %1 não está cadastrada na competência %2.")
                               .arg(KVString::FormatMask(operadora, TFormatMask::fmRegistroANS),
                                    trimestre.left(4) + QLatin1Char('/') + trimestre.mid(4, 2)));
    FNomeOperadora = linha.NOME.trimmed();
    const QString cnpj = linha.CNPJ.trimmed();
    FRegistroANS = QStringLiteral("Registro ANS: ") + KVString::FormatMask(operadora, TFormatMask::fmRegistroANS);
    // Reduced to digits before masking, so a CNPJ stored with or without punctuation prints alike.
    FCNPJ = QStringLiteral("CNPJ: ") + KVString::FormatMask(KVString::RetornaNumerico(cnpj), TFormatMask::fmCNPJ);
    // The year is the first four characters and the month the next two: "202306" becomes
    // "2023/06".
    FTrimestre = QStringLiteral("Trimestre: ") + trimestre.left(4) + QLatin1Char('/') + trimestre.mid(4, 2);
    // Without an application object the program's name and version are left blank and the report
    // can still be made.
    FNomeAplicativo = KVApp ? KVApp->ProductName() : QString();
    FVersaoAplicativo = KVApp ? KVApp->ProductVersion() : QString();
}

void TCabecalhoRelatorio::SetVariaveis(TKVReportDefinition& report, const QString& titulo, const QString& periodo) const
{
    report.SetVariable(QStringLiteral("lblTituloRelatorio"), titulo);
    report.SetVariable(QStringLiteral("lblNomeOperadora"), FNomeOperadora);
    report.SetVariable(QStringLiteral("lblRegistroANS"), FRegistroANS);
    report.SetVariable(QStringLiteral("lblCNPJ"), FCNPJ);
    report.SetVariable(QStringLiteral("lblPeriodo"), periodo.trimmed().isEmpty() ? FTrimestre : periodo);
    report.SetVariable(QStringLiteral("lblNomeAplicativo"), FNomeAplicativo);
    report.SetVariable(QStringLiteral("lblVersao"), FVersaoAplicativo);
    // A title the report already has is kept; the heading printed on the page uses titulo either
    // way.
    if (report.Title.isEmpty())
        report.Title = titulo;
}

// Loads the operator on every call. A caller with several reports for one pair can build the
// values once and use the other overload.
void AddCabecalhoPadrao(TKVReportDefinition& report, const TParTrabalho& par, const QString& titulo,
                        const QString& periodo)
{
    AddCabecalhoPadrao(report, TCabecalhoRelatorio(par), titulo, periodo);
}

void AddCabecalhoPadrao(TKVReportDefinition& report, const TCabecalhoRelatorio& cabecalho, const QString& titulo,
                        const QString& periodo)
{
    cabecalho.SetVariaveis(report, titulo, periodo);
    const double width = report.Page.BodyWidthMm();
    const double side = 55;
    TKVReportBand& band = report.PageHeader;
    // Emptying the band lets a second call replace the header and not print it twice. A report's
    // own lines must be added after this call, or they are lost.
    band.Items.clear();
    // The title may take the first line's middle up to the page number's short text.
    const double titleSide = 38;
    band.AddField(titleSide, 0, width - 2 * titleSide, 6, QStringLiteral("lblTituloRelatorio"))
        .SetBold()
        .SetFontSize(11)
        .SetAlign(TKVReportAlign::raCenter);
    // Four lines of 4.5 mm from 6.5 bring y to 24.5, which puts the rule at 25.5 and the band's
    // height at 27.
    double y = 6.5;
    for (const char* name : {"lblNomeOperadora", "lblRegistroANS", "lblCNPJ", "lblPeriodo"}) {
        // The side blocks take 55 mm each, so a body of 190 mm leaves 80 mm for these centred
        // lines.
        band.AddField(side, y, width - 2 * side, 4.5, QString::fromLatin1(name)).SetAlign(TKVReportAlign::raCenter);
        y += 4.5;
    }
    band.AddText(width - side, 0, side, 4.5, QStringLiteral("Página [Page] de [TotalPages#]")).SetAlign(TKVReportAlign::raRight);
    band.AddText(width - side, 4.5, side, 4.5, QStringLiteral("[Date] [Time]")).SetAlign(TKVReportAlign::raRight);
    band.AddField(0, 0, side, 4.5, QStringLiteral("lblNomeAplicativo"));
    band.AddText(0, 4.5, side, 4.5, QStringLiteral("Versão: [lblVersao]"));
    band.AddLine(0, y + 1, width, y + 1).SetLineWidth(0.8);
    band.Height = y + 2.5;
}
