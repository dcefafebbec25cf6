/*
 * Builds small report definitions over in-memory tables, lays them out into a paged spool, and
 * checks the text, geometry and cell records read back from it. The usual path is table,
 * definition, document, then spool, with lines compared page by page or flattened into one list.
 * Later tests drive preparation in slices or single steps and check its states and signals on
 * success, cancellation and source failure. Others look at the spool's file itself: its
 * permissions, its removal with the document, and reads after damage. Tables and definitions are
 * declared before the document that uses them, so they are destroyed after it.
 */
#include <gtest/gtest.h>

#include "KVReportTestSupport.h"

#include "KV.Report.Definition.h"
#include "KV.Report.Layout.h"
#include "KV.Report.Source.h"
#include "KV.Report.Spool.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimer>

using namespace kvreport;

namespace {

// A list in three groups with the usual header, heads, group bands and a summary.
std::unique_ptr<TKVReportDefinition> ListReport(const TKVMemTable& table)
{
    auto def = std::make_unique<TKVReportDefinition>();
    // The fixed clock keeps the date and time in the page header the same on every run; without
    // it, neither the golden text nor the literal header line of the empty-list test could match.
    def->Now = PinnedNow();
    def->SetVariable(QStringLiteral("titulo"), QStringLiteral("Lista de Teste"));
    // The total is read from the table here, when the definition is built, so rows added to the
    // table afterwards would not show in the summary.
    def->SetVariable(QStringLiteral("total"), QString::number(table.RowCount()));
    TKVReportBand& header = def->PageHeader;
    header.Height = 12;
    header.AddText(0, 0, 50, 5, QStringLiteral("[Date] [Time]"));
    // A field can name a report variable as well as a column: titulo is set through SetVariable
    // and is not in the table, while codigo and nome below are columns.
    header.AddField(50, 0, 90, 5, QStringLiteral("titulo")).SetBold().SetAlign(TKVReportAlign::raCenter);
    // The page total is unknown while the first pages are being laid out, so this token can only
    // be filled in once the last page exists.
    header.AddText(140, 0, 50, 5, QStringLiteral("Página [Page] de [TotalPages#]")).SetAlign(TKVReportAlign::raRight);
    header.AddLine(0, 10, 190, 10);
    TKVReportSection& section = def->AddSection(std::make_unique<TKVMemTableSource>(table));
    section.ColumnHeader.Height = 6;
    section.ColumnHeader.AddText(0, 0, 30, 5, QStringLiteral("Código")).SetBold();
    section.ColumnHeader.AddText(30, 0, 100, 5, QStringLiteral("Nome")).SetBold();
    section.ColumnHeader.AddText(130, 0, 40, 5, QStringLiteral("CPF")).SetBold();
    TKVReportGroup& group = section.AddGroup({QStringLiteral("grupo")});
    group.Header.Height = 6;
    group.Header.AddText(0, 0, 190, 5, QStringLiteral("Grupo: [grupo]")).SetBold();
    group.Footer.Height = 6;
    group.Footer.AddText(0, 0, 190, 5, QStringLiteral("Fim do grupo [grupo]"));
    // OnRow adds a computed value to the row before the data band prints it, and the third data
    // field relies on that name. For example, cpf 12345678901 gives cpfFormatado 123.456.789-01.
    section.OnRow = [](TKVReportRow& row) {
        row.Set(QStringLiteral("cpfFormatado"), KVString::FormatMask(row.Text(QStringLiteral("cpf")), TFormatMask::fmCPF));
    };
    section.Data.Height = 5;
    section.Data.AddField(0, 0, 30, 5, QStringLiteral("codigo"));
    section.Data.AddField(30, 0, 100, 5, QStringLiteral("nome"));
    section.Data.AddField(130, 0, 40, 5, QStringLiteral("cpfFormatado"));
    section.Summary.Height = 8;
    section.Summary.AddText(0, 2, 190, 5, QStringLiteral("Total de linhas: [total]")).SetBold();
    return def;
}

// Takes pairs of group name and row count. The counter n runs on across groups and is not reset,
// so codes are unique in the whole table: with A 47 and B 2, the last row of A is 0047 and the
// first of B is 0048. An empty list gives a table with the four columns and no rows.
std::unique_ptr<TKVMemTable> GroupedRows(const QList<std::pair<QString, int>>& groups)
{
    QList<QVariantList> rows;
    int n = 0;
    for (const auto& [group, count] : groups)
        for (int i = 0; i < count; ++i, ++n)
            rows << QVariantList{group, QStringLiteral("%1").arg(n + 1, 4, 10, QLatin1Char('0')),
                                 QStringLiteral("Beneficiário %1").arg(n + 1), QStringLiteral("%1").arg(12345678900LL + n)};
    return Table({QStringLiteral("grupo"), QStringLiteral("codigo"), QStringLiteral("nome"), QStringLiteral("cpf")}, rows);
}

// Prepare runs to the end before returning, so callers can read the spool at once, and a failing
// source throws from here. The document is built from the caller's definition, which callers keep
// alive longer than the document.
std::unique_ptr<TKVReportDocument> Prepared(const TKVReportDefinition& def)
{
    auto document = std::make_unique<TKVReportDocument>(def);
    document->Prepare();
    return document;
}

// Flattening drops the page boundaries, so this suits checks of content and order; tests about
// where pages break use PageTexts directly.
QStringList AllLines(const TKVReportSpool& spool)
{
    QStringList lines;
    for (const QStringList& page : PageTexts(spool))
        lines << page;
    return lines;
}

} // namespace

