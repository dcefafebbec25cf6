/*
 * Checks how text becomes ISO-8859-1 XML while an MD5 runs over the same text without tags,
 * attributes or escapes. Characters that Windows-1252 lacks are replaced first; what remains goes
 * to the file as bytes or numeric references and to the hash as Windows-1252 bytes. One table of
 * cases drives both the replaced text and the list of replacements. The other tests write into a
 * buffer and compare its bytes after Flush, with the hash compared separately.
 */
#include "SIB.XmlSerializer.h"

#include "SIBTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

struct RepresentavelCase
{
    // Becomes the last part of the test's name, so it must be unique and made of characters
    // GoogleTest accepts there.
    const char* name;
    QString entrada;
    QString saida;
};

// Text is composed before it is judged, so a letter followed by a combining accent counts as one
// character. A character outside Windows-1252 falls back to its base letter when it decomposes
// into one, as U+0107 gives c; U+0141 has no decomposition and gives a question mark.
const RepresentavelCase kRepresentaveis[] = {
    {"Latin1Stays", QStringLiteral("AÇÃO ñ ÿ ß ª"), QStringLiteral("AÇÃO ñ ÿ ß ª")},
    {"AccentOff", QString::fromUtf8("\u0150\u0151\u0141\u0107"), QStringLiteral("Oo?c")},
    {"Cp1252OnlyStays", QString::fromUtf8("\u20AC \u2019\u201C\u201D \u2013 \u2026 \u0152\u0153 \u0160\u017E \u2122"),
     QString::fromUtf8("\u20AC \u2019\u201C\u201D \u2013 \u2026 \u0152\u0153 \u0160\u017E \u2122")},
    {"OutsideCp1252", QString::fromUtf8("\u0141\u00F3d\u017A \u0103 \u4E2D"), QString::fromUtf8("?\u00F3dz a ?")},
    {"CombiningAccentJoinsItsLetter", QString::fromUtf8("Jose\u0301 A\u030A"), QString::fromUtf8("Jos\u00E9 \u00C5")},
    {"C1ControlBecomesQuestion", QString::fromUtf8("A\u0085B\u009FC"), QStringLiteral("A?B?C")},
    {"C0ControlBecomesQuestion", QString::fromUtf8("A\u0001B\u001FC"), QStringLiteral("A?B?C")},
    {"TabLineBreaksStay", QStringLiteral("A\tB\rC\nD"), QStringLiteral("A\tB\rC\nD")},
    {"SurrogatePairIsOneCharacter", QString::fromUtf8("A\U0001F600B"), QStringLiteral("A?B")},
    {"LigatureWithoutDecomposition", QString::fromUtf8("\u00C6\u0153\u0133"), QString::fromUtf8("\u00C6\u0153?")},
};

class SIBXmlSerializerRepresentavel : public ::testing::TestWithParam<RepresentavelCase> {};

TEST_P(SIBXmlSerializerRepresentavel, KeepsWhatWindows1252Has)
{
    EXPECT_EQ(TSIBXmlSerializer::Representavel(GetParam().entrada), GetParam().saida);
}

// The list of replacements is the writer's own decision: put back into the text, it gives what
// the file carries, and it names each replaced character once.
TEST_P(SIBXmlSerializerRepresentavel, SubstitutionsAreWhatTheFileGets)
{
    const QList<TSIBSubstituicao> trocas = TSIBXmlSerializer::Substituicoes(GetParam().entrada);
    // Substituicoes names characters of the composed text, so the rebuild has to start from that
    // form too.
    const QString texto = GetParam().entrada.normalized(QString::NormalizationForm_C);
    QString refeito;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        // A surrogate pair is taken as one character of two code units, so U+1F600 can match its
        // entry whole and becomes a single question mark. The loop then skips the second unit.
        const qsizetype n = texto.at(i).isHighSurrogate() && i + 1 < texto.size() ? 2 : 1;
        QString c = texto.mid(i, n);
        for (const TSIBSubstituicao& t : trocas)
            if (t.Original == c)
                c = t.Gravado;
        refeito += c;
        i += n - 1;
    }
    EXPECT_EQ(refeito, GetParam().saida);
    QStringList originais;
    for (const TSIBSubstituicao& t : trocas) {
        EXPECT_FALSE(originais.contains(t.Original));
        EXPECT_NE(t.Original, t.Gravado);
        originais << t.Original;
    }
    // Composition alone is not a replacement: "Jose" with a combining accent differs from its
    // output, yet its list must be empty.
    EXPECT_EQ(trocas.isEmpty(), texto == GetParam().saida);
}

