/*
 * Runs the critique reports from stored rows to exported files. Each test stores beneficiaries,
 * movements or import lines with their critiques, prepares a report and compares its body, its
 * pictures, the number of statements it ran or the files made from its spool. The summary report
 * differs: it prints a memory table handed to it instead of reading one from the database.
 * Planilha and ComCodigo turn an exported sheet into rows of text that can be compared like the
 * body's lines.
 */
#include <gtest/gtest.h>

#include "KVReportFiles.h"
#include "RptTestSupport.h"
#include "SIBDatabaseTest.h"

#include "KV.Data.Field.h"
#include "KV.Report.Definition.h"
#include "KV.Report.Export.h"
#include "Rpt.Erro.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
// The header line after which Corpo takes the body to begin. It is the printed form of the quarter
// in the working pair, so it has to change along with that pair.
const QString kFimCabecalho = QStringLiteral("Trimestre: 2024/01");

// The picture ids a page draws, top to bottom.
QStringList Imagens(const kvrpt::TPreparado& p, int pagina)
{
    // A page's image refers to its picture by a key into the spool's ImageIds, so the id is looked
    // up there and not on the page.
    QStringList ids;
    for (const TKVPageImage& image : p.Spool().ReadPage(pagina).Images)
        ids << p.Spool().ImageIds().value(image.Image);
    return ids;
}

// Stores owners and their critiques in whichever table a test names, so the register, the
// conference copy, the movements and the import share the same helpers.
class RptErro : public SIBDatabaseTest
{
protected:
    void SetUp() override
    {
        SIBDatabaseTest::SetUp();
        kvrpt::SetOperadora(QStringLiteral("Saúde D'Ávila"), QStringLiteral("12345678000190"));
    }
    // The table is a parameter because the register and the conference copy take the same columns.
    // Rows share one CPF and are told apart by name and id: id 2 gives code B2 and CCO C2.
    void Beneficiario(const QString& tabela, int id, const QString& nome, const QString& operadora = kOperadora)
    {
        Insert(tabela, {{"BENEFICIARIOID", id}, {"ID_OPERADORA", operadora}, {"ID_BENEFICIARIO", QStringLiteral("B%1").arg(id)},
                        {"NOME", nome}, {"CPF", "12345678901"}, {"CCO", QStringLiteral("C%1").arg(id)},
                        {"SITUACAO", "1"}, {"TEMERRO", "S"}});
    }
    void Critica(const QString& tabela, int id, int dono, const char* erro, const char* conteudo, const char* tipo)
    {
        // The column that points at the owner depends on the table: MOVIMENTOID, IMPORTAID, or
        // BENEFICIARIOID for the two beneficiary tables.
        const QString chave = tabela == QLatin1String("MovimentoErro") ? QStringLiteral("MOVIMENTOID")
                              : tabela == QLatin1String("ImportaErro") ? QStringLiteral("IMPORTAID")
                                                                       : QStringLiteral("BENEFICIARIOID");
        // The critique's own key column is the table's name in capitals plus ID, so
        // BeneficiarioErro gives BENEFICIARIOERROID; a table that breaks this pattern cannot go
        // through here.
        Insert(tabela, {{tabela.toUpper() + QStringLiteral("ID"), id}, {chave, dono}, {"ERROID", erro},
                        {"CONTEUDOCAMPO", QString::fromUtf8(conteudo)}, {"TIPOALERTA", tipo}});
    }
    void CriticaMovimento(int id, int movimento, const char* erro, const char* tipo, const char* nome)
    {
        Critica(QStringLiteral("MovimentoErro"), id, movimento, erro, "x", tipo);
        // MovimentoErro has a name, CPF and beneficiary code of its own, which Critica does not
        // write, so a second statement fills them in. The content is the letter x throughout,
        // which is what expected lines such as "Nome: x" show.
        Exec(QStringLiteral("update MovimentoErro set NOME = ?, CPF = '12345678901', ID_BENEFICIARIO = ? "
                            "where MOVIMENTOERROID = ?"),
             {QString::fromUtf8(nome), QStringLiteral("B%1").arg(movimento), id});
    }
};
} // namespace

