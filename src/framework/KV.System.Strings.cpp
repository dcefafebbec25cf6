#include "KV.System.Strings.h"

namespace {
inline bool isBlank(QChar c) { return c.unicode() <= 32; }
} // namespace

QString KVString::Trim(const QString& value)
{
    qsizetype b = 0, e = value.size();
    while (b < e && isBlank(value.at(b)))
        ++b;
    while (e > b && isBlank(value.at(e - 1)))
        --e;
    return (b == 0 && e == value.size()) ? value : value.mid(b, e - b);
}

QString KVString::TrimStart(const QString& value)
{
    qsizetype b = 0;
    while (b < value.size() && isBlank(value.at(b)))
        ++b;
    return value.mid(b);
}

QString KVString::TrimEnd(const QString& value)
{
    qsizetype e = value.size();
    while (e > 0 && isBlank(value.at(e - 1)))
        --e;
    return value.left(e);
}

bool KVString::Empty(const QString& value)
{
    for (const QChar c : value)
        if (!isBlank(c))
            return false;
    return true;
}

bool KVString::Equals(const QString& valueA, const QString& valueB, bool caseSensitive)
{
    const QString a = Trim(valueA), b = Trim(valueB);
    if (caseSensitive)
        return a == b;
    return a.toUpper() == b.toUpper();
}

bool KVString::Startswith(const QString& text, const QString& searchValue, bool ignoreCase)
{
    if (searchValue.isEmpty())
        return true;
    if (ignoreCase)
        return text.toUpper().startsWith(searchValue.toUpper());
    return text.startsWith(searchValue);
}
