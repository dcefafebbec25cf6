/*
 * Checks the printed form of an alert list, from the list to the finished pages, and the way from
 * the alert window's print button to the preview. The first three tests share one path: a
 * TKVAlertList is filled, Request wraps it with fixed header texts, CriarDefinicao turns that into
 * a report definition, and Prepared runs it so that the pages can be read back from the spool. The
 * last test goes through the real windows instead, with nested modal callbacks acting as the user,
 * and calls Registrar before the alert box opens.
 */
#include <gtest/gtest.h>

#include "../KVReportTestSupport.h"
#include "KVScreenTestSupport.h"

#include "KV.FrmAlertList.h"
#include "KV.FrmFastReport.h"
#include "KV.Report.AlertList.h"
#include "KV.Report.Definition.h"
#include "KV.Report.Layout.h"
#include "KV.Report.Spool.h"
#include "KV.Windows.AlertList.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTableView>

using namespace kvreport;

namespace {
TKVAlertListReport Request(const TKVAlertList& list)
{
    TKVAlertListReport report;
    // Only the address is stored, so the list has to stay alive as long as the request is used; a
    // temporary passed to Request would leave it dangling.
    report.AlertList = &list;
    report.varTituloRelatorio = QStringLiteral("Erros e Avisos");
    report.varNomeAplicativo = QStringLiteral("VORTALE SIB");
    report.varVersaoAplicativo = QStringLiteral("1.2.3");
    report.varOperadora = QStringLiteral("Operadora Saúde D'Ávila");
    return report;
}

std::unique_ptr<TKVReportDocument> Prepared(const TKVReportDefinition& def)
{
    auto document = std::make_unique<TKVReportDocument>(def);
    // Runs before the document is handed out, so callers can read the spool and the page count at
    // once, unlike the preview test, which has to wait for its report.
    document->Prepare();
    return document;
}
} // namespace

TEST(ReportAlertList, PrintOutOfARunWithErrorsAndWarnings)
{
    TKVAlertList list;
    list.AddError(QStringLiteral("Campo CPF inválido"));
    list.AddWarning(QStringLiteral("Data de nascimento futura"));
    list.AddWarning(QStringLiteral("Nome da mãe abreviado"));
    const auto def = KVReportAlertList::CriarDefinicao(Request(list));
    // Pinned before the report is prepared: the dump is compared with a stored text, and a printed
    // date taken from the real clock would change from run to run.
    def->Now = PinnedNow();
    const auto document = Prepared(*def);
    const QString actual = Dump(*document->Spool());
    EXPECT_EQ(actual, Golden(QStringLiteral("ErrosEAvisos.txt"), actual));
    // One error icon and two warning icons, each in its framed cell.
    const TKVReportPage page = document->Spool()->ReadPage(0);
    // An image on a page holds only an index into this list, so the indexes are turned back into
    // names before they are compared.
    const QStringList ids = document->Spool()->ImageIds();
    QStringList drawn;
    for (const TKVPageImage& image : page.Images)
        drawn << ids.at(image.Image);
    EXPECT_EQ(drawn, (QStringList{"KV_TICKERROR16", "KV_TICKWARNING16", "KV_TICKWARNING16"}));
}

