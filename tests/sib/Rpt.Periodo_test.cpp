/*
 * Runs the period statement, the plan report and the RPX return report against a test database and
 * checks what they print. Each test inserts rows, sets the report's public fields, calls
 * CriarDefinicao and hands the definition to kvrpt::Preparar, whose result gives page text,
 * statement counts and the spool. Two tests also export that spool to files and read them back, so
 * one prepared report is compared across formats. The fields must be set before CriarDefinicao,
 * which checks the choices and, in the RPX report, switches off chosen sections that have no rows.
 * Expected texts rest on the working pair kPar, whose quarter prints as 2024/01.
 */
#include <gtest/gtest.h>

#include "KVReportFiles.h"
#include "RptTestSupport.h"
#include "SIBDatabaseTest.h"

#include "KV.Report.Definition.h"
#include "KV.Report.Export.h"
#include "KV.System.Exceptions.h"
#include "Rpt.Demonstrativo.h"
#include "Rpt.Plano.h"
#include "Rpt.Rpx.h"

#include <QDate>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
// Last line of the page header. Corpo returns the lines after it, so the body checks begin at the
// column heads; if the header gains a line below this one, they all shift.
const QString kFimCabecalho = QStringLiteral("Trimestre: 2024/01");

// Fixture with a named operator for the page header. The apostrophe and the accents in the name
// matter: the HTML export must write the apostrophe as an entity, and the export test looks for
// exactly that text.
class RptPeriodo : public SIBDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, as in any derived fixture; the operator's name and number
        // are set on top of it.
        SIBDatabaseTest::SetUp();
        kvrpt::SetOperadora(QStringLiteral("Saúde D'Ávila"), QStringLiteral("12345678000190"));
    }
};

// Drops the column head lines from a body. With fewer lines than heads the result is empty, so
// callers check the size before indexing.
QStringList SemHeads(QStringList linhas, int heads)
{
    return linhas.mid(heads);
}
} // namespace

