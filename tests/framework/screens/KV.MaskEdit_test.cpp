#include <gtest/gtest.h>

#include "KV.DateEdit.h"
#include "KV.FrmForm.h"
#include "KV.MaskEdit.h"
#include "KVScreenTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The masks of the register's fields as the screens put them on their edits.
struct TCasoMascara
{
    const char* nome;
    const char* mascara;
    const char* digitos;
    const char* esperado;
};

const TCasoMascara kCasos[] = {
    {"RegistroANS", "99999-9; ", "123455", "12345-5"},
    {"CNPJ", "99.999.999/9999-99; ", "12345678000195", "12.345.678/0001-95"},
    {"CPF", "000.000.000-00; ", "52998224725", "529.982.247-25"},
    {"CCO", "000000000000; ", "123456789012", "123456789012"},
    {"Data", "00/00/0000;_", "05062023", "05/06/2023"},
};

// A window with a plain edit first (where the focus starts) and the masked edit after it.
struct TJanela
{
    explicit TJanela(QLineEdit* masked = nullptr)
    {
        form = new TKVfrmForm;
        auto* layout = new QVBoxLayout(form.data());
        antes = new QLineEdit(form.data());
        layout->addWidget(antes);
        edit = masked ? masked : new QLineEdit(form.data());
        edit->setParent(form.data());
        edit->setMinimumWidth(260);
        layout->addWidget(edit);
        form->show();
        QApplication::setActiveWindow(form.data());
        antes->setFocus();
    }
    ~TJanela() { delete form.data(); }

    // The right end of the text part (left of a trailing button, as the date edit has).
    QPoint FimDoCampo() const
    {
        int direita = edit->width() - 4;
        for (const QToolButton* b : edit->findChildren<QToolButton*>())
            if (b->isVisible())
                direita = std::min(direita, b->x() - 3);
        return {direita, edit->height() / 2};
    }
    // A point whose click puts the cursor at position pos.
    QPoint PontoDaPosicao(int pos) const
    {
        // The middle of the stretch of points that give the position.
        int primeiro = -1, ultimo = -1;
        for (int x = 0; x < edit->width(); ++x)
            if (edit->cursorPositionAt(QPoint(x, edit->height() / 2)) == pos) {
                if (primeiro < 0)
                    primeiro = x;
                ultimo = x;
            }
        if (primeiro < 0)
            ADD_FAILURE() << "no point for position " << pos;
        return {(primeiro + ultimo) / 2, edit->height() / 2};
    }

    QPointer<TKVfrmForm> form;
    QLineEdit* antes = nullptr;
    QLineEdit* edit = nullptr;
};

QLineEdit* Mascarado(const TCasoMascara& c, bool regras)
{
    if (QString::fromLatin1(c.nome) == QLatin1String("Data"))
        return new TKVDateEdit;
    auto* e = new QLineEdit;
    if (regras)
        KVMaskEdit::SetInputMask(e, QString::fromLatin1(c.mascara));
    else
        e->setInputMask(QString::fromLatin1(c.mascara));
    return e;
}

} // namespace

TEST(KVMaskEdit, AClickAtTheRightEndOfAnEmptyFieldStillTakesEveryDigit)
{
    for (const TCasoMascara& c : kCasos) {
        SCOPED_TRACE(c.nome);
        TJanela j(Mascarado(c, true));
        EXPECT_TRUE(KVMaskEdit::Installed(j.edit));
        QTest::mouseClick(j.edit, Qt::LeftButton, {}, j.FimDoCampo());
        ASSERT_EQ(QApplication::focusWidget(), j.edit);
        EXPECT_EQ(j.edit->cursorPosition(), 0);
        QTest::keyClicks(j.edit, QString::fromLatin1(c.digitos));
        EXPECT_EQ(j.edit->displayText(), QString::fromLatin1(c.esperado));
    }
}

TEST(KVMaskEdit, APlainQtMaskedEditLosesTheDigitsTypedAfterSuchAClick)
{
    // What the rules are for: without them the same click and keys leave the field empty.
    const TCasoMascara& c = kCasos[1];
    TJanela j(Mascarado(c, false));
    QTest::mouseClick(j.edit, Qt::LeftButton, {}, j.FimDoCampo());
    QTest::keyClicks(j.edit, QString::fromLatin1(c.digitos));
    EXPECT_NE(j.edit->displayText(), QString::fromLatin1(c.esperado));
}