TEST(ReportAlertList, LongDescriptionsAreCutAndEmptyListsStillPrintTotals)
{
    TKVAlertList list;
    list.AddWarning(QString(300, QLatin1Char('x')));
    const auto def = KVReportAlertList::CriarDefinicao(Request(list));
    const auto document = Prepared(*def);
    const TKVReportPage page = document->Spool()->ReadPage(0);
    int xs = 0;
    for (const TKVPageText& text : page.Texts)
        xs += int(text.Text.count(QLatin1Char('x')));
    // Of the 300 characters given, 255 are printed. The count covers all texts of the page, so it
    // does not depend on how the description is split into lines, but it needs the header texts of
    // Request to stay free of a lower-case x.
    EXPECT_EQ(xs, 255);

    TKVAlertList empty;
    const auto emptyDef = KVReportAlertList::CriarDefinicao(Request(empty));
    const auto emptyDocument = Prepared(*emptyDef);
    // value(0) gives an empty list if there is no page at all, so the checks below fail instead of
    // reading out of range.
    const QStringList lines = PageTexts(*emptyDocument->Spool()).value(0);
    EXPECT_TRUE(lines.contains(QStringLiteral("Tipo | Descrição do Erro")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Total Erro(s): | 0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Total Aviso(s): | 0")));
}

TEST(ReportAlertList, AHundredThousandAlertsMakeAboutTwoAndAHalfThousandPages)
{
    TKVAlertList list;
    for (int i = 0; i < 100000; ++i) {
        // Errors fall on 0, 10, 20 up to 99990, which makes 10,000 of them and leaves 90,000
        // warnings, the two totals expected on the last page.
        if (i % 10 == 0)
            list.AddError(QStringLiteral("Erro %1").arg(i));
        else
            list.AddWarning(QStringLiteral("Aviso %1").arg(i));
    }
    const auto def = KVReportAlertList::CriarDefinicao(Request(list));
    const auto document = Prepared(*def);
    const int pages = document->PageCount();
    // The two bounds stand for about 50 and 33 alerts a page (100000 / 2000 and 100000 / 3000),
    // which leaves room for small changes of layout.
    EXPECT_GT(pages, 2000);
    EXPECT_LT(pages, 3000);
    const QStringList last = PageTexts(*document->Spool()).constLast();
    EXPECT_TRUE(last.contains(QStringLiteral("Total Erro(s): | 10.000")));
    EXPECT_TRUE(last.contains(QStringLiteral("Total Aviso(s): | 90.000")));
}

TEST(ReportAlertList, ImprimirOpensThePreviewThroughTheInstalledHandler)
{
    KVReportAlertList::Registrar();
    TKVAlertList list;
    list.AddError(QStringLiteral("Campo CPF inválido"));
    list.AddWarning(QStringLiteral("Data futura"));
    list.AddWarning(QStringLiteral("Nome abreviado"));
    QStringList firstPage;
    bool previewShown = false;
    bool printBefore = false, okBefore = true, printAfter = false, okAfter = true, gridAfter = false;
    // Starts as the reverse of what is expected, so that a preview callback that does not run
    // cannot pass the check.
    bool gridDuring = true;
    kvtest::TMessageRecorder messages;
    kvtest::WhenModal([&](QWidget* w) {
        auto* window = qobject_cast<TKVFrmAlertList*>(w);
        ASSERT_NE(window, nullptr);
        printBefore = window->btnImprimir()->isEnabled();
        okBefore = window->btnOK()->isEnabled();
        // Has to be in place before the click: the preview runs modally inside click(), and the
        // lines after it are reached once the preview has closed.
        kvtest::WhenModal([&, window](QWidget* p) {
            auto* preview = qobject_cast<TKVfrmFastReport*>(p);
            ASSERT_NE(preview, nullptr);
            previewShown = true;
            gridDuring = window->cxGridAlertList()->isEnabled();
            QElapsedTimer clock;
            clock.start();
            // The preview can be open before its report is ready. Events are handled in slices of
            // up to 20 ms so that the preparation can go on, and the wait gives up after 30
            // seconds.
            while (!preview->Report()->Prepared() && clock.elapsed() < 30000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            const TKVReportSpool* spool = preview->Report()->Spool();
            firstPage = spool->ReadPage(0).TextLines(spool->Context(0));
            // Mailing from the alert window has no account.
            preview->EnviarEmail(QStringLiteral("PDF"));
            preview->Sair();
        });
        window->btnImprimir()->click();
        printAfter = window->btnImprimir()->isEnabled();
        okAfter = window->btnOK()->isEnabled();
        gridAfter = window->cxGridAlertList()->isEnabled();
        // Ends the alert window's modal loop, so that AlertBox below returns.
        window->btnCancelar()->click();
    });
    KVWindows::AlertBox(&list, QStringLiteral("Operadora Teste"));
    kvtest::FlushDeletes();
    // The handler belongs to the class and would outlive this test, so it goes before an ASSERT
    // can leave the body early.
    TKVFrmAlertList::SetPrintHandler({});
    EXPECT_TRUE(previewShown);
    EXPECT_FALSE(gridDuring);
    EXPECT_TRUE(firstPage.join(QLatin1Char('\n')).contains(QStringLiteral("Erros e Avisos")));
    EXPECT_TRUE(firstPage.join(QLatin1Char('\n')).contains(QStringLiteral("Operadora Teste")));
    EXPECT_TRUE(firstPage.contains(QStringLiteral("Total Erro(s): | 1")));
    EXPECT_TRUE(firstPage.contains(QStringLiteral("Total Aviso(s): | 2")));
    // The buttons must return to the state they had before the click, whatever it was, while the
    // grid must be enabled.
    EXPECT_EQ(printAfter, printBefore);
    EXPECT_EQ(okAfter, okBefore);
    EXPECT_TRUE(gridAfter);
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests.at(0).caption, QStringLiteral("Servidor SMTP não configurado"));
}
