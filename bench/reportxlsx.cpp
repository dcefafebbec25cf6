// The 1,000,000-row beneficiary report, prepared into its page store, saved as an XLSX
// spreadsheet; against the same cells (the page store's rows of text) written by a bare
// libxlsxwriter loop in constant-memory mode.
#include "BenchBeneficiarios.h"
#include "BenchSupport.h"

#include "KV.Data.Unidac.h"
#include "KV.Report.Definition.h"
#include "KV.Report.Export.h"
#include "KV.Report.Export.Table.h"
#include "KV.Report.Layout.h"
#include "KV.Report.Spool.h"
#include "kv_resources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <xlsxwriter.h>

namespace {
const int kRows = int(kvbench::sized(1000000, 2000));

// The page store's rows read as the export reads them, each cell written as a plain string:
// what is left of the export without its formats, values, widths and sheet breaks.
double Baseline(const TKVReportSpool& spool, const QString& path, const QByteArray& tmpdir)
{
    return kvbench::timeIt([&] {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;
        options.tmpdir = const_cast<char*>(tmpdir.constData());
        lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Beneficiário");
        const TKVReportTable table(spool, false);
        QVector<TKVReportTableRow> rows;
        auto reader = spool.OpenReader();
        lxw_row_t r = 0;
        for (int i = 0; i < reader->PageCount(); ++i) {
            table.Rows(reader->ReadPage(i), reader->Context(i), rows);
            for (const TKVReportTableRow& row : rows) {
                for (const TKVReportTableCell& cell : row.Cells)
                    worksheet_write_string(sheet, r, lxw_col_t(cell.Column), cell.Text.toUtf8().constData(), nullptr);
                ++r;
            }
        }
        if (workbook_close(book) != LXW_NO_ERROR)
            std::abort();
    });
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    kvInitResources();
    const QDir dir(kvbench::scratchDir(QStringLiteral("reportxlsx")));
    const QString dbPath = kvbench::beneficiaryDatabase(QStringLiteral("reportxlsx"), kRows);

    const TRptBeneficiario rpt(kvbench::kParRelatorio, kvbench::beneficiaryPageSource());
    TKVReportDocument document(rpt.Definicao());
    const double prepare = kvbench::timeIt([&] { document.Prepare(); });
    std::printf("prepared %d pages in %.1fs\n", document.PageCount(), prepare);
    TKVConnection* conn = TKVDBConnection::GetInstance()->GetConnection();
    conn->Disconnect();

    const QString ours = dir.filePath(QStringLiteral("ours.xlsx"));
    const double export_ = kvbench::timeIt([&] {
        if (!KVReportExport::ExportToFile(*document.Spool(), ours, QStringLiteral("XLSREPORT")))
            std::abort();
    });
    std::printf("ours: XLSX saved in %.1fs, %.0f MB\n", export_, QFileInfo(ours).size() / 1048576.0);
    QFile::remove(ours);

    const QString base = dir.filePath(QStringLiteral("baseline.xlsx"));
    const double baseline = Baseline(*document.Spool(), base, QFile::encodeName(dir.path()));
    std::printf("baseline: the same cells written in %.1fs, %.0f MB\n", baseline, QFileInfo(base).size() / 1048576.0);
    QFile::remove(base);

    TKVDBConnection::ReleaseInstance();
    QFile::remove(dbPath);
    kvbench::report(QStringLiteral("reportxlsx"), export_, baseline);
    return 0;
}
