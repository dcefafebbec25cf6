/*
 * Turns UTF-8 JSON text into a tree of TKVJsonValue nodes, writes such trees back as text, and
 * builds member lookup, call parameters and search queries on top. For parsing, a RapidJSON reader
 * sends events to TTreeBuilder, which holds the open containers on a stack until the root is
 * complete; for writing, appendValue walks the tree recursively into one QString. Text that is not
 * valid JSON comes back as nullopt, while valid JSON of the wrong kind raises EKVException
 * wherever requireObject is applied. Numbers stay as digits in the tree and are converted when a
 * reader needs a numeric type.
 */
#include "KV.JSON.h"

#include "KV.System.Exceptions.h"

#include <QLocale>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace {
// Deeper nesting than any answer of the server has; it keeps a hostile text from exhausting
// the stack when the tree is written or freed.
constexpr size_t kMaxDepth = 512;

// Builds the order-keeping tree from the parser's events.
class TTreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TTreeBuilder>
{
public:
    // Stays empty until the outermost value is complete, when Add stores it here.
    std::optional<TKVJsonValue> Root;

    bool Null() { return Add(TKVJsonValue()); }
    bool Bool(bool b) { return Add(TKVJsonValue::Bool(b)); }
    // Numbers arrive here as text because Parse sets kParseNumbersAsStringsFlag; without that flag
    // the reader would call the typed number handlers and the original digits would be lost.
    bool RawNumber(const char* s, rapidjson::SizeType n, bool)
    {
        return Add(TKVJsonValue::Number(QString::fromLatin1(s, static_cast<qsizetype>(n))));
    }
    bool String(const char* s, rapidjson::SizeType n, bool)
    {
        return Add(TKVJsonValue::String(QString::fromUtf8(s, static_cast<qsizetype>(n))));
    }
    bool StartObject() { return Push(TKVJsonValue::Object()); }
    bool Key(const char* s, rapidjson::SizeType n, bool)
    {
        // The key comes before its value, so it waits in the slot of the innermost open object. An
        // object nested in that value gets its own slot and cannot overwrite it.
        FKeys.back() = QString::fromUtf8(s, static_cast<qsizetype>(n));
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return Pop(); }
    bool StartArray() { return Push(TKVJsonValue::Array()); }
    bool EndArray(rapidjson::SizeType) { return Pop(); }

private:
    bool Add(TKVJsonValue value)
    {
        // With no container open, the value is the root; otherwise it belongs to the innermost
        // open one, as an element or under the last key read.
        if (FStack.empty()) {
            Root = std::move(value);
            return true;
        }
        TKVJsonValue& top = FStack.back();
        if (top.IsArray())
            top.Append(std::move(value));
        else
            top.AddMember(FKeys.back(), std::move(value));
        return true;
    }
    bool Push(TKVJsonValue value)
    {
        // Returning false makes the reader stop with an error, so Parse gives nullopt. 512 open
        // containers are accepted and the 513th is refused.
        if (FStack.size() >= kMaxDepth)
            return false;
        FStack.push_back(std::move(value));
        // FKeys grows and shrinks together with FStack, one slot per level. An array level takes a
        // slot too, though it has no use for it, so that back() refers to the same level in both.
        FKeys.emplace_back();
        return true;
    }
    bool Pop()
    {
        // The finished container must leave both stacks before Add runs, so that Add sees its
        // parent on top. In {"a":[1]} the array is popped first and then added to the object under
        // "a".
        TKVJsonValue done = std::move(FStack.back());
        FStack.pop_back();
        FKeys.pop_back();
        return Add(std::move(done));
    }

    std::vector<TKVJsonValue> FStack;
    std::vector<QString> FKeys;
};

void appendHex4(QString& out, char16_t unit)
{
    static const char digits[] = "0123456789ABCDEF";
    out += QLatin1String("\\u");
    for (int shift = 12; shift >= 0; shift -= 4)
        out += QLatin1Char(digits[(unit >> shift) & 0xF]);
}

void appendQuoted(QString& out, const QString& text, TKVJsonForm form)
{
    out += QLatin1Char('"');
    // Walks UTF-16 code units, not whole characters. The quote and the backslash are tested first
    // because both forms escape them alike.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"') {
            out += QLatin1String("\\\"");
        } else if (u == u'\\') {
            out += QLatin1String("\\\\");
        } else if (form == TKVJsonForm::AsciiSafe) {
            if (u == u'/')
                out += QLatin1String("\\/");
            else if (u >= 0x20 && u <= 0x7E)
                out += c;
            else
                appendHex4(out, u);   // surrogates come out as the pair they are
        } else if (u < 0x20) {
            switch (u) {
            case u'\b': out += QLatin1String("\\b"); break;
            case u'\f': out += QLatin1String("\\f"); break;
            case u'\n': out += QLatin1String("\\n"); break;
            case u'\r': out += QLatin1String("\\r"); break;
            case u'\t': out += QLatin1String("\\t"); break;
            default: appendHex4(out, u); break;
            }
        } else {
            out += c;
        }
    }
    out += QLatin1Char('"');
}

