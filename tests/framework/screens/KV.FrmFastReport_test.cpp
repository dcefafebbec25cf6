/*
 * Runs the report preview and its helpers from start to finish: preparing pages, toolbar commands,
 * zoom, search, saving, mailing, printing and painting. A report built from a table goes into a
 * document, the document into a preview window, and tests pump the event loop until the pages are
 * ready or the state under test appears. Dialogs are answered by process-wide handlers or by
 * callbacks set up beforehand, since a modal call blocks. Many expected numbers come from 53 rows
 * a page, so a change to the test report's heights changes them.
 */
#include <gtest/gtest.h>

#include "../KVReportTestSupport.h"
#include "KVScreenTestSupport.h"

#include "KV.FrmFastReport.h"
#include "KV.FrmProgress.h"
#include "KV.FrmGlobalError.h"
#include "KV.FrmReportGoPage.h"
#include "KV.IO.Seguro.h"
#include "KV.Report.Definition.h"
#include "KV.Report.Layout.h"
#include "KV.Report.Pasta.h"
#include "KV.Report.Paint.h"
#include "KV.Report.Source.h"
#include "KV.Report.Spool.h"
#include "KV.Report.View.h"
#include "KV.Report.h"
#include "KV.System.Exceptions.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTimer>
#include <QTreeWidget>
#include <QScrollBar>
#include <QScreen>
#include <QGuiApplication>
#include <functional>
#include <chrono>
#include <thread>
#include <tuple>

using namespace kvreport;

namespace {

// Rows count from 1, so the last row carries the count itself: Names(150) ends with "Nome número
// 150", which the print test looks for on paper.
std::unique_ptr<TKVMemTable> Names(int count)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows << QVariantList{QStringLiteral("Nome número %1").arg(i)};
    return Table({QStringLiteral("nome")}, rows);
}

// 53 rows a page (portrait).
std::unique_ptr<TKVReportDefinition> Report(const TKVMemTable& table,
                                            TKVReportOrientation orientation = TKVReportOrientation::roPortrait)
{
    auto def = std::make_unique<TKVReportDefinition>();
    def->Page.Orientation = orientation;
    // A fixed time, so the output does not depend on when the test runs.
    def->Now = PinnedNow();
    def->PageHeader.Height = 8;
    def->PageHeader.AddText(0, 0, 120, 5, QStringLiteral("Relatório de Nomes")).SetBold();
    // The bracketed parts become tokens that are filled in when a page is read or painted. That is
    // how a page laid out before the total is known can show it later.
    def->PageHeader.AddText(140, 0, 50, 5, QStringLiteral("Página [Page] de [TotalPages#]")).SetAlign(TKVReportAlign::raRight);
    TKVReportSection& section = def->AddSection(std::make_unique<TKVMemTableSource>(table));
    section.Data.Height = 5;
    section.Data.AddField(0, 0, 100, 5, QStringLiteral("nome"));
    return def;
}

// A preview on the screen, its report prepared.
struct TPreview
{
    // With wait false the constructor returns while the report may still be preparing, for the
    // tests that look at that stage or size the window first.
    explicit TPreview(int rows, bool wait = true, TKVReportOrientation orientation = TKVReportOrientation::roPortrait)
        : table(Names(rows)), def(Report(*table, orientation)), document(*def), window(false, &document)
    {
        window.show();
        if (wait)
            WaitReady();
    }
    void WaitReady()
    {
        // The 60 seconds only stop an endless wait. A report that is still not prepared then shows
        // up in the test's own checks.
        QElapsedTimer clock;
        clock.start();
        while (!document.Prepared() && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // One more pass, so events still queued when the document became ready are delivered
        // before a test reads the window.
        QCoreApplication::processEvents();
    }
    // The order of these four members matters. Each is built from the one before it, and they are
    // destroyed in reverse, so the window goes before its document and the document before the
    // definition.
    std::unique_ptr<TKVMemTable> table;
    std::unique_ptr<TKVReportDefinition> def;
    TKVReportDocument document;
    TKVfrmFastReport window;
};

// The commands that need a finished report. Zoom and "actSair" are left out because they must work
// during preparation.
const QStringList kReadyCommands = {QStringLiteral("actImprimir"), QStringLiteral("actLocalizar"),
                                    QStringLiteral("actSalvar"),   QStringLiteral("actEmail"),
                                    QStringLiteral("actPrimeira"), QStringLiteral("actAnterior"),
                                    QStringLiteral("actProxima"),  QStringLiteral("actUltima"),
                                    QStringLiteral("actIrPara")};

// Keeps the order of the names passed in. Comparing the result with the same list therefore proves
// that all are enabled, and an empty result that none is.
QStringList Enabled(const TKVfrmFastReport& window, const QStringList& names)
{
    QStringList enabled;
    for (const QString& name : names)
        if (window.Action(name)->isEnabled())
            enabled << name;
    return enabled;
}

// A mail client that records what it was asked to compose.
class TFakeMailer : public IKVReportMailer
{
public:
    bool Configured() const override { return true; }
    bool Send(const TKVReportMailMessage&) override { return true; }
    // The attachments are measured after the hook has run, so a size tells whether the file
    // outlived whatever the hook did. Sizes must be taken here, since the folder is expected to be
    // gone once the mailing returns.
    int Compose(const TKVReportMailMessage& message) override
    {
        messages << message;
        if (duranteACompor)
            duranteACompor();
        for (const QString& file : message.Attachments) {
            QFile f(file);
            // A file that cannot be opened is recorded as -1, which fails the later size checks
            // instead of passing for an empty file.
            sizes << (f.open(QIODevice::ReadOnly) ? f.size() : -1);
        }
        return 1;
    }
    QList<TKVReportMailMessage> messages;
    // One entry per attachment, not per message; the two line up here because each message carries
    // one file.
    QList<qint64> sizes;
    // What happens while the message is composed (another copy mailing, for one).
    std::function<void()> duranteACompor;
};

// Answers save dialogs with a file name and a filter (1-based) while it lives.
class TSaveAnswer
{
public:
    // An empty path stands for a dialog the user cancelled.
    TSaveAnswer(const QString& path, int filter)
    {
        // The handler holds a pointer to this object, so the object must stay in place and alive
        // while the handler is installed.
        KVWindows::SetSaveDialogHandler([this, path, filter](const TKVFileDialogRequest& request, int& chosen) {
            requests << request;
            chosen = filter;
            return path;
        });
    }
    // Clears the handler without restoring an earlier one, so two of these must not overlap; the
    // tests confine them to blocks or loop passes.
    ~TSaveAnswer() { KVWindows::SetSaveDialogHandler({}); }
    QList<TKVFileDialogRequest> requests;
};

} // namespace

TEST(FrmFastReport, PreviewOpensMaximisedWithItsCaption)
{
    const auto table = Names(10);
    const auto def = Report(*table);
    bool maximised = false;
    QString caption;
    // Preview() blocks until the window closes, so the callback reads the caption and state and
    // then closes it with Sair().
    kvtest::WhenModal([&](QWidget* w) {
        caption = w->windowTitle();
        maximised = w->windowState() & Qt::WindowMaximized;
        qobject_cast<TKVfrmFastReport*>(w)->Sair();
    });
    TKVReport(def.get()).Preview();
    EXPECT_EQ(caption, QStringLiteral("Visualizar Relatório"));
    EXPECT_TRUE(maximised);
}