TEST(SIBXmlSerializer, SubstitutionsInTheOrderOfTheText)
{
    const QList<TSIBSubstituicao> trocas =
        TSIBXmlSerializer::Substituicoes(QString::fromUtf8("\u0141\u00F3d\u017A \u0103 \u4E2D \u0141 A\U0001F600B\u0001"));
    QStringList pares;
    for (const TSIBSubstituicao& t : trocas)
        pares << t.Original + QStringLiteral(">") + t.Gravado;
    EXPECT_EQ(pares, (QStringList{QString::fromUtf8("\u0141>?"), QString::fromUtf8("\u017A>z"), QString::fromUtf8("\u0103>a"),
                                  QString::fromUtf8("\u4E2D>?"), QString::fromUtf8("\U0001F600>?"),
                                  QString::fromUtf8("\u0001>?")}));
}

INSTANTIATE_TEST_SUITE_P(SIB, SIBXmlSerializerRepresentavel, ::testing::ValuesIn(kRepresentaveis),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SIBXmlSerializer, EscapesMarkupAndHashesThePlainText)
{
    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    TSIBXmlSerializer xml(out);
    xml.WriteDeclaration();
    xml.StartElement("raiz");
    xml.Attribute("a", QStringLiteral("x\"<&>\t\n"));
    // Feeds the hash without writing to the file: "prefixo" is part of the hashed bytes below but
    // does not appear in the output.
    xml.AddToHash(QStringLiteral("prefixo"));
    // The quote stays as it is in text but is escaped in the attribute above. Tab and carriage
    // return become references, because an XML reader would turn a literal carriage return into a
    // line feed, and a literal tab or line feed in an attribute into a space.
    xml.TextElement("t", QStringLiteral("A & B <C> \"D\"\r\tÉ"));
    // An empty text still gives an opening and a closing tag, while an element closed without
    // content, like "sem", takes the short form.
    xml.TextElement("vazio", QString());
    xml.StartElement("sem");
    xml.EndElement();
    // Read while the root is still open and before Flush, so the hash must not depend on the file
    // being finished.
    const QString hash = xml.HashHex();
    xml.EndElement();
    xml.EndDocument();
    ASSERT_TRUE(xml.Flush());

    EXPECT_EQ(out.data(), QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n"
                                     "<raiz a=\"x&quot;&lt;&amp;&gt;&#9;&#10;\"><t>A &amp; B &lt;C&gt; \"D\"&#13;&#9;\xC9"
                                     "</t><vazio></vazio><sem/></raiz>\n"));
    // The hash takes the text before escaping, with É as the single byte C9, and is given in
    // uppercase hexadecimal.
    const QByteArray entrada = QByteArray("prefixo") + "A & B <C> \"D\"\r\t\xC9";
    EXPECT_EQ(hash, QString::fromLatin1(QCryptographicHash::hash(entrada, QCryptographicHash::Md5).toHex()).toUpper());
}

