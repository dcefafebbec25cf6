#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// How the RPX import reads the values of a return: element names, numbers, the regulator's
// movement texts and the kinds of its processing totals.
namespace KVRpx {

// Element names are matched without regard to case or surrounding blanks.
QString Key(QStringView name);
// A value cut to the width of its column.
QString Cut(const QString& value, int width);
// The integer of a text (none when blank); EKVConvertError naming the element otherwise.
std::optional<qint64> ToInteger(const QString& text, const QString& element);
// A percentage rounded to two places, ties to even, as "[-]digits.dd" (empty when blank);
// EKVConvertError naming the element when the text is no number.
QString RoundPercent(const QString& text, const QString& element);
// The regulator's movement text with its lost accents restored, capitalised.
QString RepararTipoMovimento(QString value);
// A value as SQL equality compares it: trailing blanks ignored.
QString LookupKey(const QString& value);

// One kind of the processing totals: its element (lower case), id and description.
struct TKindEntry
{
    const char* element;
    int id;
    const char* descricao;
};
// The kind of a totals element key, or null.
const TKindEntry* FindKind(const QString& key);

} // namespace KVRpx
