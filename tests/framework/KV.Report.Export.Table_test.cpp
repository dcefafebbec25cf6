/*
 * Exports two prepared reports to spreadsheet, HTML, Word and PDF files, then reads those files
 * back and compares their rows, cells, headers and number formats with what the report defined. A
 * definition is built over a table in memory, SetUp prepares a document from it, and Save hands
 * the document's spool to the exporter and returns the path that the checks open. The listing of
 * 1000 rows runs over many pages and exercises repeated heads, further sheets and cancelled
 * exports; the summary of three rows fits one page and exercises columns, pictures and rounding.
 * Prepare() has to run before the spool is exported.
 */
#include <gtest/gtest.h>

#include "KVReportFiles.h"
#include "KVReportTestSupport.h"

#include "KV.Report.Definition.h"
#include "KV.Report.Export.h"
#include "KV.Report.Export.Xlsx.h"
#include "KV.Report.Layout.h"
#include "KV.Report.Source.h"
#include "KV.Report.Spool.h"
#include "KV.System.Exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <atomic>

using namespace kvreport;
using kvfiles::XmlRows;
using kvfiles::ZipEntry;

namespace {
// Other literals depend on this count: 250 rows per letter give the four groups the tests expect,
// and several checks name row 1000 outright.
constexpr int kRows = 1000;

// A listing like the register reports: page header, heads repeated on every page, one group
// per letter, 1000 rows with a number and a date, a summary.
struct TListing
{
    std::unique_ptr<TKVMemTable> Table = std::make_unique<TKVMemTable>();
    // Declared after Table and so destroyed before it, while the table that the section's source
    // was built from still exists.
    TKVReportDefinition Def;

    TListing()
    {
        Table->AddField(QStringLiteral("letra"), QMetaType(QMetaType::QString), 1);
        Table->AddField(QStringLiteral("nome"), QMetaType(QMetaType::QString), 80);
        Table->AddField(QStringLiteral("valor"), QMetaType(QMetaType::Int), 0);
        Table->AddField(QStringLiteral("data"), QMetaType(QMetaType::QDate), 0);
        for (int i = 1; i <= kRows; ++i) {
            const int row = Table->Append();
            // Integer division gives 250 rows to a letter: rows 1 to 250 are A, 251 to 500 are B,
            // and row 1000 gives 999 / 250 = 3, which is D. The rows arrive already sorted by the
            // grouping field.
            Table->SetValue(row, 0, QString(QChar(u'A' + (i - 1) / 250)));
            // Text that HTML and XML give a meaning must come out as it stands.
            Table->SetValue(row, 1, i == 7 ? QStringLiteral("<b>D'Ávila & \"Cia\"</b>") : QStringLiteral("Nome %1").arg(i, 4, 10, QLatin1Char('0')));
            Table->SetValue(row, 2, i);
            // Row 1 gets 2 January 2024 and not the 1st, because i starts at 1; the date checks
            // count from there.
            Table->SetValue(row, 3, QDate(2024, 1, 1).addDays(i));
        }
        Def.Now = PinnedNow();
        Def.Title = QStringLiteral("Listagem");
        Def.PageHeader.Height = 10;
        Def.PageHeader.AddText(0, 0, 190, 5, QStringLiteral("Operadora Saúde D'Ávila")).SetBold().SetAlign(TKVReportAlign::raCenter);
        Def.PageHeader.AddText(140, 5, 50, 5, QStringLiteral("Página [Page] de [TotalPages#]")).SetAlign(TKVReportAlign::raRight);
        TKVReportSection& s = Def.AddSection(std::make_unique<TKVMemTableSource>(*Table));
        s.ColumnHeader.Height = 5;
        s.ColumnHeader.AddText(0, 0, 100, 5, QStringLiteral("Nome")).SetBold();
        s.ColumnHeader.AddText(100, 0, 30, 5, QStringLiteral("Valor")).SetBold().SetAlign(TKVReportAlign::raRight);
        s.ColumnHeader.AddText(130, 0, 30, 5, QStringLiteral("Data")).SetBold();
        TKVReportGroup& g = s.AddGroup({QStringLiteral("letra")});
        g.Header.Height = 5;
        g.Header.AddText(0, 0, 20, 5, QStringLiteral("Letra:")).SetBold();
        // This field starts at 20, inside the 0 to 100 box of the name, so a format that builds
        // one grid for the whole section gets an extra column here.
        g.Header.AddField(20, 0, 20, 5, QStringLiteral("letra"));
        s.Data.Height = 5;
        s.Data.AddField(0, 0, 100, 5, QStringLiteral("nome"));
        s.Data.AddField(100, 0, 30, 5, QStringLiteral("valor")).SetAlign(TKVReportAlign::raRight);
        s.Data.AddField(130, 0, 30, 5, QStringLiteral("data"));
        s.Summary.Height = 5;
        s.Summary.AddText(0, 0, 100, 5, QStringLiteral("Fim da listagem"));
    }
};

QStringList Filtered(const QStringList& rows, const QString& needle)
{
    // Keeps order and duplicates and matches case, so the size of the result tells how often a
    // text occurs and shows rows that were lost or written twice.
    QStringList found;
    for (const QString& row : rows)
        if (row.contains(needle))
            found << row;
    return found;
}

class ReportTableExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FDocument = std::make_unique<TKVReportDocument>(FListing.Def);
        FDocument->Prepare();
        // Checks such as heads occurring once mean something only when the report has many pages.
        // A failed ASSERT in SetUp also keeps the test body from running on an unusable document.
        ASSERT_GT(FDocument->PageCount(), 10);
    }

    QString Save(const QString& name, const QString& type)
    {
        const QString path = FDir.filePath(name);
        // A false result is recorded but does not stop the test, since a method that returns a
        // value cannot use ASSERT. Callers therefore check that the file has content before they
        // index into it.
        EXPECT_TRUE(KVReportExport::ExportToFile(*FDocument->Spool(), path, type));
        return path;
    }

    TListing FListing;
    // Built from FListing.Def, so it stands after FListing and is destroyed before it.
    std::unique_ptr<TKVReportDocument> FDocument;
    // googletest makes a new fixture object for each test, so each starts with an empty folder,
    // which is removed together with its files when the object goes.
    QTemporaryDir FDir;
};
} // namespace

