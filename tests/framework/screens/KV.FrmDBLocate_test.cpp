/*
 * Drives the locate dialog through its widgets against a small table view, then checks how a grid
 * takes its columns from a field list. The fixture fills the model and attaches the view; a test
 * sets the search text and options, runs the search, and reads the outcome from the view's current
 * row and the recorded message boxes. The expected rows follow from the order of the four names in
 * the fixture, so changing that list changes the tests.
 */
#include <gtest/gtest.h>

#include "KV.FrmDBLocate.h"
#include "KV.Localizador.h"
#include "KVScreenTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QHeaderView>
#include <QTableView>

#include "KV.Data.Field.h"
#include "KV.Windows.h"

namespace {

// A plain list: "Código", "Nome" (field names in the header role), "Foto" hidden.
class LocateFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.setColumnCount(3);
        const QStringList nomes = {QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("FOTO")};
        const QStringList titulos = {QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Foto")};
        for (int c = 0; c < 3; ++c) {
            model.setHeaderData(c, Qt::Horizontal, titulos.at(c));
            // The label and the field name sit in the same header section under different roles,
            // so a test can choose by "NOME" and still see "Nome" in the list.
            model.setHeaderData(c, Qt::Horizontal, nomes.at(c), KVRoles::NomeCampo);
        }
        const QStringList linhas = {QStringLiteral("1|Zélia"), QStringLiteral("2|maria da silva"),
                                    QStringLiteral("3|Mário"), QStringLiteral("4|MARIA")};
        for (const QString& l : linhas) {
            QList<QStandardItem*> row;
            for (const QString& v : l.split(QLatin1Char('|')))
                row << new QStandardItem(v);
            // An empty item for the third column, which the split of "1|Zélia" does not supply.
            row << new QStandardItem();
            model.appendRow(row);
        }
        view.setModel(&model);
        view.setColumnHidden(2, true);
    }

    // Declared before the view, so it is destroyed after the view that shows it.
    QStandardItemModel model;
    QTableView view;
};

} // namespace

TEST_F(LocateFixture, TypedKeyStartsTheTextAndTheDefaultFieldIsChosen)
{
    auto* dlg = new TKVFrmDBLocate(&view);
    // The spaces and the lower case are deliberate: the name must still match the header's "NOME".
    dlg->SetDefaultFieldLocate(QStringLiteral(" nome "));
    dlg->SetInitialValue(QStringLiteral("m"));
    int cursor = -1;
    QString campo;
    QStringList itens;
    // Set up before exec(), which blocks until the callback clicks OK. Values are copied to locals
    // there because nothing reads the dialog after exec() returns.
    kvtest::WhenModal([&](QWidget*) {
        cursor = dlg->dbeLocalizar()->cursorPosition();
        campo = dlg->cbFields()->currentText();
        for (int i = 0; i < dlg->cbFields()->count(); ++i)
            itens << dlg->cbFields()->itemText(i);
        EXPECT_FALSE(dlg->chkCoincindir()->isChecked());
        dlg->btnOK()->click();
    });
    kvtest::TMessageRecorder boxes;
    EXPECT_EQ(dlg->exec(), QDialog::Accepted);
    // The cursor stands after the "m", so further typing continues the text instead of replacing
    // it.
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(campo, QStringLiteral("Nome"));
    // The shown columns only, sorted by label.
    EXPECT_EQ(itens, (QStringList{QStringLiteral("Código"), QStringLiteral("Nome")}));
    EXPECT_TRUE(boxes.requests.isEmpty());
    // The first name starting with m or M, in list order.
    EXPECT_EQ(view.currentIndex().row(), 1);
    kvtest::FlushDeletes();
}