TEST(ReportLayout, SmallListPagesMatchTheirGoldenText)
{
    // The 115 rows take 575 mm, three group headers and footers 36 mm and the summary 8 mm, 619 mm
    // in all. A page offers 277 mm less 12 for the header and 6 for the heads, so 259 mm, which
    // makes three pages.
    const auto table = GroupedRows({{QStringLiteral("A"), 50}, {QStringLiteral("B"), 20}, {QStringLiteral("C"), 45}});
    const auto def = ListReport(*table);
    const auto document = Prepared(*def);
    ASSERT_TRUE(document->Prepared());
    const TKVReportSpool& spool = *document->Spool();
    EXPECT_EQ(spool.PageCount(), 3);
    const QString actual = Dump(spool);
    EXPECT_EQ(actual, Golden(QStringLiteral("ListaEmGrupos.txt"), actual));
}

TEST(ReportLayout, ValuesGoInAsLiteralText)
{
    // Brackets, apostrophes and page tokens inside data are text, never placeholders.
    const QStringList values = {QStringLiteral("[Page] de [TotalPages#]"), QStringLiteral("Saúde D'Ávila"),
                                QStringLiteral("'+[codigo]+'"), QStringLiteral("[Date]")};
    QList<QVariantList> rows;
    for (const QString& value : values)
        rows << QVariantList{QStringLiteral("G"), QStringLiteral("1"), value, QStringLiteral("12345678901")};
    const auto table = Table({QStringLiteral("grupo"), QStringLiteral("codigo"), QStringLiteral("nome"), QStringLiteral("cpf")}, rows);
    const auto def = ListReport(*table);
    // This replaces the title set by ListReport and has to happen before preparation. The new
    // title contains the name of a real column in brackets, so a second round of expansion would
    // put a row's value in the header.
    def->SetVariable(QStringLiteral("titulo"), QStringLiteral("[nome] D'Ávila"));
    const auto document = Prepared(*def);
    const QStringList lines = AllLines(*document->Spool());
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        // The cells of one printed line are joined with a bar, so the match covers the code, the
        // untouched value and the masked number together.
        EXPECT_TRUE(lines.contains(QStringLiteral("1 | ") + value + QStringLiteral(" | 123.456.789-01")));
    }
    EXPECT_TRUE(lines.first().contains(QStringLiteral("| [nome] D'Ávila |")));
}

