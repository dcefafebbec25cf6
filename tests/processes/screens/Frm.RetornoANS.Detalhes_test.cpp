/*
 * Checks the windows that list one protocol's rejected records, error summary and included
 * records, both their contents and their layout. The fixture stores the protocol, and its helpers
 * add rows under the same operator, quarter and protocol keys with which the windows are opened.
 * Contents are read from the models and labels; the layout tests show the window, let Qt process
 * its events and then measure columns and heights.
 */
#include <gtest/gtest.h>

#include "../RetornoTestDatabase.h"
#include "Frm.RetornoANS.Detalhes.h"
#include "KV.MemTableModel.h"
#include "KV.TabelaModel.h"
#include "KVScreenTestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableView>

namespace {

// The literals '005711', '202401' and 'P1' in its statements must agree with kPar and with the
// protocol given to the windows; rows under other keys would not be listed.
class FrmRetornoANSDetalhesTest : public RetornoDatabaseTest
{
protected:
    void SetUp() override
    {
        RetornoDatabaseTest::SetUp();
        Exec(QStringLiteral("insert into RPX_PROTOCOLO (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO) values ('005711', '202401', 'P1')"));
    }
    // The beneficiary code is derived from the id: 1 gives "B1".
    void Rejeitado(int id, const QString& nome)
    {
        Exec(QStringLiteral("insert into RPX_REJEITADOS (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO, ID, ID_BENEFICIARIO, NOME) "
                            "values ('005711', '202401', 'P1', ?, ?, ?)"),
             {id, QStringLiteral("B%1").arg(id), nome});
    }
    // The id is that of the rejected record the error belongs to; a record may have several, told
    // apart here by field and code.
    void Erro(int id, int campo, const QString& valor, int codigo, const QString& mensagem)
    {
        Exec(QStringLiteral("insert into RPX_REJEITADOS_ERRO (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO, ID, CODIGO_CAMPO, "
                            "DESCRICAO_CAMPO, VALOR_CAMPO, CODIGO_ERRO, MENSAGEM_ERRO) values ('005711', '202401', 'P1', ?, ?, "
                            "'Campo', ?, ?, ?)"),
             {id, campo, valor, codigo, mensagem});
    }
    // The quantity is a QVariant so that a test can store null as well as a number. The message is
    // the same for each row.
    void ResumoErro(int codigo, const QVariant& qtd)
    {
        Exec(QStringLiteral("insert into RPX_CONSOLIDADO_ERRO (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO, CODIGO_ERRO, "
                            "MENSAGEM_ERRO, QUANTIDADE_OCORRENCIA_ERRO) values ('005711', '202401', 'P1', ?, 'Erro', ?)"),
             {codigo, qtd});
    }
};

} // namespace

TEST_F(FrmRetornoANSDetalhesTest, TheRejectedListShowsTheFocusedRecordsErrors)
{
    Rejeitado(1, QStringLiteral("ANA"));
    Rejeitado(2, QStringLiteral("BIA"));
    // Both errors belong to record 1, which leaves record 2 for the case without errors.
    Erro(1, 10, QStringLiteral("X"), 1201, QStringLiteral("Nome inválido"));
    Erro(1, 11, QStringLiteral("Y"), 1202, QStringLiteral("Data inválida"));
    TfrmRetornoANSRejeitado w(kPar, QStringLiteral("P1"));
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Rejeitados - Protocolo: P1"));
    EXPECT_EQ(w.lblTotal()->text(), QStringLiteral("Total de Registros: 2"));
    // Nothing has been selected yet: opening the window already focuses the first record, loads
    // its two errors and puts the first of them in the fields.
    EXPECT_EQ(w.ModeloErros()->rowCount(), 2);
    EXPECT_EQ(w.edtCodigoErro()->text(), QStringLiteral("1201"));
    EXPECT_EQ(w.edtConteudo()->text(), QStringLiteral("X"));
    EXPECT_EQ(w.mmErro()->toPlainText(), QStringLiteral("Nome inválido"));
    // A record without errors: an empty list and empty fields.
    w.Grade()->setCurrentIndex(w.Modelo()->index(1, 0));
    EXPECT_EQ(w.ModeloErros()->rowCount(), 0);
    EXPECT_TRUE(w.edtCodigoErro()->text().isEmpty());
    EXPECT_TRUE(w.mmErro()->toPlainText().isEmpty());
    // Searching stays available although the focused record has no errors.
    EXPECT_TRUE(w.actLocalizar()->isEnabled());
}

