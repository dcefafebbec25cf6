#include <gtest/gtest.h>

#include "KV.FrmDialog.h"
#include "KV.FrmDialogWH.h"
#include "KVScreenTestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

TEST(FrmDialog, ButtonsAndTheirResults)
{
    struct Case { const char* name; int expected; };
    const Case cases[] = {{"btnOK", QDialog::Accepted}, {"btnCancel", QDialog::Rejected}, {"esc", QDialog::Rejected}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* dialog = new TKVfrmDialog;
        EXPECT_EQ(dialog->btnOK()->text(), QStringLiteral("&OK"));
        EXPECT_EQ(dialog->btnCancel()->text(), QStringLiteral("&Cancelar"));
        EXPECT_EQ(dialog->btnOK()->size(), QSize(71, 25));
        EXPECT_EQ(dialog->pnLeft()->height(), 33);
        const QString name = QString::fromLatin1(c.name);
        kvtest::WhenModal([name](QWidget* w) {
            if (name == QLatin1String("esc"))
                QTest::keyClick(w, Qt::Key_Escape);
            else
                w->findChild<QPushButton*>(name)->click();
        });
        EXPECT_EQ(dialog->exec(), c.expected);
        kvtest::FlushDeletes();
    }
}

TEST(FrmDialogWH, HeaderLinesAndSize)
{
    auto* dialog = new TKVfrmDialogWH;
    EXPECT_EQ(dialog->TextHeader(), QString());
    EXPECT_FALSE(dialog->imgHeader()->pixmap().isNull());
    dialog->SetTextHeader(QStringLiteral("<b>Um</b>"));
    dialog->SetTextHeader(QStringLiteral("Dois"));
    dialog->SetTextHeader(QStringLiteral("Três"));
    EXPECT_EQ(dialog->TextHeader(), QStringLiteral("<b>Um</b><br>Dois<br>Três"));
    EXPECT_EQ(dialog->TextHeader().split(QStringLiteral("<br>")).size(), 3);
    EXPECT_EQ(dialog->PHeader()->height(), 56);
    dialog->SetHeaderHeight(80);
    EXPECT_EQ(dialog->PHeader()->height(), 80);
    EXPECT_EQ(dialog->btnOK()->width(), 81);
    EXPECT_EQ(dialog->btnCancel()->width(), 71);
    delete dialog;
}
