/*
 * Converts text to and from XML entities, one left-to-right pass each way, so nothing already
 * converted is read again. Decoding looks entities up in the table the constructor fills. Encoding
 * has the same five pairs in its own switch, so a change to one needs the same change in the
 * other.
 */
#include "KV.Xml.h"

TKVXMLEscape::TKVXMLEscape()
    : FListaScape{{QStringLiteral("&lt;"), QLatin1Char('<')},
                  {QStringLiteral("&gt;"), QLatin1Char('>')},
                  {QStringLiteral("&amp;"), QLatin1Char('&')},
                  {QStringLiteral("&apos;"), QLatin1Char('\'')},
                  {QStringLiteral("&quot;"), QLatin1Char('"')}}
{
}

QString TKVXMLEscape::EscapeToChar(const QString& Value) const
{
    qsizetype amp = Value.indexOf(QLatin1Char('&'));
    if (amp < 0)
        return Value;
    QString result;
    result.reserve(Value.size());
    qsizetype from = 0;
    while (amp >= 0) {
        result.append(QStringView(Value).mid(from, amp - from));
        const QStringView rest = QStringView(Value).mid(amp);
        // With no match these two stand: the "&" is copied alone and the scan goes on one
        // character later, so "&x;" comes out unchanged. None of the five entities begins another,
        // so table order does not affect the result.
        qsizetype used = 1;
        QChar decoded = QLatin1Char('&');
        for (const auto& [entity, character] : FListaScape) {
            if (rest.startsWith(entity)) {
                used = entity.size();
                decoded = character;
                break;
            }
        }
        result.append(decoded);
        from = amp + used;
        amp = Value.indexOf(QLatin1Char('&'), from);
    }
    result.append(QStringView(Value).mid(from));
    return result;
}

QString TKVXMLEscape::CharToEscape(const QString& Value) const
{
    QString result;
    result.reserve(Value.size());
    for (const QChar c : Value) {
        switch (c.unicode()) {
        case '&': result.append(QStringLiteral("&amp;")); break;
        case '<': result.append(QStringLiteral("&lt;")); break;
        case '>': result.append(QStringLiteral("&gt;")); break;
        case '\'': result.append(QStringLiteral("&apos;")); break;
        case '"': result.append(QStringLiteral("&quot;")); break;
        default: result.append(c); break;
        }
    }
    return result;
}
