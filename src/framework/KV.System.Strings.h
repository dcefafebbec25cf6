#pragma once

#include <QString>

// Static text helpers. A blank is any character with code 32 or less; comparisons of names
// are trimmed and case-insensitive.
class KVString
{
public:
    KVString() = delete;

    static QString Trim(const QString& value);
    static QString TrimStart(const QString& value);
    static QString TrimEnd(const QString& value);
    static bool Empty(const QString& value);
    static bool Equals(const QString& valueA, const QString& valueB, bool caseSensitive = false);
    static bool Startswith(const QString& text, const QString& searchValue, bool ignoreCase = true);
};
