/*
 * Checks the conversion between the five predefined XML entities and their characters, in both
 * directions and as a round trip.
 */
#include <gtest/gtest.h>

#include "KVTestPrint.h"

#include "KV.Xml.h"

namespace {

TEST(KVXMLEscape, EscapeToChar)
{
    const TKVXMLEscape escape;
    // Text produced by a replacement is not decoded again, so &amp;lt; stops at &lt;. Unknown,
    // upper-case or unterminated entities stay as they are.
    const std::pair<QString, QString> cases[] = {
        {"A &amp; B &lt;C&gt; &quot;D&quot; &apos;E&apos;", "A & B <C> \"D\" 'E'"},
        {"&amp;lt;", "&lt;"},
        {"&amp;quot;", "&quot;"},
        {"&amp;amp;", "&amp;"},
        {"sem entidades", "sem entidades"},
        {"&", "&"},
        {"a & b", "a & b"},
        {"&LT;", "&LT;"},
        {"&nbsp;&lt", "&nbsp;&lt"},
        {"&&lt;", "&<"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in.toStdString());
        EXPECT_EQ(escape.EscapeToChar(in), out);
    }
}

TEST(KVXMLEscape, CharToEscape)
{
    const TKVXMLEscape escape;
    EXPECT_EQ(escape.CharToEscape("a & <b> 'c' \"d\""), "a &amp; &lt;b&gt; &apos;c&apos; &quot;d&quot;");
    // An ampersand is escaped even when it already starts an entity; without that, the round trip
    // below would lose the original text.
    EXPECT_EQ(escape.CharToEscape("&lt;"), "&amp;lt;");
    EXPECT_EQ(escape.EscapeToChar(escape.CharToEscape("x &amp; <y>")), "x &amp; <y>");
    EXPECT_EQ(escape.ListaScape().size(), 5);
}

} // namespace