// Plain texts and texts with escapes or replacements, one after the other and past the size at
// which the writer hands its blocks over: the file and the hash are those of each text on its own.
TEST(SIBXmlSerializer, ManyTextsOfEveryKindKeepTheirOrderInTheFileAndTheHash)
{
    // Mixes texts that pass unchanged with ones that need an escape, a replacement or a reference,
    // plus an empty one, so that neighbours take different paths through the writer.
    const QString textos[] = {QStringLiteral("MARIA JOSÉ \"DA\" SILVA"), QStringLiteral("A & B"),
                              QString::fromUtf8("DEL\u007F"), QString::fromUtf8("C1\u0085"), QStringLiteral("ÿ\tx"),
                              QString::fromUtf8("\u20AC"), QString()};
    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    TSIBXmlSerializer xml(out);
    QByteArray arquivo;
    for (int i = 0; i < 20000; ++i) {
        const QString& texto = textos[i % std::size(textos)];
        xml.TextElement("t", texto);
        // What each text is in the file and in the hash, written one at a time.
        QBuffer um;
        ASSERT_TRUE(um.open(QIODevice::WriteOnly));
        // A new writer for each text has nothing left over from earlier ones, so the joined
        // outputs show what the long run must produce.
        TSIBXmlSerializer so(um);
        so.TextElement("t", texto);
        ASSERT_TRUE(so.Flush());
        arquivo += um.data();
    }
    // Taken before Flush, so it must cover all 20000 texts, including those not yet handed to the
    // device.
    const QString hash = xml.HashHex();
    ASSERT_TRUE(xml.Flush());
    EXPECT_EQ(out.data(), arquivo);
    // The euro sign is the only character here outside ISO-8859-1: its Windows-1252 byte.
    QByteArray esperada;
    for (int i = 0; i < 20000; ++i) {
        const QString& texto = textos[i % std::size(textos)];
        // toLatin1 has no byte for the euro sign, so its byte is given by hand; the other texts
        // fit Latin-1 once Representavel has made its replacements.
        esperada += texto == QString::fromUtf8("\u20AC") ? QByteArray("\x80")
                                                         : TSIBXmlSerializer::Representavel(texto).toLatin1();
    }
    EXPECT_EQ(hash, QString::fromLatin1(QCryptographicHash::hash(esperada, QCryptographicHash::Md5).toHex()).toUpper());
    // Both sides of the file comparison above come from the same class. This run of all seven
    // texts, in order, ties them to literal bytes.
    EXPECT_TRUE(out.data().contains("<t>MARIA JOS\xC9 \"DA\" SILVA</t><t>A &amp; B</t><t>DEL\x7F</t><t>C1?</t>"
                                    "<t>\xFF&#9;x</t><t>&#8364;</t><t></t>"));
}

// Characters Windows-1252 has and ISO-8859-1 lacks travel as references, and the hash takes
// their Windows-1252 bytes, as a reader that decodes the file and converts it gets them.
TEST(SIBXmlSerializer, WindowsOnlyCharactersAreReferencesInTheFileAndBytesInTheHash)
{
    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    TSIBXmlSerializer xml(out);
    xml.StartElement("t");
    const QString texto = QString::fromUtf8("\u20AC5 \u2018a\u2019 \u201Cb\u201D \u2013 \u2026 \u0152 \u0141 \U0001F600");
    xml.Characters(texto);
    const QString hash = xml.HashHex();
    xml.EndElement();
    ASSERT_TRUE(xml.Flush());
    EXPECT_EQ(out.data(), QByteArray("<t>&#8364;5 &#8216;a&#8217; &#8220;b&#8221; &#8211; &#8230; &#338; ? ?</t>"));
    // The literal is split because a hexadecimal escape in C++ takes in every hex digit that
    // follows: "\x80" and "5" in one piece would be read as a single escape. U+0152, reference 338
    // in the file, is byte 8C here, and the two replaced characters are question marks in both.
    const QByteArray entrada("\x80" "5 \x91" "a\x92 \x93" "b\x94 \x96 \x85 \x8C ? ?");
    EXPECT_EQ(hash, QString::fromLatin1(QCryptographicHash::hash(entrada, QCryptographicHash::Md5).toHex()).toUpper());
}

TEST(SIBXmlSerializer, ReportsADeviceThatRefusesToWrite)
{
    QBuffer out;
    // A buffer opened only for reading refuses each write. The test looks for the failure in the
    // result of Flush and then in Failed(), not at the call that writes the declaration.
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    TSIBXmlSerializer xml(out);
    xml.WriteDeclaration();
    EXPECT_FALSE(xml.Flush());
    EXPECT_TRUE(xml.Failed());
}

} // namespace