void appendValue(QString& out, const TKVJsonValue& v, TKVJsonForm form)
{
    switch (v.Kind()) {
    case TKVJsonValue::TKind::Null: out += QLatin1String("null"); break;
    case TKVJsonValue::TKind::False: out += QLatin1String("false"); break;
    case TKVJsonValue::TKind::True: out += QLatin1String("true"); break;
    // The digits are written exactly as held, with no check, so the text given to Number must
    // already be a valid JSON number.
    case TKVJsonValue::TKind::Number: out += v.Text(); break;
    case TKVJsonValue::TKind::String: appendQuoted(out, v.Text(), form); break;
    case TKVJsonValue::TKind::Array: {
        out += QLatin1Char('[');
        // The comma goes before each element except the first, so an empty array comes out as []
        // with no special case.
        bool first = true;
        for (const TKVJsonValue& item : v.Items()) {
            if (!first)
                out += QLatin1Char(',');
            first = false;
            appendValue(out, item, form);
        }
        out += QLatin1Char(']');
        break;
    }
    case TKVJsonValue::TKind::Object: {
        out += QLatin1Char('{');
        bool first = true;
        // Members are written in stored order, and repeated names are all written.
        for (const TKVJsonMember& m : v.Members()) {
            if (!first)
                out += QLatin1Char(',');
            first = false;
            appendQuoted(out, m.Name, form);
            out += QLatin1Char(':');
            appendValue(out, m.Value, form);
        }
        out += QLatin1Char('}');
        break;
    }
    }
}

// Tries a whole number first, so that a large one is not rounded through a double:
// 9007199254740993 stays exact. Forms such as 1e2 or 12.7 fail that and go through the double,
// giving 100 and 12, since the cast cuts toward zero. The fallback is returned when neither
// reading works.
qint64 integerOf(const TKVJsonValue& number, qint64 fallback)
{
    bool ok = false;
    const qint64 whole = QLocale::c().toLongLong(number.Text(), &ok);
    if (ok)
        return whole;
    const double d = QLocale::c().toDouble(number.Text(), &ok);
    return ok ? static_cast<qint64>(d) : fallback;
}

// Returns the same reference it was given, so a lookup can be chained on it; the result lives only
// as long as the caller's value.
const TKVJsonValue& requireObject(const TKVJsonValue& value)
{
    if (!value.IsObject())
        throw EKVException(TKVJSON::MsgConversaoInvalida());
    return value;
}
} // namespace

TKVJsonValue TKVJsonValue::Bool(bool value)
{
    TKVJsonValue v;
    v.FKind = value ? TKind::True : TKind::False;
    return v;
}

TKVJsonValue TKVJsonValue::Number(const QString& raw)
{
    TKVJsonValue v;
    v.FKind = TKind::Number;
    v.FText = raw;
    return v;
}

TKVJsonValue TKVJsonValue::Number(qint64 value) { return Number(QString::number(value)); }

TKVJsonValue TKVJsonValue::String(const QString& value)
{
    TKVJsonValue v;
    v.FKind = TKind::String;
    v.FText = value;
    return v;
}

TKVJsonValue TKVJsonValue::Array()
{
    TKVJsonValue v;
    v.FKind = TKind::Array;
    return v;
}

TKVJsonValue TKVJsonValue::Object()
{
    TKVJsonValue v;
    v.FKind = TKind::Object;
    return v;
}

QString TKVJsonValue::AsText() const
{
    switch (FKind) {
    // Null gives the same empty text as an empty string, so callers that must tell them apart have
    // to test IsNull.
    case TKind::Null: return QString();
    case TKind::False: return QStringLiteral("false");
    case TKind::True: return QStringLiteral("true");
    case TKind::Number:
    case TKind::String: return FText;
    default: return ToJSON(TKVJsonForm::AsciiSafe);
    }
}

void TKVJsonValue::Append(TKVJsonValue value) { FItems.push_back(std::move(value)); }

void TKVJsonValue::AddMember(const QString& name, TKVJsonValue value)
{
    FMembers.push_back(TKVJsonMember{name, std::move(value)});
}

// Scans in order and compares with case. The pointer refers into FMembers, so a later AddMember on
// this value may leave it dangling.
const TKVJsonValue* TKVJsonValue::Find(const QString& name) const
{
    for (const TKVJsonMember& m : FMembers)
        if (m.Name == name)
            return &m.Value;
    return nullptr;
}

