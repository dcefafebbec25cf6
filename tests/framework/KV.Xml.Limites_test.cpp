/*
 * Checks the limits placed on XML before a parser reads it, and the detection of control
 * characters in field values. The watcher takes bytes in successive pieces, returns how many may
 * go on, and keeps its error and its state between calls. The table drives it through the limits
 * on attributes, nesting and markup length, each with the exact message expected.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include "KV.Controle.h"
#include "KV.Xml.Limites.h"

namespace {

// Numbers the names so that no attribute repeats: for 2 the result is a0="1" a1="1", each with a
// space before it, ready to follow an element name.
QByteArray Atributos(int n)
{
    QByteArray a;
    for (int i = 0; i < n; ++i)
        a += " a" + QByteArray::number(i) + "=\"1\"";
    return a;
}

// Builds n elements, each inside the one before: for 2, <e0><e1></e1></e0>. Closing tags are
// prepended so that they come out in reverse order.
QByteArray Aninhados(int n)
{
    QByteArray a, b;
    for (int i = 0; i < n; ++i) {
        a += "<e" + QByteArray::number(i) + ">";
        b.prepend("</e" + QByteArray::number(i) + ">");
    }
    return a + b;
}

struct TCasoVigia
{
    const char* nome;
    QByteArray xml;
    QString erro;   // empty: every byte may go to the parser
};

// The first case puts angle brackets and equals signs where they are not markup: an entity value,
// quoted attributes, a comment, CDATA and a processing instruction. The limits are tried from both
// sides: 16 attributes pass and 17 fail. Twelve levels pass, and with fifty the message names e12,
// which is the thirteenth element because numbering starts at e0.
const TCasoVigia kCasos[] = {
    {"AFileOfTheLayouts",
     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!DOCTYPE m [<!ENTITY x \"a>b\">]>\n"
     "<m xmlns=\"u\" xmlns:xsi=\"v\" xsi:schemaLocation=\"w\">\n  <!-- <a> = b -->\n"
     "  <r cco=\"1\" c='x=y'><n>A &amp; B</n><![CDATA[<x a=1>]]><?pi x=1?><v/></r>\n</m>\n",
     {}},
    {"SixteenAttributes", "<r" + Atributos(16) + "/>", {}},
    {"SeventeenAttributes", "<raiz>\n<r" + Atributos(17) + "/></raiz>",
     "Linha 2: o elemento \"r\" tem mais de 16 atributos."},
    {"AHundredAttributes", "<r" + Atributos(100) + "/>", "Linha 1: o elemento \"r\" tem mais de 16 atributos."},
    {"TwelveLevels", Aninhados(12), {}},
    {"FiftyLevels", Aninhados(50), "Linha 1: o elemento \"e12\" está dentro de mais de 12 níveis de elementos."},
    // Elements closed on the way do not count.
    {"ManySiblings", "<m>" + QByteArray(2000, 'x').replace('x', "<a><b/></a>") + "</m>", {}},
    {"AnEndlessComment", "<m>\n<r><!--" + QByteArray(2 * 1024 * 1024, '-') + "</r></m>",
     "Linha 2: o valor do elemento \"r\" tem mais de 65.536 caracteres."},
    {"AnEndlessAttribute", "<m><r a=\"" + QByteArray(2 * 1024 * 1024, 'x') + "\"/></m>",
     "Linha 1: o valor do elemento \"r\" tem mais de 65.536 caracteres."},
    {"AnEndlessCData", "<m><r><![CDATA[" + QByteArray(2 * 1024 * 1024, 'x'),
     "Linha 1: o valor do elemento \"r\" tem mais de 65.536 caracteres."},
    // Text is streamed by the parsers: its bound is theirs.
    {"LongText", "<m><r>" + QByteArray(2 * 1024 * 1024, 'x') + "</r></m>", {}},
};

class VigiaTest : public ::testing::TestWithParam<TCasoVigia>
{
};

} // namespace

// The same answer whatever the pieces the file comes in; the bytes kept from the parser start
// at the one that broke the bound.
TEST_P(VigiaTest, BoundsBrokenBeforeTheParserSeesThem)
{
    const TCasoVigia& c = GetParam();
    // Pieces of one byte cut every token apart, while a piece longer than the input hands it over
    // in a single call. The limits must hold across these cuts, so the watcher has to carry its
    // state from call to call.
    for (const qsizetype pedaco : {qsizetype(1), qsizetype(7), qsizetype(64 * 1024), c.xml.size() + 1}) {
        TKVXmlVigia vigia;
        qsizetype aceitos = 0;
        for (qsizetype i = 0; i < c.xml.size(); i += pedaco) {
            const qsizetype n = qMin(pedaco, c.xml.size() - i);
            const qsizetype a = vigia.Examinar(c.xml.constData() + i, n);
            aceitos += a;
            // Taking fewer bytes than offered is the sign of a broken limit, and nothing after
            // that point is offered in this loop.
            if (a < n)
                break;
        }
        EXPECT_EQ(vigia.Erro(), c.erro) << pedaco;
        if (c.erro.isEmpty())
            EXPECT_EQ(aceitos, c.xml.size()) << pedaco;
        else
            EXPECT_LT(aceitos, c.xml.size()) << pedaco;
        // The refusal is lasting: after an error even a harmless tag gets 0 bytes through, while
        // without one all 3 pass.
        EXPECT_EQ(vigia.Examinar("<a>", 3), c.erro.isEmpty() ? 3 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(TKVXmlVigia, VigiaTest, ::testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(TKVXmlVigia, UTF16MarkupIsWatchedToo)
{
    QByteArray utf8 = "<r" + Atributos(20) + "/>";
    QByteArray utf16;
    // A zero byte after each ASCII character gives little-endian UTF-16 without a byte order mark,
    // so the watcher must find the markup despite the zeros.
    for (const char c : utf8) {
        utf16 += c;
        utf16 += '\0';
    }
    TKVXmlVigia vigia;
    EXPECT_LT(vigia.Examinar(utf16.constData(), utf16.size()), utf16.size());
    EXPECT_EQ(vigia.Erro(), QStringLiteral("Linha 1: o elemento \"r\" tem mais de 16 atributos."));
}

// Every character below U+0020 and DEL, nothing else; the critique names the record when it is
// given, shown without the character.
TEST(KVControle, ControlCharactersAndTheirCritique)
{
    for (char16_t c = 0; c < 0x20; ++c)
        EXPECT_TRUE(KVControle::EhControle(c)) << int(c);
    EXPECT_TRUE(KVControle::EhControle(0x7F));
    // Space and tilde are the printable neighbours of the two control ranges, at 0x20 and 0x7E.
    // Values from 0x80 up are not counted, so accented letters pass.
    for (const char16_t c : {char16_t(' '), char16_t('~'), char16_t(0x80), char16_t(0xA0), char16_t(0xC7)})
        EXPECT_FALSE(KVControle::EhControle(c)) << int(c);
    EXPECT_EQ(KVControle::Primeiro(u"JOSÉ CARLOS"), -1);
    // The first control character in reading order is reported, not the lowest: DEL stands before
    // the tab here. -1 means none was found.
    EXPECT_EQ(KVControle::Primeiro(u"JOSE\x7f\tC"), 0x7F);
    // The number is trimmed, the tab between words becomes a space, and the DEL at the end leaves
    // no trailing blank.
    EXPECT_EQ(KVControle::Registro(QStringLiteral(" 0001 "), QStringLiteral("JOSE\tCARLOS\x7f")),
              QStringLiteral("0001 - JOSE CARLOS"));
    EXPECT_EQ(KVControle::Registro(QString(), QStringLiteral("ANA")), QStringLiteral("ANA"));
    EXPECT_EQ(KVControle::Critica(QString(), QStringLiteral("Nome"), 9),
              QStringLiteral("O campo Nome contém um caractere de controle (código 9)."));
    EXPECT_EQ(KVControle::Critica(QStringLiteral("0001 - ANA"), QStringLiteral("nome"), 127),
              QStringLiteral("Registro 0001 - ANA: o campo nome contém um caractere de controle (código 127)."));
}
