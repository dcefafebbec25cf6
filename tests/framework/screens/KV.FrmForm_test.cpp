/*
 * Checks how TKVfrmForm reacts to simulated keys, close requests and layout changes: where the
 * focus lands, whether the window stays or is freed, and where it sits on the screen. Most tests
 * build a TEntryForm and read the focus back as an edit's index. The flag combinations come from a
 * table that feeds one parameterised test. Lifetime is watched through QPointer, with
 * kvtest::FlushDeletes run before a form is expected to be gone or still there.
 */
#include <gtest/gtest.h>

#include "KV.FrmForm.h"
#include "KV.Patterns.h"
#include "KV.UI.h"
#include "KVScreenTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <functional>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A data-entry window with three edits.
struct TEntryForm
{
    // The form is shown and activated before setFocus, because QApplication::focusWidget() reports
    // a widget only in the active window; without that, focused() could return -1.
    TEntryForm()
    {
        // Allocated on the heap because the form has WA_DeleteOnClose and may free itself, which a
        // stack object must not do.
        form = new TKVfrmForm;
        auto* layout = new QVBoxLayout(form.data());
        for (int i = 0; i < 3; ++i) {
            edits[i] = new QLineEdit(form.data());
            edits[i]->setObjectName(QStringLiteral("edit%1").arg(i));
            layout->addWidget(edits[i]);
        }
        form->show();
        QApplication::setActiveWindow(form.data());
        edits[0]->setFocus();
    }
    // If the form has already freed itself, the QPointer is null and the delete does nothing, so
    // closing within a test causes no double delete.
    ~TEntryForm() { delete form.data(); }
    // Returns 0 to 2 for the edit that holds the focus, or -1 when it is on another widget or on
    // none.
    int focused() const
    {
        for (int i = 0; i < 3; ++i)
            if (QApplication::focusWidget() == edits[i])
                return i;
        return -1;
    }
    QPointer<TKVfrmForm> form;
    // Owned by the form as child widgets; these raw pointers are not reset, so they must not be
    // dereferenced once the form is gone.
    QLineEdit* edits[3] = {};
};

// One row of the key table: the two flags, the key sent to edit `start`, and the edit that must
// hold the focus afterwards.
struct KeyCase
{
    const char* name;
    bool keyEnter;
    bool keyArrow;
    Qt::Key key;
    int start;
    int expectedFocus;
    bool enterReachesEdit; // the edit sees the key (returnPressed)
};

// Movement wraps over the three edits: Enter from 2 goes to 0, and Up from 0 goes to 2. Both flags
// are needed to move: with keyEnter off, Down stays on 1 although keyArrow is on, and with
// keyArrow off, Enter stays on 0 and does not reach the edit either.
const KeyCase kKeyCases[] = {
    {"EnterMovesOn", true, true, Qt::Key_Return, 0, 1, false},
    {"KeypadEnterMovesOn", true, true, Qt::Key_Enter, 1, 2, false},
    {"EnterWrapsToFirst", true, true, Qt::Key_Return, 2, 0, false},
    {"DownMovesOn", true, true, Qt::Key_Down, 0, 1, false},
    {"UpMovesBack", true, true, Qt::Key_Up, 1, 0, false},
    {"UpWrapsToLast", true, true, Qt::Key_Up, 0, 2, false},
    {"KeyArrowOffEnterStaysAndIsSwallowed", true, false, Qt::Key_Return, 0, 0, false},
    {"KeyArrowOffDownStays", true, false, Qt::Key_Down, 0, 0, false},
    {"KeyEnterOffEnterReachesEdit", false, true, Qt::Key_Return, 0, 0, true},
    {"KeyEnterOffDownStays", false, true, Qt::Key_Down, 1, 1, false},
};

class FrmFormKeys : public ::testing::TestWithParam<KeyCase> {};
} // namespace

TEST_P(FrmFormKeys, MovesTheFocusAsTheFlagsSay)
{
    const KeyCase& c = GetParam();
    TEntryForm entry;
    entry.form->SetKeyEnter(c.keyEnter);
    entry.form->SetKeyArrow(c.keyArrow);
    entry.edits[c.start]->setFocus();
    // Stops here if the starting focus was not taken, since the result after the key would then
    // say nothing about the form.
    ASSERT_EQ(entry.focused(), c.start);
    bool returnPressed = false;
    // Focus alone cannot tell a swallowed Enter from a delivered one: two rows go from 0 to 0 and
    // differ only in whether this signal fires.
    QObject::connect(entry.edits[c.start], &QLineEdit::returnPressed, [&] { returnPressed = true; });
    QTest::keyClick(entry.edits[c.start], c.key);
    EXPECT_EQ(entry.focused(), c.expectedFocus);
    EXPECT_EQ(returnPressed, c.enterReachesEdit);
}

