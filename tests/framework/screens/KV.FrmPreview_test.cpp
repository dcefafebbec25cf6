/*
 * Checks the preview of a file about to be imported: which lines become rows, how values fall into
 * the layout's columns, and when the layout is marked incorrect. Each test writes a temporary
 * file, sets kind, layout and name on the preview, and then loads it, either with Carregar or by
 * showing the window. Results are read from the item model returned by Modelo, whose first column
 * holds the line number in the file. A message recorder catches the boxes, so a test can require
 * that there were none.
 */
#include <gtest/gtest.h>

#include "KV.FrmPreview.h"
#include "KVScreenTestSupport.h"
#include "KVTestSupport.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <memory>

namespace {

// Four columns: the first is filled with the line number, and the other three take the values of
// the file in order. A matching line therefore has three values.
const QString kLayout = QStringLiteral("Linha;Tipo Plano;Código Plano;Tipo Contratação");

// One case of the table: the file and the settings that go in, then the rows, columns and error
// state that must come out.
struct TPreviewCaso
{
    const char* nome;
    QByteArray conteudo;
    bool cabecalho;
    int linhasMostrar;
    QStringList numeros;  // the line-number column, row by row
    // Counts the line-number column too, so three values in the file give 4.
    int colunas;
    bool erro;
};

// Twelve lines, from "1;P1;2" to "1;P12;2", two more than the ten that are shown, so that the
// limit can be seen working.
QByteArray doze()
{
    QByteArray b;
    for (int i = 1; i <= 12; ++i)
        b += "1;P" + QByteArray::number(i) + ";2\r\n";
    return b;
}

// In OneValueTooMany the second line has four values, which with the line number makes five
// columns and an error. In HeaderSkippedRowsFromTwo the header gives no row but keeps its number,
// so the rows start at 2.
const TPreviewCaso kCasos[] = {
    {"HeaderSkippedRowsFromTwo", "tipo;codigo;contratacao\n1;A;2\n1;B;3\n", true, 10, {"2", "3"}, 4, false},
    {"TwelveLinesShowTen", doze(), false, 10, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, 4, false},
    {"OneValueTooMany", "1;A;2\n1;B;3;X\n", false, 10, {"1", "2"}, 5, true},
    {"EmptyFile", "", false, 10, {}, 4, true},
    // The rows keep the numbers of their lines in the file, blank lines (the last ones too) left out.
    {"BlankLinesGiveNoRow", "1;A;2\n\n1;B;3\n\n\n", false, 10, {"1", "3"}, 4, false},
    {"QuotedDelimiterStaysInItsValue", "1;\"A;B\";2\n", false, 10, {"1"}, 4, false},
    // A spreadsheet's empty row is no record of the import, so no row of the preview either.
    {"DelimiterOnlyLineGivesNoRow", "1;A;2\n;;\n 1;B;3 \n", false, 10, {"1", "3"}, 4, false},
};

class FrmPreviewCasos : public ::testing::TestWithParam<TPreviewCaso>
{
};

// A preview of the plan layout, the file read into it.
std::unique_ptr<TKVFrmPreview> Carregada(const QString& arquivo, bool cabecalho = false)
{
    // Loads without showing the window, so callers must not expect its children to be visible. The
    // settings come before Carregar, which is the call that reads the file.
    auto preview = std::make_unique<TKVFrmPreview>();
    preview->SetTipoArquivo(tpArqCSV);
    preview->SetLayout(kLayout);
    preview->SetNomeArquivo(arquivo);
    preview->SetPrimeiraLinhaCabecalho(cabecalho);
    preview->Carregar();
    return preview;
}

// The grid's rows, their cells joined by "|".
QStringList Linhas(const QStandardItemModel* m)
{
    QStringList linhas;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList valores;
        // A cell may have no item at all; it counts as empty, which keeps the number of separators
        // equal in every row.
        for (int col = 0; col < m->columnCount(); ++col)
            valores << (m->item(r, col) ? m->item(r, col)->text() : QString());
        linhas << valores.join(QLatin1Char('|'));
    }
    return linhas;
}

} // namespace