TEST_F(RptErro, BeneficiaryCritiquesOneBlockPerBeneficiaryWithItsLines)
{
    // Zeca has the lower id but must print after Ana: blocks follow the name. The third
    // beneficiary belongs to another operator, and neither it nor its critique may appear.
    Beneficiario(QStringLiteral("Beneficiario"), 1, QStringLiteral("Zeca"));
    Beneficiario(QStringLiteral("Beneficiario"), 2, QStringLiteral("Ana D'Ávila"));
    Beneficiario(QStringLiteral("Beneficiario"), 3, QStringLiteral("Outra"), QStringLiteral("999999"));
    Critica(QStringLiteral("BeneficiarioErro"), 1, 2, "0101", "", "Erro");
    Critica(QStringLiteral("BeneficiarioErro"), 2, 2, "0102", "D'ÁVILA [Page]", "Aviso");
    // The last two kinds of critique: a code with no catalogue entry, and the free-text code 0000.
    // Both print their own content as the description, with no field line below it.
    Critica(QStringLiteral("BeneficiarioErro"), 3, 2, "9999", "sem catálogo", "Erro");
    Critica(QStringLiteral("BeneficiarioErro"), 4, 1, "0000", "Texto livre", "Aviso");
    Critica(QStringLiteral("BeneficiarioErro"), 5, 3, "0101", "", "Erro");
    // The table name is given in capitals here and in mixed case further down; the report must
    // accept both.
    const TrptErroBeneficiario rpt(kPar, QStringLiteral("BENEFICIARIO"));
    const kvrpt::TPreparado p = kvrpt::Preparar(rpt.Definicao());
    // One statement brings the beneficiaries and their critiques together, rather than one more
    // for each block.
    EXPECT_EQ(p.Consultas, 1u);
    ASSERT_EQ(p.Paginas(), 1);
    EXPECT_TRUE(p.Pagina(0).contains(QStringLiteral("Erros de Validação dos Beneficiários")));
    // A catalogue critique takes two lines, the description and then the field with its content.
    // With empty content, as in 0101, the label "Nome:" still prints.
    EXPECT_EQ(p.Corpo(kFimCabecalho),
              (QStringList{QStringLiteral("Nome: | Ana D'Ávila | Código: | B2 | CCO: | C2 | CPF: | 123.456.789-01"),
                           QStringLiteral("Erro | Descrição"),
                           QStringLiteral("0101 | Nome de beneficiário é obrigatório"), QStringLiteral("Nome:"),
                           QStringLiteral("0102 | Nome de beneficiário inválido"), QStringLiteral("Nome: D'ÁVILA [Page]"),
                           QStringLiteral("9999 | sem catálogo"),
                           QStringLiteral("Nome: | Zeca | Código: | B1 | CCO: | C1 | CPF: | 123.456.789-01"),
                           QStringLiteral("Erro | Descrição"), QStringLiteral("0000 | Texto livre")}));
    // The pictures follow the printed order: Ana's error, warning and error, then Zeca's warning.
    EXPECT_EQ(Imagens(p, 0), (QStringList{TRptCatalogoErro::kImagemErro, TRptCatalogoErro::kImagemAviso,
                                          TRptCatalogoErro::kImagemErro, TRptCatalogoErro::kImagemAviso}));
    // Given its pair, the report is that operator's.
    AddOperadora(QStringLiteral("999999"), kTrimestre);
    // The operator's row had to be stored before this, because the header of a pair without one
    // raises.
    const TrptErroBeneficiario outra(TParTrabalho{QStringLiteral("999999"), kTrimestre}, QStringLiteral("Beneficiario"));
    const QStringList corpo = kvrpt::Preparar(outra.Definicao()).Corpo(kFimCabecalho);
    ASSERT_FALSE(corpo.isEmpty());
    EXPECT_TRUE(corpo.first().startsWith(QStringLiteral("Nome: | Outra | Código: | B3"))) << corpo.first().toStdString();
}