TEST_F(ReportTableExport, SpreadsheetHoldsEveryRowOnceWithValues)
{
    const QString path = Save(QStringLiteral("rel.XLSX"), QStringLiteral("XLSREPORT"));
    const QByteArray sheet = ZipEntry(path, "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(sheet.isEmpty());
    // With the row limit left as it is, the 1007 rows stay in one sheet.
    EXPECT_TRUE(ZipEntry(path, "xl/worksheets/sheet2.xml").isEmpty());
    bool ok = false;
    // Strings are written inline in constant-memory mode; numbers as values.
    QStringList rows = XmlRows(sheet, QStringLiteral("row"), QStringLiteral("c"), QStringLiteral("t"), &ok);
    ASSERT_TRUE(ok);
    // Texts only: page header (1 line; the page numbers are left out), heads once, 4 groups,
    // 1000 rows, summary.
    EXPECT_EQ(rows.size(), 1 + 1 + 4 + kRows + 1);
    EXPECT_EQ(rows.at(0), QStringLiteral("Operadora Saúde D'Ávila"));
    EXPECT_EQ(rows.at(1), QStringLiteral("Nome|Valor|Data"));
    EXPECT_EQ(rows.at(2), QStringLiteral("Letra:|A"));
    // Reading the "t" elements leaves number cells empty, hence the two bare separators after the
    // name. The data starts at index 3, after page header, heads and the first group line.
    EXPECT_EQ(rows.at(3), QStringLiteral("Nome 0001||"));
    // Within group A row i stands at index 2 + i, so row 7, the name with markup characters, is at
    // 9.
    EXPECT_EQ(rows.at(9), QStringLiteral("<b>D'Ávila & \"Cia\"</b>||"));
    EXPECT_EQ(Filtered(rows, QStringLiteral("Nome|Valor")).size(), 1);
    EXPECT_EQ(rows.constLast(), QStringLiteral("Fim da listagem"));
    EXPECT_FALSE(QString::fromUtf8(sheet).contains(QStringLiteral("Página")));
    // The value column holds numbers, the date column serial dates.
    const QStringList values = XmlRows(sheet, QStringLiteral("row"), QStringLiteral("c"), QStringLiteral("v"), &ok);
    // Now the name is the empty cell, as its text is not in a "v" element. Counting days from 30
    // December 1899 makes 2 January 2024 the serial 45293, so the row reads "|1|45293".
    EXPECT_EQ(values.at(3), QStringLiteral("|1|%1").arg(QDate(1899, 12, 30).daysTo(QDate(2024, 1, 2))));
    // The last row is the summary, so the one before it is row 1000. Its date is 1000 days after 1
    // January 2024, serial 46292.
    EXPECT_EQ(values.at(int(values.size()) - 2), QStringLiteral("|1000|%1").arg(QDate(1899, 12, 30).daysTo(QDate(2024, 1, 1).addDays(1000))));
}

TEST_F(ReportTableExport, SpreadsheetGoesOnInANewSheetHeadedByTheHeads)
{
    const int before = TKVReportExportXlsx::RowsPerSheet();
    // The limit is set through a static call and would carry over to later tests, so it is put
    // back straight after the export, before an ASSERT can leave the test body.
    TKVReportExportXlsx::SetRowsPerSheet(400);
    const QString path = Save(QStringLiteral("rel.XLSX"), QStringLiteral("XLSREPORT"));
    TKVReportExportXlsx::SetRowsPerSheet(before);
    int total = 0;
    QStringList names;
    // Two sheets of 400 cannot take 1007 rows, while three offer 1200 and leave room for the
    // repeated heads. The loop expects exactly these three, and the check for sheet 4 closes the
    // range.
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const QByteArray sheet = ZipEntry(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(n).toLatin1().constData());
        ASSERT_FALSE(sheet.isEmpty());
        bool ok = false;
        const QStringList rows = XmlRows(sheet, QStringLiteral("row"), QStringLiteral("c"), QStringLiteral("t"), &ok);
        ASSERT_TRUE(ok);
        EXPECT_LE(rows.size(), 400);
        // The first sheet opens with the page header's text; the later ones open with the column
        // heads.
        if (n > 1) {
            EXPECT_EQ(rows.at(0), QStringLiteral("Nome|Valor|Data"));
        }
        // The space in "Nome " keeps the heads, "Nome|Valor|Data", out of the count. Row 7 does
        // not start with that word and is counted by its own prefix, so 999 + 1 rows add up over
        // the sheets.
        for (const QString& row : rows)
            if (row.startsWith(QStringLiteral("Nome ")) || row.startsWith(QStringLiteral("<b>")))
                ++total;
    }
    EXPECT_TRUE(ZipEntry(path, "xl/worksheets/sheet4.xml").isEmpty());
    EXPECT_EQ(total, kRows);
    const QByteArray book = ZipEntry(path, "xl/workbook.xml");
    EXPECT_TRUE(book.contains("name=\"Listagem (2)\""));
}

