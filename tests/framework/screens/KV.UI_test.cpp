#include <gtest/gtest.h>

#include "KV.UI.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

TEST(KVUI, FocusNextRowMovesLikeASpreadsheet)
{
    QStandardItemModel model(3, 3);
    QTableView grid;
    grid.setModel(&model);
    grid.setColumnHidden(1, true);
    struct Case { int row; int column; int toRow; int toColumn; };
    const Case cases[] = {{0, 0, 1, 0}, {2, 0, 0, 2}, {2, 2, 2, 2}, {1, 2, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
        grid.setCurrentIndex(model.index(c.row, c.column));
        TKVUI::FocusNextRow(&grid);
        EXPECT_EQ(grid.currentIndex().row(), c.toRow);
        EXPECT_EQ(grid.currentIndex().column(), c.toColumn);
    }
}

TEST(KVUI, MessageBandOnTopOfItsParent)
{
    QWidget parent;
    auto* layout = new QVBoxLayout(&parent);
    layout->addWidget(new QLabel(QStringLiteral("conteúdo")));
    QFrame* band = TKVUI::ShowMessageAlert(QStringLiteral("Linha 1\r\nLinha 2"), &parent);
    EXPECT_EQ(layout->itemAt(0)->widget(), band);
    EXPECT_EQ(band->height(), 40);
    EXPECT_EQ(band->palette().color(QPalette::Window), QApplication::palette().color(QPalette::ToolTipBase));
    EXPECT_EQ(band->findChild<QLabel*>(QStringLiteral("lblMessage"))->text(), QStringLiteral("Linha 1<br />Linha 2"));
    EXPECT_EQ(TKVUI::ShowMessageAlert(QStringLiteral("a\nb\rc"), &parent, 60)->height(), 60);
}

TEST(KVUI, WidthOfDigits)
{
    EXPECT_GT(TKVUI::GetWidthString(QStringLiteral("Usuário")), 0);
    EXPECT_EQ(TKVUI::GetWidthString(5), TKVUI::GetWidthString(QStringLiteral("00000")) + 15);
}
