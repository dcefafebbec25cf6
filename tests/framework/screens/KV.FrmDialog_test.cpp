/*
 * Checks the shared dialog and form windows: their buttons and results, the header variant, and
 * how they fit on the screen. The size tests put a block of known minimum height in a window, show
 * it, and compare frame, scroll area and buttons with the primary screen's available area. They
 * depend on that screen: a block of 300 must fit and one of 1200 must not.
 */
#include <gtest/gtest.h>

#include "KV.FrmDialog.h"
#include "KV.FrmDialogWH.h"
#include "KVScreenTestSupport.h"

#include "KV.UI.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QHBoxLayout>
#include <QVBoxLayout>

TEST(FrmDialog, ButtonsAndTheirResults)
{
    // The name is a button's object name, or "esc" for the key; expected is what exec() must
    // return.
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
        // Registered before exec(), which does not return until the button or key closes the
        // dialog.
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
    // A further call adds a line after a <br> and replaces nothing; the markup of the first line
    // is kept as given.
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

namespace {
// A block of fixed height standing for a window's controls.
QWidget* Bloco(QWidget* pai, int altura)
{
    auto* w = new QWidget(pai);
    // A minimum size, which the layout cannot squeeze, so a block too tall for the screen has to
    // scroll.
    w->setMinimumSize(300, altura);
    return w;
}
QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }
} // namespace

TEST(FrmDialog, ADialogTooTallForTheScreenScrollsItsControlsAndKeepsItsButtonsInView)
{
    auto* dlg = new TKVfrmDialog;
    auto* corpo = new QVBoxLayout(dlg->ClientArea());
    QWidget* bloco = Bloco(dlg->ClientArea(), 1200);
    corpo->addWidget(bloco);
    dlg->show();
    EXPECT_TRUE(Area().contains(dlg->frameGeometry()));
    // The result is null for a window that does not scroll, as the form test below relies on,
    // hence the assertion before it is used.
    QScrollArea* rolagem = TKVUI::ScrollBody(dlg);
    ASSERT_NE(rolagem, nullptr);
    EXPECT_EQ(rolagem->widget(), dlg->ClientArea());
    EXPECT_TRUE(rolagem->isVisible());
    EXPECT_TRUE(bloco->isVisible());
    // The buttons stay out of the scrolling part, inside the window.
    EXPECT_FALSE(rolagem->isAncestorOf(dlg->btnOK()));
    EXPECT_TRUE(dlg->btnOK()->isVisible());
    // isVisible() also holds for a button clipped by the window's edge, so its rectangle is mapped
    // to the dialog and checked against it.
    EXPECT_TRUE(dlg->rect().contains(QRect(dlg->btnOK()->mapTo(dlg, QPoint(0, 0)), dlg->btnOK()->size())));
    // The controls are reached by scrolling.
    EXPECT_GE(rolagem->verticalScrollBar()->maximum(), 1200 - rolagem->viewport()->height());
    // The dialog was opened with show(), not exec(), and is deleted here by the test.
    delete dlg;
}

TEST(FrmForm, AFormWithoutABodyScrollsAsAWholeAndOneThatFitsDoesNot)
{
    for (const int altura : {300, 1200}) {
        SCOPED_TRACE(altura);
        auto* form = new TKVfrmForm;
        auto* layout = new QVBoxLayout(form);
        auto* edit = new QLineEdit(form);
        layout->addWidget(edit);
        layout->addWidget(Bloco(form, altura));
        // The form's own button row at its foot.
        auto* botoes = new QHBoxLayout;
        botoes->addStretch(1);
        auto* ok = new QPushButton(QStringLiteral("&OK"), form);
        botoes->addWidget(ok);
        layout->addLayout(botoes);
        form->show();
        EXPECT_TRUE(Area().contains(form->frameGeometry()));
        QScrollArea* rolagem = TKVUI::ScrollBody(form);
        // For 300 no scroll area is expected, for 1200 one is; 768 merely separates the two cases.
        EXPECT_EQ(rolagem != nullptr, altura > 768);
        if (rolagem) {
            EXPECT_TRUE(rolagem->widget()->isAncestorOf(edit));
            EXPECT_TRUE(edit->isVisible());
            // The buttons stay below what scrolls, in view.
            EXPECT_FALSE(rolagem->isAncestorOf(ok));
            EXPECT_TRUE(ok->isVisible());
            EXPECT_TRUE(form->rect().contains(QRect(ok->mapTo(form, QPoint(0, 0)), ok->size())));
        }
        delete form;
    }
}

TEST(FrmForm, AWindowCentresOnItsOwnerUnlessTheCallerPlacedItAndStaysInsideWhenItGrows)
{
    QWidget dono;
    dono.setGeometry(100, 100, 600, 400);
    dono.show();
    {
        auto* form = new TKVfrmForm(&dono);
        auto* layout = new QVBoxLayout(form);
        layout->addWidget(Bloco(form, 100));
        form->CenterForm();
        form->show();
        // Centres are whole pixels, so odd sizes can put them slightly apart; a total of 2 is
        // allowed.
        EXPECT_LE((form->frameGeometry().center() - dono.frameGeometry().center()).manhattanLength(), 2);
        delete form;
    }
    {
        // A window the caller put under its button keeps that place.
        auto* form = new TKVfrmForm(&dono);
        auto* layout = new QVBoxLayout(form);
        layout->addWidget(Bloco(form, 100));
        form->adjustSize();
        // Moved before show(): the position must survive the window's own placing.
        form->move(150, 130);
        form->show();
        EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(150, 130));
        // Controls shown later make it taller than what is left below it: it moves up.
        QWidget* mais = Bloco(form, 600);
        // A hidden widget takes no room in the layout, so the growth comes with the later show().
        mais->hide();
        layout->addWidget(mais);
        mais->show();
        // Lets the pending layout and resize events run before the geometry is read.
        QApplication::processEvents();
        // The two blocks alone need 100 + 600.
        EXPECT_GE(form->height(), 700);
        EXPECT_TRUE(Area().contains(form->frameGeometry()));
        // Moving up must change the top only; the left edge stays where the caller put it.
        EXPECT_EQ(form->frameGeometry().left(), 150);
        delete form;
    }
}
