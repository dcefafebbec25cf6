#include <gtest/gtest.h>

#include "KV.FrmForm.h"
#include "KVScreenTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A data-entry window with three edits.
struct TEntryForm
{
    TEntryForm()
    {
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
    ~TEntryForm() { delete form.data(); }
    int focused() const
    {
        for (int i = 0; i < 3; ++i)
            if (QApplication::focusWidget() == edits[i])
                return i;
        return -1;
    }
    QPointer<TKVfrmForm> form;
    QLineEdit* edits[3] = {};
};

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
    ASSERT_EQ(entry.focused(), c.start);
    bool returnPressed = false;
    QObject::connect(entry.edits[c.start], &QLineEdit::returnPressed, [&] { returnPressed = true; });
    QTest::keyClick(entry.edits[c.start], c.key);
    EXPECT_EQ(entry.focused(), c.expectedFocus);
    EXPECT_EQ(returnPressed, c.enterReachesEdit);
}

INSTANTIATE_TEST_SUITE_P(Keys, FrmFormKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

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
    EXPECT_FALSE(form && form->isVisible());
    kvtest::FlushDeletes();
    EXPECT_TRUE(form.isNull());
}

TEST(FrmForm, EscWithKeyEscOffKeepsTheWindow)
{
    TEntryForm entry;
    entry.form->SetKeyEsc(false);
    QTest::keyClick(entry.edits[0], Qt::Key_Escape);
    kvtest::FlushDeletes();
    ASSERT_FALSE(entry.form.isNull());
    EXPECT_TRUE(entry.form->isVisible());
}

TEST(FrmForm, ModalCallersReadFieldsAfterExec)
{
    QPointer<TKVfrmForm> form = new TKVfrmForm;
    kvtest::WhenModal([](QWidget* w) {
        w->setObjectName(QStringLiteral("changed"));
        w->close();
    });
    const int result = form->exec();
    EXPECT_EQ(result, QDialog::Rejected);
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
    EXPECT_EQ(form->x(), area.left() + (area.width() - 200) / 2);
    EXPECT_EQ(form->y(), area.top() + (area.height() - 100) / 2);
    delete form;
}