TEST_F(RptErro, ConferenceFileCritiquesComeFromItsOwnTable)
{
    // Id 1 exists in both tables, with different names here and different codes below, so reading
    // from the wrong table would show in the text.
    Beneficiario(QStringLiteral("Beneficiario_ANS"), 1, QStringLiteral("Cópia"));
    Beneficiario(QStringLiteral("Beneficiario"), 1, QStringLiteral("Própria"));
    Critica(QStringLiteral("BeneficiarioANSErro"), 1, 1, "0101", "", "Erro");
    Critica(QStringLiteral("BeneficiarioErro"), 1, 1, "0102", "", "Erro");
    const TrptErroBeneficiario rpt(kPar, QStringLiteral("Beneficiario_ANS"));
    const kvrpt::TPreparado p = kvrpt::Preparar(rpt.Definicao());
    EXPECT_TRUE(p.Pagina(0).contains(QStringLiteral("Erros de Validação do Arquivo de Conferência")));
    const QStringList corpo = p.Corpo(kFimCabecalho);
    // The block's line, the heads, the critique and its field line: the critique 0102 of the other
    // table would add two more.
    ASSERT_EQ(corpo.size(), 4);
    EXPECT_TRUE(corpo.at(0).startsWith(QStringLiteral("Nome: | Cópia")));
    EXPECT_EQ(corpo.at(2), QStringLiteral("0101 | Nome de beneficiário é obrigatório"));
}

TEST_F(RptErro, MovementCritiquesByMovementOfTheWorkingPairOnly)
{
    Insert(QStringLiteral("Operadora"), {{"ID_OPERADORA", kOperadora}, {"ID_TRIMESTRE", "202402"}});
    InsertMovimento(1, QStringLiteral("3"), {{"CCO", "000000000001"}, {"NOME", "ZECA"}, {"TEMERRO", "S"}});
    // Warnings only: kept.
    InsertMovimento(2, QStringLiteral("1"), {{"CCO", "000000000002"}, {"NOME", "BIA"}, {"TEMERRO", "N"}});
    // Same operator, other quarter: leaving this movement out takes both halves of the working
    // pair, not the operator alone.
    InsertMovimento(3, QStringLiteral("1"), {{"NOME", "OUTRA"}, {"TEMERRO", "S"}, {"ID_TRIMESTRE", "202402"}});
    CriticaMovimento(1, 1, "0201", "Erro", "ZECA");
    CriticaMovimento(2, 1, "0412", "Aviso", "ZECA");
    CriticaMovimento(3, 2, "0102", "Aviso", "BIA");
    CriticaMovimento(4, 3, "0101", "Erro", "OUTRA");
    const TrptErroMovimento rpt(kPar);
    const kvrpt::TPreparado p = kvrpt::Preparar(rpt.Definicao());
    EXPECT_EQ(p.Consultas, 1u);
    EXPECT_TRUE(p.Pagina(0).contains(QStringLiteral("Erros de Validação do Movimento")));
    // Codes print with a dot here, 0102 as 01.02, while the beneficiary report shows them as
    // stored. The last column is the movement's type in words, 1 being Inclusão and 3 Mudança
    // Contratual. Code 0412 shows its content x as the description and has no field line.
    EXPECT_EQ(p.Corpo(kFimCabecalho),
              (QStringList{QStringLiteral("Nome: | BIA | Código: | B2 | CCO: | 000000000002 | CPF: | 123.456.789-01"),
                           QStringLiteral("Erro | Descrição | Movimento"),
                           QStringLiteral("01.02 | Nome de beneficiário inválido | Inclusão"), QStringLiteral("Nome: x"),
                           QStringLiteral("Nome: | ZECA | Código: | B1 | CCO: | 000000000001 | CPF: | 123.456.789-01"),
                           QStringLiteral("Erro | Descrição | Movimento"),
                           QStringLiteral("02.01 | Data de nascimento é obrigatória | Mudança Contratual"),
                           QStringLiteral("Data Nascimento: x"),
                           QStringLiteral("04.12 | x | Mudança Contratual")}));
    EXPECT_EQ(rpt.NomeArquivo, QStringLiteral("Erros de Validação do Movimento"));
    EXPECT_TRUE(rpt.ComContaEmail);
}