// Five of the conditions meet in one run: the kind filter, the quarter filter, the name taken from
// the copy, the reason tied to a date, and a duplicated CCO. Kind 2 prints as Retificação and kind
// 4 as Cancelamento.
TEST_F(RptPeriodo, StatementListsTheChosenKindsOfTheWorkingPairWithNamesByEachRowsKind)
{
    // A second quarter for the same operator, used by movement 5 below.
    Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", "202402"}});
    InsertMovimento(1, QStringLiteral("2"), {{"NOME", "RITA"}, {"CPF", "12345678901"}, {"CCO", "000000000001"},
                                             {"ID_BENEFICIARIO", "B1"}, {"DATA_ADESAO", QDate(2020, 5, 1)}});
    // A cancellation carries no name: the regulator's copy gives it, by CCO.
    InsertMovimento(2, QStringLiteral("4"), {{"CCO", "000000000002"}, {"ID_BENEFICIARIO", "B2"},
                                             {"DATA_CANCELAMENTO", QDate(2024, 1, 10)}, {"ID_MOTIVO_CANCELAMENTO", 41}});
    // No cancellation date: no reason, though a code is stored; a CCO missing from the copy.
    InsertMovimento(3, QStringLiteral("4"), {{"CCO", "000000000099"}, {"ID_BENEFICIARIO", "B3"}, {"NOME", "PROPRIO"},
                                             {"ID_MOTIVO_CANCELAMENTO", 42}});
    // Kind 1 is not among the chosen kinds, so this row must stay out although it belongs to the
    // working quarter.
    InsertMovimento(4, QStringLiteral("1"), {{"NOME", "INCLUSAO"}, {"CCO", "000000000004"}});
    // The kind is a chosen one here, so only the quarter can keep this row out.
    InsertMovimento(5, QStringLiteral("2"), {{"NOME", "OUTRA COMPETENCIA"}, {"ID_TRIMESTRE", "202402"}});
    // Inserted last but printed first among the cancellations, because ANA sorts before COPIA and
    // PROPRIO. It has neither date nor reason, so its line ends at the name.
    InsertMovimento(6, QStringLiteral("4"), {{"NOME", "ANA"}, {"CCO", "000000000006"}, {"ID_BENEFICIARIO", "B6"}});
    // The CCO twice in the copy: the line still prints once, with the first one.
    for (int id : {1, 2})
        Insert(QStringLiteral("Beneficiario_ANS"),
               {{"BENEFICIARIOID", id}, {"ID_OPERADORA", kOperadora}, {"CCO", "000000000002"},
                {"NOME", id == 1 ? "COPIA" : "DUPLICADA"}, {"CPF", "98765432100"}, {"SITUACAO", "1"}, {"TEMERRO", "N"}});
    TrptDemonstrativoPeriodo rpt{kPar};
    rpt.FRetificacao = true;
    rpt.FCancelamento = true;
    const auto def = rpt.CriarDefinicao();
    const kvrpt::TPreparado p = kvrpt::Preparar(*def);
    // One statement for the whole report: the names from the copy come with the rows and not
    // through a lookup for each line.
    EXPECT_EQ(p.Consultas, 1u);
    EXPECT_EQ(def->Page.Orientation, TKVReportOrientation::roLandscape);
    EXPECT_TRUE(p.Pagina(0).contains(QStringLiteral("Relatório Demonstrativo Período")));
    const QStringList corpo = p.Corpo(kFimCabecalho);
    ASSERT_GE(corpo.size(), 2);
    // The heads take two printed lines. The double space after the first Data belongs to that
    // head's own text, which ends in a blank. The second line holds just the columns with a second
    // word, as empty cells leave no trace in this text form.
    EXPECT_EQ(corpo.at(0), QStringLiteral("Tipo | Código Beneficiario | CCO | Nome | CPF | Data | Motivo Cancelamento | "
                                          "Data  | Data"));
    EXPECT_EQ(corpo.at(1), QStringLiteral("Procedimento | Contratação | Cancelamento | Reativação"));
    const QStringList linhas = SemHeads(corpo, 2);
    ASSERT_GE(linhas.size(), 4);
    // By default the rows go by kind and then by name, and the name used for sorting is the one
    // printed: B2 has none of its own and takes its place as COPIA.
    EXPECT_EQ(linhas.at(0), QStringLiteral("Retificação | B1 | 000000000001 | RITA | 123.456.789-01 | 01/05/2020"));
    EXPECT_EQ(linhas.at(1), QStringLiteral("Cancelamento | B6 | 000000000006 | ANA"));
    // The reason runs over a second line.
    EXPECT_EQ(linhas.at(2), QStringLiteral("Cancelamento | B2 | 000000000002 | COPIA | 987.654.321-00 | "
                                           "41-Rompimento do Contrato por | 10/01/2024"));
    EXPECT_EQ(linhas.at(3), QStringLiteral("iniciativa do beneficiário"));
    // Comparing the rest of the list, not one element, also proves that nothing follows: no
    // DUPLICADA line, no inclusion, no row of the other quarter and no reason for code 42.
    EXPECT_EQ(linhas.mid(4), QStringList{QStringLiteral("Cancelamento | B3 | 000000000099 | PROPRIO")});

    // By name across the kinds.
    rpt.FClassificacao = 1;
    // The same report object builds a second definition after a field changes. RITA, first when
    // the kinds came in order, must now come last.
    const auto porNome = rpt.CriarDefinicao();
    QStringList nomes = SemHeads(kvrpt::Preparar(*porNome).Corpo(kFimCabecalho), 2);
    // The wrapped half of B2's reason is a line of its own; without it, one line is left for each
    // of the four movements.
    nomes.removeAll(QStringLiteral("iniciativa do beneficiário"));
    ASSERT_EQ(nomes.size(), 4);
    EXPECT_TRUE(nomes.at(0).contains(QStringLiteral("ANA")));
    EXPECT_TRUE(nomes.at(1).contains(QStringLiteral("COPIA")));
    EXPECT_TRUE(nomes.at(2).contains(QStringLiteral("PROPRIO")));
    EXPECT_TRUE(nomes.at(3).contains(QStringLiteral("RITA")));

    TrptDemonstrativoPeriodo nenhum{kPar};
    // With neither kind chosen there is nothing to list, and the refusal comes while the
    // definition is built, before anything is prepared.
    EXPECT_THROW(nenhum.CriarDefinicao(), EKVException);
}

// The printed page wraps heads and reasons over two lines, and the exports must undo that. The
// same spool goes to a document, a spreadsheet and an HTML page, and each is read back from its
// file.
TEST_F(RptPeriodo, StatementExportsKeepOneRowPerLineAndOneCellPerColumn)
{
    Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", "202402"}});
    InsertMovimento(1, QStringLiteral("2"), {{"NOME", "RITA"}, {"CPF", "12345678901"}, {"CCO", "000000000001"},
                                             {"ID_BENEFICIARIO", "B1"}, {"DATA_ADESAO", QDate(2020, 5, 1)}});
    InsertMovimento(2, QStringLiteral("4"), {{"NOME", "JOAO"}, {"CCO", "000000000002"}, {"ID_BENEFICIARIO", "B2"},
                                             {"DATA_CANCELAMENTO", QDate(2024, 1, 10)}, {"ID_MOTIVO_CANCELAMENTO", 41}});
    // Only the code: the cells after it are empty.
    InsertMovimento(3, QStringLiteral("4"), {{"CCO", "000000000003"}, {"ID_BENEFICIARIO", "B3"}});
    TrptDemonstrativoPeriodo rpt{kPar};
    rpt.FRetificacao = true;
    rpt.FCancelamento = true;
    const auto def = rpt.CriarDefinicao();
    const kvrpt::TPreparado p = kvrpt::Preparar(*def);
    QTemporaryDir dir;

    const QString docx = dir.filePath(QStringLiteral("periodo.docx"));
    ASSERT_TRUE(KVReportExport::ExportToFile(p.Spool(), docx, QStringLiteral("DOC")));
    bool ok = false;
    const QList<kvfiles::TDocxTable> tables = kvfiles::DocxTables(kvfiles::ZipEntry(docx, "word/document.xml"), &ok);
    ASSERT_TRUE(ok);
    // A single table means that the heads and the rows were not split into tables of their own.
    ASSERT_EQ(tables.size(), 1);
    const kvfiles::TDocxTable& table = tables.at(0);
    EXPECT_EQ(table.GridColumns, 9);
    // The heads of two lines are one header row, then one row per movement.
    ASSERT_EQ(table.Rows.size(), 1 + 3);
    for (const kvfiles::TDocxRow& row : table.Rows) {
        SCOPED_TRACE(row.Cells.join(QLatin1Char('|')).toStdString());
        // Each row must fill the whole grid with plain cells: no cell spanning two to four columns
        // and none merged with the one before, since either would shift the values under the wrong
        // heads.
        EXPECT_EQ(row.Cells.size(), table.GridColumns);
        EXPECT_FALSE(row.GridSpans.contains(2) || row.GridSpans.contains(3) || row.GridSpans.contains(4));
        EXPECT_FALSE(row.MergedWithBefore.contains(true));
    }
    EXPECT_TRUE(table.Rows.at(0).Head);
    EXPECT_FALSE(table.Rows.at(1).Head);
    const auto cells = [&](int row) { return table.Rows.at(row).Cells.join(QLatin1Char('|')); };
    EXPECT_EQ(cells(0), QStringLiteral("Tipo\nProcedimento|Código Beneficiario|CCO|Nome|CPF|Data\nContratação|"
                                       "Motivo Cancelamento|Data \nCancelamento|Data\nReativação"));
    // Empty cells are kept here, so the bars can be counted: six values and three empty cells make
    // the nine columns.
    EXPECT_EQ(cells(1), QStringLiteral("Retificação|B1|000000000001|RITA|123.456.789-01|01/05/2020|||"));
    // B3 was inserted after B2 but comes first, as its empty name sorts before JOAO. Three values
    // and six empty cells again give nine.
    EXPECT_EQ(cells(2), QStringLiteral("Cancelamento|B3|000000000003||||||"));
    // The reason over two lines of its column is one cell.
    EXPECT_EQ(cells(3), QStringLiteral("Cancelamento|B2|000000000002|JOAO|||"
                                       "41-Rompimento do Contrato por iniciativa do beneficiário|10/01/2024|"));

    const QString xlsx = dir.filePath(QStringLiteral("periodo.xlsx"));
    ASSERT_TRUE(KVReportExport::ExportToFile(p.Spool(), xlsx, QStringLiteral("XLSREPORT")));
    const QList<QList<kvfiles::TXlsxCell>> rows = kvfiles::XlsxRows(xlsx, "xl/worksheets/sheet1.xml", &ok);
    ASSERT_TRUE(ok);
    QStringList linhas;
    // Writes each cell as its column letter and its content, so a gap shows: JOAO in D followed by
    // the reason in G means that E and F hold nothing. Number cells give their stored value, the
    // others their text.
    for (const QList<kvfiles::TXlsxCell>& row : rows) {
        QStringList cells;
        for (const kvfiles::TXlsxCell& c : row)
            cells << c.Column + QLatin1Char('=') + (c.Type == QLatin1String("n") ? c.Value : c.Text);
        linhas << cells.join(QLatin1Char('|'));
    }
    // The page header takes some rows of the sheet first. The search stops at the head row, known
    // by its first cell with the line break inside, and the check after it prints the whole sheet
    // if that row is not found.
    int heads = 0;
    while (heads < linhas.size() && !linhas.at(heads).startsWith(QStringLiteral("A=Tipo\n")))
        ++heads;
    ASSERT_LT(heads, linhas.size()) << qPrintable(linhas.join(QLatin1Char('\n')));
    // The heads of two lines one row, the reason of two lines one cell of its movement's row.
    EXPECT_EQ(linhas.mid(heads).join(QLatin1Char('\n')),
              QStringLiteral("A=Tipo\nProcedimento|B=Código Beneficiario|C=CCO|D=Nome|E=CPF|F=Data\nContratação|"
                             "G=Motivo Cancelamento|H=Data \nCancelamento|I=Data\nReativação\n"
                             "A=Retificação|B=B1|C=000000000001|D=RITA|E=123.456.789-01|F=01/05/2020\n"
                             "A=Cancelamento|B=B3|C=000000000003\n"
                             "A=Cancelamento|B=B2|C=000000000002|D=JOAO|G=41-Rompimento do Contrato por iniciativa do "
                             "beneficiário|H=10/01/2024"));

    // The page header in HTML stands where the page has it: the title across the middle, the
    // operator's lines centred below it, the program at the left, the moment at the right.
    const QString html = dir.filePath(QStringLiteral("periodo.html"));
    ASSERT_TRUE(KVReportExport::ExportToFile(p.Spool(), html, QStringLiteral("HTMLFILE")));
    QFile file(html);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    // Matches a placed block that holds plain text with no tags inside. The captures are the
    // optional class, left, top, width and the text.
    const QRegularExpression placed(QStringLiteral("<div(?: class=\"([a-z ]+)\")? style=\"left:([0-9.]+)pt;top:([0-9.]+)pt;"
                                                   "width:([0-9.]+)pt\">([^<]*)</div>"));
    // Keyed by the text, with the place as classes@left,top+width. If a text occurs twice, the
    // later place replaces the earlier one.
    QHash<QString, QString> header;
    for (auto it = placed.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        header.insert(m.captured(5), m.captured(1) + QLatin1Char('@') + m.captured(2) + QLatin1Char(',') + m.captured(3)
                                         + QLatin1Char('+') + m.captured(4));
    }
    // The layout is in millimetres and the HTML in points with one decimal: 38 mm is 38 * 72 /
    // 25.4 = 107.7 pt, and 4.5 mm is 12.8 pt.
    const auto pt = [](double mm) { return QString::number(mm * 72 / 25.4, 'f', 1); };
    const double body = def->Page.BodyWidthMm();
    // Builds the expected place in the same form as the values of header, so one comparison covers
    // style and geometry.
    const auto at = [&](const QString& classes, double x, double y, double w) {
        return classes + QLatin1Char('@') + pt(x) + QLatin1Char(',') + pt(y) + QLatin1Char('+') + pt(w);
    };
    // The title leaves 38 mm free on both sides, hence the body width less 76; the operator's
    // lines leave 55 mm, hence less 110.
    EXPECT_EQ(header.value(QStringLiteral("Relatório Demonstrativo Período")), at("b c", 38, 0, body - 76));
    EXPECT_EQ(header.value(QStringLiteral("Saúde D&#39;Ávila")), at("c", 55, 6.5, body - 110));
    // Fourth of the centred lines: they start at 6.5 mm and step by 4.5 mm, so this one stands at
    // 20 mm.
    EXPECT_EQ(header.value(QStringLiteral("Trimestre: 2024/01")), at("c", 55, 6.5 + 3 * 4.5, body - 110));
    // The version and the moment of printing change from run to run, so they are found by their
    // form. The counters are needed because the checks inside the loop would pass unnoticed if no
    // entry matched.
    int stamps = 0;
    int versions = 0;
    for (auto it = header.cbegin(); it != header.cend(); ++it) {
        if (it.key().startsWith(QStringLiteral("Versão: "))) {
            EXPECT_EQ(it.value(), at("", 0, 4.5, 55));
            ++versions;
        }
        if (it.key().contains(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d$")))) {
            EXPECT_EQ(it.value(), at("r", body - 55, 4.5, 55));
            ++stamps;
        }
    }
    EXPECT_EQ(versions, 1);
    EXPECT_EQ(stamps, 1) << qPrintable(page.left(3000));
}

TEST_F(RptPeriodo, PlanReportOfOneTypeOrBoth)
{
    // B200 goes in before A100, so the expected order can only come from sorting. The plan of
    // operator 999999 must not appear in the first two reports.
    Insert(QStringLiteral("Plano"), {{"ID_OPERADORA", kOperadora}, {"TIPO_PLANO", "SCPA"}, {"ID_PLANO", "B200"}, {"ID_TIPO_CONTRATACAO", 3}});
    Insert(QStringLiteral("Plano"), {{"ID_OPERADORA", kOperadora}, {"TIPO_PLANO", "SCPA"}, {"ID_PLANO", "A100"}, {"ID_TIPO_CONTRATACAO", 1}});
    Insert(QStringLiteral("Plano"), {{"ID_OPERADORA", kOperadora}, {"TIPO_PLANO", "RPS"}, {"ID_PLANO", "123456789"}, {"ID_TIPO_CONTRATACAO", 2}});
    Insert(QStringLiteral("Plano"), {{"ID_OPERADORA", "999999"}, {"TIPO_PLANO", "SCPA"}, {"ID_PLANO", "OUTRA"}});
    TRptPlano rpt{kPar};
    rpt.FTipoPlano = QStringLiteral("SCPA");
    const auto def = rpt.CriarDefinicao();
    const kvrpt::TPreparado p = kvrpt::Preparar(*def);
    EXPECT_EQ(p.Consultas, 1u);
    EXPECT_TRUE(p.Pagina(0).contains(QStringLiteral("Plano")));
    EXPECT_EQ(p.Corpo(kFimCabecalho),
              (QStringList{QStringLiteral("Tipo | Número/Registro Plano | Tipo Contratação"),
                           QStringLiteral("SCPA | A100 | Individual ou Familiar"),
                           QStringLiteral("SCPA | B200 | Coletivo por Adesão")}));
    // An empty type means both types. They are sorted by type first, so the RPS plan comes right
    // after the head line, at index 1.
    rpt.FTipoPlano.clear();
    EXPECT_EQ(kvrpt::Preparar(*rpt.CriarDefinicao()).Corpo(kFimCabecalho).at(1),
              QStringLiteral("RPS | 123456789 | Coletivo Empresarial"));
    // Given its pair, the report lists that operator's plans, whatever the selection holds.
    AddOperadora(QStringLiteral("999999"), kTrimestre);
    // Built with a pair of its own and no type chosen. The plan has no contract type stored, so
    // its line ends after the number.
    TRptPlano outra(TParTrabalho{QStringLiteral("999999"), kTrimestre});
    EXPECT_EQ(kvrpt::Preparar(*outra.CriarDefinicao()).Corpo(kFimCabecalho).mid(1),
              QStringList{QStringLiteral("SCPA | OUTRA")});
}

namespace {
// Fixture for the RPX return. Protocol 123 exists in two quarters of the same operator, so a
// statement that filtered by protocol alone would mix their rows.
class RptRpx : public RptPeriodo
{
protected:
    void SetUp() override
    {
        RptPeriodo::SetUp();
        Protocolo(QStringLiteral("123"));
        Protocolo(QStringLiteral("123"), QStringLiteral("202402"));
    }
    // Adds a protocol, and first the operator's row when the quarter is not the working one.
    // Calling it twice for the same other quarter would insert that operator row twice.
    void Protocolo(const QString& id, const QString& trimestre = kTrimestre)
    {
        if (trimestre != kTrimestre)
            Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", trimestre}});
        Insert(QStringLiteral("RPX_Protocolo"), {{"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", trimestre},
                                                {"ID_PROTOCOLO", id}, {"NOME_ARQUIVO", "005711202401.RPX"},
                                                {"DATA", QDate(2024, 2, 3)}, {"HORA", "101112"}});
    }
    // The three columns that tie a child row to its protocol. The helpers start from this map and
    // merge their own columns into it.
    QVariantMap Chave(const QString& trimestre = kTrimestre) const
    {
        return {{"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", trimestre}, {"ID_PROTOCOLO", "123"}};
    }
    // One row of the consolidated table, always in the working quarter. The description Total is
    // special: the closing table of the report takes its figures from that row.
    void Consolidado(const char* descricao, int registros, int processados, int rejeitados, double acerto)
    {
        QVariantMap r = Chave();
        r.insert({{"DESCRICAO_MOVIMENTO", descricao}, {"QUANTIDADE_REGISTROS", registros},
                  {"QUANTIDADE_PROCESSADOS", processados}, {"QUANTIDADE_REJEITADOS", rejeitados},
                  {"PERCENTUAL_ACERTO", acerto}});
        Insert(QStringLiteral("RPX_Consolidado_Processamento"), r);
    }
    // One line of the error summary, with its message made from the code. Passing another quarter
    // plants a row that the report must leave out.
    void Resumo(int codigo, int quantidade, const QString& trimestre = kTrimestre)
    {
        QVariantMap r = Chave(trimestre);
        r.insert({{"CODIGO_ERRO", codigo}, {"MENSAGEM_ERRO", QStringLiteral("Erro %1").arg(codigo)},
                  {"QUANTIDADE_OCORRENCIA_ERRO", quantidade}});
        Insert(QStringLiteral("RPX_Consolidado_Erro"), r);
    }
};
} // namespace

TEST_F(RptRpx, ConsolidatedPercentagesWithoutDivisionByZero)
{
    Consolidado("Inclusão", 200, 190, 10, 95);
    // Nothing sent and nothing accepted. Both percentages must print 0,000; simply taking 100 less
    // the stored 0 would show 100,000 as rejected.
    Consolidado("Retificação", 0, 0, 0, 0);
    Consolidado("Total", 200, 190, 10, 95);
    TRptRpx rpt{kPar};
    rpt.FId_Protocolo = QStringLiteral("123");
    rpt.FImprimirConsolidado = true;
    rpt.FImprimirRejeitado = true;   // no rows: left out
    // The stored date and the six digits of the time, 101112, come out formatted as 03/02/2024 and
    // 10:11:12.
    EXPECT_EQ(rpt.TextoProtocolo(), QStringLiteral("Protocolo: 123 - 005711202401.RPX - 03/02/2024 - 10:11:12"));
    const auto def = rpt.CriarDefinicao();
    // CriarDefinicao clears the flag of a section without rows, so the flag tells what will be
    // printed only after that call.
    EXPECT_FALSE(rpt.FImprimirRejeitado);
    const kvrpt::TPreparado p = kvrpt::Preparar(*def);
    ASSERT_EQ(p.Paginas(), 1);
    const QStringList page = p.Pagina(0);
    EXPECT_TRUE(page.contains(QStringLiteral("Relatório Arquivo RPX - Retorno ANS")));
    // The period shown for 202401 is the month of January, first day to last.
    EXPECT_TRUE(page.contains(QStringLiteral("01/01/2024 a 31/01/2024")));
    EXPECT_TRUE(page.contains(QStringLiteral("Protocolo: 123 - 005711202401.RPX - 03/02/2024 - 10:11:12")));
    // The rejected share is the rest of the accepted one: 100 - 95 = 5,000.
    EXPECT_TRUE(page.contains(QStringLiteral("Inclusão | 200 | 190 | 95,000 | 10 | 5,000")));
    EXPECT_TRUE(page.contains(QStringLiteral("Retificação | 0 | 0 | 0,000 | 0 | 0,000")));
    EXPECT_TRUE(page.contains(QStringLiteral("CONSOLIDADO - DO ENVIO")));
    EXPECT_TRUE(page.contains(QStringLiteral("Enviados | 200 | 100,000")));
    EXPECT_TRUE(page.contains(QStringLiteral("Processados | 190 | 95,000")));
    EXPECT_TRUE(page.contains(QStringLiteral("Rejeitados | 10 | 5,000")));
    // The search respects case, so the Rejeitados line of the closing table does not count as the
    // section title.
    EXPECT_FALSE(page.join(QLatin1Char('\n')).contains(QStringLiteral("REJEITADOS")));
}

TEST_F(RptRpx, SectionsAfterAPrintedOneStartANewPageAndRejectedRecordsListTheirErrors)
{
    Consolidado("Total", 2, 1, 1, 50);
    // Inserted as 2 and then 1, while the page must list B1 first. The name holds an apostrophe
    // and a word in brackets, and both must print as plain data.
    for (int id : {2, 1}) {
        QVariantMap r = Chave();
        r.insert({{"ID", id}, {"DESCRICAO_MOVIMENTO", "Inclusão"}, {"ID_BENEFICIARIO", QStringLiteral("B%1").arg(id)},
                  {"CCO", QStringLiteral("C%1").arg(id)}, {"NOME", id == 1 ? "D'ÁVILA [Page]" : "ZECA"}});
        Insert(QStringLiteral("RPX_Rejeitados"), r);
    }
    // Adds an error to a rejected record. The error code is 900 plus the field, so field 7 prints
    // as error 907 and each line can be traced to its row.
    const auto erro = [&](int id, int campo, const char* valor) {
        QVariantMap r = Chave();
        r.insert({{"ID", id}, {"CODIGO_CAMPO", campo}, {"DESCRICAO_CAMPO", QStringLiteral("Campo %1").arg(campo)},
                  {"VALOR_CAMPO", valor}, {"CODIGO_ERRO", 900 + campo}, {"MENSAGEM_ERRO", "Inválido"}});
        Insert(QStringLiteral("RPX_Rejeitados_Erro"), r);
    };
    // Field 7 goes in before field 3 and is expected in that order, so the errors of a record are
    // not sorted by field.
    erro(1, 7, "D'ÁVILA");
    erro(1, 3, "[Page]");
    erro(2, 5, "x");
    Resumo(900, 3);
    Resumo(901, 1);
    // Same protocol number, other quarter. If it were counted, the total would be 54 and not 4,
    // and the percentages would change with it.
    Resumo(902, 50, QStringLiteral("202402"));
    TRptRpx rpt{kPar};
    rpt.FId_Protocolo = QStringLiteral("123");
    rpt.FImprimirConsolidado = rpt.FImprimirRejeitado = rpt.FImprimirIncluido = rpt.FImprimirResumo = true;
    const auto def = rpt.CriarDefinicao();
    EXPECT_FALSE(rpt.FImprimirIncluido);
    // Occurrences are added up, not lines: 3 + 1 = 4. This is the base of the summary's
    // percentages, so 900 shows 3 / 4 = 75,00.
    EXPECT_EQ(rpt.FtotalErro, 4);
    const kvrpt::TPreparado p = kvrpt::Preparar(*def);
    // The rejected and the summary each on a new page; the consolidated rows were read
    // beforehand, the rejected take two statements, the summary one.
    ASSERT_EQ(p.Paginas(), 3);
    EXPECT_EQ(p.Consultas, 3u);
    EXPECT_TRUE(p.Pagina(0).contains(QStringLiteral("CONSOLIDADO - POR MOVIMENTO")));
    const QString protocolo = QStringLiteral("Protocolo: 123 - 005711202401.RPX - 03/02/2024 - 10:11:12");
    const QStringList rejeitados = p.Pagina(1);
    // A missing title would give -1, which the next check stops before the index is used.
    const int inicio = int(rejeitados.indexOf(QStringLiteral("REJEITADOS")));
    ASSERT_GT(inicio, 0);
    EXPECT_TRUE(rejeitados.contains(protocolo));
    // Compared down to the end of the page: each record is followed by its own errors, and nothing
    // else may come after them.
    EXPECT_EQ(rejeitados.mid(inicio + 1),
              (QStringList{QStringLiteral("Inclusão | B1 | C1 | D'ÁVILA [Page]"), QStringLiteral("Campo: 7 - Campo 7"),
                           QStringLiteral("Conteúdo: D'ÁVILA"), QStringLiteral("Erro: 907 - Inválido"),
                           QStringLiteral("Campo: 3 - Campo 3"), QStringLiteral("Conteúdo: [Page]"),
                           QStringLiteral("Erro: 903 - Inválido"), QStringLiteral("Inclusão | B2 | C2 | ZECA"),
                           QStringLiteral("Campo: 5 - Campo 5"), QStringLiteral("Conteúdo: x"),
                           QStringLiteral("Erro: 905 - Inválido")}));
    const QStringList resumo = p.Pagina(2);
    EXPECT_TRUE(resumo.contains(QStringLiteral("RESUMO")));
    EXPECT_TRUE(resumo.contains(QStringLiteral("Código Erro | Mensagem | Qtd.Ocorrência | %")));
    EXPECT_TRUE(resumo.contains(QStringLiteral("900 | Erro 900 | 3 | 75,00")));
    EXPECT_TRUE(resumo.contains(QStringLiteral("901 | Erro 901 | 1 | 25,00")));
    EXPECT_FALSE(resumo.join(QLatin1Char('\n')).contains(QStringLiteral("Erro 902")));
}

// A page break belongs between sections, so a summary printed alone must not leave an empty first
// page. Its only count is 0, which makes the total 0 too, and the share must print as 0,00.
TEST_F(RptRpx, OnlyTheSummaryStartsOnThePageOneAndAllZerosPrintZero)
{
    Resumo(900, 0);
    TRptRpx rpt{kPar};
    rpt.FId_Protocolo = QStringLiteral("123");
    rpt.FImprimirResumo = true;
    const kvrpt::TPreparado p = kvrpt::Preparar(*rpt.CriarDefinicao());
    ASSERT_EQ(p.Paginas(), 1);
    EXPECT_TRUE(p.Pagina(0).contains(QStringLiteral("RESUMO")));
    EXPECT_TRUE(p.Pagina(0).contains(QStringLiteral("900 | Erro 900 | 0 | 0,00")));
    // The consolidated table without a "Total" row shows zeros.
    TRptRpx vazio{kPar};
    vazio.FId_Protocolo = QStringLiteral("123");
    vazio.FImprimirConsolidado = true;
    // Five records were sent, yet the closing table shows zeros: it reads the Total row and does
    // not add up the kinds.
    Consolidado("Inclusão", 5, 5, 0, 100);
    const QStringList page = kvrpt::Preparar(*vazio.CriarDefinicao()).Pagina(0);
    EXPECT_TRUE(page.contains(QStringLiteral("Enviados | 0 | 0,000")));
    EXPECT_TRUE(page.contains(QStringLiteral("Rejeitados | 0 | 0,000")));
}

// The closing table holds numbers in the pictures of the table above, in the PDF as printed and
// in the spreadsheet as number cells; the document breaks its pages where the PDF starts a section.
TEST_F(RptRpx, TheClosingTableIsNumbersAndTheDocumentBreaksWhereThePdfStartsASection)
{
    // The figures are large enough to need thousand separators, and they agree: 1233960 + 617 =
    // 1234577. The rejected share, 100 - 99.95, has no exact binary form, which tests the rounding
    // in the spreadsheet.
    Consolidado("Inclusão", 1234577, 1233960, 617, 99.95);
    Consolidado("Total", 1234577, 1233960, 617, 99.95);
    QVariantMap rejeitado = Chave();
    rejeitado.insert({{"ID", 1}, {"DESCRICAO_MOVIMENTO", "Inclusão"}, {"ID_BENEFICIARIO", "B1"}, {"CCO", "C1"}, {"NOME", "ZECA"}});
    Insert(QStringLiteral("RPX_Rejeitados"), rejeitado);
    // Together 1851 occurrences, so 617 is exactly one third and 1234 two thirds; both need
    // rounding to two decimals.
    Resumo(900, 617);
    Resumo(901, 1234);
    TRptRpx rpt{kPar};
    rpt.FId_Protocolo = QStringLiteral("123");
    rpt.FImprimirConsolidado = rpt.FImprimirRejeitado = rpt.FImprimirResumo = true;
    const auto def = rpt.CriarDefinicao();
    const kvrpt::TPreparado p = kvrpt::Preparar(*def);
    ASSERT_EQ(p.Paginas(), 3);
    QTemporaryDir dir;

    const QString pdf = dir.filePath(QStringLiteral("rpx.pdf"));
    ASSERT_TRUE(KVReportExport::ExportToFile(p.Spool(), pdf, QStringLiteral("PDF")));
    const QString texto = kvfiles::PdfToText(pdf, true);
    // Each entry is a pattern in which a blank and a plus stand for one or more blanks, as the
    // gaps between columns vary in the extracted text.
    for (const char* linha : {"Inclusão +1.234.577 +1.233.960 +99,950 +617 +0,050", "Enviados +1.234.577 +100,000",
                              "Processados +1.233.960 +99,950", "Rejeitados +617 +0,050", "Página 1 de 3",
                              "Página 3 de 3"}) {
        SCOPED_TRACE(linha);
        EXPECT_TRUE(texto.contains(QRegularExpression(QString::fromUtf8(linha)))) << qPrintable(texto);
    }

    const QString xlsx = dir.filePath(QStringLiteral("rpx.xlsx"));
    ASSERT_TRUE(KVReportExport::ExportToFile(p.Spool(), xlsx, QStringLiteral("XLSREPORT")));
    bool ok = false;
    QHash<QString, QList<kvfiles::TXlsxCell>> linhas;
    // Each row by its first cell, the first one of that text (the rejected records name their
    // kind too).
    for (const QList<kvfiles::TXlsxCell>& row : kvfiles::XlsxRows(xlsx, "xl/worksheets/sheet1.xml", &ok))
        if (!row.isEmpty())
            if (const QString chave = row.at(0).Type == QLatin1String("n") ? row.at(0).Value : row.at(0).Text;
                !linhas.contains(chave))
                linhas.insert(chave, row);
    ASSERT_TRUE(ok);
    // The kind's row: its total and its percentage give the pictures of the closing table.
    const QList<kvfiles::TXlsxCell> inclusao = linhas.value(QStringLiteral("Inclusão"));
    // Kind, total, processed and its percentage, rejected and its percentage: the percentages are
    // therefore at 3 and 5.
    ASSERT_EQ(inclusao.size(), 6);
    const QString quantidade = inclusao.at(1).NumberFormat;
    const QString percentual = inclusao.at(3).NumberFormat;
    EXPECT_FALSE(quantidade.isEmpty());
    EXPECT_FALSE(percentual.isEmpty());
    // Were the two pictures equal, the comparisons below could not tell a count formatted as a
    // percentage.
    EXPECT_NE(quantidade, percentual);
    // Each percentage is kept as the number it shows (not 0.04999999999999716 for 100 - 99.95).
    EXPECT_EQ(inclusao.at(3).Value, QStringLiteral("99.95"));
    EXPECT_EQ(inclusao.at(5).Value, QStringLiteral("0.05"));
    // What the closing table must hold: label, count, percentage as a number, and the same
    // percentage as the text stored in the cell.
    const struct
    {
        const char* rotulo;
        const char* total;
        double percentual;
        const char* guardado;
    } fechamento[] = {{"Enviados", "1234577", 100, "100"},
                      {"Processados", "1233960", 99.95, "99.95"},
                      {"Rejeitados", "617", 0.05, "0.05"}};
    for (const auto& f : fechamento) {
        SCOPED_TRACE(f.rotulo);
        const QList<kvfiles::TXlsxCell> row = linhas.value(QString::fromLatin1(f.rotulo));
        ASSERT_EQ(row.size(), 3);
        EXPECT_EQ(row.at(1).Type, QStringLiteral("n"));
        EXPECT_EQ(row.at(1).Value, QString::fromLatin1(f.total));
        EXPECT_EQ(row.at(1).NumberFormat, quantidade);
        EXPECT_EQ(row.at(2).Type, QStringLiteral("n"));
        EXPECT_NEAR(row.at(2).Value.toDouble(), f.percentual, 1e-9);
        // The exact text matters besides the near value: a long binary tail would pass the
        // tolerance above but fail here.
        EXPECT_EQ(row.at(2).Value, QString::fromLatin1(f.guardado));
        EXPECT_EQ(row.at(2).NumberFormat, percentual);
    }
    // The summary's thirds, in its two decimals.
    for (const auto& [codigo, guardado] : {std::pair{"900", "33.33"}, std::pair{"901", "66.67"}}) {
        SCOPED_TRACE(codigo);
        const QList<kvfiles::TXlsxCell> row = linhas.value(QString::fromLatin1(codigo));
        ASSERT_EQ(row.size(), 4);
        EXPECT_EQ(row.at(3).Type, QStringLiteral("n"));
        EXPECT_EQ(row.at(3).Value, QString::fromLatin1(guardado));
    }

    const QString docx = dir.filePath(QStringLiteral("rpx.docx"));
    ASSERT_TRUE(KVReportExport::ExportToFile(p.Spool(), docx, QStringLiteral("DOC")));
    const QString documento = QString::fromUtf8(kvfiles::ZipEntry(docx, "word/document.xml"));
    // Cutting at the page breaks gives one piece more than there are breaks, so three pieces mean
    // two breaks, matching the three printed pages.
    const QStringList paginas = documento.split(QStringLiteral("<w:br w:type=\"page\"/>"));
    ASSERT_EQ(paginas.size(), 3);
    EXPECT_TRUE(paginas.at(0).contains(QStringLiteral("CONSOLIDADO - DO ENVIO")));
    // Again case decides: the closing table on this page has a Rejeitados line, but the section
    // title in capitals must wait for the next page.
    EXPECT_FALSE(paginas.at(0).contains(QStringLiteral("REJEITADOS")));
    EXPECT_TRUE(paginas.at(1).contains(QStringLiteral("REJEITADOS")));
    EXPECT_TRUE(paginas.at(1).contains(QStringLiteral("ZECA")));
    EXPECT_FALSE(paginas.at(1).contains(QStringLiteral("RESUMO")));
    EXPECT_TRUE(paginas.at(2).contains(QStringLiteral("RESUMO")));
    EXPECT_TRUE(kvfiles::DocxTables(kvfiles::ZipEntry(docx, "word/document.xml"), &ok).size() >= 3);
    EXPECT_TRUE(ok);
}
