/*
 * Checks that control characters are kept out of a line edit, typed or pasted, while the edit's
 * own validator keeps its say. A row of kCasos gives the edit's rules, its starting text and
 * cursor, the incoming text and the state expected afterwards, and one parameterised test plays
 * it. The order counts: the edit's own validator is set first, the filter is installed over it,
 * and only then does text go in.
 */
#include <gtest/gtest.h>

#include "KV.ValidadorTexto.h"

#include <QApplication>
#include <QClipboard>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTest>
#include <functional>

namespace {

enum class TEntrada { Digitada, Colada };

struct TValidadorCaso
{
    const char* nome;
    std::function<void(QLineEdit&)> preparar;   // the edit's own rules, before the filter
    QString inicial;
    // Position in inicial where the text comes in. cursorFinal moves on only by what was kept: AC
    // with the cursor at 1 takes NUL, B and 0x1f and ends as ABC with the cursor at 2.
    int cursor;
    TEntrada entrada;
    QString texto;
    QString resultado;
    int cursorFinal;
};

// Builds the text code by code, so that a NUL is a character like the others instead of ending a
// literal, and 0x01 before a B is not read as one longer hex escape.
QString Com(std::initializer_list<char16_t> codigos)
{
    QString s;
    for (const char16_t c : codigos)
        s += QChar(c);
    return s;
}

void Nada(QLineEdit&) {}

// Controls are dropped, not turned into blanks: JOSÉ, a tab and DA SILVA give 4 + 8 = 12
// characters. A blank is no control, so 12 34 reaches the no-blanks rule and is refused whole,
// while 12, tab, 34 passes as 1234.
const TValidadorCaso kCasos[] = {
    // Qt looks at the first character of a key's text only: the rest of it is the filter's.
    {"TypedControlAfterALetter", Nada, "", 0, TEntrada::Digitada, Com({u'A', 0x01, u'B'}), "AB", 2},
    {"TypedControlAlone", Nada, "ANA", 3, TEntrada::Digitada, Com({0x1b}), "ANA", 3},
    {"PastedTabsAndBreaks", Nada, "", 0, TEntrada::Colada, QStringLiteral("JOSÉ\tDA SILVA\r\n"), "JOSÉDA SILVA", 12},
    {"PastedNulInTheMiddle", Nada, "AC", 1, TEntrada::Colada, Com({0x00, u'B', 0x1f}), "ABC", 2},
    {"TypedDel", Nada, "ANA", 3, TEntrada::Digitada, Com({0x7f}), "ANA", 3},
    {"PastedDelsAroundAName", Nada, "", 0, TEntrada::Colada, Com({0x7f, u'A', u'N', 0x7f, u'A', 0x7f}), "ANA", 3},
    {"PastedPlainText", Nada, "", 0, TEntrada::Colada, QStringLiteral("MARIA"), "MARIA", 5},
    // The edit's own validator still decides on what remains.
    {"DigitsAroundATab",
     [](QLineEdit& e) { e.setValidator(new QIntValidator(0, 999999, &e)); },
     "", 0, TEntrada::Colada, QStringLiteral("12\t34"), "1234", 4},
    {"LettersStillRefusedByTheEdit",
     [](QLineEdit& e) { e.setValidator(new QIntValidator(0, 999999, &e)); },
     "12", 2, TEntrada::Colada, QStringLiteral("\ta"), "12", 2},
    {"NoBlanksRuleKept",
     [](QLineEdit& e) { e.setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\S*")), &e)); },
     "", 0, TEntrada::Colada, QStringLiteral("12 34"), "", 0},
    {"NoBlanksRuleAndAControl",
     [](QLineEdit& e) { e.setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\S*")), &e)); },
     "", 0, TEntrada::Colada, QStringLiteral("12\t34"), "1234", 4},
};

class ValidadorTextoTest : public ::testing::TestWithParam<TValidadorCaso>
{
};

} // namespace

TEST_P(ValidadorTextoTest, ControlCharactersNeverComeIn)
{
    const TValidadorCaso& c = GetParam();
    QLineEdit edit;
    c.preparar(edit);
    // Taken before the filter replaces it; null in the rows prepared with Nada.
    const QValidator* proprio = edit.validator();
    TKVValidadorTexto::Instalar(&edit);
    TKVValidadorTexto::Instalar(&edit);   // once per edit
    // A QLineEdit has room for one validator, so the edit's own rules now count only if the filter
    // asks them.
    ASSERT_NE(qobject_cast<const TKVValidadorTexto*>(edit.validator()), nullptr);
    EXPECT_EQ(edit.findChildren<TKVValidadorTexto*>().size(), 1);
    if (proprio) {
        EXPECT_NE(edit.validator(), proprio);
    }
    edit.setText(c.inicial);
    // Comes after setText, which moves the cursor to the end.
    edit.setCursorPosition(c.cursor);
    edit.show();
    if (c.entrada == TEntrada::Digitada) {
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, c.texto);
        QApplication::sendEvent(&edit, &tecla);
    } else {
        QGuiApplication::clipboard()->setText(c.texto);
        // Makes sure the clipboard kept the control characters; had it dropped them, the paste
        // would prove nothing.
        ASSERT_EQ(QGuiApplication::clipboard()->text(), c.texto);
        edit.paste();
    }
    EXPECT_EQ(edit.text(), c.resultado);
    EXPECT_EQ(edit.cursorPosition(), c.cursorFinal);
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(TKVValidadorTexto, ValidadorTextoTest, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });
