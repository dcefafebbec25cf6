/*
 * Tests what the export entry point promises whatever the format: a complete file or an exception,
 * an old file left untouched on failure, file permissions, file names and messages. Report and
 * Names build a small definition over a one-column table; a test prepares a document from it and
 * passes its spool to ExportToFile. The last test needs no export and takes a stored page through
 * Encode, Decode and its page number tokens. Some tests change state that outlives them, such as
 * the exporter registry, an application variable and TMPDIR.
 */
#include <gtest/gtest.h>

#include "KVReportTestSupport.h"
#include "KVTestDisco.h"

#include "KV.Report.Definition.h"
#include "KV.Report.Export.h"
#include "KV.Report.Layout.h"
#include "KV.Report.Source.h"
#include "KV.Report.Spool.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kvreport;

namespace {
// The section's source is built from the caller's table, so the tests keep that table in a
// variable declared before the definition, which makes it the last of the two to be destroyed.
std::unique_ptr<TKVReportDefinition> Report(const TKVMemTable& table)
{
    auto def = std::make_unique<TKVReportDefinition>();
    def->Now = PinnedNow();
    def->Title = QStringLiteral("Relatório de teste");
    def->PageHeader.Height = 8;
    def->PageHeader.AddText(0, 0, 120, 5, QStringLiteral("Operadora Saúde D'Ávila")).SetBold();
    def->PageHeader.AddText(140, 0, 50, 5, QStringLiteral("Página [Page] de [TotalPages#]")).SetAlign(TKVReportAlign::raRight);
    TKVReportSection& section = def->AddSection(std::make_unique<TKVMemTableSource>(table));
    section.Data.Height = 5;
    section.Data.AddField(0, 0, 100, 5, QStringLiteral("nome"));
    return def;
}

// Numbers the names from 1, so the last row of Names(120) reads "Nome número 120" and shows that
// an export reached its end.
std::unique_ptr<TKVMemTable> Names(int count)
{
    QList<QVariantList> rows;
    for (int i = 1; i <= count; ++i)
        rows << QVariantList{QStringLiteral("Nome número %1").arg(i)};
    return Table({QStringLiteral("nome")}, rows);
}

// Refuses every page: an export that fails halfway.
class TBrokenExporter : public IKVReportExporter
{
public:
    bool Export(TKVReportSpoolReader&, const QString& path, const TKVReportExportControl&) override
    {
        // Opening for writing empties whatever is at this path. The old file in the test can only
        // survive if ExportToFile passes a path other than the final one and removes the
        // half-written file after the exception.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("meio arquivo");
        throw EKVFileError(QStringLiteral("disco cheio"));
    }
};
} // namespace

TEST(ReportExport, PdfReadsBackWithItsPagesAndText)
{
    const auto table = Names(120);
    const auto def = Report(*table);
    TKVReportDocument document(*def);
    document.Prepare();
    ASSERT_EQ(document.PageCount(), 3);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rel.PDF"));
    // The type is given in lower case here and in upper case in other tests; both must find the
    // same exporter. The file name keeps the spelling it was given.
    ASSERT_TRUE(KVReportExport::ExportToFile(*document.Spool(), path, QStringLiteral("pdf")));
    const TPdfText pdf = ReadPdf(path);
    EXPECT_EQ(pdf.pages, 3);
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Operadora Saúde D'Ávila")));
    // The last page already shows the total, which is known only once the whole report has been
    // laid out.
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Página 3 de 3")));
    EXPECT_TRUE(pdf.text.contains(QStringLiteral("Nome número 120")));
    // Only the file asked for is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("rel.PDF")});
}