TEST(FrmFastReport, ToolbarHoldsTheCommandsInOrder)
{
    TPreview preview(10);
    QStringList items;
    // Builds a readable picture of the bar: separators become "|", embedded widgets, whose actions
    // have no object name, appear in brackets by the widget's name, and commands appear by
    // tooltip.
    for (QAction* action : preview.window.ToolBar()->actions()) {
        if (action->isSeparator())
            items << QStringLiteral("|");
        else if (action->objectName().isEmpty())
            items << QStringLiteral("[") + preview.window.ToolBar()->widgetForAction(action)->objectName()
                         + QStringLiteral("]");
        else
            items << action->toolTip();
    }
    EXPECT_EQ(items, (QStringList{"Imprimir", "|", "Localizar", "Salvar para Arquivo...", "|", "Enviar por e-Mail...",
                                  "|", "Primeira página", "Página anterior", "[edtPagina]", "[lblTotalPaginas]", "Próxima página",
                                  "Ultima página", "Ir para a página...", "|", "Zoom mais", "Zoom menos", "Zoom 100%",
                                  "|", "Sair"}));
    EXPECT_EQ(preview.window.Action(QStringLiteral("actImprimir"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(preview.window.edtPagina()->width(), 77);
    QStringList formats;
    // Reads the entries' data and not their captions, so the expected words are the plain format
    // names that are also given to EnviarEmail.
    for (QAction* entry : preview.window.Action(QStringLiteral("actEmail"))->menu()->actions())
        formats << entry->data().toString();
    EXPECT_EQ(formats, (QStringList{"PDF", "Excel", "HTML", "Word"}));
    EXPECT_GE(preview.window.StatusPanel()->width(), 200);
}

TEST(FrmFastReport, CommandsWaitForTheReport)
{
    // Large enough to be still running when the checks below start: 60000 rows at 53 a page fill
    // 1132 pages and leave 4 rows for page 1133.
    TPreview preview(60000, false);
    QElapsedTimer clock;
    clock.start();
    // The first status text shows that preparation has begun to report its progress.
    while (preview.window.StatusPanel()->text().isEmpty() && clock.elapsed() < 30000)
        QCoreApplication::processEvents();
    // If the report were already finished, the checks on disabled commands would prove nothing, so
    // the test stops here.
    ASSERT_TRUE(preview.document.Running());
    EXPECT_EQ(Enabled(preview.window, kReadyCommands), QStringList());
    EXPECT_TRUE(preview.window.Action(QStringLiteral("actZoomMais"))->isEnabled());
    EXPECT_TRUE(preview.window.Action(QStringLiteral("actSair"))->isEnabled());
    EXPECT_TRUE(preview.window.StatusPanel()->text().startsWith(QStringLiteral("Calculando a página ")));
    EXPECT_TRUE(preview.window.StatusPanel()->text().endsWith(QStringLiteral(" para o relatório")));
    // The pages laid out so far are no total: the box and the pages on the screen say so.
    EXPECT_EQ(preview.window.edtPagina()->text(), QStringLiteral("1"));
    EXPECT_EQ(preview.window.lblTotalPaginas()->text(), QStringLiteral("de …"));
    QWidget* next = preview.window.ToolBar()->widgetForAction(preview.window.Action(QStringLiteral("actProxima")));
    // Kept to compare with the position after the total arrives, when the label changes from "de
    // …" to "de 1.133".
    const int nextX = next->x();
    // The same spool is read during preparation and after it, so page 0 shows the new total
    // without being laid out again.
    const TKVReportSpool& spool = *preview.document.Spool();
    ASSERT_GT(spool.PageCount(), 0);
    EXPECT_TRUE(spool.ReadPage(0).TextLines(spool.Context(0)).contains(QStringLiteral("Relatório de Nomes | Página 1 de …")));
    preview.WaitReady();
    EXPECT_EQ(Enabled(preview.window, kReadyCommands), kReadyCommands);
    EXPECT_EQ(preview.window.StatusPanel()->text(), QStringLiteral("Pronto"));
    // 53 rows a page.
    ASSERT_EQ(preview.window.PageCount(), 1133);
    EXPECT_EQ(preview.window.lblTotalPaginas()->text(), QStringLiteral("de 1.133"));
    // The total came in without moving the buttons after it.
    EXPECT_EQ(next->x(), nextX);
    EXPECT_TRUE(spool.ReadPage(0).TextLines(spool.Context(0)).contains(QStringLiteral("Relatório de Nomes | Página 1 de 1.133")));
    preview.window.UltimaPagina();
    EXPECT_EQ(preview.window.CurrentPage(), preview.window.PageCount());
    EXPECT_EQ(preview.window.edtPagina()->text().toInt(), preview.window.PageCount());
    EXPECT_EQ(Enabled(preview.window, kReadyCommands), kReadyCommands);
}

TEST(FrmFastReport, ZoomStepsAndStaysInBounds)
{
    TPreview preview(10);
    // The opening zoom is 1.25 and a step is 0.25, so two steps up give 1.75.
    EXPECT_DOUBLE_EQ(preview.window.Zoom(), 1.25);
    preview.window.ZoomMais();
    preview.window.ZoomMais();
    EXPECT_DOUBLE_EQ(preview.window.Zoom(), 1.75);
    preview.window.Zoom100();
    EXPECT_DOUBLE_EQ(preview.window.Zoom(), 1.0);
    // Ten steps down from 1.0 would pass zero; the zoom must stop at 0.25.
    for (int i = 0; i < 10; ++i)
        preview.window.ZoomMenos();
    EXPECT_DOUBLE_EQ(preview.window.Zoom(), 0.25);
    // Thirty steps up from 0.25 would reach 7.75; the upper bound holds it at 4.0.
    for (int i = 0; i < 30; ++i)
        preview.window.ZoomMais();
    EXPECT_DOUBLE_EQ(preview.window.Zoom(), 4.0);
}

TEST(FrmFastReport, GoToPageRefusesPagesBeyondTheLast)
{
    // 600 rows fill 11 pages of 53 and leave 17 rows for the twelfth.
    TPreview preview(600);
    ASSERT_EQ(preview.window.PageCount(), 12);
    kvtest::TMessageRecorder messages;
    QString caption;
    bool stayedOpen = false;
    // Three entries in one visit: 13 is refused by OK with a message, 0 is rejected by the field's
    // own validation, and 12 closes the dialog. The assertion inside leaves only this callback,
    // not the test.
    kvtest::WhenModal([&](QWidget* w) {
        auto* dialog = qobject_cast<TKVFrmReportGoPage*>(w);
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        dialog->edtPagina()->setText(QStringLiteral("13"));
        dialog->btnOK()->click();
        // Read straight after the refused click, while the dialog is still there to ask.
        stayedOpen = dialog->isVisible();
        dialog->edtPagina()->setText(QStringLiteral("0"));
        EXPECT_FALSE(dialog->edtPagina()->hasAcceptableInput());
        dialog->edtPagina()->setText(QStringLiteral("12"));
        dialog->btnOK()->click();
    });
    preview.window.IrParaPagina();
    kvtest::FlushDeletes();
    EXPECT_EQ(caption, QStringLiteral("Selecionar uma página de 1 a 12"));
    EXPECT_TRUE(stayedOpen);
    // One message, for 13. The 0 was checked in the field and not confirmed with OK.
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests.at(0).text, QStringLiteral("O número da página deve ser menor ou igual a 12."));
    EXPECT_EQ(messages.requests.at(0).caption, QStringLiteral("Atenção!"));
    EXPECT_EQ(preview.window.edtPagina()->text(), QStringLiteral("12"));
    EXPECT_EQ(preview.window.CurrentPage(), 12);
}

TEST(FrmFastReport, FindMovesToTheHitOrSaysNothingFound)
{
    // 53 + 53 + 44 rows, hence three pages.
    TPreview preview(150);
    ASSERT_EQ(preview.window.PageCount(), 3);
    kvtest::TMessageRecorder messages;
    QString asked;
    KVWindows::SetInputBoxHandler([&](const TKVInputRequest& request, QString& value) {
        // The default value comes last, so the expected text ending in "/" means that the box
        // opens empty.
        asked = request.caption + QLatin1Char('/') + request.prompt + QLatin1Char('/') + request.defaultValue;
        value = QStringLiteral("xyz");
        return true;
    });
    preview.window.Localizar();
    EXPECT_EQ(asked, QStringLiteral("Localizar/Texto/"));
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests.at(0).text, QStringLiteral("Texto não encontrado"));
    EXPECT_EQ(messages.requests.at(0).caption, QStringLiteral("Atenção"));

    KVWindows::SetInputBoxHandler([](const TKVInputRequest&, QString& value) {
        // In capitals, while the rows say "Nome número 140": the search must ignore case. Rows 107
        // to 150 are on the third page, so the hit is there.
        value = QStringLiteral("NOME NÚMERO 140");
        return true;
    });
    preview.window.Localizar();
    KVWindows::SetInputBoxHandler({});
    // Still the one message from the failed search; a hit shows none.
    EXPECT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(preview.window.CurrentPage(), 3);
    EXPECT_EQ(preview.window.edtPagina()->text(), QStringLiteral("3"));
}

// Each save starts in the folder the last one went to, in this window and in the next preview.
TEST(FrmFastReport, SaveStartsInTheFolderUsedLast)
{
    QTemporaryDir primeira;
    QTemporaryDir segunda;
    // Answers No to the question whether to open the saved file, so no outside program is started.
    kvtest::TMessageRecorder messages(KVMB::IDNO);
    QStringList pastas;
    {
        // This preview ends with the block, so the one built afterwards can know the folder only
        // from something that outlives a window.
        TPreview preview(5);
        for (const QTemporaryDir* pasta : {&primeira, &segunda}) {
            TSaveAnswer answer(pasta->filePath(QStringLiteral("rel")), 1);
            preview.window.Salvar();
            ASSERT_EQ(answer.requests.size(), 1);
            pastas << answer.requests.at(0).initialDir;
        }
        // A cancelled dialog changes nothing.
        TSaveAnswer answer(QString(), 1);
        preview.window.Salvar();
        ASSERT_EQ(answer.requests.size(), 1);
        pastas << answer.requests.at(0).initialDir;
    }
    TPreview outra(5);
    TSaveAnswer answer(QString(), 1);
    outra.window.Salvar();
    ASSERT_EQ(answer.requests.size(), 1);
    pastas << answer.requests.at(0).initialDir;
    // The first starting folder depends on what ran earlier in the process, so it is left out.
    // After it come the first folder for the second save, then the second folder for the cancelled
    // dialog and for the new preview.
    EXPECT_EQ(pastas.mid(1), (QStringList{primeira.path(), segunda.path(), segunda.path()}));
    EXPECT_TRUE(QFileInfo::exists(primeira.filePath(QStringLiteral("rel.pdf"))));
    EXPECT_TRUE(QFileInfo::exists(segunda.filePath(QStringLiteral("rel.pdf"))));
}

// A long job's progress window counts its pages as the page header and the toolbar do.
TEST(ReportLib, AJobsProgressGroupsThePageNumbers)
{
    // Set by the timer on this thread while the job waits on it from its own, hence atomic. The
    // text is written before the flag and compared after the job has ended.
    std::atomic_bool visto{false};
    QString texto;
    QTimer vigia;
    vigia.setInterval(10);
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        // The job hands out no pointer to its progress window, so it is looked for among the
        // top-level windows. One without text yet is passed over until a later tick.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* janela = qobject_cast<TKVFrmProgress*>(w); janela && janela->isVisible()
                                                                    && !janela->lblVarText()->text().isEmpty()) {
                texto = janela->lblVarText()->text();
                visto = true;
            }
    });
    vigia.start();
    // The job reports once and then waits, at most 6000 times 10 ms, so the window stays up long
    // enough to be read.
    const TKVReportLib::TJobResult result = TKVReportLib::RunPagesJob(
        QStringLiteral("Salvando o relatório"), [&](const std::atomic_bool& canceled, const TKVReportLib::TProgress& progress) {
            progress(1234, 5556);
            // Until the window was read (a guard against a window that never shows).
            for (int i = 0; i < 6000 && !visto && !canceled; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return true;
        });
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(texto, QStringLiteral("1.234 de 5.556"));
}