// The last two rows share the city Uberaba but differ in uf. The inner group must still close and
// reopen there, because a change in an outer key ends the groups inside it even when their own key
// stays equal.
TEST(ReportLayout, GroupsBreakOnKeyChangesAtEveryLevel)
{
    const auto table = Table({QStringLiteral("uf"), QStringLiteral("cidade"), QStringLiteral("nome")},
                             {{QStringLiteral("MG"), QStringLiteral("BH"), QStringLiteral("Ana")},
                              {QStringLiteral("MG"), QStringLiteral("BH"), QStringLiteral("Bia")},
                              {QStringLiteral("MG"), QStringLiteral("Uberaba"), QStringLiteral("Caio")},
                              {QStringLiteral("SP"), QStringLiteral("Uberaba"), QStringLiteral("Davi")}});
    TKVReportDefinition def;
    TKVReportSection& section = def.AddSection(std::make_unique<TKVMemTableSource>(*table));
    TKVReportGroup& outer = section.AddGroup({QStringLiteral("uf")});
    outer.Header.Height = 5;
    outer.Header.AddText(0, 0, 100, 5, QStringLiteral("UF [uf]"));
    outer.Footer.Height = 5;
    outer.Footer.AddText(0, 0, 100, 5, QStringLiteral("fim UF [uf]"));
    // Nesting follows the order of the AddGroup calls: uf was added first and is the outer level.
    // Swapping the two calls would change the expected sequence below.
    TKVReportGroup& inner = section.AddGroup({QStringLiteral("cidade")});
    inner.Header.Height = 5;
    inner.Header.AddText(0, 0, 100, 5, QStringLiteral("Cidade [cidade]"));
    inner.Footer.Height = 5;
    inner.Footer.AddText(0, 0, 100, 5, QStringLiteral("fim cidade [cidade]"));
    section.Data.Height = 5;
    section.Data.AddField(10, 0, 100, 5, QStringLiteral("nome"));
    const auto document = Prepared(def);
    // Headers print from the outer group inwards and footers from the inner group outwards. A
    // footer shows the key of the group that is ending: "fim UF MG" comes after Davi's row has
    // revealed the change, yet still says MG.
    const QStringList expected = {QStringLiteral("UF MG"),          QStringLiteral("Cidade BH"),
                                  QStringLiteral("Ana"),            QStringLiteral("Bia"),
                                  QStringLiteral("fim cidade BH"),  QStringLiteral("Cidade Uberaba"),
                                  QStringLiteral("Caio"),           QStringLiteral("fim cidade Uberaba"),
                                  QStringLiteral("fim UF MG"),      QStringLiteral("UF SP"),
                                  QStringLiteral("Cidade Uberaba"), QStringLiteral("Davi"),
                                  QStringLiteral("fim cidade Uberaba"), QStringLiteral("fim UF SP")};
    EXPECT_EQ(AllLines(*document->Spool()), expected);
}