TEST_F(FrmRetornoANSDetalhesTest, TheErrorSummarySharesAndTotalsWithoutDividingByZero)
{
    struct Caso
    {
        const char* nome;
        QList<QVariant> quantidades;
        QStringList percentuais;
        QString total;
    };
    // 30 and 10 add up to 40, so the shares are 75,00 and 25,00. In the second case the null
    // counts as zero, the total is 0 and the shares are 0,00 instead of a division by zero.
    const Caso casos[] = {
        {"30e10", {30, 10}, {"75,00", "25,00"}, "40"},
        {"zeros", {0, QVariant()}, {"0,00", "0,00"}, "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share one database, so the rows of the previous one would change the total.
        Exec(QStringLiteral("delete from RPX_CONSOLIDADO_ERRO"));
        // Ascending codes, 1000 and 1001, keep the rows in the order of the expected shares.
        for (int i = 0; i < c.quantidades.size(); ++i)
            ResumoErro(1000 + i, c.quantidades[i]);
        TfrmRetornoANSErro w(kPar, QStringLiteral("P1"));
        w.show();
        // Read twice: the second reading replaces the first.
        w.Carregar();
        TKVMemTableModel* m = w.Modelo();
        // A reading that added to the first instead of replacing it would give four rows here, not
        // two.
        ASSERT_EQ(m->rowCount(), c.percentuais.size());
        // Column 3 holds the share, as text with a decimal comma.
        for (int r = 0; r < m->rowCount(); ++r)
            EXPECT_EQ(m->data(m->index(r, 3)).toString(), c.percentuais[r]);
        EXPECT_EQ(w.lblSomaQuantidade()->text(), c.total);
    }
}

TEST_F(FrmRetornoANSDetalhesTest, TheIncludedListCountsItsRecords)
{
    Exec(QStringLiteral("insert into RPX_INCLUIDOS (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO, ID_BENEFICIARIO, CCO, "
                        "NOME_BENEFICIARIO) values ('005711', '202401', 'P1', 'B1', '000000000001', 'ANA')"));
    TfrmRetornoANSIncluidos w(kPar, QStringLiteral("P1"));
    w.show();
    EXPECT_EQ(w.Modelo()->rowCount(), 1);
    EXPECT_EQ(w.lblTotal()->text(), QStringLiteral("Total de Registros: 1"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Incluídos - Protocolo: P1"));
}

namespace {

// The header margin on both sides of a title: a column must be this much wider than the text for
// the title to show whole.
int Margens(const QTableView* grade)
{
    return 2 * grade->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grade->horizontalHeader());
}

} // namespace

// The summary's columns show their whole titles and figures; the message takes the width the
// others leave, at the window's size and after the user widens it.
TEST_F(FrmRetornoANSDetalhesTest, TheErrorSummaryGivesTheMessageTheWidthLeft)
{
    // Written out instead of calling ResumoErro, which stores the short message 'Erro'. This row
    // needs a long message and a quantity of six digits, shown as "123.456".
    Exec(QStringLiteral("insert into RPX_CONSOLIDADO_ERRO (ID_OPERADORA, ID_TRIMESTRE, ID_PROTOCOLO, CODIGO_ERRO, "
                        "MENSAGEM_ERRO, QUANTIDADE_OCORRENCIA_ERRO) values ('005711', '202401', 'P1', 1201, "
                        "'Nome do beneficiário inválido ou não informado', 123456)"));
    ResumoErro(1202, 1);
    TfrmRetornoANSErro w(kPar, QStringLiteral("P1"));
    w.show();
    QTableView* grade = w.Grade();
    const QHeaderView* h = grade->horizontalHeader();
    // The checks below address the columns by number, 0 to 3, so the count is settled first.
    ASSERT_EQ(h->count(), 4);
    for (const int largura : {760, 1200}) {
        SCOPED_TRACE(largura);
        w.resize(largura, 480);
        // The new size reaches the grid and its columns through events; measured earlier, they
        // could still have the old widths.
        QCoreApplication::processEvents();
        int soma = 0;
        for (int c = 0; c < h->count(); ++c) {
            const QString titulo = grade->model()->headerData(c, Qt::Horizontal).toString();
            SCOPED_TRACE(titulo.toStdString());
            // Holds for each column, whatever width it was given.
            EXPECT_GE(h->sectionSize(c), h->fontMetrics().horizontalAdvance(titulo) + Margens(grade));
            soma += h->sectionSize(c);
        }
        // The figures fit their columns.
        EXPECT_GE(h->sectionSize(2), grade->fontMetrics().horizontalAdvance(QStringLiteral("123.456")));
        // "%" is as narrow as its figures allow; the message has the rest of the view.
        EXPECT_LT(h->sectionSize(3), 100);
        // The columns fill the view exactly, with no gap at the right and nothing to scroll
        // sideways.
        EXPECT_EQ(soma, grade->viewport()->width());
        // More than 380 pixels at the first width and more than 600 at the second, so the message
        // grows with the window.
        EXPECT_GT(h->sectionSize(1), largura / 2);
    }
}

// At the clerk's 1366 x 768 screen the rejected records' list shows many rows, above an error
// detail that takes only the height it needs.
TEST_F(FrmRetornoANSDetalhesTest, TheRejectedListTakesTheHeightItIsGiven)
{
    // Forty records are well above the dozen required, so the height of the list limits what is
    // seen, not the data.
    for (int i = 1; i <= 40; ++i)
        Rejeitado(i, QStringLiteral("NOME %1").arg(i));
    // Belongs to the record focused on opening, so the detail below the list has something to
    // show.
    Erro(1, 10, QStringLiteral("X"), 1201, QStringLiteral("Nome inválido"));
    TfrmRetornoANSRejeitado w(kPar, QStringLiteral("P1"));
    w.show();
    QCoreApplication::processEvents();
    // frameGeometry() includes the title bar and borders, so the whole window must fit the screen,
    // not just its contents.
    ASSERT_TRUE(QRect(0, 0, 1366, 768).contains(w.frameGeometry())) << w.frameGeometry().height();
    QTableView* grade = w.Grade();
    // Integer division counts whole rows only: a view 310 high with rows of 25 gives 12.
    const int linhas = grade->viewport()->height() / grade->verticalHeader()->defaultSectionSize();
    EXPECT_GE(linhas, 12) << grade->viewport()->height();
    // The error detail still shows its rows and its message.
    EXPECT_GE(w.mmErro()->height(), w.mmErro()->fontMetrics().lineSpacing() * 3);
}
