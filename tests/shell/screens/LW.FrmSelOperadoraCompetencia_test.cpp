/*
 * Exercises the dialog that lists, selects and deletes pairs of operator and competence, on a
 * small database built for each test. The dialog finds its data through the default connection and
 * the working pair through the application variables id_operadora and id_trimestre. A selection is
 * stored in the Opcao table and in those variables. The tests compare the grid through shown() and
 * the stored pair through opcao(), while a message box handler records each question and answers
 * it.
 */
#include "LW.FrmSelOperadoraCompetencia.h"

#include "KV.Data.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "KVTestDatabase.h"
#include "LW.Main.h"
#include "LW.MainUI.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class SelOperadoraDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db.IsValid());
        ASSERT_TRUE(m_db.Execute({"CREATE TABLE Operadora (ID_OPERADORA VARCHAR(6) NOT NULL, ID_TRIMESTRE VARCHAR(6) "
                                  "NOT NULL, NOME VARCHAR(60), CNPJ VARCHAR(14), INEXISTENCIA_BENEFICIARIO VARCHAR(1), "
                                  "INEXISTENCIA_ATUALIZACAO VARCHAR(1))",
                                  "CREATE TABLE Opcao (OpcaoID INTEGER NOT NULL, ID_OPERADORA VARCHAR(6), ID_TRIMESTRE "
                                  "VARCHAR(6))"}))
            << m_db.ErrorText().toStdString();
        QStringList rows;
        // The month is padded to two digits, so m = 3 gives 202303. The first operator gets 202301
        // to 202306.
        for (int m = 1; m <= 6; ++m)
            rows << QString("INSERT INTO Operadora VALUES ('123455', '2023%1', 'Alfa Saúde', '11222333000181', 'N', "
                            "'N')")
                        .arg(m, 2, 10, QChar('0'));
        // The second operator shares only 202306 with the first, which makes seven rows in all and
        // two for that competence.
        rows << "INSERT INTO Operadora VALUES ('412341', '202306', 'Beta Planos', '44555666000199', 'N', 'N')";
        ASSERT_TRUE(m_db.Execute(rows)) << m_db.ErrorText().toStdString();
        // Queries made through KVData::CreateQuery name no connection, so the test database has to
        // be the default one before a dialog opens.
        m_db.ConnectAsDefault();
        TKVApplication::GetInstance()->SetVar("id_operadora", "123455");
        TKVApplication::GetInstance()->SetVar("id_trimestre", "202303");
        // No real box opens, which would stop the test. The handler captures this, so TearDown
        // must remove it before the fixture goes away.
        KVWindows::SetMessageBoxHandler([this](const TKVMessageRequest& r) {
            m_boxes.append(r);
            return m_answer;
        });
    }

    void TearDown() override
    {
        KVWindows::SetMessageBoxHandler(nullptr);
        KVTestDatabase::DisconnectDefault();
    }

    // One "operator competence" text for each grid row, in the order displayed, so that sorting is
    // checked along with the content.
    static QStringList shown(const TLWFrmSelOperadoraCompetencia& dlg)
    {
        QStringList out;
        const QTableWidget* grid = dlg.cxGridSelecionarTrimestre();
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->item(r, 0)->text() + " " + grid->item(r, 1)->text();
        return out;
    }

    // Gives each stored row as "OpcaoID:operator/competence", read from the database and not from
    // the dialog.
    static QStringList opcao()
    {
        QStringList out;
        auto q = KVData::CreateQuery("select OpcaoID, id_operadora, id_trimestre from opcao", true);
        for (; !q->Eof(); q->Next())
            out << q->FieldAsString("OpcaoID") + ":" + q->FieldAsString("id_operadora") + "/"
                       + q->FieldAsString("id_trimestre");
        return out;
    }

    KVTestDatabase m_db;
    QList<TKVMessageRequest> m_boxes;
    int m_answer = KVMB::IDYES;
};

TEST_F(SelOperadoraDialogTest, OpensOnTheCurrentOperatorWithItsFourLatestCompetences)
{
    auto* dlg = new TLWFrmSelOperadoraCompetencia();
    dlg->show();
    EXPECT_EQ(dlg->windowTitle(), "Selecionar Operadora e Competência");
    EXPECT_EQ(dlg->btnNovo()->text(), "&Nova");
    EXPECT_EQ(dlg->btnOK()->text(), "&Selecionar");
    EXPECT_EQ(dlg->cbxOperadora()->currentText(), "<12345-5> Alfa Saúde");
    EXPECT_FALSE(dlg->cbxTrimestre()->isEnabled());
    // Newest first and cut at four: 202302 and 202301 are left out. The working pair 202303 is
    // therefore the last row, number 3.
    EXPECT_EQ(shown(*dlg), QStringList({"12345-5 2023/06", "12345-5 2023/05", "12345-5 2023/04", "12345-5 2023/03"}));
    // The working pair is the current row.
    EXPECT_EQ(dlg->cxGridSelecionarTrimestre()->currentRow(), 3);

    dlg->cbxOperadora()->setCurrentIndex(0);
    dlg->rbTodos()->click();
    EXPECT_EQ(shown(*dlg).size(), 7);

    // "Especificar" with a competence of every operator.
    dlg->rbEspecificar()->click();
    EXPECT_TRUE(dlg->cbxTrimestre()->isEnabled());
    dlg->cbxTrimestre()->setCurrentIndex(dlg->cbxTrimestre()->findText("2023/06"));
    dlg->AplicarFiltro();
    EXPECT_EQ(shown(*dlg), QStringList({"12345-5 2023/06", "41234-1 2023/06"}));
    dlg->close();
}

TEST_F(SelOperadoraDialogTest, EnterSelectsWithoutClosingAndCancelKeepsTheStoredPair)
{
    TLWMain shell;
    // Must be queued before the call below, which blocks until the dialog closes; the lambda then
    // runs inside the dialog's own event loop.
    QTimer::singleShot(0, [] {
        // The dialog is created inside the call, so it has to be looked up among the top-level
        // windows.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<TLWFrmSelOperadoraCompetencia*>(w);
            if (!dlg || !dlg->isVisible())
                continue;
            dlg->cxGridSelecionarTrimestre()->setCurrentCell(0, 0);
            QTest::keyClick(dlg->cxGridSelecionarTrimestre(), Qt::Key_Return);
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_EQ(opcao(), QStringList({"1:123455/202306"}));
            dlg->cxGridSelecionarTrimestre()->setCurrentCell(1, 0);
            QTest::keyClick(dlg->cxGridSelecionarTrimestre(), Qt::Key_Return);
            // The row keeps OpcaoID 1 and stays the only one: a second selection replaces the
            // first.
            EXPECT_EQ(opcao(), QStringList({"1:123455/202305"}));
            // Ends the modal loop; without it the call below would not return.
            dlg->btnCancel()->click();
        }
    });
    const int result = TLWMainUI::SelOperadoraCompetencia(shell, nullptr);
    EXPECT_EQ(result, int(QDialog::Rejected));
    // The result is Rejected, yet the pair chosen with Enter remains: Cancel closes the dialog
    // without undoing it.
    EXPECT_EQ(TKVApplication::GetInstance()->GetVar("id_trimestre").toString(), "202305");
    EXPECT_FALSE(shell.ExcluiuAtual());
}

TEST_F(SelOperadoraDialogTest, DeletingTheWorkingPairIsReported)
{
    struct Case
    {
        const char* name;
        int row;
        bool current;
    };
    // The order matters. The first case deletes 202306 from row 0, the list then reads 202305,
    // 202304, 202303, 202302, and the working pair stands at row 2 for the second case.
    const Case cases[] = {{"Other", 0, false}, {"Current", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TKVApplication::GetInstance()->SetVar("id_trimestre", "202303");
        auto* dlg = new TLWFrmSelOperadoraCompetencia();
        dlg->show();
        // Taken before the click, because the row number points to another pair once the grid has
        // been refilled.
        const QString pair = shown(*dlg).at(c.row);
        dlg->cxGridSelecionarTrimestre()->setCurrentCell(c.row, 0);
        m_boxes.clear();
        dlg->btnDelete()->click();
        // The one box is the confirmation, answered with Yes by the handler.
        ASSERT_EQ(m_boxes.size(), 1);
        EXPECT_EQ(m_boxes.first().caption, "Excluir");
        EXPECT_EQ(dlg->ExcluiuAtual(), c.current);
        EXPECT_FALSE(shown(*dlg).contains(pair));
        dlg->close();
    }
}

TEST_F(SelOperadoraDialogTest, AnEmptyListDisablesSelectAndDelete)
{
    ASSERT_NO_THROW(KVData::CreateQuery("delete from operadora", false)->ExecSQL());
    auto* dlg = new TLWFrmSelOperadoraCompetencia();
    dlg->show();
    EXPECT_EQ(dlg->cxGridSelecionarTrimestre()->rowCount(), 0);
    EXPECT_FALSE(dlg->btnOK()->isEnabled());
    EXPECT_FALSE(dlg->btnDelete()->isEnabled());
    // The buttons are disabled, so the handlers are called directly. Each must turn the request
    // down with its own message and leave Opcao empty.
    dlg->alSelecionarExecute();
    dlg->alExcluirExecute();
    ASSERT_EQ(m_boxes.size(), 2);
    EXPECT_EQ(m_boxes.at(0).text, "Selecione a Operadora e a competência. com os quais deseja Trabalhar !");
    EXPECT_EQ(m_boxes.at(1).text, "Não existe nenhum Trimestre/Operadora para Excluir.");
    EXPECT_TRUE(opcao().isEmpty());
    dlg->close();
}

} // namespace