// A job that gives up on the window's "Cancelar" is a cancel: the caller hears it, and the user is
// told once the window is gone.
TEST(ReportLib, AJobThatGivesUpOnTheCancelIsToldCancelled)
{
    // Answers Yes to the question whether to cancel; with No the job would run on until its guard
    // expires.
    kvtest::TMessageRecorder boxes(KVMB::IDYES);
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* janela = qobject_cast<TKVFrmProgress*>(w); janela && janela->isVisible()) {
                // Stopped before the click, so a further tick cannot press the button again while
                // the question is being handled.
                cancel.stop();
                janela->btnCancel()->click();
            }
    });
    cancel.start(0);
    const TKVReportLib::TJobResult result = TKVReportLib::RunPagesJob(
        QStringLiteral("Salvando o relatório"), [](const std::atomic_bool& canceled, const TKVReportLib::TProgress&) {
            // Until the cancel (a guard against a window that never shows).
            for (int i = 0; i < 60000 && !canceled; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // A false return alone means that the job did not succeed. Together with the user's
            // cancel it must come back as canceled, which the caller can tell from a failure.
            return false;
        });
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.canceled);
    QStringList texts;
    for (const TKVMessageRequest& r : boxes.requests)
        texts << r.text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Deseja cancelar o processo ?"),
                                  QStringLiteral("Processo cancelado pelo usuário.")}));
}