TEST_F(ReportTableExport, HtmlParsesToTheRowsWithTheTextAsItStands)
{
    const QString path = Save(QStringLiteral("rel.HTML"), QStringLiteral("HTMLFILE"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray html = file.readAll();
    EXPECT_TRUE(html.startsWith("<!DOCTYPE html>"));
    // Looks at the raw source, before a parser can undo the escapes; the checks on the parsed text
    // below then show that the same name reads back unchanged.
    EXPECT_TRUE(html.contains("&lt;b&gt;D&#39;Ávila &amp; &quot;Cia&quot;&lt;/b&gt;"));
    QTextDocument doc;
    // Qt's own HTML parser turns the page into plain text, so the following checks do not depend
    // on how the tags are written.
    doc.setHtml(QString::fromUtf8(html));
    const QStringList lines = doc.toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One less than the row count, because row 7 carries the name with markup and is looked up
    // separately on the next line.
    EXPECT_EQ(Filtered(lines, QStringLiteral("Nome ")).size(), kRows - 1);
    EXPECT_EQ(Filtered(lines, QStringLiteral("<b>D'Ávila & \"Cia\"</b>")).size(), 1);
    EXPECT_EQ(Filtered(lines, QStringLiteral("Valor")).size(), 1);
    EXPECT_EQ(Filtered(lines, QStringLiteral("Letra:")).size(), 4);
    EXPECT_EQ(lines.constLast().trimmed(), QStringLiteral("Fim da listagem"));
    // The rows keep their order.
    const int first = int(lines.indexOf(QRegularExpression(QStringLiteral("^Nome 0001.*"))));
    // QStringList::indexOf compares the expression with the whole line, hence the trailing ".*". A
    // line that is not found gives -1, which the two comparisons below also reject.
    const int last = int(lines.indexOf(QRegularExpression(QStringLiteral("^Nome 1000.*"))));
    EXPECT_GT(first, 0);
    EXPECT_GT(last, first);
    EXPECT_TRUE(lines.at(last).contains(QStringLiteral("1000")));
}

TEST_F(ReportTableExport, DocumentHoldsATableWithHeadsThatRepeatAndPageFields)
{
    const QString path = Save(QStringLiteral("rel.DOCX"), QStringLiteral("DOC"));
    const QByteArray body = ZipEntry(path, "word/document.xml");
    const QByteArray header = ZipEntry(path, "word/header1.xml");
    ASSERT_FALSE(body.isEmpty());
    ASSERT_FALSE(ZipEntry(path, "[Content_Types].xml").isEmpty());
    bool ok = false;
    const QStringList rows = XmlRows(body, QStringLiteral("w:tr"), QStringLiteral("w:tc"), QStringLiteral("w:t"), &ok);
    ASSERT_TRUE(ok);
    // Heads, four group lines, the data and the summary. The page header is not counted here
    // because it is stored in header1.xml, which is read further down.
    EXPECT_EQ(rows.size(), 1 + 4 + kRows + 1);
    // One cell per column of the grid (name, group letter, value, date) in every row.
    EXPECT_EQ(rows.at(0), QStringLiteral("Nome||Valor|Data"));
    EXPECT_EQ(rows.at(1), QStringLiteral("Letra:|A||"));
    // Unlike the spreadsheet, the document holds value and date as formatted text, so they appear
    // among the "w:t" elements.
    EXPECT_EQ(rows.at(2), QStringLiteral("Nome 0001||1|02/01/2024"));
    EXPECT_EQ(Filtered(rows, QStringLiteral("<b>D'Ávila & \"Cia\"</b>")).size(), 1);
    // Word repeats the marked heads on each of its pages.
    EXPECT_EQ(body.count("<w:tblHeader/>"), 1);
    // The header keeps "Página N de M" as page fields.
    const QStringList head = XmlRows(header, QStringLiteral("w:tr"), QStringLiteral("w:tc"), QStringLiteral("w:t"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(head.join(QLatin1Char('|')).contains(QStringLiteral("Operadora Saúde D'Ávila")));
    EXPECT_TRUE(header.contains("PAGE"));
    EXPECT_TRUE(header.contains("NUMPAGES"));
    // Word groups the numbers as the preview and the PDF do: "Página 1 de 5.556".
    QStringList instrucoes;
    // Collects the instructions of the simple fields in document order. The reader resolves the
    // XML escapes, so the quotes in the expected strings are plain ones.
    QXmlStreamReader xml(header);
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.qualifiedName() == QLatin1String("w:fldSimple"))
            instrucoes << xml.attributes().value(QStringLiteral("w:instr")).toString();
    // atEnd() also becomes true when parsing stops at an error, so this tells a complete read from
    // one that broke off.
    EXPECT_FALSE(xml.hasError());
    EXPECT_EQ(instrucoes, (QStringList{QStringLiteral(" PAGE \\# \"#.##0\" "), QStringLiteral(" NUMPAGES \\# \"#.##0\" ")}));
}

TEST_F(ReportTableExport, CancelledOrFailedExportLeavesNoFile)
{
    for (const char* type : {"XLSREPORT", "HTMLFILE", "DOC"}) {
        SCOPED_TRACE(type);
        // Created anew for each format, so one format's cancellation does not reach the next. The
        // control keeps its address and the callback refers to it, so it must outlive the export
        // call.
        std::atomic_bool canceled{false};
        TKVReportExportControl control;
        control.Canceled = &canceled;
        // Raises the flag from inside the running export, at the third step, so the exporter has
        // already done some work when it must give up.
        control.Progress = [&](int done, int) {
            if (done == 3)
                canceled = true;
        };
        const QString path = FDir.filePath(QStringLiteral("cancelado"));
        // Cancelling is reported as false, whereas the missing folder below is reported with an
        // exception; callers have to handle both.
        EXPECT_FALSE(KVReportExport::ExportToFile(*FDocument->Spool(), path, QString::fromLatin1(type), control));
        // Hidden entries are listed too, so a temporary file left behind under a dot name would
        // fail the check.
        EXPECT_TRUE(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // A folder that does not exist: an error, and nothing written.
        const QString missing = FDir.filePath(QStringLiteral("nao/existe/rel"));
        EXPECT_THROW(KVReportExport::ExportToFile(*FDocument->Spool(), missing, QString::fromLatin1(type)), EKVException);
        // This listing includes folders as well, so it also fails if the export created the
        // missing path.
        EXPECT_TRUE(QDir(FDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
}

namespace {
// A summary like the critique summaries: the shared kind of page header, heads of two lines,
// per row a picture a little lower than the texts beside it, a description that wraps, and
// numbers shown in pictures of their own.
struct TSummary
{
    std::unique_ptr<TKVMemTable> Table = std::make_unique<TKVMemTable>();
    TKVReportDefinition Def;

    TSummary()
    {
        Table->AddField(QStringLiteral("tipo"), QMetaType(QMetaType::QString), 5);
        Table->AddField(QStringLiteral("codigo"), QMetaType(QMetaType::QString), 5);
        Table->AddField(QStringLiteral("descricao"), QMetaType(QMetaType::QString), 255);
        Table->AddField(QStringLiteral("quantidade"), QMetaType(QMetaType::Int), 0);
        Table->AddField(QStringLiteral("percentual"), QMetaType(QMetaType::Double), 0);
        // 75.125 and 24.875 are exact in binary, so rounding to two places meets a true half:
        // 75.125 must become 75,13, where rounding half to even would give 75.12. The quantities
        // cover a grouped number, a small one and zero.
        const QList<QVariantList> rows{
            {"Erro", "01.01", "Nome obrigatório", 1234567, 75.125},
            {"Aviso", "01.02", QStringLiteral("Descrição longa que não cabe na sua coluna e segue em outras linhas "
                                              "da mesma faixa, sem perder nada do que diz"), 3, 0.0},
            {"Erro", "02.01", "Data", 0, 24.875}};
        for (const QVariantList& values : rows) {
            const int row = Table->Append();
            for (int c = 0; c < values.size(); ++c)
                Table->SetValue(row, c, values.at(c));
        }
        Def.Now = PinnedNow();
        Def.Title = QStringLiteral("Resumo");
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QImage yellow(16, 16, QImage::Format_ARGB32);
        yellow.fill(Qt::yellow);
        // The key is what OnRow puts into [imagem] for a row. The last argument is the meaning
        // that the exports write out: cell text in the spreadsheet, the picture's description in
        // the document, a title and legend in HTML.
        Def.SetImage(QStringLiteral("E"), red, QStringLiteral("Erro"));
        Def.SetImage(QStringLiteral("A"), yellow, QStringLiteral("Aviso"));
        TKVReportBand& header = Def.PageHeader;
        header.AddText(0, 0, 55, 4.5, QStringLiteral("Programa"));
        // This box runs from 38 to 152, over the end of the first text (0 to 55) and the start of
        // the page number (135 to 190). The exports must still keep these texts apart.
        header.AddText(38, 0, 114, 6, QStringLiteral("Resumo de Erros")).SetBold().SetAlign(TKVReportAlign::raCenter);
        header.AddText(135, 0, 55, 4.5, QStringLiteral("Página [Page] de [TotalPages#]")).SetAlign(TKVReportAlign::raRight);
        header.AddText(0, 4.5, 55, 4.5, QStringLiteral("Versão: 1.0"));
        header.AddText(135, 4.5, 55, 4.5, QStringLiteral("[Date] [Time]")).SetAlign(TKVReportAlign::raRight);
        header.AddText(55, 6.5, 80, 4.5, QStringLiteral("Operadora D'Ávila")).SetAlign(TKVReportAlign::raCenter);
        header.Height = 12;
        TKVReportSection& s = Def.AddSection(std::make_unique<TKVMemTableSource>(*Table));
        TKVReportBand& heads = s.ColumnHeader;
        // An empty head over the picture column. The head row must still have a cell there, so
        // that "Erro" stands over the codes and not over the pictures.
        heads.AddText(0, 0.5, 5, 4.5, QString()).SetBold();
        heads.AddText(5, 0.5, 15, 4.5, QStringLiteral("Erro")).SetBold();
        heads.AddText(20, 0.5, 100, 4.5, QStringLiteral("Descrição")).SetBold();
        heads.AddText(120, 0.5, 30, 4.5, QStringLiteral("Quantidade")).SetBold().SetAlign(TKVReportAlign::raRight);
        heads.AddText(150, 0.5, 20, 4.5, QString()).SetBold();
        heads.AddText(120, 5, 30, 4.5, QStringLiteral("Total")).SetBold().SetAlign(TKVReportAlign::raRight);
        heads.AddText(150, 5, 20, 4.5, QStringLiteral("%")).SetBold().SetAlign(TKVReportAlign::raRight);
        heads.AddLine(0, 10, 170, 10);
        heads.Height = 11;
        s.Data.Height = 4.5;
        // Starts 0.5 below the texts of its band and is narrower than its column, which ends at 5.
        // An export that split rows at each different top would put it in a row of its own.
        s.Data.AddImage(0, 0.5, 3.5, 3.5, QStringLiteral("[imagem]"));
        s.Data.AddField(5, 0, 15, 4.5, QStringLiteral("codigo"));
        s.Data.AddField(20, 0, 100, 4.5, QStringLiteral("descricao"));
        // As in spreadsheet formats, the parts stand for positive, negative and zero values. The
        // third part is a space, so a quantity of 0 shows as blank.
        s.Data.AddField(120, 0, 30, 4.5, QStringLiteral("quantidade")).SetFormat(QStringLiteral("###,###,###0;0; ")).SetAlign(TKVReportAlign::raRight);
        s.Data.AddField(150, 0, 20, 4.5, QStringLiteral("percentual")).SetFormat(QStringLiteral("##0.00;0; ")).SetAlign(TKVReportAlign::raRight);
        // "imagem" is not a field of the table; this handler supplies it for each row. A type
        // other than "Erro" gets the key "A".
        s.OnRow = [](TKVReportRow& row) {
            row.Set(QStringLiteral("imagem"), row.Text(QStringLiteral("tipo")) == QLatin1String("Erro") ? QStringLiteral("E")
                                                                                                      : QStringLiteral("A"));
        };
    }
};

class ReportSummaryExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FDocument = std::make_unique<TKVReportDocument>(FSummary.Def);
        FDocument->Prepare();
        // On a single page the header and heads occur once, so row counts need no allowance for
        // page breaks.
        ASSERT_EQ(FDocument->PageCount(), 1);
    }
    QString Save(const QString& name, const QString& type)
    {
        const QString path = FDir.filePath(name);
        EXPECT_TRUE(KVReportExport::ExportToFile(*FDocument->Spool(), path, type));
        return path;
    }
    TSummary FSummary;
    std::unique_ptr<TKVReportDocument> FDocument;
    QTemporaryDir FDir;
};

// A row's cells as "column=text" (the number for a number cell, with "#format").
QStringList Cells(const QList<kvfiles::TXlsxCell>& row)
{
    // The first "#" after a number is the separator and the rest is the format: 1234567 with
    // "###,###,###0;0; " becomes "D=1234567####,###,###0;0; ".
    QStringList cells;
    for (const kvfiles::TXlsxCell& c : row)
        cells << c.Column + QLatin1Char('=') + (c.Type == QLatin1String("n") ? c.Value + QLatin1Char('#') + c.NumberFormat : c.Text);
    return cells;
}
} // namespace

TEST_F(ReportSummaryExport, SpreadsheetHasOneRowPerLineWithTheAlertAndNumberCells)
{
    const QString path = Save(QStringLiteral("resumo.xlsx"), QStringLiteral("XLSREPORT"));
    bool ok = false;
    const QList<QList<kvfiles::TXlsxCell>> rows = kvfiles::XlsxRows(path, "xl/worksheets/sheet1.xml", &ok);
    ASSERT_TRUE(ok);
    QList<QStringList> cells;
    for (const auto& row : rows)
        cells << Cells(row);
    // The header's lines as the page has them; the page number is left out.
    ASSERT_EQ(cells.size(), 3 + 1 + 3);
    EXPECT_EQ(cells.at(0), (QStringList{"A=Programa", "B=Resumo de Erros"}));
    // Two texts with the same top of 4.5 share a row. The operator's name starts at 6.5, within
    // their height, and still gets a row of its own.
    EXPECT_EQ(cells.at(1), (QStringList{"A=Versão: 1.0", "D=15/03/2024 14:30:05"}));
    EXPECT_EQ(cells.at(2), (QStringList{"C=Operadora D'Ávila"}));
    // The heads of two lines are one row.
    EXPECT_EQ(cells.at(3), (QStringList{"B=Erro", "C=Descrição", "D=Quantidade\nTotal", "E=%"}));
    // The picture's meaning in its own column of the row it was drawn on; numbers as numbers.
    EXPECT_EQ(cells.at(4), (QStringList{"A=Erro", "B=01.01", "C=Nome obrigatório", "D=1234567####,###,###0;0; ",
                                         "E=75.125###0.00;0; "}));
    EXPECT_EQ(cells.at(5).at(0), QStringLiteral("A=Aviso"));
    EXPECT_TRUE(cells.at(5).at(2).endsWith(QStringLiteral("sem perder nada do que diz")));
    EXPECT_EQ(cells.at(5).at(3), QStringLiteral("D=3####,###,###0;0; "));
    // The cell keeps the value 0 and leaves it to the format to blank it, while the Word test
    // expects the blank itself as text.
    EXPECT_EQ(cells.at(6), (QStringList{"A=Erro", "B=02.01", "C=Data", "D=0####,###,###0;0; ", "E=24.875###0.00;0; "}));
}

TEST_F(ReportSummaryExport, PdfShowsTheNumbersInTheirPicturesAndEveryWord)
{
    const QString path = Save(QStringLiteral("resumo.pdf"), QStringLiteral("PDF"));
    const QString text = kvfiles::PdfToText(path, false);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.contains(QStringLiteral("1.234.567")));
    // Halfway rounds away from zero, as the summary screen shows it.
    EXPECT_TRUE(text.contains(QStringLiteral("75,13")));
    EXPECT_TRUE(text.contains(QStringLiteral("24,88")));
    // The unformatted value must not reach the page; only its rounded form with a decimal comma
    // may.
    EXPECT_FALSE(text.contains(QStringLiteral("75.125")));
    // The wrapped description is all there, its lines one after the other.
    QString joined = text;
    // A wrapped line ends in a newline where the source has a space, so the swap restores the
    // sentence for comparison with row 1, column 2 of the table.
    joined.replace(QLatin1Char('\n'), QLatin1Char(' '));
    EXPECT_TRUE(joined.contains(FSummary.Table->Value(1, 2).toString())) << qPrintable(text);
    // U+2026 is the ellipsis, which would show that a text had been cut to fit its box.
    EXPECT_FALSE(text.contains(QChar(0x2026)));
}

TEST_F(ReportSummaryExport, DocumentHasOneCellPerColumnInEveryRow)
{
    const QString path = Save(QStringLiteral("resumo.docx"), QStringLiteral("DOC"));
    bool ok = false;
    const QList<kvfiles::TDocxTable> tables = kvfiles::DocxTables(kvfiles::ZipEntry(path, "word/document.xml"), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(tables.size(), 1);
    const kvfiles::TDocxTable& table = tables.at(0);
    EXPECT_EQ(table.GridColumns, 5);
    // The two lines of heads make one row, followed by the three data rows; a wrapped description
    // must not add another.
    ASSERT_EQ(table.Rows.size(), 4);
    for (const kvfiles::TDocxRow& row : table.Rows) {
        SCOPED_TRACE(row.Cells.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(row.Cells.size(), 5);
        EXPECT_EQ(row.GridSpans, (QList<int>{1, 1, 1, 1, 1}));
        EXPECT_FALSE(row.MergedWithBefore.contains(true));
    }
    EXPECT_TRUE(table.Rows.at(0).Head);
    EXPECT_EQ(table.Rows.at(0).Cells, (QStringList{"", "Erro", "Descrição", "Quantidade\nTotal", "%"}));
    // The picture in the row of its texts, what it means as its description.
    EXPECT_EQ(table.Rows.at(1).Cells, (QStringList{"", "01.01", "Nome obrigatório", "1.234.567", "75,13"}));
    // The picture's cell has no text, so its meaning is read from a list that runs parallel to the
    // cells.
    EXPECT_EQ(table.Rows.at(1).Pictures, (QStringList{"Erro", "", "", "", ""}));
    EXPECT_EQ(table.Rows.at(2).Pictures.at(0), QStringLiteral("Aviso"));
    // The quantity of 0 comes out as the single space of the format's third part.
    EXPECT_EQ(table.Rows.at(3).Cells, (QStringList{"", "02.01", "Data", " ", "24,88"}));
    EXPECT_EQ(table.Rows.at(3).Pictures.at(0), QStringLiteral("Erro"));
    // The header: the same rule, a merge only where a text's own box covers the next columns.
    const QList<kvfiles::TDocxTable> head = kvfiles::DocxTables(kvfiles::ZipEntry(path, "word/header1.xml"), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(head.size(), 1);
    for (const kvfiles::TDocxRow& row : head.at(0).Rows)
        EXPECT_EQ(row.Cells.size(), head.at(0).GridColumns);
    EXPECT_EQ(head.at(0).Rows.at(0).Cells.at(1), QStringLiteral("Resumo de Erros"));
    // The title's box covers the column after its own, so the cell that follows is part of the
    // merge, yet it still counts towards the row's width above.
    EXPECT_TRUE(head.at(0).Rows.at(0).MergedWithBefore.at(2));
}

TEST_F(ReportSummaryExport, HtmlPlacesTheHeaderAsThePageDoesAndFillsEveryColumn)
{
    const QString path = Save(QStringLiteral("resumo.html"), QStringLiteral("HTMLFILE"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    // Each text of the header in its place on the page, measured from the left margin.
    const QRegularExpression placed(QStringLiteral("<div(?: class=\"([a-z ]+)\")? style=\"left:([0-9.]+)pt;top:([0-9.]+)pt;"
                                                   "width:([0-9.]+)pt\">([^<]*)</div>"));
    // Keyed by the text as it stands in the source, so the operator's name is looked up with its
    // apostrophe still escaped. The values are class, left, top and width.
    QHash<QString, QStringList> header;
    for (auto it = placed.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        header.insert(m.captured(5), {m.captured(1), m.captured(2), m.captured(3), m.captured(4)});
    }
    // Converts millimetres to points with one decimal, as the page writes them: 38 mm is 38 * 72 /
    // 25.4 = 107.7 and 4.5 mm is 12.8.
    const auto pt = [](double mm) { return QString::number(mm * 72 / 25.4, 'f', 1); };
    EXPECT_EQ(header.value(QStringLiteral("Resumo de Erros")), (QStringList{"b c", pt(38), "0.0", pt(114)}));
    EXPECT_EQ(header.value(QStringLiteral("15/03/2024 14:30:05")), (QStringList{"r", pt(135), pt(4.5), pt(55)}));
    EXPECT_EQ(header.value(QStringLiteral("Programa")), (QStringList{"", "0.0", "0.0", pt(55)}));
    EXPECT_EQ(header.value(QStringLiteral("Operadora D&#39;Ávila")), (QStringList{"c", pt(55), pt(6.5), pt(80)}));
    // Six texts were defined; the one with the page number is left out, as in the spreadsheet.
    EXPECT_EQ(header.size(), 5);
    EXPECT_TRUE(html.contains(QStringLiteral("<div class=\"cabecalho\"")));
    // The page's font size and side padding, so a text that fits its column on the page fits it
    // in the browser (a CPF does not break at its dash).
    EXPECT_TRUE(html.contains(QStringLiteral("font-size:8pt;")));
    EXPECT_TRUE(html.contains(QStringLiteral("td,th{padding:1pt 1.5pt;")));
    // The body: every row has a cell for each of the five columns.
    const int body = int(html.indexOf(QStringLiteral("<table class=\"secao\">")));
    ASSERT_GT(body, 0);
    // The dot does not match a newline, so a row has to be written on one line to be found; the
    // row count at the end would show a missing one.
    const QRegularExpression rowExp(QStringLiteral("<tr[^>]*>(.*?)</tr>"));
    const QRegularExpression cellExp(QStringLiteral("<(td|th)(?: colspan=\"(\\d+)\")?[^>]*>"));
    int rows = 0;
    for (auto it = rowExp.globalMatch(html, body); it.hasNext();) {
        const QString row = it.next().captured(1);
        int columns = 0;
        for (auto c = cellExp.globalMatch(row); c.hasNext();) {
            const QRegularExpressionMatch m = c.next();
            // A cell without a colspan counts as one column, a merged cell as many as it spans, so
            // the sum must reach five either way.
            columns += m.captured(2).isEmpty() ? 1 : m.captured(2).toInt();
        }
        EXPECT_EQ(columns, 5) << qPrintable(row);
        ++rows;
    }
    EXPECT_EQ(rows, 4);
    // The picture keeps its meaning as text beside it.
    EXPECT_TRUE(html.contains(QStringLiteral("title=\"Erro\"></span><span class=\"legenda\">Erro</span>")));
}
