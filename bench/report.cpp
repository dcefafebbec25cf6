// The beneficiary list of 1,000,000 rows prepared into the page store and saved as PDF,
// against the same rows read by a raw forward-only query and drawn as plain text lines
// straight onto a PDF writer. Also the time from opening the preview to its first page.
#include "BenchSupport.h"

#include "KV.Data.DBTemplate.h"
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
#include "KV.System.Strings.h"
#include "KV.Windows.Application.h"
#include "Rpt.Cabecalho.h"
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

constexpr int kRows = 1000000;
const QString kSelect = QStringLiteral("select id_beneficiario, cco, nome, cpf, cns from Beneficiario "
                                       "where id_operadora = :pid_operadora order by nome, BeneficiarioID");

void Fill(TKVConnection* conn, const QString& path)
{
    conn->Disconnect();
    // Filling is set-up, not measured: it skips the synchronous writes.
    QProcess::execute(QStringLiteral("/usr/bin/gfix"), {QStringLiteral("-write"), QStringLiteral("async"), path,
                                                        QStringLiteral("-user"), QStringLiteral("SYSDBA")});
    conn->Connect();
    QSqlQuery q(conn->Database());
    const bool ok = q.exec(QStringLiteral(
        "EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= %1) DO BEGIN "
        "INSERT INTO Beneficiario (BENEFICIARIOID, ID_OPERADORA, ID_BENEFICIARIO, NOME, CPF, CNS, CCO, SITUACAO, "
        "TEMERRO) VALUES (:i, '123456', 'B' || :i, 'Beneficiário número ' || MOD(:i * 7919, 1000003), "
        "LPAD(:i, 11, '0'), LPAD(:i, 15, '7'), LPAD(:i, 12, '0'), '1', 'N'); i = i + 1; END END")
                               .arg(kRows));
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::abort();
    }
}

// The synthetic beneficiary list: the shared header, bold heads on every page, one line a row.
std::unique_ptr<TKVReportDefinition> BeneficiaryList()
{
    auto def = std::make_unique<TKVReportDefinition>();
    AddCabecalhoPadrao(*def, QStringLiteral("Beneficiário"));
    auto query = KVData::CreateQuery();
    query->SQL() = QStringList{kSelect};
    query->SetParam(QStringLiteral("pid_operadora"), QStringLiteral("123456"));
    TKVReportSection& list = def->AddSection(std::make_unique<TKVQuerySource>(std::move(query)));
    const QStringList heads = {QStringLiteral("Código Beneficiário"), QStringLiteral("CCO"), QStringLiteral("Nome"),
                               QStringLiteral("CPF"), QStringLiteral("CNS")};
    const QStringList fields = {QStringLiteral("id_beneficiario"), QStringLiteral("cco"), QStringLiteral("nome"),
                                QStringLiteral("cpfFormatado"), QStringLiteral("cns")};
    const double widths[] = {34, 26, 70, 28, 32};
    list.ColumnHeader.Height = 6;
    list.Data.Height = 5;
    double x = 0;
    for (int i = 0; i < heads.size(); ++i) {
        list.ColumnHeader.AddText(x, 0.5, widths[i], 5, heads.at(i)).SetBold();
        list.Data.AddField(x, 0, widths[i], 5, fields.at(i));
        x += widths[i];
    }
    list.ColumnHeader.AddLine(0, 5.8, x, 5.8);
    list.OnRow = [](TKVReportRow& row) {
        row.Set(QStringLiteral("cpfFormatado"), KVString::FormatMask(row.Text(QStringLiteral("cpf")), TFormatMask::fmCPF));
    };
    return def;
}

double Baseline(TKVConnection* conn, const QString& path)
{
    return kvbench::timeIt([&] {
        QPdfWriter writer(path);
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        const double scale = writer.logicalDpiY() / 72.0;
        painter.scale(scale, scale);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(8 * 72.0 / writer.logicalDpiY());
        painter.setFont(font);
        QSqlQuery q(conn->Database());
        q.setForwardOnly(true);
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

double FirstPageSeconds(const TKVReportDefinition& def)
{
    TKVReportDocument document(def);
    TKVfrmFastReport window(false, &document);
    bool painted = false;
    QObject::connect(window.Preview(), &TKVReportView::PagePainted, [&](int page) { painted = painted || page == 0; });
    QElapsedTimer clock;
    clock.start();
    window.show();
    while (!painted && clock.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        window.Preview()->viewport()->repaint();
    }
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
    const QString dbPath = dir.filePath(QStringLiteral("report.fdb"));
    QFile::remove(dbPath);
    if (!KVDBTemplate::CreateDatabaseFile(dbPath))
        return 1;
    TKVDatabaseServerStruct profile;
    profile.DatabaseProvider = TKVDataDriver::ddFirebird;
    profile.DatabaseName = dbPath;
    profile.Username = QStringLiteral("SYSDBA");
    TKVDBConnection::GetInstance()->AddConnection(profile);
    TKVConnection* conn = TKVDBConnection::GetInstance()->GetConnection();
    conn->Connect();
    Tdmdb().DatabaseUpdate();
    const double fill = kvbench::timeIt([&] { Fill(conn, dbPath); });
    std::printf("filled %d beneficiaries in %.1fs\n", kRows, fill);

    TKVApplication* application = TKVApplication::GetInstance();
    application->SetVar(QStringLiteral("id_operadora"), QStringLiteral("123456"));
    application->SetVar(QStringLiteral("nome_operadora"), QStringLiteral("Operadora de Saúde D'Ávila"));
    application->SetVar(QStringLiteral("cnpj_operadora"), QStringLiteral("12345678000190"));
    application->SetVar(QStringLiteral("id_trimestre"), QStringLiteral("202306"));
    application->SetProductName(QStringLiteral("VORTALE SIB"));

    const QString basePdf = dir.filePath(QStringLiteral("baseline.pdf"));
    const QString ourPdf = dir.filePath(QStringLiteral("ours.pdf"));
    const double baseline = Baseline(conn, basePdf);
    std::printf("baseline: %d text lines onto the PDF writer in %.1fs, %.0f MB\n", kRows, baseline,
                QFileInfo(basePdf).size() / 1048576.0);
    QFile::remove(basePdf);

    const std::unique_ptr<TKVReportDefinition> def = BeneficiaryList();
    double prepare = 0;
    double save = 0;
    int pages = 0;
    qint64 spoolBytes = 0;
    {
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

    // The query cannot give its first row before the database has sorted all rows by name.
    const double firstRow = kvbench::timeIt([] {
        auto query = KVData::CreateQuery();
        query->SQL() = QStringList{kSelect};
        query->SetParam(QStringLiteral("pid_operadora"), QStringLiteral("123456"));
        query->Open();
        query->Close();
    });
    const double firstPage = FirstPageSeconds(*def);
    std::printf("preview: first page painted %.3fs after opening (the query's first row alone takes %.3fs)\n",
                firstPage, firstRow);

    conn->Disconnect();
    TKVDBConnection::ReleaseInstance();
    QFile::remove(dbPath);
    kvbench::report(QStringLiteral("report"), prepare + save, baseline);
    return 0;
}