QString TKVJsonValue::ToJSON(TKVJsonForm form) const
{
    QString out;
    appendValue(out, *this, form);
    return out;
}

std::optional<TKVJsonValue> TKVJsonValue::Parse(const QByteArray& utf8)
{
    // A NUL byte is never valid JSON, and the parser would take it for the end of the text.
    if (utf8.isEmpty() || utf8.contains('\0'))
        return std::nullopt;
    // The stream reads straight from the caller's bytes without copying them, which holds because
    // the parse ends before this function returns.
    rapidjson::MemoryStream stream(utf8.constData(), static_cast<size_t>(utf8.size()));
    rapidjson::Reader reader;
    TTreeBuilder builder;
    // The flags send numbers to RawNumber as text, reject malformed UTF-8, and make the reader
    // keep its state on its own heap stack instead of recursing for each nested level.
    constexpr unsigned flags =
        rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag;
    if (reader.Parse<flags>(stream, builder).IsError())
        return std::nullopt;
    return std::move(builder.Root);
}

QString KVJsonQuote(const QString& text, TKVJsonForm form)
{
    QString out;
    appendQuoted(out, text, form);
    return out;
}

QString TKVJSON::MsgConversaoInvalida() { return QStringLiteral("Conversão de tipo inválida: o JSON não é um objeto"); }

std::optional<TKVJsonValue> TKVJSON::JSONStringToJSONValue(const QString& StringJSON)
{
    return TKVJsonValue::Parse(StringJSON.toUtf8());
}

std::optional<TKVJsonValue> TKVJSON::JSONStringToJSONObject(const QString& StringJSON)
{
    // There are three outcomes: an object is returned, text that is not JSON gives nullopt, and
    // other valid JSON raises from requireObject.
    std::optional<TKVJsonValue> value = JSONStringToJSONValue(StringJSON);
    if (value)
        requireObject(*value);
    return value;
}

// The text null is valid JSON: the optional then holds a null value and counts as present, so the
// answer is true.
bool TKVJSON::ValidateJSON(const QString& StringJSON) { return JSONStringToJSONValue(StringJSON).has_value(); }

bool TKVJSON::IsJSONArray(const QString& StringJSON)
{
    // Looks at the two end characters without parsing, so "[x]" passes although it is not JSON,
    // and " [1]" fails because of the leading space.
    return !StringJSON.isEmpty() && StringJSON.front() == QLatin1Char('[') && StringJSON.back() == QLatin1Char(']');
}

bool TKVJSON::KeyExists(const QString& KeyName, const QString& StringJSON)
{
    const std::optional<TKVJsonValue> value = JSONStringToJSONObject(StringJSON);
    // Text that is not JSON simply has no keys, so the answer is false.
    return value && KeyExists(KeyName, *value);
}

bool TKVJSON::KeyExists(const QString& KeyName, const TKVJsonValue& JSONObject)
{
    return requireObject(JSONObject).Find(KeyName) != nullptr;
}

QString TKVJSON::ExtractFieldFromJSON(const QString& FieldName, const QString& StringJSON)
{
    const std::optional<TKVJsonValue> value = JSONStringToJSONObject(StringJSON);
    return value ? ExtractFieldFromJSON(FieldName, *value) : QString();
}

QString TKVJSON::ExtractFieldFromJSON(const QString& FieldName, const TKVJsonValue& JSONObject)
{
    const TKVJsonValue* member = requireObject(JSONObject).Find(FieldName);
    // An absent member and a null one both give the empty text; KeyExists tells them apart.
    return member ? member->AsText() : QString();
}

void TKVJSON::LoadListFromStringJSON(const QString& StringJSON, QList<QPair<QString, QString>>& list)
{
    const std::optional<TKVJsonValue> value = JSONStringToJSONObject(StringJSON);
    // Text that is not JSON leaves the list as it was; otherwise the members are added after the
    // existing entries.
    if (!value)
        return;
    for (const TKVJsonMember& m : value->Members())
        list.append({m.Name, m.Value.ToJSON(TKVJsonForm::AsciiSafe)});
}

bool TKVJSON::ValidParamsJSON(const QString& StringJSON, const QStringList& names)
{
    // Goes through TCallParams, so names are matched with case ignored and outer spaces in the
    // JSON names dropped, unlike the exact match of KeyExists.
    const TCallParams params(StringJSON);
    for (const QString& name : names)
        if (params.Exists(name))
            return true;
    return false;
}