TEST(ReportLayout, BandTallerThanAPageSplitsBetweenLines)
{
    QStringList text;
    // Numbers padded to three digits make each line unique, so a line lost, repeated or swapped at
    // a page break shows up in the comparison.
    for (int i = 1; i <= 150; ++i)
        text << QStringLiteral("Linha %1").arg(i, 3, 10, QLatin1Char('0'));
    const auto table = Table({QStringLiteral("texto")}, {{QStringLiteral("antes")}, {text.join(QLatin1Char('\n'))},
                                                         {QStringLiteral("depois")}});
    TKVReportDefinition def;
    def.PageHeader.Height = 6;
    def.PageHeader.AddText(0, 0, 100, 5, QStringLiteral("Cabeçalho [Page]"));
    TKVReportSection& section = def.AddSection(std::make_unique<TKVMemTableSource>(*table));
    section.Data.Height = 6;
    section.Data.AddField(0, 0, 120, 6, QStringLiteral("texto")).SetStretch().SetFramed();
    const auto document = Prepared(def);
    const TKVReportSpool& spool = *document->Spool();
    ASSERT_GE(spool.PageCount(), 2);

    QStringList body;
    for (int p = 0; p < spool.PageCount(); ++p) {
        const TKVReportPage page = spool.ReadPage(p);
        QStringList lines = page.TextLines(spool.Context(p));
        ASSERT_FALSE(lines.isEmpty());
        // Taking the header line off leaves only data lines for the body. Page indexes start at 0
        // and printed page numbers at 1, hence p + 1.
        EXPECT_EQ(lines.takeFirst(), QStringLiteral("Cabeçalho %1").arg(p + 1));
        body << lines;
        // Every part of the split band is framed on its own page and stays inside the margins.
        EXPECT_FALSE(page.Rects.isEmpty());
        for (const TKVPageRect& r : page.Rects)
            EXPECT_LE(r.Y + r.H, (297 - 10) * 72 / 25.4 + 0.1);
    }
    QStringList expected = QStringList{QStringLiteral("antes")} + text + QStringList{QStringLiteral("depois")};
    // Joining the pages must give back the source text exactly, which shows that the split neither
    // drops nor repeats a line and that the row after it follows in order.
    EXPECT_EQ(body, expected);
    // The long band starts right under the first row, on the first page.
    EXPECT_EQ(PageTexts(spool).at(0).value(2), QStringLiteral("Linha 001"));
    // One cell record for the band, on the page where it starts, with the whole text.
    const TKVReportPage first = spool.ReadPage(0);
    // The three bands are the page header, the short row and the start of the long one. The
    // assertion also guards the indexed reads that follow.
    ASSERT_EQ(first.Bands.size(), 3);
    EXPECT_EQ(first.Bands.at(0).Kind, TKVReportBandKind::bkPageHeader);
    EXPECT_EQ(first.Bands.at(2).Cells.at(0).Text, text.join(QLatin1Char('\n')));
    // The rest of the band on later pages carries no record of its own.
    for (int p = 1; p < spool.PageCount(); ++p)
        for (const TKVPageBand& band : spool.ReadPage(p).Bands)
            for (const TKVPageCell& cell : band.Cells)
                EXPECT_FALSE(cell.Text.startsWith(QStringLiteral("Linha")));
}

// The 45 rows of 5.5 mm use 247.5 mm of the 277 mm body and leave 29.5 mm. The block of 20 lines
// needs more than that but less than a page, so it must move whole and not be split as a taller
// band would be.
TEST(ReportLayout, BandThatFitsAPageMovesWholeToTheNext)
{
    QList<QVariantList> rows;
    for (int i = 0; i < 45; ++i)
        rows << QVariantList{QStringLiteral("linha %1").arg(i)};
    QStringList block;
    for (int i = 1; i <= 20; ++i)
        block << QStringLiteral("Bloco %1").arg(i);
    rows << QVariantList{block.join(QLatin1Char('\n'))};
    const auto table = Table({QStringLiteral("texto")}, rows);
    TKVReportDefinition def;
    TKVReportSection& section = def.AddSection(std::make_unique<TKVMemTableSource>(*table));
    section.Data.Height = 5.5;
    section.Data.AddField(0, 0, 120, 5.5, QStringLiteral("texto")).SetStretch();
    const auto document = Prepared(def);
    const QList<QStringList> pages = PageTexts(*document->Spool());
    ASSERT_EQ(pages.size(), 2);
    // The second page must hold the block and nothing else, so a single line left behind on the
    // first page fails here.
    EXPECT_EQ(pages.at(1), block);
}

TEST(ReportLayout, GroupHeaderNeverEndsAPage)
{
    // The header of A and 47 rows of 5.6 mm leave 8.8 mm of the body of 277 mm: room for the
    // header of B but not for its first row, so the header moves to the next page with it.
    const auto table = GroupedRows({{QStringLiteral("A"), 47}, {QStringLiteral("B"), 2}});
    TKVReportDefinition def;
    TKVReportSection& section = def.AddSection(std::make_unique<TKVMemTableSource>(*table));
    TKVReportGroup& group = section.AddGroup({QStringLiteral("grupo")});
    group.Header.Height = 5;
    group.Header.AddText(0, 0, 100, 5, QStringLiteral("Grupo [grupo]"));
    section.Data.Height = 5.6;
    section.Data.AddField(0, 0, 100, 5.6, QStringLiteral("codigo"));
    const auto document = Prepared(def);
    const QList<QStringList> pages = PageTexts(*document->Spool());
    ASSERT_EQ(pages.size(), 2);
    // The footer has no height in this definition, so the last line of the page is the last row of
    // A, code 0047.
    EXPECT_EQ(pages.at(0).last(), QStringLiteral("0047"));
    EXPECT_EQ(pages.at(1).first(), QStringLiteral("Grupo B"));
}