TEST_F(LocateFixture, OptionsAndTheNotFoundMessage)
{
    auto* dlg = new TKVFrmDBLocate(&view);
    dlg->SetDefaultFieldLocate(QStringLiteral("NOME"));
    dlg->show();
    kvtest::TMessageRecorder boxes;
    dlg->dbeLocalizar()->setText(QStringLiteral("maria"));
    // With case respected but whole-value matching off, "maria" still matches the start of "maria
    // da silva" in row 1.
    dlg->chkDiferenciar()->setChecked(true);
    EXPECT_TRUE(dlg->Localizar());
    EXPECT_EQ(view.currentIndex().row(), 1);
    // No row has a capital M followed by small "aria": the list holds "maria da silva", "Mário"
    // and "MARIA".
    dlg->dbeLocalizar()->setText(QStringLiteral("Maria"));
    EXPECT_FALSE(dlg->Localizar());
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests.first().text, QStringLiteral("Não foi possível localizar o campo: \r\n\r\nNome: Maria"));
    EXPECT_EQ(boxes.requests.first().caption, QStringLiteral("Atenção"));
    dlg->chkDiferenciar()->setChecked(false);
    // Whole value, case ignored: row 1 has more text after the name and drops out, so "MARIA" in
    // row 3 is the match.
    dlg->chkCoincindir()->setChecked(true);
    EXPECT_TRUE(dlg->Localizar());
    EXPECT_EQ(view.currentIndex().row(), 3);
    // OK with no match keeps the dialog open.
    dlg->dbeLocalizar()->setText(QStringLiteral("Nada"));
    dlg->btnOK()->click();
    EXPECT_TRUE(dlg->isVisible());
    // One message from "Maria" and one from "Nada"; the two successful searches added none.
    EXPECT_EQ(boxes.requests.size(), 2);
    dlg->close();
    kvtest::FlushDeletes();
}

TEST_F(LocateFixture, ALabelThatIsNotAFieldKeepsTheDialogOpen)
{
    auto* dlg = new TKVFrmDBLocate(&view);
    dlg->show();
    kvtest::TMessageRecorder boxes;
    // An entry with no column behind it, which reaches the internal error and not the ordinary
    // not-found message.
    dlg->cbFields()->addItem(QStringLiteral("Fantasma"));
    dlg->cbFields()->setCurrentText(QStringLiteral("Fantasma"));
    dlg->dbeLocalizar()->setText(QStringLiteral("1"));
    dlg->btnOK()->click();
    EXPECT_TRUE(dlg->isVisible());
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests.first().text, QStringLiteral("Erro interno ao localizar campo \"Fantasma!"));
    EXPECT_EQ(boxes.requests.first().caption, QStringLiteral("Localizar"));
    dlg->close();
    kvtest::FlushDeletes();
}

TEST(KVWindowsGrid, ColumnsFromAFieldList)
{
    QStandardItemModel model(1, 3);
    QTableView grid;
    grid.setModel(&model);
    TKVFieldList campos;
    TKVField a(QStringLiteral("A"), TKVFieldType::ftString, 10, 0);
    // The bar splits the label into two header lines, which gives the height of 40 checked below.
    a.ColumnLabel = QStringLiteral("Código do|Beneficiário");
    // Two characters are far too few for "Beneficiário", so the header text decides this column's
    // width.
    a.ColumnWidth = 2;
    campos.AddField(a);
    TKVField b(QStringLiteral("B"), TKVFieldType::ftString, 10, 0);
    b.ColumnWidth = 30;
    campos.AddField(b);
    TKVField c(QStringLiteral("C"), TKVFieldType::ftString, 10, 0);
    // The field keeps its column, hidden, so column numbers still follow the field list.
    c.Visible = false;
    campos.AddField(c);
    KVWindows::ConfGridFromFieldList(&grid, campos);
    // Two header lines, 20 pixels each; a column is never narrower than its header.
    EXPECT_EQ(grid.horizontalHeader()->height(), 40);
    EXPECT_GE(grid.columnWidth(0), grid.horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Beneficiário")));
    EXPECT_GE(grid.columnWidth(1), 30 * grid.fontMetrics().horizontalAdvance(QLatin1Char('0')));
    EXPECT_FALSE(grid.isColumnHidden(1));
    EXPECT_TRUE(grid.isColumnHidden(2));
}
