/*
 * Builds the definition of the alert print-out and opens it in the preview. Texts and counts
 * become named variables, the page header and summary refer to them by name, and one section draws
 * its rows from the alert list. The same definition can be had alone or previewed at once, and
 * registering connects that preview to the alert window.
 */
#include "KV.Report.AlertList.h"

#include "KV.FrmAlertList.h"
#include "KV.Report.Definition.h"
#include "KV.Report.Source.h"
#include "KV.Report.h"
#include "KV.ScreenImages.h"
#include "KV.Windows.AlertList.h"

#include <QLocale>

namespace {
const QString kErro = QStringLiteral("KV_TICKERROR16");
const QString kAviso = QStringLiteral("KV_TICKWARNING16");

// Groups digits the Brazilian way whatever the system locale: 12345 gives "12.345".
QString Count(int value) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value); }
} // namespace

std::unique_ptr<TKVReportDefinition> KVReportAlertList::CriarDefinicao(const TKVAlertListReport& report)
{
    static const TKVAlertList empty;
    const TKVAlertList& list = report.AlertList ? *report.AlertList : empty;
    auto def = std::make_unique<TKVReportDefinition>();
    def->Title = report.varTituloRelatorio;
    def->Page.Orientation = TKVReportOrientation::roPortrait;
    def->Page.SetMargins(6.35);
    // The images are stored under the same names that OnRow puts in "icone", which is how a row
    // finds its picture.
    def->SetImage(kErro, KVScreenImage(kErro, 16).toImage());
    def->SetImage(kAviso, KVScreenImage(kAviso, 16).toImage());
    def->SetVariable(QStringLiteral("varTituloRelatorio"), report.varTituloRelatorio);
    def->SetVariable(QStringLiteral("varNomeAplicativo"), report.varNomeAplicativo);
    def->SetVariable(QStringLiteral("varVersaoAplicativo"), report.varVersaoAplicativo);
    def->SetVariable(QStringLiteral("varOperadora"), report.varOperadora);
    // The list keeps its counts as it grows: they never depend on how often rows are laid out.
    def->SetVariable(QStringLiteral("varTotalErros"), Count(list.GetErrorsCount()));
    def->SetVariable(QStringLiteral("varTotalAvisos"), Count(list.GetWarningsCount()));

    // Read after orientation and margins are set, because the right-aligned and full-width items
    // below are placed from it.
    const double width = def->Page.BodyWidthMm();
    const double icon = 12;
    TKVReportBand& header = def->PageHeader;
    header.Height = 21;
    header.AddField(0, 0, 70, 5, QStringLiteral("varNomeAplicativo"));
    header.AddField(0, 0, width, 5, QStringLiteral("varOperadora")).SetBold().SetAlign(TKVReportAlign::raCenter);
    header.AddText(width - 50, 0, 50, 5, QStringLiteral("[Date] [Time]")).SetAlign(TKVReportAlign::raRight);
    header.AddText(0, 6, 70, 5, QStringLiteral("Versão Aplicativo: [varVersaoAplicativo]"));
    header.AddField(0, 6, width, 5, QStringLiteral("varTituloRelatorio")).SetAlign(TKVReportAlign::raCenter).SetFontSize(10);
    header.AddText(width - 50, 6, 50, 5, QStringLiteral("Página [Page] de [TotalPages#]")).SetAlign(TKVReportAlign::raRight);
    // The headings start at 15 and are 6 high, ending at the band's height of 21, so they touch
    // the first row. The second takes width - icon, and both together fill the body.
    header.AddText(0, 15, icon, 6, QStringLiteral("Tipo")).SetBold().SetFramed().SetAlign(TKVReportAlign::raCenter);
    header.AddText(icon, 15, width - icon, 6, QStringLiteral("Descrição do Erro")).SetBold().SetFramed();

    TKVReportSection& rows =
        def->AddSection(std::make_unique<TKVAlertListSource>(list, TKVAlertListModel::kMaxDescricao));
    // Runs for each row and turns the number in "imagem" into an image name: 0 is an error, other
    // numbers a warning. A value that does not convert also reads as 0 and shows the error icon.
    rows.OnRow = [](TKVReportRow& row) { row.Set(QStringLiteral("icone"), row.Value(QStringLiteral("imagem")).toInt() == 0 ? kErro : kAviso); };
    rows.Data.Height = 6;
    rows.Data.AddFrame(0, 0, icon, 6);
    // Centres the 4.2 mm picture in its 12 by 6 cell: (12 - 4.2) / 2 = 3.9 from the left and (6 -
    // 4.2) / 2 = 0.9 from the top.
    rows.Data.AddImage((icon - 4.2) / 2, 0.9, 4.2, 4.2, QStringLiteral("[icone]"));
    rows.Data.AddField(icon, 0, width - icon, 6, QStringLiteral("descricao")).SetStretch().SetFramed();
    // Two lines of 5, at 2 and 7, end exactly at 12.
    rows.Summary.Height = 12;
    rows.Summary.AddText(0, 2, 40, 5, QStringLiteral("Total Erro(s):")).SetBold();
    rows.Summary.AddField(40, 2, 30, 5, QStringLiteral("varTotalErros")).SetAlign(TKVReportAlign::raRight);
    rows.Summary.AddText(0, 7, 40, 5, QStringLiteral("Total Aviso(s):")).SetBold();
    rows.Summary.AddField(40, 7, 30, 5, QStringLiteral("varTotalAvisos")).SetAlign(TKVReportAlign::raRight);
    return def;
}

void KVReportAlertList::Imprimir(const TKVAlertListReport& report)
{
    // The preview receives only a raw pointer, so the definition is declared first and destroyed
    // last.
    const std::unique_ptr<TKVReportDefinition> def = CriarDefinicao(report);
    TKVReport preview(def.get());
    preview.Preview();
}

void KVReportAlertList::Registrar()
{
    // The lambda captures nothing; each print brings its own report, so one registration serves
    // them all.
    TKVFrmAlertList::SetPrintHandler([](const TKVAlertListReport& report) { Imprimir(report); });
}