TEST_F(RptErro, MovementCritiquesByCodeListEachCodeOnce)
{
    InsertMovimento(1, QStringLiteral("1"), {{"CCO", "000000000001"}, {"NOME", "ZECA"}});
    InsertMovimento(2, QStringLiteral("4"), {{"CCO", "000000000002"}, {"NOME", "BIA"}});
    // Code 0101 as an error and as a warning of the same movement, and on another one.
    CriticaMovimento(1, 1, "0101", "Erro", "ZECA");
    CriticaMovimento(2, 1, "0101", "Aviso", "ZECA");
    CriticaMovimento(3, 2, "0101", "Aviso", "BIA");
    CriticaMovimento(4, 1, "0201", "Erro", "ZECA");
    // This grouping turns the report round: a block is a code, and its lines are the movements
    // that have it.
    const TrptErroMovimento rpt(kPar, TrptErroMovimento::agErro);
    const kvrpt::TPreparado p = kvrpt::Preparar(rpt.Definicao());
    EXPECT_EQ(p.Consultas, 1u);
    const QString heads = QStringLiteral("Procedimento | Código Beneficiário | CCO | Nome | CPF");
    // Three critiques of 0101 make two lines, since the error and the warning of movement 1 fold
    // into one. ZECA comes before BIA here, so these lines do not follow the name as the blocks of
    // the other grouping do.
    EXPECT_EQ(p.Corpo(kFimCabecalho),
              (QStringList{QStringLiteral("Erro: | 01.01 | Descrição: | Nome de beneficiário é obrigatório"), heads,
                           QStringLiteral("Inclusão | B1 | 000000000001 | ZECA | 123.456.789-01"),
                           QStringLiteral("Cancelamento | B2 | 000000000002 | BIA | 123.456.789-01"),
                           QStringLiteral("Erro: | 02.01 | Descrição: | Data de nascimento é obrigatória"), heads,
                           QStringLiteral("Inclusão | B1 | 000000000001 | ZECA | 123.456.789-01")}));
}

// The store of older releases keeps every critique apart (ImportaErro); the store of now keeps a
// line's first critique in the line's row: both print alike.
TEST_F(RptErro, ImportCritiquesPrintEveryLineWithItsCritiques)
{
    for (const bool naLinha : {false, true}) {
        SCOPED_TRACE(naLinha ? "first critique in the line's row" : "every critique apart");
        // Both passes use the same database and the same ids, so the tables are emptied at the
        // start of each, the critiques before the lines they point at.
        Exec(QStringLiteral("delete from ImportaErro"));
        Exec(QStringLiteral("delete from Importa"));
        const auto linha = [&](int id, int numero, const char* nome, const char* tipo) {
            Insert(QStringLiteral("Importa"), {{"IMPORTAID", id}, {"LINHA", numero}, {"NOME", nome},
                                               {"ID_BENEFICIARIO", QStringLiteral("B%1").arg(id)},
                                               {"CCO", QStringLiteral("C%1").arg(id)}, {"ID_TIPO_MOVIMENTO", tipo}});
        };
        // Writes a critique into the line's own row, which has to exist already: the update would
        // otherwise change nothing.
        const auto propria = [&](int id, const char* erro, const char* conteudo, const char* tipo) {
            Exec(QStringLiteral("update Importa set ERROID = ?, CONTEUDOCAMPO = ?, TIPOALERTA = ? where IMPORTAID = ?"),
                 {QString::fromLatin1(erro), QString::fromUtf8(conteudo), QString::fromLatin1(tipo), id});
        };
        linha(1, 2, "ZECA", "3");
        // Type 9 has no name to print, so this line's "Movimento:" label stands alone.
        linha(2, 1, "BIA", "9");
        linha(3, 3, "SEM CRITICA", "1");
        if (naLinha) {
            propria(1, "0101", "", "Erro");
            propria(2, "0201", "", "Erro");
        } else {
            Critica(QStringLiteral("ImportaErro"), 1, 1, "0101", "", "Erro");
            Critica(QStringLiteral("ImportaErro"), 3, 2, "0201", "", "Erro");
        }
        // Stored apart in both passes. In the second one it must still print after the critique
        // kept in the row, 01.01 before 00.00.
        Critica(QStringLiteral("ImportaErro"), 2, 1, "0000", "Linha curta", "Aviso");
        {
            const TrptErroImportacao rpt(kPar, etMovimento);
            const kvrpt::TPreparado p = kvrpt::Preparar(rpt.Definicao());
            // Three lines and two statements: fetching critiques line by line would take more. The
            // count is the same for both ways of storing them.
            EXPECT_EQ(p.Consultas, 2u);
            EXPECT_TRUE(p.Pagina(0).contains(QStringLiteral("Erros de Importação - Movimento")));
            const QString heads = QStringLiteral("Erro | Descrição");
            EXPECT_EQ(p.Corpo(kFimCabecalho),
                      (QStringList{QStringLiteral("Nome: | BIA | Linha: | 1"), QStringLiteral("Movimento:"),
                                   QStringLiteral("Código: | B2 | CCO: | C2"), heads,
                                   QStringLiteral("02.01 | Data de nascimento é obrigatória"), QStringLiteral("Data Nascimento:"),
                                   QStringLiteral("Nome: | ZECA | Linha: | 2"), QStringLiteral("Movimento: | Mudança Contratual"),
                                   QStringLiteral("Código: | B1 | CCO: | C1"), heads,
                                   QStringLiteral("01.01 | Nome de beneficiário é obrigatório"), QStringLiteral("Nome:"),
                                   QStringLiteral("00.00 | Linha curta"),
                                   QStringLiteral("Nome: | SEM CRITICA | Linha: | 3"), QStringLiteral("Movimento: | Inclusão"),
                                   QStringLiteral("Código: | B3 | CCO: | C3"), heads}));
            EXPECT_EQ(rpt.NomeArquivo, QStringLiteral("Relatório de erros de Importação"));
        }
        // Over the same stored rows, the beneficiary import changes the title and drops the
        // "Movimento:" line.
        const TrptErroImportacao rpt(kPar, etBeneficiario);
        const kvrpt::TPreparado p = kvrpt::Preparar(rpt.Definicao());
        EXPECT_TRUE(p.Pagina(0).contains(QStringLiteral("Erros de Importação - Beneficiários")));
        EXPECT_FALSE(p.Linhas().join(QLatin1Char('\n')).contains(QStringLiteral("Movimento:")));
    }
}