// The row's name becomes the suffix of the test name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, FrmFormKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A control that uses Up and Down keeps them: the focus stays and the control moves on;
// Enter still moves to the next field.
TEST(FrmForm, ControlsThatUseTheArrowsKeepThem)
{
    // `make` builds a control owned by the given parent, and `value` turns its state into a string
    // so that unlike controls go through the same checks.
    struct Case
    {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        std::function<QString(QWidget*)> value;
    };
    const Case cases[] = {
        {"ComboBox",
         [](QWidget* p) {
             auto* c = new QComboBox(p);
             c->addItems({"2024/01", "2024/02", "2024/03"});
             // Starting in the middle leaves room both ways: Up gives 2024/01 and Down returns to
             // 2024/02. At either end one key would change nothing.
             c->setCurrentIndex(1);
             return c;
         },
         [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); }},
        {"EditableComboBox",
         [](QWidget* p) {
             auto* c = new QComboBox(p);
             c->setEditable(true);
             c->addItems({"a", "b", "c"});
             c->setCurrentIndex(1);
             return c;
         },
         [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); }},
        {"SpinBox",
         [](QWidget* p) {
             auto* b = new QSpinBox(p);
             b->setValue(5);
             return b;
         },
         [](QWidget* w) { return QString::number(static_cast<QSpinBox*>(w)->value()); }},
        {"List",
         [](QWidget* p) {
             auto* l = new QListWidget(p);
             l->addItems({"x", "y", "z"});
             l->setCurrentRow(1);
             return l;
         },
         [](QWidget* w) { return QString::number(static_cast<QListWidget*>(w)->currentRow()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEntryForm entry;
        QWidget* control = c.make(entry.form.data());
        entry.form->layout()->addWidget(control);
        control->show();
        // The control was created last, so by default it would follow edits[2] and Enter would
        // wrap to edit 0. Placing it between edits 0 and 1 makes 1 the expected target.
        QWidget::setTabOrder(entry.edits[0], control);
        QWidget::setTabOrder(control, entry.edits[1]);
        control->setFocus();
        // The keys go to whichever widget really has the focus, which may be the control itself or
        // a child inside it.
        QWidget* target = QApplication::focusWidget();
        ASSERT_TRUE(target == control || control->isAncestorOf(target));
        const QString before = c.value(control);
        QTest::keyClick(target, Qt::Key_Up);
        EXPECT_TRUE(QApplication::focusWidget() == target) << "Up moved the focus";
        // An unchanged focus is not enough, as a swallowed key would leave it unchanged too; the
        // value must also change.
        EXPECT_NE(c.value(control), before) << "Up did not reach the control";
        const QString afterUp = c.value(control);
        QTest::keyClick(target, Qt::Key_Down);
        EXPECT_TRUE(QApplication::focusWidget() == target) << "Down moved the focus";
        EXPECT_EQ(c.value(control), before);
        EXPECT_NE(afterUp, before);
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(entry.focused(), 1);
    }
}

TEST(FrmForm, EnterTypesNoCharacter)
{
    TEntryForm entry;
    QTest::keyClicks(entry.edits[0], QStringLiteral("ab"));
    QTest::keyClick(entry.edits[0], Qt::Key_Return);
    EXPECT_EQ(entry.edits[0]->text(), QStringLiteral("ab"));
    EXPECT_EQ(entry.focused(), 1);
}

TEST(FrmForm, EscClosesAndFrees)
{
    TEntryForm entry;
    QPointer<TKVfrmForm> form = entry.form;
    entry.edits[1]->setFocus();
    QTest::keyClick(entry.edits[1], Qt::Key_Escape);
    // Either outcome is accepted at this point, already freed or merely hidden; only after the
    // flush must the object be gone.
    EXPECT_FALSE(form && form->isVisible());
    kvtest::FlushDeletes();
    EXPECT_TRUE(form.isNull());
}

TEST(FrmForm, EscWithKeyEscOffKeepsTheWindow)
{
    TEntryForm entry;
    entry.form->SetKeyEsc(false);
    QTest::keyClick(entry.edits[0], Qt::Key_Escape);
    // Runs pending deletions first, so that a form wrongly scheduled for deletion would show up as
    // null below.
    kvtest::FlushDeletes();
    ASSERT_FALSE(entry.form.isNull());
    EXPECT_TRUE(entry.form->isVisible());
}

TEST(FrmForm, ModalCallersReadFieldsAfterExec)
{
    QPointer<TKVfrmForm> form = new TKVfrmForm;
    // Set up before exec(), which blocks until the dialog is closed; the callback changes a
    // property and closes it from inside.
    kvtest::WhenModal([](QWidget* w) {
        w->setObjectName(QStringLiteral("changed"));
        w->close();
    });
    const int result = form->exec();
    EXPECT_EQ(result, QDialog::Rejected);
    // The form must outlive exec() so that the caller can read it, although QDialog::exec() itself
    // deletes a delete-on-close dialog before returning. Deletion is expected only at the flush.
    ASSERT_FALSE(form.isNull());
    EXPECT_EQ(form->objectName(), QStringLiteral("changed"));
    kvtest::FlushDeletes();
    EXPECT_TRUE(form.isNull());
}

TEST(FrmForm, DefaultsAndCentring)
{
    auto* form = new TKVfrmForm;
    EXPECT_TRUE(form->KeyEnter());
    EXPECT_TRUE(form->KeyEsc());
    EXPECT_TRUE(form->KeyArrow());
    EXPECT_TRUE(form->testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("KVfrmForm"));
    form->resize(200, 100);
    form->CenterForm();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The form is never shown, so its bare 200 by 100 size is used. In an area 1920 wide starting
    // at 0, x is (1920 - 200) / 2 = 860.
    EXPECT_EQ(form->x(), area.left() + (area.width() - 200) / 2);
    EXPECT_EQ(form->y(), area.top() + (area.height() - 100) / 2);
    delete form;
}

TEST(FrmForm, ClosingAndDoneAreRefusedWhileALaterRunIsActive)
{
    TEntryForm entry;
    {
        // The run lasts until the end of this block. The form was opened before it, so Esc, close,
        // done and reject must all leave it visible.
        const TKVProcessRun run;
        QTest::keyClick(entry.edits[0], Qt::Key_Escape);
        entry.form->close();
        entry.form->done(QDialog::Accepted);
        entry.form->reject();
        kvtest::FlushDeletes();
        ASSERT_FALSE(entry.form.isNull());
        EXPECT_TRUE(entry.form->isVisible());
        // A window opened during the run is not held by it.
        auto* during = new TKVfrmForm;
        during->show();
        during->done(QDialog::Rejected);
        EXPECT_FALSE(during->isVisible());
        delete during;
    }
    // With the run over, the same call that was refused above must now hide the form.
    entry.form->done(QDialog::Accepted);
    EXPECT_FALSE(entry.form->isVisible());
}

// While the window manager frames a new window it may report it for a moment at a place outside
// the screen. Contents that change size then keep the window where it was put, centred on its
// owner, instead of pulling it into the screen's corner from the place reported.
TEST(FrmForm, AWindowReportedOutsideTheScreenForAMomentKeepsItsPlace)
{
    // Owns the form as its parent, so an ASSERT that returns early still frees the form when dono
    // goes out of scope.
    QWidget dono;
    dono.setGeometry(200, 150, 1000, 560);
    dono.show();
    QPointer<TKVfrmForm> form = new TKVfrmForm(&dono);
    auto* layout = new QVBoxLayout(form.data());
    auto* campo = new QLineEdit(form.data());
    layout->addWidget(campo);
    form->resize(400, 200);
    form->show();
    QApplication::processEvents();
    const QRect posta = form->frameGeometry();
    // Allows one pixel for the integer rounding of the two centres. Leaving frames aside, a 400 by
    // 200 form on this owner sits at (500, 330).
    ASSERT_LE((posta.center() - dono.frameGeometry().center()).manhattanLength(), 1);

    // The interim report, then a relayout that keeps the size: nothing is moved.
    form->move(-1, -20);
    QApplication::processEvents();
    const QPoint relatada = form->pos();
    // Makes sure the simulated place really lies outside the available area; otherwise the checks
    // below would prove nothing.
    ASSERT_FALSE(QGuiApplication::primaryScreen()->availableGeometry().contains(relatada));
    layout->addWidget(new QLineEdit(form.data()));
    QApplication::processEvents();
    ASSERT_EQ(form->size(), QSize(400, 200));
    EXPECT_EQ(form->pos(), relatada);
    // One that grows the window: it grows from the place it was put, inside the screen.
    form->move(-1, -20);
    // A minimum of 600 cannot fit in a form 400 wide, so the layout has to widen the window.
    campo->setMinimumWidth(600);
    QApplication::processEvents();
    ASSERT_GE(form->width(), 600);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(form->frameGeometry()));
    // The expected corner is worked out from the place recorded in posta combined with the grown
    // frame size, not from (-1, -20).
    EXPECT_EQ(form->frameGeometry().topLeft(),
              TKVUI::PlaceInside(form->frameGeometry().size(), QRect(posta.topLeft(), form->frameGeometry().size()),
                                 QRect(), area, false)
                  .topLeft());
    // Rules out the other way of getting inside: pulling the window in from (-1, -20) would leave
    // it at the area's top left corner.
    EXPECT_NE(form->frameGeometry().topLeft(), area.topLeft());
    delete form.data();
}