// With the program's settings installed the folder is theirs: the first save of a run starts
// where the settings say, and the folder chosen goes back to them.
TEST(FrmFastReport, SaveStartsInTheFolderKeptInTheSettings)
{
    QTemporaryDir guardada;
    QTemporaryDir escolhida;
    QStringList gravadas;
    // Stands for the stored setting: the first function below reads it and the second replaces it.
    QString pasta = guardada.path();
    // Clears the store when the test ends, also when an ASSERT leaves early. Its functions refer
    // to locals of this test, and as this object is declared after them it is destroyed before
    // they are.
    struct TRetira
    {
        ~TRetira() { KVReportPasta::SetArmazem({}); }
    } retira;
    KVReportPasta::SetArmazem({[&] { return pasta; },
                               [&](const QString& nova) {
                                   gravadas << nova;
                                   pasta = nova;
                               }});
    kvtest::TMessageRecorder messages(KVMB::IDNO);
    QStringList iniciais;
    {
        TPreview preview(5);
        TSaveAnswer answer(escolhida.filePath(QStringLiteral("rel")), 1);
        preview.window.Salvar();
        ASSERT_EQ(answer.requests.size(), 1);
        iniciais << answer.requests.at(0).initialDir;
    }
    TPreview outra(5);
    TSaveAnswer answer(QString(), 1);
    outra.window.Salvar();
    ASSERT_EQ(answer.requests.size(), 1);
    iniciais << answer.requests.at(0).initialDir;
    EXPECT_EQ(iniciais, (QStringList{guardada.path(), escolhida.path()}));
    // One write for two dialogs: the cancelled one must not touch the setting.
    EXPECT_EQ(gravadas, QStringList{escolhida.path()});
    EXPECT_TRUE(QFileInfo::exists(escolhida.filePath(QStringLiteral("rel.pdf"))));
}

TEST(FrmFastReport, SaveWritesTheChosenTypeOnceComplete)
{
    TPreview preview(150);
    preview.window.SetNomeArquivo(QStringLiteral("Relatório"));
    QTemporaryDir dir;
    kvtest::TMessageRecorder messages(KVMB::IDNO);
    {
        // The name is given without an extension; filter 1 is PDF, so "rel" must become "rel.pdf".
        TSaveAnswer answer(dir.filePath(QStringLiteral("rel")), 1);
        preview.window.Salvar();
        ASSERT_EQ(answer.requests.size(), 1);
        EXPECT_EQ(answer.requests.at(0).title, QStringLiteral("Salvar Relatório para Arquivo"));
        EXPECT_EQ(answer.requests.at(0).fileName, QStringLiteral("Relatório"));
        EXPECT_EQ(answer.requests.at(0).filter,
                  QStringLiteral("PDF|*.pdf;*.PDF|Excel|*.xlsx;*.XLSX|HTML|*.html;*.HTML;*.htm|Word|*.docx;*.DOCX"));
    }
    const QString path = dir.filePath(QStringLiteral("rel.pdf"));
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests.at(0).text, QStringLiteral("Arquivo ") + path
                                                + QStringLiteral(" gerado com sucesso.\n\nDeseja abrir o arquivo agora ?"));
    EXPECT_EQ(messages.requests.at(0).caption, QStringLiteral("Arquivo Salvo"));
    EXPECT_EQ(messages.requests.at(0).flags, KVMB::MB_YESNO | KVMB::MB_ICONQUESTION);
    const TPdfText pdf = ReadPdf(path);
    EXPECT_EQ(pdf.pages, 3);
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Relatório de Nomes")));

    // A name typed with its extension keeps it once.
    {
        TSaveAnswer answer(path, 1);
        preview.window.Salvar();
    }
    // Exactly one file shows both that no "rel.pdf.pdf" was made and that no working file stayed
    // behind; hidden files are listed for that reason.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("rel.pdf")});
    // One typed in capitals, or the short name of the same format, is kept as typed; the name of
    // an older format the file is not gets the format's own after it.
    for (const auto& [filter, name, file] :
         {std::tuple{1, "CAIXA.PDF", "CAIXA.PDF"}, std::tuple{2, "antiga.xls", "antiga.xls.xlsx"},
          std::tuple{3, "curta.htm", "curta.htm"}, std::tuple{4, "velho.doc", "velho.doc.docx"}}) {
        SCOPED_TRACE(name);
        TSaveAnswer answer(dir.filePath(QString::fromLatin1(name)), filter);
        preview.window.Salvar();
        EXPECT_TRUE(QFileInfo(dir.filePath(QString::fromLatin1(file))).size() > 0);
        EXPECT_EQ(messages.requests.constLast().text, QStringLiteral("Arquivo ") + dir.filePath(QString::fromLatin1(file))
                                                          + QStringLiteral(" gerado com sucesso.\n\nDeseja abrir o arquivo agora ?"));
    }
    // Sorting without regard to case puts "antiga" before "CAIXA"; a case-sensitive sort would put
    // the capitals first and break the comparison.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase),
              (QStringList{"antiga.xls.xlsx", "CAIXA.PDF", "curta.htm", "rel.pdf", "velho.doc.docx"}));

    // The other filters give the spreadsheet and the document under their own extensions.
    for (const auto& [filter, name] : {std::pair{2, "planilha.xlsx"}, std::pair{3, "pagina.html"},
                                       std::pair{4, "documento.docx"}}) {
        SCOPED_TRACE(name);
        const QString file = dir.filePath(QString::fromLatin1(name));
        // The extension is cut off before the name is handed over, so "planilha.xlsx" is answered
        // as "planilha" and the save has to add the rest.
        TSaveAnswer answer(file.left(file.lastIndexOf(QLatin1Char('.'))), filter);
        preview.window.Salvar();
        EXPECT_TRUE(QFileInfo(file).size() > 0);
        EXPECT_EQ(messages.requests.constLast().caption, QStringLiteral("Arquivo Salvo"));
    }
    // One question per saved file: 1 for the first save, 1 for the save over it, 4 for the typed
    // extensions and 3 for the other filters.
    EXPECT_EQ(messages.requests.size(), 9);

    // A type without an export is an error, never a success, and leaves no file.
    try {
        TKVReportLib::SaveToFile(preview.document, dir.filePath(QStringLiteral("x.txt")), QStringLiteral("TXT"));
        // Reached only if no exception was thrown. It records the failure and lets the remaining
        // checks run.
        ADD_FAILURE() << "saved an unknown type";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Formato de arquivo não suportado: TXT"));
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x.txt"))));

    // Cancelling the dialog does nothing.
    {
        TSaveAnswer answer(QString(), 1);
        preview.window.Salvar();
    }
    // The count from before the unsupported type and the cancelled dialog, neither of which may
    // show a message box.
    EXPECT_EQ(messages.requests.size(), 9);
}

TEST(FrmFastReport, MailWithoutAnAccountSaysItIsNotConfigured)
{
    // No mailer is given to this window, and the last check confirms that the shared account has
    // none either. A test that left one installed there would break this one.
    TPreview preview(10);
    kvtest::TMessageRecorder messages;
    preview.window.EnviarEmail(QStringLiteral("PDF"));
    ASSERT_EQ(messages.requests.size(), 1);
    EXPECT_EQ(messages.requests.at(0).text,
              QStringLiteral("O Servidor SMTP não está configurado.\nConfigurar em Ferramentas/Opções/Servidor SMTP"));
    EXPECT_EQ(messages.requests.at(0).caption, QStringLiteral("Servidor SMTP não configurado"));
    EXPECT_FALSE(KVReportMail::Account().Mailer);
}

