/*
 * Prints the beneficiary list reports from a test database and checks what comes out, on the
 * prepared pages and in the exported PDF, spreadsheet and document. Each test stores its
 * beneficiaries, builds a report over the statement of FontePagina, prepares it, and compares the
 * body's lines, which are the row's cells joined by bars. The export test reuses one prepared
 * spool for its three formats, so a difference between them comes from the export and not from the
 * data.
 */
#include <gtest/gtest.h>

#include "KVReportFiles.h"
#include "RptTestSupport.h"
#include "SIBDatabaseTest.h"

#include "KV.Report.Definition.h"
#include "KV.Report.Export.h"
#include "Rpt.Beneficiario.h"

#include <QTemporaryDir>

namespace {
// Handed to Corpo, whose result then starts at the column heads, without the header's lines.
const QString kFimCabecalho = QStringLiteral("Trimestre: 2024/01");
const QString kHeadsSintetico = QStringLiteral("Código Beneficiário | CCO | Nome | CPF | CNS");

// The statement of the beneficiary page without a filter: operator first, so the name index
// is walked.
TRptFonteDados FontePagina(const QString& operadora)
{
    // BeneficiarioID closes the order, so people of the same name come out in the same order on
    // each run; the tests compare rows by position and rely on it.
    TRptFonteDados f;
    f.SQL << QStringLiteral("SELECT id_operadora, id_beneficiario, cco, cpf, nome, cns, BeneficiarioID")
          << QStringLiteral("FROM Beneficiario") << QStringLiteral("WHERE id_operadora = :pID_Operadora")
          << QStringLiteral("ORDER BY id_operadora, nome, BeneficiarioID");
    f.Parametros.insert(QStringLiteral("pID_Operadora"), operadora);
    return f;
}

class RptBeneficiario : public SIBDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, then the operator's name and CNPJ, which the page header
        // prints.
        SIBDatabaseTest::SetUp();
        kvrpt::SetOperadora(QStringLiteral("Saúde D'Ávila"), QStringLiteral("12345678000190"));
    }
    // Code, CNS and CCO derive from the id, so id 3 gives B3, 73 and C3 and a printed row leads
    // back to its record.
    void Beneficiario(int id, const QString& nome, const QVariant& cpf, const QString& operadora = kOperadora)
    {
        Insert(QStringLiteral("Beneficiario"), {{"BENEFICIARIOID", id}, {"ID_OPERADORA", operadora},
                                                {"ID_BENEFICIARIO", QStringLiteral("B%1").arg(id)}, {"NOME", nome},
                                                {"CPF", cpf}, {"CNS", QStringLiteral("7%1").arg(id)},
                                                {"CCO", QStringLiteral("C%1").arg(id)}, {"SITUACAO", "1"},
                                                {"TEMERRO", "N"}});
    }
};
} // namespace