TEST_F(RptErro, SummaryDerivesItsPicturesAndLeavesTheTableAlone)
{
    TKVMemTable resumo;
    // All the columns are text here, so quantities and shares print just as given; the export test
    // below uses numeric columns and checks their formatting.
    for (const char* campo : {"ErroID", "Descricao", "Quantidade", "percentual", "TipoAlerta"})
        resumo.AddField(QString::fromLatin1(campo), QMetaType(QMetaType::QString), 100);
    const QList<QStringList> linhas{{"0101", "Nome obrigatório", "3", "75,00", "Erro"},
                                    {"0102", "Nome inválido", "1", "25,00", "Aviso"},
                                    {"", "Total", "4", "100,00", "Outro"}};
    for (const QStringList& l : linhas) {
        const int r = resumo.Append();
        for (int c = 0; c < l.size(); ++c)
            resumo.SetValue(r, c, l.at(c));
    }
    // Taken before the report is built, to show afterwards that it added no column to the caller's
    // table while working out the pictures.
    const int colunas = int(resumo.Columns().size());
    const TrptResumoProcess rpt(kPar, resumo);
    const kvrpt::TPreparado p = kvrpt::Preparar(rpt.Definicao());
    // The rows are already in memory, so preparing the report has nothing to ask the database.
    EXPECT_EQ(p.Consultas, 0u);
    EXPECT_TRUE(p.Pagina(0).contains(QStringLiteral("Resumo de Erros")));
    EXPECT_EQ(p.Corpo(kFimCabecalho),
              (QStringList{QStringLiteral("Erro | Descrição | Quantidade | %"),
                           QStringLiteral("0101 | Nome obrigatório | 3 | 75,00"),
                           QStringLiteral("0102 | Nome inválido | 1 | 25,00"), QStringLiteral("Total | 4 | 100,00")}));
    // Two pictures for three rows: "Outro" is neither an error nor a warning, so the total row
    // draws none.
    EXPECT_EQ(Imagens(p, 0), (QStringList{TRptCatalogoErro::kImagemErro, TRptCatalogoErro::kImagemAviso}));
    EXPECT_EQ(int(resumo.Columns().size()), colunas);
    EXPECT_EQ(resumo.Value(2, 4).toString(), QStringLiteral("Outro"));
}

