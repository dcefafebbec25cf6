/*
 * Answers membership questions over lists of texts and integers by scanning from the front, so an
 * empty list gives false. Text equality is left to KVString::Equals, while the substring test
 * folds case itself. Adding and sorting change the caller's list in place.
 */
#include "KV.System.Arrays.h"

#include "KV.System.Strings.h"

bool KVArray::MatchStr(const QString& valueStr, const TArrayString& ArrayString)
{
    for (const QString& item : ArrayString)
        if (KVString::Equals(valueStr, item))
            return true;
    return false;
}

bool KVArray::MatchStr(const QString& valueStr, const TArrayString& ArrayString,
                       const QString& prefix)
{
    for (const QString& item : ArrayString)
        if (KVString::Equals(valueStr, prefix + item))
            return true;
    return false;
}

bool KVArray::MatchInteger(int ValueInt, const TArrayInteger& ArrayInteger)
{
    return ArrayInteger.contains(ValueInt);
}

bool KVArray::InString(const QString& ValueSearch, const TArrayString& ArraySearch)
{
    const QString text = ValueSearch.toLower();
    // Empty elements are skipped because every text contains the empty text, which would make any
    // list holding one match.
    for (const QString& item : ArraySearch)
        if (!item.isEmpty() && text.contains(item.toLower()))
            return true;
    return false;
}

void KVArray::AddString(TArrayString& ArrayString, const QString& Value) { ArrayString.append(Value); }

QString KVArray::GetMessage(const TArrayString& ArrayString)
{
    return ArrayString.join(QStringLiteral(", "));
}

void KVArray::Sort(TArrayInteger& ArrayInteger)
{
    // Selection of the smallest remaining element, swapped into place.
    for (qsizetype i = 0; i < ArrayInteger.size(); ++i) {
        qsizetype smallest = i;
        for (qsizetype j = i + 1; j < ArrayInteger.size(); ++j)
            if (ArrayInteger.at(j) < ArrayInteger.at(smallest))
                smallest = j;
        // The list 3, 1, 2 becomes 1, 3, 2 and then 1, 2, 3. Equal values cause no swap.
        if (smallest != i)
            ArrayInteger.swapItemsAt(i, smallest);
    }
}
