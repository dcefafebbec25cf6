#include <gtest/gtest.h>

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
#include <minizip/unzip.h>

using namespace kvreport;

namespace {
constexpr int kRows = 1000;

// A listing like the register reports: page header, heads repeated on every page, one group
// per letter, 1000 rows with a number and a date, a summary.
struct TListing
{
    std::unique_ptr<TKVMemTable> Table = std::make_unique<TKVMemTable>();
    TKVReportDefinition Def;

    TListing()
    {
        Table->AddField(QStringLiteral("letra"), QMetaType(QMetaType::QString), 1);
        Table->AddField(QStringLiteral("nome"), QMetaType(QMetaType::QString), 80);
        Table->AddField(QStringLiteral("valor"), QMetaType(QMetaType::Int), 0);
        Table->AddField(QStringLiteral("data"), QMetaType(QMetaType::QDate), 0);
        for (int i = 1; i <= kRows; ++i) {
            const int row = Table->Append();
            Table->SetValue(row, 0, QString(QChar(u'A' + (i - 1) / 250)));
            // Text that HTML and XML give a meaning must come out as it stands.
            Table->SetValue(row, 1, i == 7 ? QStringLiteral("<b>D'Ávila & \"Cia\"</b>") : QStringLiteral("Nome %1").arg(i, 4, 10, QLatin1Char('0')));
            Table->SetValue(row, 2, i);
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
        g.Header.AddField(20, 0, 20, 5, QStringLiteral("letra"));
        s.Data.Height = 5;
        s.Data.AddField(0, 0, 100, 5, QStringLiteral("nome"));
        s.Data.AddField(100, 0, 30, 5, QStringLiteral("valor")).SetAlign(TKVReportAlign::raRight);
        s.Data.AddField(130, 0, 30, 5, QStringLiteral("data"));
        s.Summary.Height = 5;
        s.Summary.AddText(0, 0, 100, 5, QStringLiteral("Fim da listagem"));
    }
};

// One entry of a zip file, empty when missing.
QByteArray ZipEntry(const QString& path, const char* name)
{
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return {};
    QByteArray data;
    if (unzLocateFile(zip, name, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[65536];
        int n;
        while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            data.append(buffer, n);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return data;
}

// The rows of an XML table: each row element's texts, joined by "|" per cell.
QStringList XmlRows(const QByteArray& xml, const QString& rowTag, const QString& cellTag, const QString& textTag,
                    bool* wellFormed)
{
    QStringList rows;
    QXmlStreamReader r(xml);
    QStringList cells;
    QString cell;
    bool inText = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.qualifiedName() == rowTag)
                cells.clear();
            else if (r.qualifiedName() == cellTag)
                cell.clear();
            else if (r.qualifiedName() == textTag)
                inText = true;
        } else if (r.isEndElement()) {
            if (r.qualifiedName() == textTag)
                inText = false;
            else if (r.qualifiedName() == cellTag)
                cells << cell;
            else if (r.qualifiedName() == rowTag)
                rows << cells.join(QLatin1Char('|'));
        } else if (r.isCharacters() && inText) {
            cell += r.text();
        }
    }
    *wellFormed = !r.hasError();
    return rows;
}

QStringList Filtered(const QStringList& rows, const QString& needle)
{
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
        ASSERT_GT(FDocument->PageCount(), 10);
    }

    QString Save(const QString& name, const QString& type)
    {
        const QString path = FDir.filePath(name);
        EXPECT_TRUE(KVReportExport::ExportToFile(*FDocument->Spool(), path, type));
        return path;
    }

    TListing FListing;
    std::unique_ptr<TKVReportDocument> FDocument;
    QTemporaryDir FDir;
};
} // namespace