void TCallParams::ExtractParams(const QString& json)
{
    // Cleared before parsing, so that bad text, or the exception for JSON that is not an object,
    // leaves no parameters from an earlier call.
    Items.clear();
    const std::optional<TKVJsonValue> value = TKVJsonValue::Parse(json.toUtf8());
    if (value)
        ExtractParams(requireObject(*value));
}

// Unlike the text overload, this one does not raise for a value that is not an object; it just
// leaves the list empty.
void TCallParams::ExtractParams(const TKVJsonValue& json)
{
    Items.clear();
    if (!json.IsObject())
        return;
    for (const TKVJsonMember& m : json.Members()) {
        // Each item holds the value twice: ValueStr as trimmed text and Value in a type that suits
        // the JSON kind.
        TParamsItem item;
        item.Name = m.Name.trimmed();
        const TKVJsonValue& v = m.Value;
        if (v.IsObject() || v.IsArray()) {
            item.ValueStr = v.ToJSON(TKVJsonForm::AsciiSafe).trimmed();
            item.Value = item.ValueStr;
        } else if (v.IsNull()) {
            // ValueStr stays empty for null, so Exists is true for the parameter while Empty is
            // true as well.
            item.Value = QString();
        } else if (v.IsNumber()) {
            item.ValueStr = v.Text().trimmed();
            // Value is a double and may round a long integer: 9007199254740993 becomes
            // 9007199254740992. ValueStr keeps all the digits.
            item.Value = QLocale::c().toDouble(item.ValueStr);
        } else if (v.IsBool()) {
            item.ValueStr = v.AsText();
            item.Value = v.IsTrue();
        } else {
            item.ValueStr = v.Text().trimmed();
            item.Value = item.ValueStr;
        }
        Items.push_back(std::move(item));
    }
}

// The first match wins when names repeat. The pointer refers into Items and must not be used after
// the list is changed or extracted again.
const TParamsItem* TCallParams::Find(const QString& Name) const
{
    for (const TParamsItem& item : Items)
        if (item.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return &item;
    return nullptr;
}

bool TCallParams::Empty(const QString& Name) const
{
    const TParamsItem* item = Find(Name);
    // The test is on text, so a parameter of 0 or false is not empty.
    return !item || item->ValueStr.trimmed().isEmpty();
}

QString TApiSearch::ToJSON() const
{
    TKVJsonValue o = TKVJsonValue::Object();
    o.AddMember(QStringLiteral("fields"), TKVJsonValue::String(Fields));
    o.AddMember(QStringLiteral("filter"), TKVJsonValue::String(Filter));
    o.AddMember(QStringLiteral("groupby"), TKVJsonValue::String(GroupBy));
    o.AddMember(QStringLiteral("orderby"), TKVJsonValue::String(OrderBy));
    o.AddMember(QStringLiteral("start"), TKVJsonValue::Number(Start));
    o.AddMember(QStringLiteral("count"), TKVJsonValue::Number(Count));
    o.AddMember(QStringLiteral("responseasarray"), TKVJsonValue::Bool(ResponseAsArray));
    return o.ToJSON(TKVJsonForm::AsciiSafe);
}

void TApiSearch::ExtractParams(const QString& Search)
{
    const std::optional<TKVJsonValue> value = TKVJSON::JSONStringToJSONObject(Search);
    // Text that is not JSON passes nullptr, which resets the query to its defaults. The pointer to
    // the local value is used only during the call.
    ExtractParams(value ? &*value : nullptr);
}

void TApiSearch::ExtractParams(const TKVJsonValue* JSONSearch)
{
    *this = TApiSearch();
    // The members were just reset, so nothing of an earlier query remains and whatever the JSON
    // omits has its default.
    if (!JSONSearch || !JSONSearch->IsObject())
        return;
    // An absent or null member keeps the default, so Fields stays "*"; an empty string does
    // replace it.
    auto text = [JSONSearch](const char* name, QString& target) {
        const TKVJsonValue* m = JSONSearch->Find(QString::fromLatin1(name));
        if (m && !m->IsNull())
            target = m->AsText();
    };
    text("fields", Fields);
    text("filter", Filter);
    text("orderby", OrderBy);
    text("groupby", GroupBy);
    // Only a JSON number is accepted: "count":"50" in quotes leaves Count at 200.
    if (const TKVJsonValue* m = JSONSearch->Find(QStringLiteral("count")); m && m->IsNumber())
        Count = static_cast<int>(integerOf(*m, Count));
    if (const TKVJsonValue* m = JSONSearch->Find(QStringLiteral("start")); m && m->IsNumber())
        Start = static_cast<int>(integerOf(*m, Start));
    const TKVJsonValue* m = JSONSearch->Find(QStringLiteral("responseasarray"));
    // Only the literal true turns this on; the number 1 and the string "true" leave it false.
    ResponseAsArray = m && m->IsTrue();
}