TEST_P(FrmPreviewCasos, RowsAndLayoutCheck)
{
    const TPreviewCaso& c = GetParam();
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("planos.csv"));
    ASSERT_TRUE(kvtest::writeFile(arquivo, c.conteudo));
    kvtest::TMessageRecorder caixas;
    TKVFrmPreview preview;
    preview.SetTipoArquivo(tpArqCSV);
    preview.SetLayout(kLayout);
    preview.SetNomeArquivo(arquivo);
    preview.SetNumLinhaMostrar(c.linhasMostrar);
    preview.SetPrimeiraLinhaCabecalho(c.cabecalho);
    // Carregar is not called here: showing the window is what loads the file, so the settings
    // above have to be made first.
    preview.show();

    const QStandardItemModel* m = preview.Modelo();
    QStringList numeros;
    for (int r = 0; r < m->rowCount(); ++r)
        numeros << m->item(r, 0)->text();
    EXPECT_EQ(numeros, c.numeros);
    EXPECT_EQ(m->columnCount(), c.colunas);
    EXPECT_EQ(preview.HasError(), c.erro);
    // isVisible is meaningful because the window has been shown; the label appears exactly in the
    // cases with an error.
    EXPECT_EQ(preview.lblLayoutIncorreto()->isVisible(), c.erro);
    EXPECT_TRUE(caixas.requests.isEmpty());
    // Runs only where the file went beyond the layout. Row 1 is asked because the surplus value of
    // that case is in its second line; a new case of this kind needs its surplus there too, and at
    // least two rows.
    for (int col = 4; col < m->columnCount(); ++col) {
        EXPECT_EQ(m->horizontalHeaderItem(col)->text(), QStringLiteral("#ERRO#"));
        EXPECT_EQ(m->item(1, col)->foreground().color(), QColor(Qt::red));
    }
    // The empty file has no rows, so there would be no items to ask below.
    if (m->rowCount() > 0) {
        EXPECT_EQ(m->horizontalHeaderItem(1)->text(), QStringLiteral("Tipo Plano"));
        // The default widths (30 for the line, 90 for a value) widen to a title that needs more:
        // "Linha" does, "Tipo Plano" does not.
        const QHeaderView* h = preview.cxGridView()->horizontalHeader();
        EXPECT_GT(h->sectionSizeHint(0), 30);
        EXPECT_EQ(preview.cxGridView()->columnWidth(0), h->sectionSizeHint(0));
        EXPECT_LT(h->sectionSizeHint(1), 90);
        EXPECT_EQ(preview.cxGridView()->columnWidth(1), 90);
        EXPECT_TRUE(m->item(0, 3)->textAlignment() & Qt::AlignRight);
        EXPECT_FALSE(m->item(0, 2)->textAlignment() & Qt::AlignRight);
    }
}

// The case name becomes part of the test name, so each nome must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Preview, FrmPreviewCasos, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

// The table above checks only that such a line gives one row of four columns; this one reads the
// cell, where the quotes are gone and the semicolon is kept.
TEST(FrmPreview, QuotedValueIsShownWhole)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("p.csv"));
    ASSERT_TRUE(kvtest::writeFile(arquivo, "1;\"A;B\";2\n"));
    TKVFrmPreview preview;
    preview.SetTipoArquivo(tpArqCSV);
    preview.SetLayout(kLayout);
    preview.SetNomeArquivo(arquivo);
    preview.Carregar();
    ASSERT_EQ(preview.Modelo()->rowCount(), 1);
    EXPECT_EQ(preview.Modelo()->item(0, 2)->text(), QStringLiteral("A;B"));
}

// The preview reads a file as the import will: UTF-8 with or without its mark and Windows-1252
// show the same accented values (a UTF-8 file read as Windows-1252 would show "JOSÃ‰").
TEST(FrmPreview, EveryEncodingShowsTheSameValues)
{
    const QString texto = QStringLiteral("Tipo;Plano;Contratação\r\nSCPA;AÇÃO-1;1\r\nSCPA;JOSÉ Ú;2\r\n");
    QStringEncoder cp1252("windows-1252");
    // The same text in three byte forms. The first line is a header, so the rows expected below
    // are numbered 2 and 3.
    const struct
    {
        const char* nome;
        QByteArray bytes;
    } codificacoes[] = {
        {"Utf8", texto.toUtf8()},
        {"Utf8ComMarca", "\xEF\xBB\xBF" + texto.toUtf8()},
        {"Windows1252", cp1252(texto)},
    };
    for (const auto& c : codificacoes) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("planos.csv"));
        ASSERT_TRUE(kvtest::writeFile(arquivo, c.bytes));
        kvtest::TMessageRecorder caixas;
        const std::unique_ptr<TKVFrmPreview> preview = Carregada(arquivo, true);
        ASSERT_EQ(preview->Modelo()->rowCount(), 2);
        EXPECT_EQ(Linhas(preview->Modelo()), (QStringList{"2|SCPA|AÇÃO-1|1", "3|SCPA|JOSÉ Ú|2"}));
        EXPECT_FALSE(preview->HasError());
        EXPECT_TRUE(caixas.requests.isEmpty());
    }
}

TEST(FrmPreview, LoadedBeforeShowingIsNotReadAgainAndTheBoxReloads)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("p.csv"));
    ASSERT_TRUE(kvtest::writeFile(arquivo, "tipo;codigo;c\n1;A;2\n"));
    TKVFrmPreview preview;
    preview.SetTipoArquivo(tpArqCSV);
    preview.SetLayout(kLayout);
    preview.SetNomeArquivo(arquivo);
    preview.Carregar();
    EXPECT_TRUE(preview.Carregou());
    // The box is not ticked yet, so the header line is a row as well: two lines, two rows.
    EXPECT_EQ(preview.Modelo()->rowCount(), 2);
    // The file changes; the showing keeps what was loaded, and the loaded mark goes.
    ASSERT_TRUE(kvtest::writeFile(arquivo, "tipo;codigo;c\n1;A;2\n1;B;2\n"));
    preview.show();
    EXPECT_EQ(preview.Modelo()->rowCount(), 2);
    EXPECT_FALSE(preview.Carregou());
    // Ticking the box reads the file again with its first line as the header.
    preview.chbPrimeiraLinhacabecalho()->setChecked(true);
    EXPECT_TRUE(preview.PrimeiraLinhaCabecalho());
    // Two rows again, but different ones: the file has three lines now and the first is the
    // header. The line number "2" in the first cell proves the new reading, as the old first row
    // had "1".
    ASSERT_EQ(preview.Modelo()->rowCount(), 2);
    EXPECT_EQ(preview.Modelo()->item(0, 0)->text(), QStringLiteral("2"));
}

// A line over the reader's bound is a row that shows why it cannot be read, the layout shown as
// incorrect; a file without line breaks is previewed at once.
TEST(FrmPreview, ALineOverTheBoundShowsWhyInPlaceOfItsValues)
{
    // 70,000 characters are over the bound of 65,536. The good lines around the long one keep
    // their values and their numbers, 1 and 3. The second file is 20 MiB of semicolons in a single
    // line.
    const struct
    {
        const char* nome;
        QByteArray conteudo;
        QStringList linhas;
    } casos[] = {
        {"AmongGoodLines", "1;A;2\n" + QByteArray(70000, 'X') + "\n1;B;3\n",
         {"1|1|A|2", "2|Linha 2: a linha tem mais de 65.536 caracteres||", "3|1|B|3"}},
        {"NoLineBreakAtAll", QByteArray(20 * 1024 * 1024, ';'), {"1|Linha 1: a linha tem mais de 65.536 caracteres||"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("p.csv"));
        ASSERT_TRUE(kvtest::writeFile(arquivo, c.conteudo));
        kvtest::TMessageRecorder caixas;
        const std::unique_ptr<TKVFrmPreview> preview = Carregada(arquivo);
        // The millions of semicolons add no columns: the reason takes the first value column and
        // the other two stay empty.
        ASSERT_EQ(preview->Modelo()->columnCount(), 4);
        EXPECT_EQ(Linhas(preview->Modelo()), c.linhas);
        EXPECT_TRUE(preview->HasError());
        // The preview was loaded but not shown, so isVisible would be false whatever the label's
        // state. isVisibleTo asks whether it would appear along with its parent.
        EXPECT_TRUE(preview->lblLayoutIncorreto()->isVisibleTo(preview.get()));
        EXPECT_TRUE(caixas.requests.isEmpty());
    }
}

// Zero is not taken as "no rows" or "no limit": the file has twelve lines and ten are shown, and
// the title states the corrected count.
TEST(FrmPreview, CountOfZeroBecomesTenWhenShown)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("p.csv"));
    ASSERT_TRUE(kvtest::writeFile(arquivo, doze()));
    TKVFrmPreview preview;
    preview.SetTipoArquivo(tpArqCSV);
    preview.SetLayout(kLayout);
    preview.SetNomeArquivo(arquivo);
    preview.SetNumLinhaMostrar(0);
    preview.show();
    EXPECT_EQ(preview.NumLinhaMostrar(), 10);
    EXPECT_EQ(preview.Modelo()->rowCount(), 10);
    EXPECT_EQ(preview.cxHeader()->text(),
              QStringLiteral("Pré-Visualização (10 primeiras linhas do arquivo a ser importado)"));
}

TEST(FrmPreview, MissingFileAndOtherKinds)
{
    QTemporaryDir dir;
    kvtest::TMessageRecorder caixas;
    TKVFrmPreview preview;
    preview.SetTipoArquivo(tpArqCSV);
    preview.SetLayout(kLayout);
    preview.SetNomeArquivo(dir.filePath(QStringLiteral("nao-existe.csv")));
    preview.Carregar();
    EXPECT_TRUE(preview.HasError());
    // The missing file is told in a box as well as through HasError; ASSERT protects the access to
    // the first request.
    ASSERT_EQ(caixas.requests.size(), 1);
    EXPECT_TRUE(caixas.requests.at(0).text.contains(QStringLiteral("não existe")));
    // A spreadsheet is not read: no rows, the layout marked incorrect.
    const QString arquivo = dir.filePath(QStringLiteral("p.xlsx"));
    ASSERT_TRUE(kvtest::writeFile(arquivo, "PK"));
    // The same preview is loaded again with other settings, so its rows and error state must come
    // from the new load alone.
    preview.SetTipoArquivo(tpArqExcel);
    preview.SetNomeArquivo(arquivo);
    preview.Carregar();
    EXPECT_EQ(preview.Modelo()->rowCount(), 0);
    EXPECT_TRUE(preview.HasError());
    preview.Clear();
    // Clear takes back more than the rows: the file kind returns to unknown, the error goes and
    // the columns are removed too.
    EXPECT_EQ(preview.TipoArquivo(), tpArqDesconhecido);
    EXPECT_FALSE(preview.HasError());
    EXPECT_EQ(preview.Modelo()->columnCount(), 0);
}

// The second line has two values and the first has three. With the check on, loading ends there,
// so only the first row remains although the third line is well formed.
TEST(FrmPreview, SecondLineCountCheckWhenAsked)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("p.csv"));
    ASSERT_TRUE(kvtest::writeFile(arquivo, "1;A;2\n1;B\n1;C;3\n"));
    TKVFrmPreview preview;
    preview.SetTipoArquivo(tpArqCSV);
    preview.SetLayout(kLayout);
    preview.SetNomeArquivo(arquivo);
    // The check is off unless asked for.
    EXPECT_FALSE(preview.ValidarQtdColunaDiferente());
    preview.SetValidarQtdColunaDiferente(true);
    preview.Carregar();
    EXPECT_TRUE(preview.HasError());
    EXPECT_EQ(preview.Modelo()->rowCount(), 1);
}
