#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

class TKVMemTable;
class TKVReflectable;
struct TKVJsonMember;

// How a JSON text is written. AsciiSafe: every code unit outside 0x20-0x7E as an upper-case
// \uXXXX escape and "/" as "\/" (what the application server expects). Plain: UTF-8 as it
// is, only quotes, backslashes and control characters escaped.
enum class TKVJsonForm { AsciiSafe, Plain };

// One JSON value that keeps what the server wrote: members in their order and numbers as
// their digits (64-bit and long decimals survive a round trip).
class TKVJsonValue
{
public:
    enum class TKind { Null, False, True, Number, String, Array, Object };

    TKVJsonValue() = default;
    static TKVJsonValue Bool(bool value);
    // raw must be a JSON number text ("12", "-1.5e3").
    static TKVJsonValue Number(const QString& raw);
    static TKVJsonValue Number(qint64 value);
    static TKVJsonValue String(const QString& value);
    static TKVJsonValue Array();
    static TKVJsonValue Object();

    TKind Kind() const { return FKind; }
    bool IsNull() const { return FKind == TKind::Null; }
    bool IsBool() const { return FKind == TKind::True || FKind == TKind::False; }
    bool IsTrue() const { return FKind == TKind::True; }
    bool IsNumber() const { return FKind == TKind::Number; }
    bool IsString() const { return FKind == TKind::String; }
    bool IsArray() const { return FKind == TKind::Array; }
    bool IsObject() const { return FKind == TKind::Object; }

    // The string's value, or the number's digits as written.
    const QString& Text() const { return FText; }
    // The value as the readers of this system take it: a string without quotes, a number's
    // digits, "true"/"false", the empty text for null, the ASCII-safe JSON text otherwise.
    QString AsText() const;

    const std::vector<TKVJsonValue>& Items() const { return FItems; }
    void Append(TKVJsonValue value);
    const std::vector<TKVJsonMember>& Members() const { return FMembers; }
    // Appends a member (no check for a name already present, as the parser keeps them too).
    void AddMember(const QString& name, TKVJsonValue value);
    // The first member of that exact name, or nullptr.
    const TKVJsonValue* Find(const QString& name) const;

    QString ToJSON(TKVJsonForm form = TKVJsonForm::AsciiSafe) const;

    // Parses UTF-8 JSON text (any root value; trailing text is an error); nullopt when the
    // text is not valid JSON or nests deeper than the parser allows.
    static std::optional<TKVJsonValue> Parse(const QByteArray& utf8);

private:
    TKind FKind = TKind::Null;
    QString FText;
    std::vector<TKVJsonValue> FItems;
    std::vector<TKVJsonMember> FMembers;
};

struct TKVJsonMember
{
    QString Name;
    TKVJsonValue Value;
};

// Writes one text as a JSON string literal (quotes included) in the given form.
QString KVJsonQuote(const QString& text, TKVJsonForm form = TKVJsonForm::AsciiSafe);

// JSON helpers of the framework: parsing and reading members, datasets from and to JSON,
// reflected objects from and to JSON. No state.
class TKVJSON
{
public:
    TKVJSON() = delete;

    // The parsed value; nullopt when the text is not valid JSON.
    static std::optional<TKVJsonValue> JSONStringToJSONValue(const QString& StringJSON);
    // As above; valid JSON that is not an object raises EKVException (invalid cast).
    static std::optional<TKVJsonValue> JSONStringToJSONObject(const QString& StringJSON);
    static bool ValidateJSON(const QString& StringJSON);
    // First character "[" and last "]" (no trimming).
    static bool IsJSONArray(const QString& StringJSON);
    // A top-level member of exactly that name (case counts).
    static bool KeyExists(const QString& KeyName, const QString& StringJSON);
    static bool KeyExists(const QString& KeyName, const TKVJsonValue& JSONObject);
    // The member as TKVJsonValue::AsText gives it; the empty text for null, an absent member
    // or a text that is not JSON. Valid JSON that is not an object raises the invalid cast.
    static QString ExtractFieldFromJSON(const QString& FieldName, const QString& StringJSON);
    static QString ExtractFieldFromJSON(const QString& FieldName, const TKVJsonValue& JSONObject);
    // Appends name = the member's ASCII-safe JSON text (a string keeps its quotes).
    static void LoadListFromStringJSON(const QString& StringJSON, QList<QPair<QString, QString>>& list);
    // One of the names (case ignored) is a member of the object text.
    static bool ValidParamsJSON(const QString& StringJSON, const QStringList& names);
    // The message of the invalid-cast error.
    static QString MsgConversaoInvalida();

