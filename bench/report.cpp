// The beneficiary list of 1,000,000 rows prepared into the page store and saved as PDF,
// against the same rows read by a raw forward-only query and drawn as plain text lines
// straight onto a PDF writer. Also the time from opening the preview to its first page.
#include "BenchBeneficiarios.h"
#include "BenchSupport.h"

#include "KV.Data.Unidac.h"
#include "KV.Data.h"
#include "KV.FrmFastReport.h"
#include "KV.Report.Definition.h"
#include "KV.Report.Export.h"
#include "KV.Report.Layout.h"
#include "KV.Report.Source.Query.h"
#include "KV.Report.Spool.h"
#include "KV.Report.View.h"
#include "KV.Structs.h"
#include "KV.Windows.Application.h"
#include "kv_resources.h"
#include "uDmDb.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

namespace {

// Draws the rows as plain text for the baseline, then prepares and exports the report, and last
// times a bare query and the preview. All of it runs on one database generated with this number of
// rows.
const int kRows = int(kvbench::sized(1000000, 2000));
// BeneficiarioID closes the ordering, so beneficiaries with equal names keep a definite order.
const QString kSelect = QStringLiteral("select id_beneficiario, cco, nome, cpf, cns from Beneficiario "
                                       "where id_operadora = :pid_operadora order by id_operadora, nome, BeneficiarioID");

// Query, painter and writer all live inside the timed lambda, so finishing the PDF on destruction
// is part of the result. The painter is declared after the writer and is therefore destroyed
// before it, as it must be.
double Baseline(TKVConnection* conn, const QString& path)
{
    return kvbench::timeIt([&] {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        // Makes one drawing unit equal one point: 1200 / 72 is about 16.67 device dots. The
        // positions passed to drawText below are in points for that reason.
        const double scale = writer.logicalDpiY() / 72.0;
        painter.scale(scale, scale);
        QFont font(QStringLiteral("DejaVu Sans"));
        // The painter's scale enlarges the font too, so the size is divided first. 8 * 72 / 1200
        // is 0.48 points, or 8 dots at 1200 dpi, and the scale brings that to about 133 dots,
        // which is 8 points on paper.
        font.setPointSizeF(8 * 72.0 / writer.logicalDpiY());
        painter.setFont(font);
        QSqlQuery q(conn->Database());
        // Must come before the query runs; it spares Qt from caching rows already passed.
        q.setForwardOnly(true);
        // Works on a copy, since replace changes the string in place. The positional mark matches
        // addBindValue below.
        q.prepare(QString(kSelect).replace(QStringLiteral(":pid_operadora"), QStringLiteral("?")));
        q.addBindValue(QStringLiteral("123456"));
        if (!q.exec())
            std::abort();
        int line = 0;
        while (q.next()) {
            if (line == 53) {
                writer.newPage();
                line = 0;
            }
            const QString text = q.value(0).toString() + QStringLiteral("   ") + q.value(1).toString()
                                 + QStringLiteral("   ") + q.value(2).toString() + QStringLiteral("   ")
                                 + q.value(3).toString() + QStringLiteral("   ") + q.value(4).toString();
            painter.drawText(QPointF(28.35, 60 + line * 14.17), text);
            ++line;
        }
    });
}

// Document and window are built before the clock starts, so the result covers showing the window
// up to the first paint of page 0. The document is declared first because the window holds its
// address and must be destroyed before it.
double FirstPageSeconds(const TKVReportDefinition& def)
{
    TKVReportDocument document(def);
    TKVfrmFastReport window(false, &document);
    bool painted = false;
    // Once page 0 has been painted the flag stays set, whichever pages are painted later.
    QObject::connect(window.Preview(), &TKVReportView::PagePainted, [&](int page) { painted = painted || page == 0; });
    QElapsedTimer clock;
    clock.start();
    window.show();
    // Gives up after 60 seconds, in which case the result is about 60 and no error is raised.
    while (!painted && clock.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        // Paints at once instead of waiting for a queued paint event, so a page that has become
        // ready is noticed on this turn.
        window.Preview()->viewport()->repaint();
    }
    // Read before the window is closed, to keep closing out of the figure.
    const double seconds = clock.elapsed() / 1000.0;
    window.Sair();
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kvInitResources();
    const QDir dir(kvbench::scratchDir(QStringLiteral("report")));
    const QString dbPath = kvbench::beneficiaryDatabase(QStringLiteral("report"), kRows);
    TKVConnection* conn = TKVDBConnection::GetInstance()->GetConnection();

    const QString basePdf = dir.filePath(QStringLiteral("baseline.pdf"));
    const QString ourPdf = dir.filePath(QStringLiteral("ours.pdf"));
    const double baseline = Baseline(conn, basePdf);
    std::printf("baseline: %d text lines onto the PDF writer in %.1fs, %.0f MB\n", kRows, baseline,
                QFileInfo(basePdf).size() / 1048576.0);
    QFile::remove(basePdf);

    // The synthetic beneficiary report over the beneficiary page's statement.
    const TRptBeneficiario rpt(kvbench::kParRelatorio, kvbench::beneficiaryPageSource());
    const TKVReportDefinition* def = &rpt.Definicao();
    double prepare = 0;
    double save = 0;
    int pages = 0;
    qint64 spoolBytes = 0;
    {
        // The inner block ends this document before the preview builds its own from the same
        // definition. Page count and store size are copied out because they are printed after the
        // block.
        TKVReportDocument document(*def);
        prepare = kvbench::timeIt([&] { document.Prepare(); });
        pages = document.PageCount();
        spoolBytes = document.Spool()->FileSize();
        save = kvbench::timeIt([&] {
            if (!KVReportExport::ExportToFile(*document.Spool(), ourPdf, QStringLiteral("PDF")))
                std::abort();
        });
    }
    std::printf("ours: prepared %d pages in %.1fs (page store %.0f MB), PDF saved in %.1fs, %.0f MB\n", pages, prepare,
                spoolBytes / 1048576.0, save, QFileInfo(ourPdf).size() / 1048576.0);
    QFile::remove(ourPdf);

    // Operator first: the name index is walked, so the first row comes without a sort.
    const double firstRow = kvbench::timeIt([] {
        const TRptFonteDados fonte = kvbench::beneficiaryPageSource();
        auto query = KVData::CreateQuery();
        query->SQL() = fonte.SQL;
        query->SetParam(QStringLiteral("pID_Operadora"), QStringLiteral("123456"));
        // Opens and closes without stepping through rows; creating the query and setting its
        // parameter are timed as well.
        query->Open();
        query->Close();
    });
    const double firstPage = FirstPageSeconds(*def);
    std::printf("preview: first page painted %.3fs after opening (the query's first row alone takes %.3fs)\n",
                firstPage, firstRow);

    // The connection is closed and its holder released before the database file is deleted.
    conn->Disconnect();
    TKVDBConnection::ReleaseInstance();
    QFile::remove(dbPath);
    // Preparing and saving are added because the baseline queries and writes its PDF in a single
    // pass. The preview figures are printed above and stay out of this comparison.
    kvbench::report(QStringLiteral("report"), prepare + save, baseline);
    return 0;
}