TEST(FrmFastReport, MailAttachesTheReportFromThePrivateFolder)
{
    TPreview preview(150);
    TFakeMailer mailer;
    preview.window.SetClientSMTP(&mailer);
    preview.window.SetDe(TKVReportMailAddress{QStringLiteral("rel@operadora.com.br"), QStringLiteral("Operadora")});
    preview.window.SetEmail(QStringLiteral("destino@operadora.com.br"));
    kvtest::TMessageRecorder messages;
    preview.window.EnviarEmail(QStringLiteral("PDF"));
    // The same report is mailed twice on purpose, to show below that the two attachments do not
    // share a path.
    preview.window.EnviarEmail(QStringLiteral("PDF"));
    ASSERT_EQ(mailer.messages.size(), 2);
    // Each in a working folder of this run in the user's own folder, under the report's name.
    const QRegularExpression deTrabalho = TKVArquivoSeguro::SobraDaPastaPrivada(QStringLiteral("anexo")).Nome;
    for (const TKVReportMailMessage& message : mailer.messages) {
        ASSERT_EQ(message.Attachments.size(), 1);
        const QFileInfo anexo(message.Attachments.first());
        // The name used while no file name has been set on the window.
        EXPECT_EQ(anexo.fileName(), QStringLiteral("RELATORIO.pdf"));
        const QFileInfo pasta(anexo.absolutePath());
        EXPECT_EQ(pasta.absolutePath(), TKVArquivoSeguro::PastaPrivada());
        // The folder's name must match the pattern and carry this machine and this process, which
        // tells the folders of parallel runs apart.
        const QRegularExpressionMatch m = deTrabalho.match(pasta.fileName());
        EXPECT_TRUE(m.hasMatch()) << pasta.fileName().toStdString();
        EXPECT_EQ(m.captured(QStringLiteral("host")), TKVArquivoSeguro::Maquina());
        EXPECT_EQ(m.captured(QStringLiteral("pid")).toLongLong(), QCoreApplication::applicationPid());
        // The recorded path remains in the message although its folder is gone, so only its name
        // can be checked at this point.
        EXPECT_FALSE(pasta.exists()) << "gone once the message was composed";
        EXPECT_EQ(message.To, QStringList{QStringLiteral("destino@operadora.com.br")});
        EXPECT_EQ(message.From.Address, QStringLiteral("rel@operadora.com.br"));
        EXPECT_TRUE(message.Subject.isEmpty());
        EXPECT_TRUE(message.Html);
    }
    // The size was taken while the message was being composed. It shows that a file with real
    // content was there at that moment.
    EXPECT_GT(mailer.sizes.at(1), 1000);
    EXPECT_NE(mailer.messages.at(0).Attachments, mailer.messages.at(1).Attachments);
    // The mask covers Qt's permission bits for group (0x0070) and others (0x0007); both must be
    // empty, which leaves access to the owner.
    EXPECT_EQ(QFileInfo(TKVArquivoSeguro::PastaPrivada()).permissions() & 0x0077, QFileDevice::Permissions());

    // The file keeps the report's name, made safe; a blank recipient adds none.
    preview.window.SetNomeArquivo(QStringLiteral("Erros/Importação"));
    preview.window.SetEmail(QStringLiteral("  "));
    preview.window.EnviarEmail(QStringLiteral("PDF"));
    ASSERT_EQ(mailer.messages.size(), 3);
    ASSERT_EQ(mailer.messages.at(2).Attachments.size(), 1);
    EXPECT_EQ(QFileInfo(mailer.messages.at(2).Attachments.first()).fileName(), QStringLiteral("Erros_Importação.pdf"));
    EXPECT_TRUE(mailer.messages.at(2).To.isEmpty());
    // Covers the whole test: none of the three mailings may have shown a message box.
    EXPECT_TRUE(messages.requests.isEmpty());
}

// Another window (or copy of the program) mailing the same report while the first message is
// composed leaves the first one's attachment whole.
TEST(FrmFastReport, ASecondMailOfTheSameReportLeavesTheFirstsAttachment)
{
    TPreview primeira(150);
    TPreview segunda(150);
    TFakeMailer mailer;
    TFakeMailer outro;
    primeira.window.SetClientSMTP(&mailer);
    segunda.window.SetClientSMTP(&outro);
    kvtest::TMessageRecorder messages;
    // The second mail runs completely inside the first one's Compose, before the first attachment
    // is measured. Had both used one path, or had the second cleaned up the first's folder, the
    // size would be wrong or -1.
    mailer.duranteACompor = [&] { segunda.window.EnviarEmail(QStringLiteral("PDF")); };
    primeira.window.EnviarEmail(QStringLiteral("PDF"));
    ASSERT_EQ(outro.messages.size(), 1);
    ASSERT_EQ(mailer.sizes.size(), 1);
    EXPECT_GT(mailer.sizes.at(0), 1000) << "the first attachment was still there after the second mail";
    EXPECT_GT(outro.sizes.at(0), 1000);
    EXPECT_NE(mailer.messages.at(0).Attachments, outro.messages.at(0).Attachments);
    EXPECT_TRUE(messages.requests.isEmpty());
}

TEST(FrmFastReport, PrintHookPrintsToAFile)
{
    TPreview preview(150);
    QTemporaryDir dir;
    const QString all = dir.filePath(QStringLiteral("tudo.pdf"));
    const QString range = dir.filePath(QStringLiteral("faixa.pdf"));
    QString target = all;
    bool useRange = false;
    // The target and the range switch are captured by reference, so changing them between the two
    // print calls changes what the same handler answers. Returning true accepts the dialog.
    KVWindows::SetPrintDialogHandler([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
        if (useRange) {
            printer.setPrintRange(QPrinter::PageRange);
            // From 2 to 3 inclusive gives two printed pages. Their header still counts three, as
            // the check on "Página 2 de 3" shows.
            printer.setFromTo(2, 3);
        }
        return true;
    });
    preview.window.Imprimir();
    target = range;
    useRange = true;
    preview.window.Imprimir();
    KVWindows::SetPrintDialogHandler({});
    const TPdfText printed = ReadPdf(all);
    EXPECT_EQ(printed.pages, 3);
    EXPECT_TRUE(printed.text.contains(QStringLiteral("Nome número 150")));
    const TPdfText part = ReadPdf(range);
    EXPECT_EQ(part.pages, 2);
    EXPECT_TRUE(part.text.contains(QStringLiteral("Página 2 de 3")));
    EXPECT_FALSE(part.text.contains(QStringLiteral("Página 1 de 3")));
}