TEST(ReportExport, FailedOrCancelledExportLeavesTheOldFile)
{
    const auto table = Names(200);
    const auto def = Report(*table);
    TKVReportDocument document(*def);
    document.Prepare();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rel.pdf"));
    {
        // The inner block closes the file, so its content is on disk before the export begins.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("anterior");
    }
    // The factory makes a new exporter for each call. The registration is static and stays in
    // place after this test, so the name must not clash with a real format.
    KVReportExport::Register(QStringLiteral("QUEBRADO"), [] { return std::make_unique<TBrokenExporter>(); });
    EXPECT_THROW(KVReportExport::ExportToFile(*document.Spool(), path, QStringLiteral("QUEBRADO")), EKVFileError);

    std::atomic_bool canceled{false};
    TKVReportExportControl control;
    control.Canceled = &canceled;
    // Sets the flag from within the export, so the cancellation arrives after work has begun and
    // not before the first step.
    control.Progress = [&](int done, int) {
        if (done == 2)
            canceled = true;
    };
    EXPECT_FALSE(KVReportExport::ExportToFile(*document.Spool(), path, QStringLiteral("PDF"), control));

    QFile check(path);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("anterior"));
    // Besides the old content, the folder must be as it was: hidden entries are listed too, so a
    // leftover temporary file would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("rel.pdf")});
}