TEST_F(ReportTableExport, SpreadsheetHoldsEveryRowOnceWithValues)
{
    const QString path = Save(QStringLiteral("rel.XLSX"), QStringLiteral("XLSREPORT"));
    const QByteArray sheet = ZipEntry(path, "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(sheet.isEmpty());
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
    EXPECT_EQ(rows.at(3), QStringLiteral("Nome 0001||"));
    EXPECT_EQ(rows.at(9), QStringLiteral("<b>D'Ávila & \"Cia\"</b>||"));
    EXPECT_EQ(Filtered(rows, QStringLiteral("Nome|Valor")).size(), 1);
    EXPECT_EQ(rows.constLast(), QStringLiteral("Fim da listagem"));
    EXPECT_FALSE(QString::fromUtf8(sheet).contains(QStringLiteral("Página")));
    // The value column holds numbers, the date column serial dates.
    const QStringList values = XmlRows(sheet, QStringLiteral("row"), QStringLiteral("c"), QStringLiteral("v"), &ok);
    EXPECT_EQ(values.at(3), QStringLiteral("|1|%1").arg(QDate(1899, 12, 30).daysTo(QDate(2024, 1, 2))));
    EXPECT_EQ(values.at(int(values.size()) - 2), QStringLiteral("|1000|%1").arg(QDate(1899, 12, 30).daysTo(QDate(2024, 1, 1).addDays(1000))));
}

TEST_F(ReportTableExport, SpreadsheetGoesOnInANewSheetHeadedByTheHeads)
{
    const int before = TKVReportExportXlsx::RowsPerSheet();
    TKVReportExportXlsx::SetRowsPerSheet(400);
    const QString path = Save(QStringLiteral("rel.XLSX"), QStringLiteral("XLSREPORT"));
    TKVReportExportXlsx::SetRowsPerSheet(before);
    int total = 0;
    QStringList names;
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const QByteArray sheet = ZipEntry(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(n).toLatin1().constData());
        ASSERT_FALSE(sheet.isEmpty());
        bool ok = false;
        const QStringList rows = XmlRows(sheet, QStringLiteral("row"), QStringLiteral("c"), QStringLiteral("t"), &ok);
        ASSERT_TRUE(ok);
        EXPECT_LE(rows.size(), 400);
        if (n > 1) {
            EXPECT_EQ(rows.at(0), QStringLiteral("Nome|Valor|Data"));
        }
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
    EXPECT_TRUE(html.contains("&lt;b&gt;D&#39;Ávila &amp; &quot;Cia&quot;&lt;/b&gt;"));
    QTextDocument doc;
    doc.setHtml(QString::fromUtf8(html));
    const QStringList lines = doc.toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(Filtered(lines, QStringLiteral("Nome ")).size(), kRows - 1);
    EXPECT_EQ(Filtered(lines, QStringLiteral("<b>D'Ávila & \"Cia\"</b>")).size(), 1);
    EXPECT_EQ(Filtered(lines, QStringLiteral("Valor")).size(), 1);
    EXPECT_EQ(Filtered(lines, QStringLiteral("Letra:")).size(), 4);
    EXPECT_EQ(lines.constLast().trimmed(), QStringLiteral("Fim da listagem"));
    // The rows keep their order.
    const int first = int(lines.indexOf(QRegularExpression(QStringLiteral("^Nome 0001.*"))));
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
    EXPECT_EQ(rows.size(), 1 + 4 + kRows + 1);
    EXPECT_EQ(rows.at(0), QStringLiteral("Nome|Valor|Data"));
    EXPECT_EQ(rows.at(1).left(8), QStringLiteral("Letra:|A"));
    EXPECT_EQ(rows.at(2), QStringLiteral("Nome 0001|1|02/01/2024"));
    EXPECT_EQ(Filtered(rows, QStringLiteral("<b>D'Ávila & \"Cia\"</b>")).size(), 1);
    // Word repeats the marked heads on each of its pages.
    EXPECT_EQ(body.count("<w:tblHeader/>"), 1);
    // The header keeps "Página N de M" as page fields.
    const QStringList head = XmlRows(header, QStringLiteral("w:tr"), QStringLiteral("w:tc"), QStringLiteral("w:t"), &ok);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(head.join(QLatin1Char('|')).contains(QStringLiteral("Operadora Saúde D'Ávila")));
    EXPECT_TRUE(header.contains("PAGE"));
    EXPECT_TRUE(header.contains("NUMPAGES"));
}

TEST_F(ReportTableExport, CancelledOrFailedExportLeavesNoFile)
{
    for (const char* type : {"XLSREPORT", "HTMLFILE", "DOC"}) {
        SCOPED_TRACE(type);
        std::atomic_bool canceled{false};
        TKVReportExportControl control;
        control.Canceled = &canceled;
        control.Progress = [&](int done, int) {
            if (done == 3)
                canceled = true;
        };
        const QString path = FDir.filePath(QStringLiteral("cancelado"));
        EXPECT_FALSE(KVReportExport::ExportToFile(*FDocument->Spool(), path, QString::fromLatin1(type), control));
        EXPECT_TRUE(QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // A folder that does not exist: an error, and nothing written.
        const QString missing = FDir.filePath(QStringLiteral("nao/existe/rel"));
        EXPECT_THROW(KVReportExport::ExportToFile(*FDocument->Spool(), missing, QString::fromLatin1(type)), EKVException);
        EXPECT_TRUE(QDir(FDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
}
