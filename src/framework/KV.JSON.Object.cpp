// TKVJSON: reflected objects (TKVReflectable) to JSON and back.
#include "KV.JSON.h"

#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Reflection.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace {
bool isDateType(const QString& type) { return type == QLatin1String("TDate") || type == QLatin1String("TDateTime"); }

bool isIntegerType(const QString& type) { return type == QLatin1String("Integer") || type == QLatin1String("Int64"); }

// A serial of exactly 0 counts as no date and is written as null. A value that cannot be read as a
// double also gives 0, so it ends up as null too.
TKVJsonValue dateValue(const QString& type, const QVariant& value)
{
    const double serial = value.toDouble();
    if (serial == 0)
        return TKVJsonValue();
    const QDateTime dt = KVDate::ToQDateTime(serial);
    return TKVJsonValue::String(dt.toString(type == QLatin1String("TDate") ? QStringLiteral("yyyy-MM-dd")
                                                                           : QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// The member for one property; nullopt when the property's kind is not written.
std::optional<TKVJsonValue> propertyValue(const TKVPropertyInfo& p, const QVariant& value)
{
    const QString& type = p.TypeName;
    // The named types must all be tested before the end of the function, because whatever falls
    // through is taken for an enumeration and read as an ordinal.
    if (isDateType(type))
        return dateValue(type, value);
    if (type == QLatin1String("Boolean")) {
        const QString t = value.toString();
        // A QVariant holding true turns into the text "true", which matches "True" with case
        // ignored. Text outside these four, such as "2" or an empty one, is written as false.
        for (const char* yes : {"1", "True", "Sim", "S"})
            if (t.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
                return TKVJsonValue::Bool(true);
        return TKVJsonValue::Bool(false);
    }
    if (isIntegerType(type))
        return TKVJsonValue::Number(value.toLongLong());
    if (type == QLatin1String("string")) {
        const QString t = value.toString();
        // Blank text becomes null, but other text keeps its outer spaces: the trimming is for the
        // test alone.
        return t.trimmed().isEmpty() ? TKVJsonValue() : TKVJsonValue::String(t);
    }
    // The shortest digits that read back to the same double are written, so 0.1 goes out as 0.1
    // without a tail of rounding digits.
    if (type == QLatin1String("Double"))
        return TKVJsonValue::Number(QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
    if (type == QLatin1String("Variant"))
        return std::nullopt;
    // Any other declared type is an enumeration: its ordinal.
    bool ok = false;
    // A value that does not convert to an int leaves the member out, so it cannot be mistaken for
    // ordinal 0.
    const int ordinal = value.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return TKVJsonValue::Number(ordinal);
}

// Tries the full date and time first, then the first ten characters alone at midnight.
// "2024-03-05" fails the first format and is read by the second as 2024-03-05 00:00:00. Text that
// fits neither, the empty text included, raises EKVConvertError.
QVariant dateFromText(const QString& type, const QString& text)
{
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    if (!dt.isValid())
        throw EKVConvertError(QStringLiteral("'%1' não é uma data válida").arg(text));
    const double serial = KVDate::FromQDateTime(dt);
    // A TDate holds whole days, so the fraction that carries the time is cut off: 45000.75 becomes
    // 45000.
    return type == QLatin1String("TDate") ? QVariant(std::floor(serial)) : QVariant(serial);
}

// The way back from propertyValue, chosen by the same type names. It works from AsText, so a JSON
// number and a string with the same digits set the same value. JSON null does not get here from
// JSONValueToObject, which skips it.
void setProperty(TKVReflectable& object, const TKVPropertyInfo& p, const TKVJsonValue& v)
{
    const QString& type = p.TypeName;
    const QString text = v.AsText();
    if (isDateType(type)) {
        p.Set(object, dateFromText(type, text));
    } else if (isIntegerType(type)) {
        // An empty text leaves the property as it was instead of setting 0.
        if (text.isEmpty())
            return;
        if (type == QLatin1String("Int64"))
            p.Set(object, QVariant::fromValue(QLocale::c().toLongLong(text)));
        else
            p.Set(object, QVariant::fromValue(QLocale::c().toInt(text)));
    } else if (type == QLatin1String("string")) {
        // A nested object or array is kept as its JSON text. It is written in Plain form here,
        // since AsText would have escaped the accented letters.
        p.Set(object, (v.IsObject() || v.IsArray()) ? v.ToJSON(TKVJsonForm::Plain) : text);
    } else if (type == QLatin1String("Double")) {
        p.Set(object, QLocale::c().toDouble(text));
    } else if (type == QLatin1String("Boolean")) {
        // Besides the two words, a number is accepted: "2" gives true, while "0" and text that is
        // not an integer give false.
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            p.Set(object, true);
        else if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            p.Set(object, false);
        else
            p.Set(object, QLocale::c().toInt(text) != 0);
    } else if (type != QLatin1String("Variant")) {
        // An enumeration also accepts a JSON boolean as ordinal 1 or 0; other text is read as the
        // ordinal itself. Variant properties are skipped here just as they are when writing.
        const QVariant ordinal = text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0    ? QVariant(1)
                                 : text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ? QVariant(0)
                                                                                                  : QVariant(text.toInt());
        p.Set(object, ordinal);
    }
}

// An EKVException carries its message as a QString, so that is used directly; for other exceptions
// the bytes of what() are decoded as UTF-8.
QString messageOf(const std::exception& e)
{
    if (const auto* kv = dynamic_cast<const EKVException*>(&e))
        return kv->message();
    return QString::fromUtf8(e.what());
}
} // namespace

QString TKVJSON::ObjectToJSON(const TKVReflectable* AObject)
{
    if (!AObject)
        return QStringLiteral("null");
    return ObjectToJSONValue(*AObject).ToJSON(TKVJsonForm::Plain);
}

TKVJsonValue TKVJSON::ObjectToJSONValue(const TKVReflectable& AObject)
{
    TKVJsonValue o = TKVJsonValue::Object();
    for (const TKVPropertyInfo& p : AObject.ClassInfo().Properties()) {
        // The entity's field descriptors are not data.
        if (p.Name.compare(QLatin1String("KVFieldList"), Qt::CaseInsensitive) == 0)
            continue;
        // No value at all leaves the member out, whereas a null value, as for a blank string, is
        // still written as a member.
        if (std::optional<TKVJsonValue> v = propertyValue(p, p.Get(AObject)))
            o.AddMember(p.Name.toLower(), std::move(*v));
    }
    return o;
}

QString TKVJSON::GetJSONFromObjectList(const QList<const TKVReflectable*>& list)
{
    try {
        TKVJsonValue array = TKVJsonValue::Array();
        // A null pointer becomes a null element, so positions in the array match those in the
        // list.
        for (const TKVReflectable* object : list)
            array.Append(object ? ObjectToJSONValue(*object) : TKVJsonValue());
        return array.ToJSON(TKVJsonForm::Plain);
    } catch (const std::exception& e) {
        throw EKVException(QStringLiteral("Erro ao tentar converter a lista em JSON.\r\n\r\n") + messageOf(e));
    }
}

QString TKVJSON::GetJSONFromObjectList(const QStringList& list)
{
    TKVJsonValue array = TKVJsonValue::Array();
    for (const QString& s : list)
        array.Append(TKVJsonValue::String(s));
    return array.ToJSON(TKVJsonForm::Plain);
}

void TKVJSON::JSONToObject(const QString& StringJSON, TKVReflectable& AObject)
{
    const std::optional<TKVJsonValue> value = JSONStringToJSONValue(StringJSON);
    if (!value)
        throw EKVException(QStringLiteral("JSON Invalid."));
    // Valid JSON of another kind, such as an array, is ignored without an error.
    if (value->IsObject())
        JSONValueToObject(&*value, AObject);
}

void TKVJSON::JSONValueToObject(const TKVJsonValue* JSONValue, TKVReflectable& AObject)
{
    if (!JSONValue || !JSONValue->IsObject())
        return;
    const TKVClassInfo& info = AObject.ClassInfo();
    // The loop runs over the JSON members, so properties the text does not mention keep their
    // values. When a name is repeated, each occurrence is applied in turn and the last one stays.
    for (const TKVJsonMember& m : JSONValue->Members()) {
        const TKVPropertyInfo* p = info.Find(m.Name);
        if (!p || p->IsReadOnly() || m.Value.IsNull())
            continue;
        setProperty(AObject, *p, m.Value);
    }
}

void TKVJSON::JSONValueToObject(const TKVJsonValue* JSONValue, QStringList& AList)
{
    if (!JSONValue || !JSONValue->IsArray())
        return;
    // Elements are added after what AList already holds. A null element adds an empty string.
    for (const TKVJsonValue& item : JSONValue->Items())
        AList.append(item.AsText());
}