TEST(KVMaskEdit, AClickInsideTheTypedTextKeepsItsPlaceAndOneBeyondGoesToTheNextBlank)
{
    TJanela j(Mascarado(kCasos[1], true));
    j.edit->setFocus();
    j.edit->setCursorPosition(0);
    QTest::keyClicks(j.edit, QStringLiteral("12345"));
    ASSERT_EQ(j.edit->displayText(), QStringLiteral("12.345.   /    -  "));
    EXPECT_EQ(KVMaskEdit::TypedEnd(j.edit), 6);
    EXPECT_EQ(KVMaskEdit::NextFreePosition(j.edit), 7);

    QTest::mouseClick(j.edit, Qt::LeftButton, {}, j.PontoDaPosicao(4));
    EXPECT_EQ(j.edit->cursorPosition(), 4);
    // Typing there overwrites in place, as a masked field does.
    QTest::keyClicks(j.edit, QStringLiteral("9"));
    EXPECT_EQ(j.edit->displayText(), QStringLiteral("12.395.   /    -  "));

    QTest::mouseClick(j.edit, Qt::LeftButton, {}, j.PontoDaPosicao(12));
    EXPECT_EQ(j.edit->cursorPosition(), 7);
    QTest::keyClicks(j.edit, QStringLiteral("678000195"));
    EXPECT_EQ(j.edit->displayText(), QStringLiteral("12.395.678/0001-95"));

    // A drag that selects is left as the user made it.
    QTest::mousePress(j.edit, Qt::LeftButton, {}, j.PontoDaPosicao(3));
    QTest::mouseMove(j.edit, j.PontoDaPosicao(5));
    QTest::mouseRelease(j.edit, Qt::LeftButton, {}, j.PontoDaPosicao(5));
    EXPECT_EQ(j.edit->selectedText(), QStringLiteral("39"));
}

TEST(KVMaskEdit, FocusByTabSelectsTheWholeValueAndTypingReplacesIt)
{
    TJanela j(Mascarado(kCasos[0], true));
    j.edit->setText(QStringLiteral("123455"));
    ASSERT_EQ(j.edit->displayText(), QStringLiteral("12345-5"));
    QTest::keyClick(j.antes, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), j.edit);
    EXPECT_EQ(j.edit->selectionStart(), 0);
    EXPECT_EQ(j.edit->selectedText(), QStringLiteral("12345-5"));
    QTest::keyClicks(j.edit, QStringLiteral("987654"));
    EXPECT_EQ(j.edit->displayText(), QStringLiteral("98765-4"));

    // Back and forth: Backtab selects too, and so does Enter of the form (it moves as Tab does).
    QTest::keyClick(j.edit, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), j.antes);
    QTest::keyClick(j.antes, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), j.edit);
    EXPECT_EQ(j.edit->selectedText(), QStringLiteral("98765-4"));
}

TEST(KVMaskEdit, FocusGivenByTheProgramAndANewMaskStartAtTheFirstBlank)
{
    TJanela j;
    // Qt puts the cursor after the blanks of a mask set on an empty edit.
    KVMaskEdit::SetInputMask(j.edit, QStringLiteral("000.000.000-00; "));
    EXPECT_EQ(j.edit->cursorPosition(), 0);
    j.edit->setCursorPosition(j.edit->displayText().size());
    j.edit->setFocus();
    EXPECT_EQ(j.edit->cursorPosition(), 0);
    // A key typed with the cursor beyond what is typed goes to the first blank as well.
    j.edit->setCursorPosition(j.edit->displayText().size());
    QTest::keyClicks(j.edit, QStringLiteral("529"));
    EXPECT_EQ(j.edit->displayText(), QStringLiteral("529.   .   -  "));
    // Without a mask the edit is a plain one again.
    KVMaskEdit::SetInputMask(j.edit, QString());
    j.edit->setText(QStringLiteral("abc"));
    j.edit->setCursorPosition(1);
    QTest::keyClicks(j.edit, QStringLiteral("x"));
    EXPECT_EQ(j.edit->text(), QStringLiteral("axbc"));
    EXPECT_EQ(KVMaskEdit::NextFreePosition(j.edit), -1);
}