namespace {
// The texts of a sheet's rows, "column=text" per cell; a number cell as its value and format.
QList<QStringList> Planilha(const QString& path)
{
    bool ok = false;
    QList<QStringList> rows;
    for (const QList<kvfiles::TXlsxCell>& row : kvfiles::XlsxRows(path, "xl/worksheets/sheet1.xml", &ok)) {
        QStringList cells;
        // A number cell is its value, a # and its format, so 411522 with the format
        // "###,###,###0;0; " reads "411522####,###,###0;0; ". This tells a real number from text
        // that looks like one.
        for (const kvfiles::TXlsxCell& c : row)
            cells << c.Column + QLatin1Char('=')
                         + (c.Type == QLatin1String("n") ? c.Value + QLatin1Char('#') + c.NumberFormat : c.Text);
        rows << cells;
    }
    // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
    // returns rows.
    EXPECT_TRUE(ok);
    return rows;
}

QList<QStringList> ComCodigo(const QList<QStringList>& rows)
{
    // Keeps the rows whose second cell is a code in column B, with or without its dot: B=0101 and
    // B=01.01 pass, B=Erro does not. A code row without a cell in column A has its code in first
    // place and is not kept, so a lost alert shows as a missing row.
    QList<QStringList> found;
    for (const QStringList& row : rows)
        if (row.size() > 1 && row.at(1).contains(QRegularExpression(QStringLiteral("^B=\\d\\d\\.?\\d\\d$"))))
            found << row;
    return found;
}
} // namespace

TEST_F(RptErro, SummaryExportsKeepOneRowPerCodeWithItsAlertAndItsNumbers)
{
    TKVMemTable resumo;
    resumo.AddField(QStringLiteral("ErroID"), QMetaType(QMetaType::QString), 5);
    resumo.AddField(QStringLiteral("Descricao"), QMetaType(QMetaType::QString), 255);
    // Int and Double columns, so the report has to format the numbers itself and the sheet can
    // hold them as numbers.
    resumo.AddField(QStringLiteral("Quantidade"), QMetaType(QMetaType::Int), 0);
    resumo.AddField(QStringLiteral("percentual"), QMetaType(QMetaType::Double), 0);
    resumo.AddField(QStringLiteral("TipoAlerta"), QMetaType(QMetaType::QString), 5);
    // The figures add up: 1234567 + 411522 = 1646089, and 75.125 + 24.875 = 100.
    const QList<QVariantList> linhas{{"01.01", "Nome obrigatório", 1234567, 75.125, "Erro"},
                                     {"01.02", "Nome inválido", 411522, 24.875, "Aviso"},
                                     {QString(), "Total", 1646089, 100.0, QString()}};
    for (const QVariantList& l : linhas) {
        const int r = resumo.Append();
        for (int c = 0; c < l.size(); ++c)
            resumo.SetValue(r, c, l.at(c));
    }
    const TrptResumoProcess rpt(kPar, resumo);
    const kvrpt::TPreparado p = kvrpt::Preparar(rpt.Definicao());
    // Both shares lie exactly halfway between two decimals and round up, 75.125 to 75,13 and
    // 24.875 to 24,88. Thousands take a dot and decimals a comma.
    EXPECT_EQ(p.Corpo(kFimCabecalho),
              (QStringList{QStringLiteral("Erro | Descrição | Quantidade | %"),
                           QStringLiteral("01.01 | Nome obrigatório | 1.234.567 | 75,13"),
                           QStringLiteral("01.02 | Nome inválido | 411.522 | 24,88"),
                           QStringLiteral("Total | 1.646.089 | 100,00")}));
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("resumo.xlsx"));
    ASSERT_TRUE(KVReportExport::ExportToFile(p.Spool(), xlsx, QStringLiteral("XLSREPORT")));
    const QList<QStringList> rows = Planilha(xlsx);
    // The header's six lines, the heads, the three rows: the alert in the row of its code.
    ASSERT_EQ(rows.size(), 6 + 1 + 3);
    // The heads start at column B: column A holds the alerts and has no head.
    EXPECT_EQ(rows.at(6), (QStringList{"B=Erro", "C=Descrição", "D=Quantidade", "E=%"}));
    // The picture becomes the word Erro in column A, and the share keeps its full 75.125, with the
    // two decimals left to the cell's format.
    EXPECT_EQ(rows.at(7), (QStringList{"A=Erro", "B=01.01", "C=Nome obrigatório", "D=1234567####,###,###0;0; ",
                                       "E=75.125###0.00;0; "}));
    EXPECT_EQ(rows.at(8), (QStringList{"A=Aviso", "B=01.02", "C=Nome inválido", "D=411522####,###,###0;0; ",
                                       "E=24.875###0.00;0; "}));
    // With no code and no alert, the total row has nothing in columns A and B.
    EXPECT_EQ(rows.at(9), (QStringList{"C=Total", "D=1646089####,###,###0;0; ", "E=100###0.00;0; "}));

    const QString docx = dir.filePath(QStringLiteral("resumo.docx"));
    ASSERT_TRUE(KVReportExport::ExportToFile(p.Spool(), docx, QStringLiteral("DOC")));
    bool ok = false;
    const QList<kvfiles::TDocxTable> tables = kvfiles::DocxTables(kvfiles::ZipEntry(docx, "word/document.xml"), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(tables.size(), 1);
    ASSERT_EQ(tables.at(0).Rows.size(), 4);
    // The document takes the printed text, rounded share included, and the alert as a picture, so
    // the text of its cell is empty.
    EXPECT_EQ(tables.at(0).Rows.at(1).Cells, (QStringList{"", "01.01", "Nome obrigatório", "1.234.567", "75,13"}));
    EXPECT_EQ(tables.at(0).Rows.at(1).Pictures.at(0), QStringLiteral("Erro"));
    EXPECT_EQ(tables.at(0).Rows.at(2).Pictures.at(0), QStringLiteral("Aviso"));
    // Empty cells are kept here, so the total row still has five, unlike in the sheet.
    EXPECT_EQ(tables.at(0).Rows.at(3).Cells, (QStringList{"", "", "Total", "1.646.089", "100,00"}));

    const QString html = dir.filePath(QStringLiteral("resumo.html"));
    ASSERT_TRUE(KVReportExport::ExportToFile(p.Spool(), html, QStringLiteral("HTMLFILE")));
    QFile file(html);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString page = QString::fromUtf8(file.readAll());
    // The page too carries the printed form; the unrounded share must not show up anywhere in it.
    EXPECT_TRUE(page.contains(QStringLiteral("<td class=\"r\">1.234.567</td><td class=\"r\">75,13</td>")));
    EXPECT_FALSE(page.contains(QStringLiteral("75.125")));
}