// With no rows there is no group key, so no group header or footer appears, while the page header,
// the column heads and the summary still print.
TEST(ReportLayout, EmptySourcePrintsHeaderAndHeadsOnOnePage)
{
    const auto table = GroupedRows({});
    const auto def = ListReport(*table);
    const auto document = Prepared(*def);
    const QList<QStringList> pages = PageTexts(*document->Spool());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.at(0), (QStringList{QStringLiteral("15/03/2024 14:30:05 | Lista de Teste | Página 1 de 1"),
                                        QStringLiteral("Código | Nome | CPF"), QStringLiteral("Total de linhas: 0")}));
}

TEST(ReportLayout, SectionsCanStartOnANewPageAndBeHidden)
{
    const auto one = Table({QStringLiteral("x")}, {{QStringLiteral("primeira")}});
    const auto two = Table({QStringLiteral("x")}, {{QStringLiteral("oculta")}});
    const auto three = Table({QStringLiteral("x")}, {{QStringLiteral("terceira")}});
    TKVReportDefinition def;
    for (const TKVMemTable* table : {one.get(), two.get(), three.get()}) {
        TKVReportSection& section = def.AddSection(std::make_unique<TKVMemTableSource>(*table));
        // The first section asks for a new page too, and the expected result shows that this adds
        // no blank page at the front.
        section.StartOnNewPage = true;
        section.OutlineCaption = table->Value(0, 0).toString().toUpper();
        section.Data.Height = 5;
        section.Data.AddField(0, 0, 100, 5, QStringLiteral("x"));
    }
    // Sections are hidden after being added and before preparation. A hidden section takes no page
    // and no outline entry, so the third section lands on the second page.
    def.Sections().at(1)->Visible = false;
    const auto document = Prepared(def);
    const TKVReportSpool& spool = *document->Spool();
    EXPECT_EQ(PageTexts(spool), (QList<QStringList>{{QStringLiteral("primeira")}, {QStringLiteral("terceira")}}));
    ASSERT_EQ(spool.Outline().size(), 2);
    EXPECT_EQ(spool.Outline().at(0).Caption, QStringLiteral("PRIMEIRA"));
    // Outline pages count from 0, so 1 is the second page.
    EXPECT_EQ(spool.Outline().at(1).Page, 1);
}

