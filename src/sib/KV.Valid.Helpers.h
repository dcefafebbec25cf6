#pragma once

// Small text helpers shared by the field validators' source files.

#include <QList>
#include <QString>

namespace KVValidDetail {

inline const QString kCRLF = QStringLiteral("\r\n");

inline int digitAt(const QString& s, qsizetype i) { return s.at(i).unicode() - '0'; }
inline bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// Lays value into a display mask ('#' a character place, anything else a literal), the way
// messages show identifiers. Literals are written only while characters remain; characters
// beyond the mask's places are kept at the end, so nothing of the value is hidden.
inline QString layIntoMask(const QString& value, const QString& mask)
{
    QString out;
    qsizetype pos = 0;
    for (const QChar m : mask) {
        if (pos >= value.size())
            break;
        if (m == QLatin1Char('#'))
            out += value.at(pos++);
        else
            out += m;
    }
    out += value.mid(pos);
    return out;
}

inline QString removeChars(QString value, const QString& chars)
{
    for (const QChar c : chars)
        value.remove(c);
    return value;
}

// Check digit of the modulo-11 family shared by CPF, CNPJ and PIS: 0 for a remainder of 0 or 1.
inline int mod11Digit(const QString& digits, const QList<int>& weights)
{
    int sum = 0;
    for (qsizetype i = 0; i < weights.size(); ++i)
        sum += digitAt(digits, i) * weights.at(i);
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

} // namespace KVValidDetail