TEST(FrmFastReport, ClosingMidPreparationStopsIt)
{
    // Enough rows, about 3774 pages, for the preparation to be still running when the window is
    // closed.
    TPreview preview(200000, false);
    QElapsedTimer clock;
    clock.start();
    while (preview.window.StatusPanel()->text().isEmpty() && clock.elapsed() < 30000)
        QCoreApplication::processEvents();
    ASSERT_TRUE(preview.document.Running());
    preview.window.Sair();
    // Checked with no event processing after Sair(): on its return the work has stopped, and
    // neither the document nor the view holds a spool.
    EXPECT_FALSE(preview.document.Running());
    EXPECT_EQ(preview.document.Spool(), nullptr);
    EXPECT_EQ(preview.window.Preview()->Spool(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_FALSE(preview.window.isVisible());
}

TEST(FrmFastReport, FirstPageIsPaintedWhilePreparing)
{
    TPreview preview(100000, false);
    // Attached directly after show(), before events are processed again, so the first painting is
    // not missed.
    QSignalSpy painted(preview.window.Preview(), &TKVReportView::PagePainted);
    QElapsedTimer clock;
    clock.start();
    while (painted.isEmpty() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(painted.isEmpty());
    // The first argument of the first signal is the page index, which counts from 0.
    EXPECT_EQ(painted.at(0).at(0).toInt(), 0);
    // Shows that the painting did not wait for the end; a report that finished first would make
    // this fail.
    EXPECT_TRUE(preview.document.Running());
    preview.window.Sair();
}

TEST(FrmFastReport, PageCountersShowWholeAtTheDefaultZoom)
{
    TPreview preview(10);
    preview.window.showMaximized();
    QCoreApplication::processEvents();
    const TKVReportView& view = *preview.window.Preview();
    ASSERT_EQ(view.Zoom(), TKVfrmFastReport::kDefaultZoom);
    // On the page: the counter of the page header, in the font the preview paints it with.
    const TKVReportSpool& spool = *preview.document.Spool();
    const TKVReportPage page = spool.ReadPage(0);
    // Points into the page's own list, so the page must stay alive while it is used. The test
    // report has one text with tokens, the counter; the title has none.
    const TKVPageText* counter = nullptr;
    for (const TKVPageText& t : page.Texts)
        if (!t.Tokens.isEmpty())
            counter = &t;
    ASSERT_NE(counter, nullptr);
    // Layout sizes are in points, 72 to the inch. At 96 dpi and zoom 1.25 a point takes about 1.67
    // pixels.
    const double pixelsPerPoint = view.Zoom() * view.logicalDpiY() / 72.0;
    // Size10 holds tenths of a point, so 80 means 8 points, and the zoom is applied to the font
    // just as it is to the box.
    const QFont font = KVReportFont(spool.PageSetup().FontFamily, counter->Size10 / 10.0 * view.Zoom(), counter->Bold());
    const QFontMetricsF metrics(font, &view);
    // A total of 0 means not yet known and is shown as "…". The five-digit pair is the widest case
    // and also shows the grouping of thousands.
    const QList<std::tuple<int, int, QString>> pages{{1, 0, "Página 1 de …"},
                                                     {1, 8, "Página 1 de 8"},
                                                     {18519, 18519, "Página 18.519 de 18.519"}};
    for (const auto& [number, total, expected] : pages) {
        SCOPED_TRACE(expected.toStdString());
        TKVReportPageContext context;
        context.Page = number;
        context.TotalPages = total;
        const QString text = KVReportResolveTokens(counter->Text, counter->Tokens, context);
        EXPECT_EQ(text, expected);
        EXPECT_LE(metrics.horizontalAdvance(text), counter->W * pixelsPerPoint);
    }
    // In the toolbar and the status bar, the texts of a report of any size.
    const QLabel& total = *preview.window.lblTotalPaginas();
    const QLabel& status = *preview.window.StatusPanel();
    // The label must have room for the longest text from the start, because the buttons after it
    // may not move when the total arrives.
    for (const QString& text : {QStringLiteral("de …"), QStringLiteral("de 18.519"), QStringLiteral("de 999.999")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_LE(total.fontMetrics().horizontalAdvance(text), total.contentsRect().width());
    }
    for (const QString& text : {QStringLiteral("Calculando a página 9 para o relatório"),
                                QStringLiteral("Calculando a página 18.519 para o relatório"),
                                QStringLiteral("Calculando a página 999.999 para o relatório")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_LE(status.fontMetrics().horizontalAdvance(text), status.contentsRect().width());
    }
}

// A landscape page is wider than the screen at the opening zoom: it opens at the zoom that
// shows its width whole, page counter included; a portrait one keeps the opening zoom, and once
// the user zooms the window's size no longer changes it.
TEST(FrmFastReport, ALandscapePageOpensWholeInTheView)
{
    for (const bool paisagem : {true, false}) {
        SCOPED_TRACE(paisagem ? "landscape" : "portrait");
        // Not waited for, so the window has its final size before the report is ready and the
        // opening zoom is worked out from that width.
        TPreview preview(60, false, paisagem ? TKVReportOrientation::roLandscape : TKVReportOrientation::roPortrait);
        TKVfrmFastReport& window = preview.window;
        window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        window.showMaximized();
        preview.WaitReady();
        TKVReportView& view = *window.Preview();
        // The page's width in pixels at zoom 1. Multiplied by the zoom in use it must fit the
        // viewport.
        const double pagina = preview.document.Spool()->PageWidth() * view.logicalDpiY() / 72.0;
        const double zoom = view.Zoom();
        if (paisagem) {
            EXPECT_LT(zoom, TKVfrmFastReport::kDefaultZoom);
            EXPECT_LE(zoom * pagina, view.viewport()->width());
            EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
        } else {
            EXPECT_DOUBLE_EQ(zoom, TKVfrmFastReport::kDefaultZoom);
        }
        window.ZoomMais();
        // The step is added to the fitted zoom as it is, not to the nearest quarter.
        EXPECT_DOUBLE_EQ(view.Zoom(), zoom + 0.25);
        window.showNormal();
        // Far narrower than before: a window that still fitted its page would change the zoom
        // here.
        window.resize(700, 500);
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(view.Zoom(), zoom + 0.25);
        window.Sair();
    }
}

TEST(FrmFastReport, PageCounterTooWideForItsBoxIsPaintedWhole)
{
    // A counter whose box holds "Página 1 de 1" but not five-digit numbers: the numbers come
    // after the layout, and the painting lets them out of the box rather than cut them.
    TKVReportPage page;
    // Right-aligned in a box from 200 to 260, measured in points. At scale 1.0 below, a point is
    // one pixel of the image.
    TKVPageText counter;
    counter.X = 200;
    counter.Y = 10;
    counter.W = 60;
    counter.H = 12;
    counter.Size10 = 80;
    counter.Flags = TKVPageText::tfAlignRight;
    counter.Text = QStringLiteral("Página  de ");
    // Positions in the text where the values go in: 7 lies between the two spaces after "Página",
    // and 11 is the end of the text.
    counter.Tokens = {{7, TKVReportToken::rtPage}, {11, TKVReportToken::rtTotalPages}};
    page.Texts << counter;
    TKVReportPageContext context;
    context.Page = 18519;
    context.TotalPages = 18519;
    // Makes sure the painted text is the one measured below, so a change in number grouping stops
    // the test here.
    ASSERT_EQ(KVReportResolveTokens(counter.Text, counter.Tokens, context), QStringLiteral("Página 18.519 de 18.519"));
    QImage image(300, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter ends with this block, before the image's pixels are read.
        QPainter painter(&image);
        KVReportPaintPage(painter, page, context, QStringLiteral("DejaVu Sans"), {}, TKVReportPaintPlace{QPointF(0, 0), 1.0});
    }
    // Starting values for an empty image. With no dark pixel the right edge stays at -1 and the
    // check against 250 fails.
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
    // The page is painted at one pixel a point, while a font's point size is scaled by the image's
    // dpi. The factor undoes that: at 96 dpi, 8 points become 6, which is 8 pixels high.
    const QFontMetricsF metrics(KVReportFont(QStringLiteral("DejaVu Sans"), 8.0 * 72 / qMax(1, image.logicalDpiY()), false),
                                &image);
    const double width = metrics.horizontalAdvance(QStringLiteral("Página 18.519 de 18.519"));
    // Guards the test itself: a text that fitted its box would prove nothing about painting beyond
    // it.
    ASSERT_GT(width, counter.W + 10);
    // Right-aligned in its box, and all of it: its ink starts well before the box.
    EXPECT_LE(right, 260);
    EXPECT_GE(right, 250);
    // The ink should start about one text width left of the box's right edge at 260; 4 pixels of
    // slack are allowed.
    EXPECT_LE(left, 260 - width + 4);
}

// The column heads of a listing, side by side: on the screen, at every zoom of the preview, each
// head's letters stand where the PDF has them, so none runs into the next.
TEST(FrmFastReport, HeadsArePaintedWhereThePdfHasThem)
{
    auto table = Table({QStringLiteral("a")}, {{QStringLiteral("x")}});
    TKVReportDefinition def;
    def.Now = PinnedNow();
    TKVReportSection& section = def.AddSection(std::make_unique<TKVMemTableSource>(*table));
    // Runs along the heads, which touch: with widths 26, 32, 24, 50 and 50 they start at 0, 26,
    // 58, 82 and 132.
    double x = 0;
    for (const auto& [head, width] : {std::pair{"Procedimento", 26.0}, std::pair{"Código Beneficiario", 32.0},
                                      std::pair{"CCO", 24.0}, std::pair{"Nome da Mãe", 50.0},
                                      std::pair{"Motivo Cancelamento", 50.0}}) {
        // Sizes are in tenths of a point. Each gets a line of its own: 70 at height 0, 80 at 5 and
        // 90 at 10, the last one not bold.
        for (const quint16 size : {70, 80, 90})
            section.ColumnHeader.AddText(x, (size - 70) / 10 * 5.0, width, 5, QString::fromUtf8(head))
                .SetBold(size != 90)
                .SetFontSize(size / 10.0);
        x += width;
    }
    section.ColumnHeader.Height = 16;
    section.Data.Height = 5;
    section.Data.AddField(0, 0, 100, 5, QStringLiteral("a"));
    TKVReportDocument document(def);
    // The spool is read directly afterwards with no event loop between, so this call must finish
    // the preparation itself.
    document.Prepare();
    const TKVReportPage page = document.Spool()->ReadPage(0);
    // The ink of one text drawn alone at k device pixels a point, from its left edge, in points.
    const auto ink = [&](const TKVPageText& text, double k, int dpi) {
        // The text is put alone on a page, so ink from a neighbouring head cannot be taken for its
        // own.
        TKVReportPage one;
        one.Texts << text;
        // The spare pixels leave room for ink outside the box. Painting starts 5 pixels in, so
        // letters that reach a little to the left are still caught.
        QImage image(int(text.W * k) + 40, int(text.H * k) + 10, QImage::Format_RGB32);
        // Qt keeps an image's resolution in dots per metre; 96 dpi becomes 3780.
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            KVReportPaintPage(painter, one, {}, def.Page.FontFamily, {},
                              TKVReportPaintPlace{QPointF(5 - text.X * k, 5 - text.Y * k), k});
        }
        int left = image.width();
        int right = -1;
        for (int py = 0; py < image.height(); ++py) {
            // Reads whole lines, since the image at 1200 dpi has far more pixels than those at
            // screen size.
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(py));
            for (int px = 0; px < image.width(); ++px)
                if (qGray(line[px]) < 160) {
                    left = qMin(left, px);
                    // One past the last dark pixel, so left and right bound the ink and their
                    // difference is its width.
                    right = qMax(right, px + 1);
                }
        }
        // Takes off the 5-pixel margin and divides by the scale, which makes results from
        // different resolutions comparable in points.
        return std::pair{(left - 5) / k, (right - 5) / k};
    };
    int heads = 0;
    for (const TKVPageText& text : page.Texts) {
        // The single data row, which is no head.
        if (text.Text == QLatin1String("x"))
            continue;
        ++heads;
        // As the PDF writer draws it (the layout's 1200 dpi).
        const auto [pdfLeft, pdfRight] = ink(text, 1200 / 72.0, 1200);
        for (const double zoom : {0.75, 1.0, 1.25, 1.5, 2.0}) {
            SCOPED_TRACE(QStringLiteral("%1 %2pt zoom %3").arg(text.Text).arg(text.Size10 / 10.0).arg(zoom).toStdString());
            // Device pixels a point on a 96 dpi screen: zoom 1.5 gives 2.0.
            const double k = zoom * 96 / 72.0;
            const auto [left, right] = ink(text, k, 96);
            // Within a pixel of the screen.
            EXPECT_NEAR(left * k, pdfLeft * k, 1.0);
            // Both edges are turned back into screen pixels, so the tolerance means one pixel at
            // each zoom and does not grow with it.
            EXPECT_NEAR(right * k, pdfRight * k, 1.0);
        }
    }
    // Five heads in three sizes. The count also fails if no text was found and the loop checked
    // nothing.
    EXPECT_EQ(heads, 15);
}

TEST(ReportLib, FileTypesInListOrder)
{
    QComboBox combo;
    TKVReportLib::GetFileTypesDescription(&combo);
    ASSERT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("PDF"));
    EXPECT_EQ(combo.itemText(3), QStringLiteral("Word"));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(TKVReportLib::FileTypeToFileTypeSTR(TKVReportFileType::rftXLS), QStringLiteral("XLSReport"));
    // Pins the number behind the enumerator, so reordering the enumeration is noticed.
    EXPECT_EQ(int(TKVReportFileType::rftDOC), 1);
    EXPECT_EQ(TKVReportLib::FileTypeSTRToFileExtension(QStringLiteral("HTMLFile")), QStringLiteral("html"));
    EXPECT_EQ(TKVReportLib::FileTypeSTRToFileExtension(QStringLiteral("XLSReport")), QStringLiteral("xlsx"));
    EXPECT_EQ(TKVReportLib::FileTypeSTRToFileExtension(QStringLiteral("DOC")), QStringLiteral("docx"));
    EXPECT_EQ(TKVReportLib::FileTypeSTRToFileExtension(QStringLiteral("PDF")), QStringLiteral("pdf"));
    // The names are matched with their case: "HTMLFile" is known, "htmlfile" gives an empty string
    // and no error.
    EXPECT_EQ(TKVReportLib::FileTypeSTRToFileExtension(QStringLiteral("htmlfile")), QString());
    EXPECT_EQ(TKVReportLib::DescriptionToFileTypeStr(QStringLiteral("Word")), QStringLiteral("DOC"));
    // The description must match exactly; a menu caption with its "&" is not recognised.
    EXPECT_EQ(TKVReportLib::DescriptionToFileTypeStr(QStringLiteral("&Word")), QString());
    try {
        TKVReportLib::SendMail(TKVReportMailMessage(), nullptr);
        // Reached only if the missing mailer was accepted without an exception.
        FAIL();
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("O client SMTP não está configurado."));
    }
}

namespace {
// Breaks after a page of rows, as a query does when the connection goes.
class TBrokenSource : public IKVReportSource
{
public:
    // Starts the count again, so a source opened a second time delivers its rows from the first
    // one.
    void Open() override { FRows = 0; }
    QStringList Columns() const override { return {QStringLiteral("nome")}; }
    bool Fetch(QVector<QVariant>& values) override
    {
        // Calls 1 to 60 deliver a row and the 61st throws. It does not return false, so the source
        // breaks off in the middle and does not simply end.
        if (++FRows > 60)
            throw EKVException(QStringLiteral("Conexão com o banco de dados perdida."));
        values = {QStringLiteral("linha %1").arg(FRows)};
        return true;
    }

private:
    int FRows = 0;
};
} // namespace

TEST(FrmFastReport, SourceErrorGoesToTheErrorDialogAndKeepsCommandsOff)
{
    TKVReportDefinition def;
    TKVReportSection& section = def.AddSection(std::make_unique<TBrokenSource>());
    section.Data.Height = 5;
    section.Data.AddField(0, 0, 100, 5, QStringLiteral("nome"));
    TKVReportDocument document(def);
    QString shown;
    // Connected before the window's own handler, which shows the dialog modally.
    QObject::connect(&document, &TKVReportDocument::Failed, [&] {
        kvtest::WhenModal([&](QWidget* w) {
            // Another modal window would be left alone, and the text would then stay empty and
            // fail the check below.
            if (auto* dialog = qobject_cast<TKVFrmGlobalError*>(w)) {
                shown = dialog->MSGErro();
                dialog->reject();
            }
        });
    });
    // Built after the connection above. Qt calls slots in the order they were connected, so the
    // other way round the dialog would block before anything was set up to close it.
    TKVfrmFastReport window(false, &document);
    window.show();
    QElapsedTimer clock;
    clock.start();
    // Waits for the failed state and not for a prepared report, which this source cannot give.
    while (document.State() != TKVReportDocument::dsFailed && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    kvtest::FlushDeletes();
    EXPECT_EQ(shown, QStringLiteral("Conexão com o banco de dados perdida."));
    // A failed report has to leave the commands off just as an unfinished one does, while the
    // window can still be closed.
    EXPECT_EQ(Enabled(window, kReadyCommands), QStringList());
    EXPECT_TRUE(window.Action(QStringLiteral("actSair"))->isEnabled());
}

TEST(FrmFastReport, PrepareReportPreparesAtOnceUnderAProgressWindow)
{
    const auto table = Names(3000);
    const auto def = Report(*table);
    TKVReportDocument document(*def);
    // The first argument asks for preparation under a progress window; the other previews in these
    // tests pass false.
    TKVfrmFastReport window(true, &document);
    window.show();
    QElapsedTimer clock;
    clock.start();
    while (!document.Prepared() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    EXPECT_TRUE(document.Prepared());
    // 3000 rows fill 56 pages of 53 and leave 32 rows for the last one.
    EXPECT_EQ(window.PageCount(), 57);
    EXPECT_EQ(window.StatusPanel()->text(), QStringLiteral("Pronto"));
    EXPECT_EQ(Enabled(window, kReadyCommands), kReadyCommands);
}

// The preparation under the progress window stops on its "Cancelar"; the window goes, then the
// user is told it was cancelled, and the preview closes.
TEST(FrmFastReport, ACancelledPreparationIsToldOnceTheProgressWindowIsGone)
{
    const auto table = Names(100000);
    const auto def = Report(*table);
    TKVReportDocument document(*def);
    kvtest::TMessageRecorder boxes(KVMB::IDYES);
    bool progressGoneAtTheNotice = false;
    // Takes the place of the recorder's handler but files the requests in the recorder's list,
    // because the state of the other windows has to be seen at the moment the notice appears.
    KVWindows::SetMessageBoxHandler([&](const TKVMessageRequest& r) {
        boxes.requests << r;
        if (r.caption == QStringLiteral("Cancelado")) {
            // Assumed true when the notice comes and withdrawn if a progress window is still
            // visible. A notice that never came leaves it false.
            progressGoneAtTheNotice = true;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<TKVFrmProgress*>(w) && w->isVisible())
                    progressGoneAtTheNotice = false;
        }
        return int(KVMB::IDYES);
    });
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<TKVFrmProgress*>(w); progress && progress->isVisible()) {
                // Stopped first, so the button is not pressed a second time while the question is
                // open.
                cancel.stop();
                progress->btnCancel()->click();
            }
    });
    cancel.start(0);
    TKVfrmFastReport window(true, &document);
    window.show();
    QElapsedTimer clock;
    clock.start();
    // Nothing here closes the preview. It has to close by itself after the cancel, or the loop
    // ends at 30 seconds and the next check fails.
    while (window.isVisible() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(document.Prepared());
    QStringList texts;
    for (const TKVMessageRequest& r : boxes.requests)
        texts << r.text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("Deseja cancelar o processo ?"),
                                  QStringLiteral("Processo cancelado pelo usuário.")}));
    EXPECT_TRUE(progressGoneAtTheNotice);
}