TEST_F(RptBeneficiario, SyntheticListPrintsEveryRowWithTheHeaderOnEveryPage)
{
    // The apostrophe and the bracketed word must come out as stored, neither upsetting a statement
    // nor being evaluated as an expression.
    Beneficiario(1, QStringLiteral("Ana D'Ávila [Page]"), QStringLiteral("12345678901"));
    // Two rows of the same name, so just the id can order them; one has no CPF and the other has
    // one too short for the mask.
    Beneficiario(2, QStringLiteral("Bruno"), QVariant());
    Beneficiario(3, QStringLiteral("Bruno"), QStringLiteral("1234"));
    Beneficiario(4, QStringLiteral("Outra operadora"), QStringLiteral("1"), QStringLiteral("999999"));
    // Ids 101 to 300, named Nome 001 to Nome 200. The zero padding makes name order equal number
    // order, so N200 is the last row.
    InserirNumerados(QStringLiteral("Beneficiario"),
                     QStringLiteral("BENEFICIARIOID, ID_OPERADORA, ID_BENEFICIARIO, NOME, CPF, CNS, CCO, SITUACAO, TEMERRO"),
                     QStringLiteral("N + 100, '005711', 'N' || N, 'Nome ' || LPAD(N, 3, '0'), LPAD(N, 11, '0'), "
                                    "LPAD(N, 15, '7'), LPAD(N, 12, '0'), '1', 'N'"),
                     200);
    const TRptBeneficiario rpt(kPar, FontePagina(kOperadora));
    const kvrpt::TPreparado p = kvrpt::Preparar(rpt.Definicao());
    // One statement for the whole list.
    EXPECT_EQ(p.Consultas, 1u);
    ASSERT_GT(p.Paginas(), 3);
    for (int i = 0; i < p.Paginas(); ++i) {
        SCOPED_TRACE(i);
        const QStringList page = p.Pagina(i);
        EXPECT_TRUE(page.contains(QStringLiteral("Beneficiário")));
        EXPECT_TRUE(page.contains(QStringLiteral("Saúde D'Ávila")));
        EXPECT_TRUE(page.contains(QStringLiteral("Registro ANS: 00571-1")));
        EXPECT_TRUE(page.contains(QStringLiteral("CNPJ: 12.345.678/0001-90")));
        EXPECT_TRUE(page.contains(kHeadsSintetico));
        // Searched in the joined text, since the page number may share its line with other text.
        EXPECT_TRUE(page.join(QLatin1Char('\n')).contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(p.Paginas())));
    }
    QStringList corpo = p.Corpo(kFimCabecalho);
    corpo.removeAll(kHeadsSintetico);
    // Once the repeated heads are out, the 3 named rows of the operator and the 200 numbered ones
    // remain: none lost or printed twice at a page break.
    ASSERT_EQ(corpo.size(), 203);
    // Name order with the id as tie-break; the mask only on an 11-digit CPF; text as stored.
    EXPECT_EQ(corpo.at(0), QStringLiteral("B1 | C1 | Ana D'Ávila [Page] | 123.456.789-01 | 71"));
    // A row without a CPF has four parts here, not five: the empty cell leaves no gap between
    // bars.
    EXPECT_EQ(corpo.at(1), QStringLiteral("B2 | C2 | Bruno | 72"));
    EXPECT_EQ(corpo.at(2), QStringLiteral("B3 | C3 | Bruno | 1234 | 73"));
    EXPECT_EQ(corpo.at(3), QStringLiteral("N1 | 000000000001 | Nome 001 | 000.000.000-01 | 777777777777771"));
    EXPECT_EQ(corpo.constLast(),
              QStringLiteral("N200 | 000000000200 | Nome 200 | 000.000.002-00 | 777777777777200"));
    EXPECT_FALSE(p.Linhas().join(QLatin1Char('\n')).contains(QStringLiteral("Outra operadora")));
}

TEST_F(RptBeneficiario, AnalyticListHasItsOwnHeads)
{
    Beneficiario(1, QStringLiteral("Ana"), QStringLiteral("12345678901"));
    // The source is the same and selects cco and cns too, but this layout prints just three
    // columns.
    const TRptBeneficiarioAnalitico rpt(kPar, FontePagina(kOperadora));
    const kvrpt::TPreparado p = kvrpt::Preparar(rpt.Definicao());
    ASSERT_EQ(p.Paginas(), 1);
    const QStringList corpo = p.Corpo(kFimCabecalho);
    EXPECT_EQ(corpo, (QStringList{QStringLiteral("Código Beneficiário | Nome | CPF"),
                                  QStringLiteral("B1 | Ana | 123.456.789-01")}));
}

TEST_F(RptBeneficiario, EmptyListGivesOnePageWithHeaderAndHeads)
{
    const TRptBeneficiario rpt(kPar, FontePagina(kOperadora));
    const kvrpt::TPreparado p = kvrpt::Preparar(rpt.Definicao());
    ASSERT_EQ(p.Paginas(), 1);
    EXPECT_EQ(p.Corpo(kFimCabecalho), QStringList{kHeadsSintetico});
    EXPECT_TRUE(p.Pagina(0).contains(QStringLiteral("Beneficiário")));
    // A source without any SQL is refused on construction, unlike a statement that finds no row.
    // The extra parentheses keep the macro from splitting the braces at their comma.
    EXPECT_THROW((TRptBeneficiario{kPar, TRptFonteDados{}}), EKVException);
}

