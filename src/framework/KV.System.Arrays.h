#pragma once

#include <QString>

#include "KV.System.Types.h"

// Static helpers over arrays of texts and integers.
class KVArray
{
public:
    KVArray() = delete;

    // Some element equals valueStr by KVString::Equals (trimmed, case-insensitive).
    static bool MatchStr(const QString& valueStr, const TArrayString& ArrayString);
    // Some element, with prefix put before it, equals valueStr.
    static bool MatchStr(const QString& valueStr, const TArrayString& ArrayString,
                         const QString& prefix);
    static bool MatchInteger(int ValueInt, const TArrayInteger& ArrayInteger);
    // The lower-cased ValueSearch contains some non-empty lower-cased element.
    static bool InString(const QString& ValueSearch, const TArrayString& ArraySearch);
    static void AddString(TArrayString& ArrayString, const QString& Value);
    static QString GetMessage(const TArrayString& ArrayString);
    static void Sort(TArrayInteger& ArrayInteger);
};