    // JSON to dataset. The rows are the first member of an object (an array of row objects,
    // or one row object); the first row gives the columns.
    static std::unique_ptr<TKVMemTable> JsonToDataSet(const QString& StringJSON);
    static std::unique_ptr<TKVMemTable> CreateDatasetFromJson(const QString& StringJSON);
    static std::unique_ptr<TKVMemTable> CreateDatasetFromJsonArray(const QString& JSONArray);
    static bool PopulateDataSetFromJSON(const QString& StringJSON, TKVMemTable* DataSet);
    static bool PopulateDataSetFromJsonObject(const TKVJsonValue& JSONObject, TKVMemTable& DataSet);
    static bool PopulateDataSetFromJSONArray(const TKVJsonValue& JSONArray, TKVMemTable& DataSet);
    static void LoadDataSetFromJsonObject(const TKVJsonValue& JSONObject, TKVMemTable& DataSet);

    // Dataset to JSON: one object per row, a member per column in column order.
    static TKVJsonValue DataSetToJSONArray(const TKVMemTable& DataSet);
    // An object for one row, an array for two or more (or always, with AlwaysAsArray); the
    // empty text for none. Plain form.
    static QString DataSetToJSON(const TKVMemTable& DataSet, bool AlwaysAsArray = false);
    static QString DataSetToJSONTxt(const TKVMemTable& DataSet);
    static TKVJsonValue EmptyDataSetToJSONArray(const TKVMemTable& DataSet);

    // Reflected objects (TKVReflectable) to JSON and back; member names in lower case.
    static QString ObjectToJSON(const TKVReflectable* AObject);
    static TKVJsonValue ObjectToJSONValue(const TKVReflectable& AObject);
    static QString GetJSONFromObjectList(const QList<const TKVReflectable*>& list);
    static QString GetJSONFromObjectList(const QStringList& list);
    // Raises "JSON Invalid." for a text that is not JSON; only an object changes AObject.
    static void JSONToObject(const QString& StringJSON, TKVReflectable& AObject);
    static void JSONValueToObject(const TKVJsonValue* JSONValue, TKVReflectable& AObject);
    // A JSON array into a string list (each element's text).
    static void JSONValueToObject(const TKVJsonValue* JSONValue, QStringList& AList);
};

// One parameter read from a JSON object.
class TParamsItem
{
public:
    QString Name;
    QString ValueStr;
    QVariant Value;
};

// The parameters of a call, read from a JSON object, looked up by name (case ignored).
class TCallParams
{
public:
    TCallParams() = default;
    explicit TCallParams(const QString& json) { ExtractParams(json); }
    explicit TCallParams(const TKVJsonValue& json) { ExtractParams(json); }

    // A text that is not JSON only empties the list; JSON that is not an object raises.
    void ExtractParams(const QString& json);
    void ExtractParams(const TKVJsonValue& json);
    void Clear() { Items.clear(); }
    const TParamsItem* Find(const QString& Name) const;
    bool Exists(const QString& Name) const { return Find(Name) != nullptr; }
    // No item of that name, or its value is blank.
    bool Empty(const QString& Name) const;

    std::vector<TParamsItem> Items;
};

// The search query of the server's list methods (parameter "search").
class TApiSearch
{
public:
    QString Fields = QStringLiteral("*");
    QString Filter;
    QString OrderBy;
    QString GroupBy;
    int Start = 0;
    int Count = 200;
    bool ResponseAsArray = false;

    // ASCII-safe, members "fields", "filter", "groupby", "orderby", "start", "count",
    // "responseasarray" in that order.
    QString ToJSON() const;
    void ExtractParams(const QString& Search);
    void ExtractParams(const TKVJsonValue* JSONSearch);
};