TEST_F(RptBeneficiario, PdfTextIsSearchableAndKeepsAWholeLongName)
{
    const QString longo = QStringLiteral("MARIA APARECIDA DOS SANTOS FIGUEIREDO DE OLIVEIRA BENEFICIÁRIA DA CRUZ");
    // Guards the sample: a shorter name could fit on one line, and the wrapping checks below would
    // then prove nothing.
    ASSERT_EQ(longo.size(), 70);
    Beneficiario(1, longo, QStringLiteral("12345678901"));
    Beneficiario(2, QStringLiteral("Retificação Final"), QStringLiteral("12345678902"));
    const TRptBeneficiario rpt(kPar, FontePagina(kOperadora));
    const kvrpt::TPreparado p = kvrpt::Preparar(rpt.Definicao());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("beneficiarios.pdf"));
    ASSERT_TRUE(KVReportExport::ExportToFile(p.Spool(), path, QStringLiteral("PDF")));
    // Words with "fi" come out letter by letter, never as a ligature a search cannot find.
    const QString layout = kvfiles::PdfToText(path, true);
    // Once in the title and once in the head "Código Beneficiário"; the capitals inside the long
    // name do not match.
    EXPECT_EQ(layout.count(QStringLiteral("Beneficiário")), 2) << qPrintable(layout);
    EXPECT_TRUE(layout.contains(QStringLiteral("Retificação Final")));
    EXPECT_FALSE(layout.contains(QChar(0xFB01)));
    // U+2026 is the ellipsis: the long name must wrap, not be cut short.
    EXPECT_FALSE(layout.contains(QChar(0x2026)));
    // The long name over two lines of its column, in the order they were drawn: all of it.
    QString raw = kvfiles::PdfToText(path, false);
    raw.replace(QLatin1Char('\n'), QLatin1Char(' '));
    EXPECT_TRUE(raw.contains(longo)) << qPrintable(raw);
    // Its row grew to hold it: the next row comes below the name's last line.
    const QStringList corpo = p.Corpo(kFimCabecalho);
    // The least that can come: the heads, the first row, one more line of its name and the second
    // row.
    ASSERT_GE(corpo.size(), 4);
    const QStringList primeira = corpo.at(1).split(QStringLiteral(" | "));
    ASSERT_EQ(primeira.size(), 5);
    EXPECT_EQ(primeira.mid(0, 2), (QStringList{"B1", "C1"}));
    EXPECT_EQ(primeira.mid(3), (QStringList{"123.456.789-01", "71"}));
    QStringList nome{primeira.at(2)};
    int i = 2;
    // Lines up to the B2 row hold the rest of the name alone; joined by spaces they must give it
    // back with no word lost or split.
    for (; i < corpo.size() && !corpo.at(i).startsWith(QStringLiteral("B2 | ")); ++i)
        nome << corpo.at(i);
    EXPECT_GE(nome.size(), 2);
    EXPECT_EQ(nome.join(QLatin1Char(' ')), longo);
    // Stops here if no B2 row was found, before the next line reads past the end.
    ASSERT_LT(i, corpo.size());
    EXPECT_EQ(corpo.at(i), QStringLiteral("B2 | C2 | Retificação Final | 123.456.789-02 | 72"));

    // The spreadsheet and the document: the name whole in one cell of its beneficiary's row.
    const QString xlsx = dir.filePath(QStringLiteral("beneficiarios.xlsx"));
    ASSERT_TRUE(KVReportExport::ExportToFile(p.Spool(), xlsx, QStringLiteral("XLSREPORT")));
    bool ok = false;
    QStringList linhas;
    for (const QList<kvfiles::TXlsxCell>& row : kvfiles::XlsxRows(xlsx, "xl/worksheets/sheet1.xml", &ok)) {
        QStringList cells;
        for (const kvfiles::TXlsxCell& c : row)
            cells << c.Column + QLatin1Char('=') + (c.Type == QLatin1String("n") ? c.Value : c.Text);
        linhas << cells.join(QLatin1Char('|'));
    }
    ASSERT_TRUE(ok);
    ASSERT_GE(linhas.size(), 3);
    // Compared from the end, because the header's lines come before the heads in the sheet.
    EXPECT_EQ(linhas.mid(linhas.size() - 3),
              (QStringList{QStringLiteral("A=Código Beneficiário|B=CCO|C=Nome|D=CPF|E=CNS"),
                           QStringLiteral("A=B1|B=C1|C=") + longo + QStringLiteral("|D=123.456.789-01|E=71"),
                           QStringLiteral("A=B2|B=C2|C=Retificação Final|D=123.456.789-02|E=72")}));
    const QString docx = dir.filePath(QStringLiteral("beneficiarios.docx"));
    ASSERT_TRUE(KVReportExport::ExportToFile(p.Spool(), docx, QStringLiteral("DOC")));
    const QList<kvfiles::TDocxTable> tables = kvfiles::DocxTables(kvfiles::ZipEntry(docx, "word/document.xml"), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(tables.size(), 1);
    // The heads and the two beneficiaries: the wrapped name adds no row of its own.
    ASSERT_EQ(tables.at(0).Rows.size(), 3);
    EXPECT_EQ(tables.at(0).Rows.at(1).Cells.join(QLatin1Char('|')),
              QStringLiteral("B1|C1|") + longo + QStringLiteral("|123.456.789-01|71"));
}