TEST(ReportLayout, CellRecordsKeepWholeTextsRawValuesAndRepeatMarks)
{
    QList<QVariantList> rows;
    // The 120 rows need at least 600 mm, so the list runs past one page even before wrapping makes
    // the rows taller. The text has no spaces, so it can only be broken inside the word.
    for (int i = 0; i < 120; ++i)
        rows << QVariantList{i, QString(200, QLatin1Char('x'))};
    auto table = std::make_unique<TKVMemTable>();
    // The column types are declared by hand so that numero is a true integer column, which the
    // check on the recorded value type depends on.
    table->AddField(QStringLiteral("numero"), QMetaType(QMetaType::Int), 0);
    table->AddField(QStringLiteral("texto"), QMetaType(QMetaType::QString), 255);
    for (const QVariantList& values : rows) {
        const int row = table->Append();
        table->SetValue(row, 0, values.at(0));
        table->SetValue(row, 1, values.at(1));
    }
    TKVReportDefinition def;
    TKVReportSection& section = def.AddSection(std::make_unique<TKVMemTableSource>(*table));
    section.ColumnHeader.Height = 5;
    section.ColumnHeader.AddText(0, 0, 20, 5, QStringLiteral("Número")).SetBold();
    section.Data.Height = 5;
    section.Data.AddField(0, 0, 20, 5, QStringLiteral("numero")).SetAlign(TKVReportAlign::raRight);
    section.Data.AddField(20, 0, 50, 5, QStringLiteral("texto"));
    const auto document = Prepared(def);
    const TKVReportSpool& spool = *document->Spool();
    ASSERT_GE(spool.PageCount(), 2);
    const TKVReportPage second = spool.ReadPage(1);
    ASSERT_GE(second.Bands.size(), 2);
    EXPECT_EQ(second.Bands.at(0).Kind, TKVReportBandKind::bkColumnHeader);
    // The heads are marked as repeated from the second page on and unmarked on the first, so a
    // reader of the records can tell a reprint from the original.
    EXPECT_TRUE(second.Bands.at(0).Repeated);
    EXPECT_FALSE(spool.ReadPage(0).Bands.at(0).Repeated);
    const TKVPageBand& data = second.Bands.at(1);
    EXPECT_EQ(data.Kind, TKVReportBandKind::bkData);
    ASSERT_EQ(data.Cells.size(), 2);
    // The record holds the number itself, widened to a 64-bit integer, and not its printed text.
    EXPECT_EQ(data.Cells.at(0).Value.typeId(), QMetaType::LongLong);
    EXPECT_EQ(data.Cells.at(0).Align(), TKVReportAlign::raRight);
    // The record keeps all of the text, and so does the page: over several lines, never cut.
    EXPECT_EQ(data.Cells.at(1).Text, QString(200, QLatin1Char('x')));
    // The next band's top is the lower limit for collecting this row's text, so a third band has
    // to exist on the page.
    ASSERT_GE(second.Bands.size(), 3);
    QString shown;
    for (const TKVPageText& t : second.Texts) {
        // U+2026 is the ellipsis, the usual mark of shortened text.
        EXPECT_FALSE(t.Text.contains(QChar(0x2026)));
        // Picks the pieces that belong to this row by vertical position, with a small tolerance at
        // the top edge. The test on the first letter leaves out the number in the other column.
        if (t.Y >= data.Y - 0.01f && t.Y < second.Bands.at(2).Y && t.Text.startsWith(QLatin1Char('x')))
            shown += t.Text;
    }
    EXPECT_EQ(shown, QString(200, QLatin1Char('x')));
}

TEST(ReportLayout, TextTooLongForItsBoxWrapsAndPushesWhatIsBelowIt)
{
    const QString longName = QStringLiteral("MARIA APARECIDA DOS SANTOS FIGUEIREDO DE OLIVEIRA BENEFICIÁRIA DA CRUZ");
    // Guards the sample itself: the accented letter must count as one character, which fails if
    // the source is read in the wrong encoding.
    ASSERT_EQ(longName.size(), 70);
    const auto table = Table({QStringLiteral("nome"), QStringLiteral("codigo")},
                             {{QStringLiteral("Ana"), QStringLiteral("B1")}, {longName, QStringLiteral("B2")},
                              {QStringLiteral("Bia"), QStringLiteral("B3")}});
    TKVReportDefinition def;
    TKVReportSection& section = def.AddSection(std::make_unique<TKVMemTableSource>(*table));
    // The name over the code, and the code's label beside the name's box: the code moves
    // down with the name, the label stays.
    section.Data.Height = 10;
    section.Data.AddField(0, 0, 50, 5, QStringLiteral("nome"));
    section.Data.AddText(60, 0, 30, 5, QStringLiteral("Código:"));
    section.Data.AddField(0, 5, 50, 5, QStringLiteral("codigo"));
    section.Data.AddLine(0, 9.5, 50, 9.5);
    const auto document = Prepared(def);
    const TKVReportSpool& spool = *document->Spool();
    ASSERT_EQ(spool.PageCount(), 1);
    const TKVReportPage page = spool.ReadPage(0);
    ASSERT_EQ(page.Bands.size(), 3);
    // The 10 mm design height in points, about 28.35, because page positions are stored in points.
    const double band = 10 * 72 / 25.4;
    // Rows that fit keep their height; the long one grows by the lines its name took.
    const double grown = page.Bands.at(2).Y - page.Bands.at(1).Y;
    EXPECT_NEAR(page.Bands.at(1).Y - page.Bands.at(0).Y, band, 0.01);
    EXPECT_GT(grown, band + 5);
    QStringList lines = page.TextLines(spool.Context(0));
    EXPECT_EQ(lines.at(0), QStringLiteral("Ana | Código:"));
    EXPECT_EQ(lines.at(1), QStringLiteral("B1"));
    // The long name, line by line, its label beside it, then its code below it.
    QStringList name;
    int labels = 0;
    int i = 2;
    // Collects everything up to the code of the long row. If B2 never appears, i ends at the size
    // of the list and the later assertion stops the test before lines.mid(i) is compared.
    for (; i < lines.size() && lines.at(i) != QLatin1String("B2"); ++i)
        for (const QString& part : lines.at(i).split(QStringLiteral(" | "))) {
            // The label shares a printed line with part of the name, so it is counted apart and
            // kept out of the rebuilt name. Exactly one is expected, since the label must not
            // repeat on each wrapped line.
            if (part == QStringLiteral("Código:"))
                ++labels;
            else
                name << part;
        }
    EXPECT_EQ(labels, 1);
    EXPECT_GE(name.size(), 2);
    // Wrapping happens at spaces and the space at each break is not printed, so joining the parts
    // with single spaces restores the name.
    EXPECT_EQ(name.join(QLatin1Char(' ')), longName);
    ASSERT_LT(i, lines.size());
    EXPECT_EQ(lines.mid(i), (QStringList{QStringLiteral("B2"), QStringLiteral("Bia | Código:"), QStringLiteral("B3")}));
    // The rule under the code moved with it.
    ASSERT_EQ(page.Lines.size(), 3);
    EXPECT_NEAR(page.Lines.at(1).Y1 - page.Bands.at(1).Y, 9.5 * 72 / 25.4 + (grown - band), 0.01);
    // The table exports see one line holding the name and the label, another with the code.
    EXPECT_EQ(page.Bands.at(1).Cells.at(0).Text, longName);
    // Cells keep the order in which they were added to the band: 0 is the name, 1 the label and 2
    // the code.
    EXPECT_EQ(page.Bands.at(1).Cells.at(0).Line, page.Bands.at(1).Cells.at(1).Line);
    EXPECT_NE(page.Bands.at(1).Cells.at(0).Line, page.Bands.at(1).Cells.at(2).Line);
}