TEST(FrmFastReport, OutlineShowsOnlyForSectionsWithCaptions)
{
    const auto first = Names(80);
    const auto second = Names(10);
    TKVReportDefinition def;
    for (const TKVMemTable* table : {first.get(), second.get()}) {
        TKVReportSection& section = def.AddSection(std::make_unique<TKVMemTableSource>(*table));
        // Puts the second section at the top of a page of its own, which makes its page number
        // predictable.
        section.StartOnNewPage = true;
        section.OutlineCaption = table == first.get() ? QStringLiteral("CONSOLIDADO") : QStringLiteral("RESUMO");
        section.Data.Height = 5;
        section.Data.AddField(0, 0, 100, 5, QStringLiteral("nome"));
    }
    TKVReportDocument document(def);
    TKVfrmFastReport window(false, &document);
    window.show();
    QElapsedTimer clock;
    clock.start();
    while (!document.Prepared() && clock.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.Outline()->isVisible());
    ASSERT_EQ(window.Outline()->topLevelItemCount(), 2);
    EXPECT_EQ(window.Outline()->topLevelItem(1)->text(0), QStringLiteral("RESUMO"));
    // The signal is sent directly in place of a mouse click on the second entry.
    emit window.Outline()->itemClicked(window.Outline()->topLevelItem(1), 0);
    // The 80 rows take two pages, so the section "RESUMO" starts on the third.
    EXPECT_EQ(window.CurrentPage(), 3);

    // The ordinary test report sets no outline caption, so its preview must not show the tree.
    TPreview plain(10);
    EXPECT_FALSE(plain.window.Outline()->isVisible());
}