TEST_F(RptErro, CritiqueReportSpreadsheetKeepsEachAlertInTheRowOfItsCritique)
{
    // One beneficiary with three critiques, where an alert placed one row too high or too low
    // would pair with the wrong code: the kinds run error, warning, warning.
    Beneficiario(QStringLiteral("Beneficiario"), 1, QStringLiteral("Zeca"));
    Critica(QStringLiteral("BeneficiarioErro"), 1, 1, "0101", "", "Erro");
    Critica(QStringLiteral("BeneficiarioErro"), 2, 1, "0102", "ZECA", "Aviso");
    Critica(QStringLiteral("BeneficiarioErro"), 3, 1, "0000", "Texto livre", "Aviso");
    const TrptErroBeneficiario rpt(kPar, QStringLiteral("Beneficiario"));
    const kvrpt::TPreparado p = kvrpt::Preparar(rpt.Definicao());
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("criticas.xlsx"));
    ASSERT_TRUE(KVReportExport::ExportToFile(p.Spool(), xlsx, QStringLiteral("XLSREPORT")));
    // Leaves the critique rows alone, without the report's header, the beneficiary's line and the
    // heads.
    const QList<QStringList> criticas = ComCodigo(Planilha(xlsx));
    ASSERT_EQ(criticas.size(), 3);
    // The description and the field line share one cell, parted by a line break; empty content
    // leaves "Nome: " with its trailing space. The free text of 0000 has no field, so its cell
    // holds a single line.
    EXPECT_EQ(criticas.at(0), (QStringList{"A=Erro", "B=0101", "D=Nome de beneficiário é obrigatório\nNome: "}));
    EXPECT_EQ(criticas.at(1), (QStringList{"A=Aviso", "B=0102", "D=Nome de beneficiário inválido\nNome: ZECA"}));
    EXPECT_EQ(criticas.at(2), (QStringList{"A=Aviso", "B=0000", "D=Texto livre"}));
}