TEST(ReportLayout, StoreLivesInAPrivateFolderAndGoesWithTheDocument)
{
    const auto table = GroupedRows({{QStringLiteral("A"), 3}});
    const auto def = ListReport(*table);
    QString file;
    {
        const auto document = Prepared(*def);
        // The path is copied out so that it can still be checked after the document is gone.
        file = document->Spool()->FileName();
        const QFileInfo info(file);
        ASSERT_TRUE(info.exists());
        // The mask keeps the owner, user, group and other bits, so the equality also demands that
        // group and others have no access at all. The user bits describe the current user, who
        // owns the folder here.
        EXPECT_EQ(QFileInfo(info.absolutePath()).permissions() & 0x7777,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                      | QFileDevice::WriteUser | QFileDevice::ExeUser);
        EXPECT_FALSE(info.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup));
    }
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(ReportLayout, SlicedPreparationLetsTheEventLoopRun)
{
    const auto table = GroupedRows({{QStringLiteral("A"), 6000}, {QStringLiteral("B"), 6000}});
    const auto def = ListReport(*table);
    TKVReportDocument document(*def);
    QSignalSpy progress(&document, &TKVReportDocument::Progress);
    int probes = 0;
    QTimer probe;
    probe.setInterval(0);
    // A timer with interval 0 fires whenever the event loop gets a turn, so the count shows how
    // often preparation handed control back.
    QObject::connect(&probe, &QTimer::timeout, [&] { ++probes; });
    probe.start();
    QEventLoop loop;
    // Connected before the start so that the signal cannot be missed; it is what ends loop.exec().
    QObject::connect(&document, &TKVReportDocument::ProgressStop, &loop, &QEventLoop::quit);
    document.StartSliced(5);
    // Still running right after the call: StartSliced returns before the work is done, and the
    // rest happens inside the event loop.
    EXPECT_TRUE(document.Running());
    loop.exec();
    EXPECT_TRUE(document.Prepared());
    EXPECT_GT(progress.count(), 2);
    EXPECT_GT(probes, 2);
    // The first argument of the last progress signal must agree with the final number of pages.
    EXPECT_EQ(progress.last().at(0).toInt(), document.PageCount());
}

