/*
 * Checks a date field that is typed as digits, reports changes by signal and refuses impossible
 * dates. An empty field is valid and reads as 0.0. Validation of a bad text shows one message and
 * brings back the last accepted date; the recorder catches the message boxes so that the tests can
 * inspect them.
 */
#include <gtest/gtest.h>

#include "KV.DateEdit.h"
#include "KV.System.Date.h"
#include "KVScreenTestSupport.h"

#include <QSignalSpy>
#include <QTest>

TEST(TKVDateEdit, EmptyIsAllowedAndADateIsRead)
{
    kvtest::TMessageRecorder boxes;
    TKVDateEdit edit;
    EXPECT_TRUE(edit.Vazia());
    EXPECT_TRUE(edit.Valida());
    EXPECT_EQ(edit.Data(), 0.0);
    QSignalSpy alterada(&edit, &TKVDateEdit::DataAlterada);
    edit.setFocus();
    edit.setCursorPosition(0);
    // Only digits are typed; the field supplies the slashes, so the cursor has to start at
    // position 0 for them to land in order.
    QTest::keyClicks(&edit, QStringLiteral("05062023"));
    EXPECT_EQ(edit.text(), QStringLiteral("05/06/2023"));
    // Emitted by hand in place of leaving the field, which makes it take the typed date and signal
    // the change once.
    emit edit.editingFinished();
    EXPECT_EQ(edit.DataQt(), QDate(2023, 6, 5));
    EXPECT_EQ(edit.Data(), KVDate::FromQDate(QDate(2023, 6, 5)));
    EXPECT_EQ(alterada.count(), 1);
    edit.Limpar();
    EXPECT_TRUE(edit.Vazia());
    EXPECT_EQ(edit.Data(), 0.0);
    EXPECT_TRUE(boxes.requests.isEmpty());
    edit.SetData(KVDate::FromQDate(QDate(1999, 12, 31)));
    EXPECT_EQ(edit.text(), QStringLiteral("31/12/1999"));
}

TEST(TKVDateEdit, AnInvalidTextIsRefusedAndTheLastDateComesBack)
{
    // The first text is complete but names a day February lacks; the second stops before the year,
    // and its message shows the blanks as underscores.
    const struct
    {
        const char* digitado;
        const char* mensagem;
    } cases[] = {{"31022024", "'31/02/2024' não é uma data válida."}, {"1203", "'12/03/____' não é uma data válida."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digitado);
        // A new recorder for each case keeps the count of one message tied to that case.
        kvtest::TMessageRecorder boxes;
        TKVDateEdit edit;
        edit.SetDataQt(QDate(2024, 1, 10));
        // Clearing the text does not replace the accepted date: 10/01/2024 is what must return
        // after the refusal.
        edit.clear();
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, QString::fromLatin1(c.digitado));
        EXPECT_FALSE(edit.Valida());
        EXPECT_FALSE(edit.Validar());
        ASSERT_EQ(boxes.requests.size(), 1);
        EXPECT_EQ(boxes.requests.first().text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(boxes.requests.first().caption, QStringLiteral("Atenção"));
        EXPECT_EQ(edit.DataQt(), QDate(2024, 1, 10));
    }
}