// A report over a file the user made read-only leaves it as it is, in every format, and says why.
TEST(ReportExport, AReadOnlyFileIsLeftAsItIs)
{
    const auto table = Names(20);
    const auto def = Report(*table);
    TKVReportDocument document(*def);
    document.Prepare();
    QTemporaryDir dir;
    for (const char* tipo : {"PDF", "XLSREPORT", "HTMLFILE", "DOC"}) {
        SCOPED_TRACE(tipo);
        const QString path = dir.filePath(QStringLiteral("rel-%1").arg(QString::fromLatin1(tipo)));
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("guardado");
        }
        // Owner and group may read and nobody may write; the same bits are compared after the
        // attempt.
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        try {
            KVReportExport::ExportToFile(*document.Spool(), path, QString::fromLatin1(tipo));
            // Records the failure without leaving the loop, so the remaining formats are still
            // tried.
            ADD_FAILURE() << "exported";
        } catch (const EKVFileError& e) {
            EXPECT_EQ(e.message(), "Não foi possível gravar o arquivo " + path + ": O arquivo \"" + path
                                       + "\" é somente leitura.");
        }
        QFile check(path);
        ASSERT_TRUE(check.open(QIODevice::ReadOnly));
        EXPECT_EQ(check.readAll(), QByteArray("guardado"));
        // The mask keeps Qt's owner, group and other bits and drops 0x0700, the rights of the
        // current user, which Qt reports in addition on Unix and which would upset the comparison.
        EXPECT_EQ(QFile::permissions(path) & 0x7077, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    }
    for (const QString& nome : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(nome.startsWith('.')) << nome.toStdString();
}

// A full disk says so in Portuguese, for the exported file and for the pages the report keeps
// while it is prepared; the old file and the folder stay as they were.
TEST(ReportExport, AFullDiskGivesItsReason)
{
    kvtest::TDiscoPequeno disco(16);
    if (!disco.Montado())
        GTEST_SKIP() << "no right to mount a small disk";
    const auto table = Names(400);
    const auto def = Report(*table);
    TKVReportDocument document(*def);
    document.Prepare();
    // The document was prepared with TMPDIR unchanged, so its pages are not on the small disk and
    // what fails here is the writing of the target file.
    const QString path = disco.Arquivo(QStringLiteral("rel.pdf"));
    try {
        KVReportExport::ExportToFile(*document.Spool(), path, QStringLiteral("pdf"));
        FAIL() << "exported onto a full disk";
    } catch (const EKVFileError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não foi possível gravar o arquivo PDF: Não há espaço suficiente no disco"));
    }
    EXPECT_TRUE(QDir(disco.Pasta()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    const QByteArray tmp = qgetenv("TMPDIR");
    // Qt takes its temporary folder from TMPDIR on Unix, so the pages of the next report go to the
    // small disk and Prepare() itself runs out of space.
    qputenv("TMPDIR", QFile::encodeName(disco.Pasta()));
    const auto many = Names(20000);
    const auto bigDef = Report(*many);
    QString message;
    try {
        TKVReportDocument big(*bigDef);
        big.Prepare();
    } catch (const EKVFileError& e) {
        message = e.message();
    }
    // Restored before the comparison. If Prepare() did not throw, message is still empty and the
    // comparison fails.
    qputenv("TMPDIR", tmp);
    EXPECT_EQ(message, QStringLiteral("Não foi possível gravar as páginas do relatório na pasta temporária: Não há "
                                      "espaço suficiente no disco"));
}

// A report holds the register's personal data: the open database's mode, or the owner's alone.
TEST(ReportExport, TheFileHasTheModeOfTheDatabase)
{
    const auto table = Names(5);
    const auto def = Report(*table);
    TKVReportDocument document(*def);
    document.Prepare();
    QTemporaryDir dir;
    const QString banco = dir.filePath(QStringLiteral("dovrin.dovd"));
    {
        QFile f(banco);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TKVApplication* app = TKVApplication::GetInstance();
    const struct
    {
        // The two modes are 0640 and 0600 in octal. An export must take the database's mode in
        // both cases, whatever the process would give a new file.
        QFileDevice::Permissions banco;
        QFileDevice::Permissions esperado;
    } cases[] = {
        {QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup,
         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup},
        {QFileDevice::ReadOwner | QFileDevice::WriteOwner, QFileDevice::ReadOwner | QFileDevice::WriteOwner},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(QFile::setPermissions(banco, c.banco));
        app->SetVar(QStringLiteral("nome_banco_dados"), banco);
        for (const char* type : {"PDF", "HTMLFILE", "XLSREPORT", "DOC"}) {
            SCOPED_TRACE(type);
            // The second round writes over the files of the first, which have group read. They
            // must end with the owner's rights alone, so the mode comes from the database and not
            // from the file being replaced.
            const QString path = dir.filePath(QStringLiteral("rel.") + QLatin1String(type));
            ASSERT_TRUE(KVReportExport::ExportToFile(*document.Spool(), path, QLatin1String(type)));
            EXPECT_EQ(QFile::permissions(path) & 0x7077, c.esperado & 0x7077);
        }
    }
    // The variable belongs to the shared application object and would reach later tests. With no
    // database named, the file must be readable and writable by its owner only.
    app->SetVar(QStringLiteral("nome_banco_dados"), QString());
    const QString path = dir.filePath(QStringLiteral("sem-banco.pdf"));
    ASSERT_TRUE(KVReportExport::ExportToFile(*document.Spool(), path, QStringLiteral("pdf")));
    EXPECT_EQ(QFile::permissions(path) & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(ReportExport, UnknownTypeIsNoSuccess)
{
    const auto table = Names(1);
    const auto def = Report(*table);
    TKVReportDocument document(*def);
    document.Prepare();
    QTemporaryDir dir;
    // An unknown type has to raise an exception; returning false would look like a cancelled
    // export.
    try {
        KVReportExport::ExportToFile(*document.Spool(), dir.filePath(QStringLiteral("x.txt")), QStringLiteral("TXT"));
        FAIL() << "exported an unknown type";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Formato de arquivo não suportado: TXT"));
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("x.txt"))));
}

TEST(ReportExport, FileNamesGetTheirExtensionOnce)
{
    const struct
    {
        const char* name;
        const char* ext;
        const char* expected;
    } cases[] = {
        {"rel", "pdf", "rel.pdf"},          {"rel.PDF", "pdf", "rel.PDF"},     {"rel.pdf", "pdf", "rel.pdf"},
        {"rel.pdf", "xlsx", "rel.pdf.xlsx"}, {"a.b", "docx", "a.b.docx"},      {"relpdf", "pdf", "relpdf.pdf"},
        {"rel.xls", "xlsx", "rel.xls.xlsx"}, {"rel.XLSX", "xlsx", "rel.XLSX"}, {"rel.htm", "html", "rel.htm"},
        {"rel.HTM", "html", "rel.HTM"},    {"rel.Doc", "docx", "rel.Doc.docx"}, {"rel.doc", "pdf", "rel.doc.pdf"},
        {"rel.docx", "xlsx", "rel.docx.xlsx"}, {"rel.html", "docx", "rel.html.docx"}, {"rel.htm", "pdf", "rel.htm.pdf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KVReportExport::WithExtension(QString::fromUtf8(c.name), QString::fromUtf8(c.ext)),
                  QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(KVReportExport::SafeFileName(QStringLiteral("Relatório de erros/Importação: 1*2?")),
              QStringLiteral("Relatório de erros_Importação_ 1_2_"));
    // Two dots would name the parent folder, so they are replaced although a dot elsewhere in a
    // name is allowed.
    EXPECT_EQ(KVReportExport::SafeFileName(QStringLiteral("..")), QStringLiteral("__"));
}

TEST(ReportExport, PageRecordsSurviveTheStore)
{
    TKVReportPage page;
    TKVPageText text;
    text.X = 10;
    text.Y = 20;
    text.W = 30;
    text.H = 9;
    text.Baseline = 27;
    text.Size10 = 95;
    text.Flags = TKVPageText::tfBold;
    text.Text = QStringLiteral("Página  de ");
    // Positions count in the text without the numbers: "Página " is 7 characters long and " de "
    // ends at 11. The values go in when the page is read, so page 2 of 7 gives "Página 2 de 7".
    text.Tokens = {TKVPageToken{7, TKVReportToken::rtPage}, TKVPageToken{11, TKVReportToken::rtTotalPages}};
    page.Texts << text;
    page.Lines << TKVPageLine{1, 2, 3, 4, 0.5f};
    page.Rects << TKVPageRect{5, 6, 7, 8, 1};
    page.Images << TKVPageImage{1, 1, 4, 4, 0};
    TKVPageBand band;
    band.Kind = TKVReportBandKind::bkGroupHeader;
    band.Level = 1;
    TKVPageCell cell;
    cell.Text = QStringLiteral("12,50");
    // The cell carries the typed value beside its text "12,50"; both must be stored, since the
    // spreadsheet writes numbers and not their printed form.
    cell.Value = 12.5;
    band.Cells << cell;
    page.Bands << band;
    const TKVReportPage back = TKVReportPage::Decode(page.Encode());
    TKVReportPageContext context;
    context.Page = 2;
    context.TotalPages = 7;
    EXPECT_EQ(back.TextLines(context), QStringList{QStringLiteral("Página 2 de 7")});
    // Numbers of thousands of pages are grouped as the preview's toolbar groups them.
    const struct
    {
        int page;
        int total;
        const char* expected;
    } numeros[] = {{1, 5556, "Página 1 de 5.556"}, {1234, 5556, "Página 1.234 de 5.556"}, {999, 999, "Página 999 de 999"},
                   {3, 0, "Página 3 de …"}, {1, 1234567, "Página 1 de 1.234.567"}};
    // The same decoded page serves for all the cases, as it stores tokens and not numbers. A total
    // of 0 stands for one not yet known and shows as an ellipsis.
    for (const auto& n : numeros) {
        SCOPED_TRACE(n.expected);
        context.Page = n.page;
        context.TotalPages = n.total;
        EXPECT_EQ(back.TextLines(context), QStringList{QString::fromUtf8(n.expected)});
        // section(' ', 2) takes what follows the second space, so "Página 1 de 5.556" gives "de
        // 5.556". This ties the page text to the function that formats page numbers; a total of 0
        // has no number to compare.
        if (n.total > 0) {
            EXPECT_EQ(QStringLiteral("de ") + KVReportPageNumber(n.total),
                      QString::fromUtf8(n.expected).section(QLatin1Char(' '), 2));
        }
    }
    EXPECT_EQ(back.Texts.at(0).Size10, 95);
    EXPECT_TRUE(back.Texts.at(0).Bold());
    EXPECT_EQ(back.Rects.at(0).H, 8.0f);
    ASSERT_EQ(back.Bands.size(), 1);
    EXPECT_EQ(back.Bands.at(0).Kind, TKVReportBandKind::bkGroupHeader);
    EXPECT_EQ(back.Bands.at(0).Cells.at(0).Value.toDouble(), 12.5);
    QByteArray damaged = page.Encode();
    // With the last three bytes gone the record is incomplete, and Decode must throw instead of
    // returning a page with parts missing.
    damaged.chop(3);
    EXPECT_THROW(TKVReportPage::Decode(damaged), EKVFileError);
}