TEST(ReportLayout, CancelStopsThePreparation)
{
    const auto table = GroupedRows({{QStringLiteral("A"), 20000}});
    const auto def = ListReport(*table);
    TKVReportDocument document(*def);
    document.Start();
    // True means there is more to do. With 20000 rows one small step cannot finish the report, so
    // the cancel below lands in the middle of the work.
    EXPECT_TRUE(document.Step(1));
    document.Cancel();
    EXPECT_EQ(document.State(), TKVReportDocument::dsCanceled);
    // After a cancel, Step does no more work and returns false, however large the step.
    EXPECT_FALSE(document.Step(100));
    ASSERT_NE(document.Spool(), nullptr);
    // Canceling keeps the partial spool, marked as not complete, until ReleaseSpool drops it and
    // the pointer becomes null.
    EXPECT_FALSE(document.Spool()->Complete());
    document.ReleaseSpool();
    EXPECT_EQ(document.Spool(), nullptr);
}

namespace {
// Fails after some rows, as a database source does when the connection breaks.
class TFailingSource : public IKVReportSource
{
public:
    void Open() override { FRows = 0; }
    QStringList Columns() const override { return {QStringLiteral("x")}; }
    bool Fetch(QVector<QVariant>& values) override
    {
        // The count goes up before the test, so 100 rows are delivered and call 101 throws. Fetch
        // never returns false, so the exception is the only way this source ends.
        if (++FRows > 100)
            throw EKVException(QStringLiteral("conexão perdida"));
        // Replaces the whole row with one value, matching the single name given by Columns.
        values = {FRows};
        return true;
    }

private:
    int FRows = 0;
};
} // namespace

TEST(ReportLayout, SourceFailureStopsWithItsMessage)
{
    TKVReportDefinition def;
    TKVReportSection& section = def.AddSection(std::make_unique<TFailingSource>());
    section.Data.Height = 5;
    section.Data.AddField(0, 0, 30, 5, QStringLiteral("x"));
    TKVReportDocument document(def);
    QSignalSpy failed(&document, &TKVReportDocument::Failed);
    QSignalSpy stopped(&document, &TKVReportDocument::ProgressStop);
    QEventLoop loop;
    // The loop has to quit on Failed, because ProgressStop is not emitted when the source fails,
    // as the check on stopped confirms.
    QObject::connect(&document, &TKVReportDocument::Failed, &loop, &QEventLoop::quit);
    document.StartSliced();
    loop.exec();
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("conexão perdida"));
    EXPECT_EQ(stopped.count(), 0);
    EXPECT_EQ(document.State(), TKVReportDocument::dsFailed);
    EXPECT_FALSE(document.Spool()->Complete());
    // The same failure reaches the caller in two ways: the sliced run reports it through a signal,
    // while Prepare lets the exception out.
    EXPECT_THROW(TKVReportDocument(def).Prepare(), EKVException);
}

TEST(ReportLayout, DamagedStoreIsReportedNeverRead)
{
    const auto table = GroupedRows({{QStringLiteral("A"), 200}});
    const auto def = ListReport(*table);
    const auto document = Prepared(*def);
    const TKVReportSpool& spool = *document->Spool();
    // The 200 rows of 5 mm need 1000 mm against 259 mm a page, so there are at least four pages
    // and index 2 is valid.
    ASSERT_GE(spool.PageCount(), 3);
    EXPECT_NO_THROW(spool.ReadPage(2));
    {
        // Another program scribbles over the second page's record.
        QFile file(spool.FileName());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(spool.FileSize() / 2));
        file.write(QByteArray(64, '\x7f'));
    }
    int damaged = 0;
    for (int p = 0; p < spool.PageCount(); ++p) {
        try {
            spool.ReadPage(p);
        } catch (const EKVFileError& e) {
            ++damaged;
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    // Every page is tried and at least one must fail, so the test does not depend on which record
    // lies in the middle of the file.
    EXPECT_GE(damaged, 1);
    // The page count is one past the last valid index, and asking for it throws instead of
    // returning an empty page.
    EXPECT_THROW(spool.ReadPage(spool.PageCount()), EKVException);
}
