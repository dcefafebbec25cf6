// TKVJSON: in-memory datasets from JSON rows and back.
#include "KV.JSON.h"

#include "KV.Data.Field.h"
#include "KV.System.Exceptions.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <QUuid>
#include <cmath>

namespace {
// Turns JSON objects into table rows and table rows into JSON objects, with strict checks on the
// way in. Reading has two stages: the first row fixes the column names and types, then each row
// object is converted member by member and appended. Writing goes cell by cell, choosing the JSON
// form from the type of the stored value rather than from the column's declared type. Wrong shapes
// and unparsable text raise exceptions with Portuguese messages. No state is kept between calls;
// the table passed in or returned carries the result.
const char* const kCRLF2 = "\r\n\r\n";

QString msgJsonInvalido(const QString& text) { return QStringLiteral("O Json informado é inválido\r\n\r\nJson: ") + text; }

// Hands back the same reference it was given, so it can stand inside an expression; the caller
// must keep the value alive.
const TKVJsonValue& requireObject(const TKVJsonValue& value)
{
    if (!value.IsObject())
        throw EKVException(TKVJSON::MsgConversaoInvalida());
    return value;
}

const TKVJsonValue& requireArray(const TKVJsonValue& value)
{
    if (!value.IsArray())
        throw EKVException(TKVJSON::MsgConversaoInvalida());
    return value;
}

// An empty optional from the parser becomes an exception that quotes the whole input text. The
// parsed tree is moved out of the optional rather than copied.
TKVJsonValue parseOrRaise(const QString& text)
{
    std::optional<TKVJsonValue> value = TKVJsonValue::Parse(text.toUtf8());
    if (!value)
        throw EKVException(msgJsonInvalido(text));
    return std::move(*value);
}

// The columns follow the first row's members; the row must have at least one.
std::unique_ptr<TKVMemTable> tableForFirstRow(const TKVJsonValue& row, const QString& text)
{
    requireObject(row);
    if (row.Members().empty())
        throw EKVException(msgJsonInvalido(text));
    auto table = std::make_unique<TKVMemTable>();
    for (const TKVJsonMember& m : row.Members()) {
        // {"a":1,"b":true,"c":null} gives a Double, a Bool and a text column. Types are settled
        // here, so a later row with "x" under "a" fails in conversion instead of widening the
        // column.
        if (m.Value.IsNumber())
            table->AddField(m.Name, QMetaType(QMetaType::Double), 0);
        else if (m.Value.IsTrue())
            table->AddField(m.Name, QMetaType(QMetaType::Bool), 0);
        else   // a first-row false makes a text column as well
            table->AddField(m.Name, QMetaType(QMetaType::QString), 255);
    }
    return table;
}

// The text converted to the column's type, as a dataset field takes an assigned text.
QVariant convertText(const TKVMemTable::TColumn& column, const QString& text)
{
    switch (column.Type.id()) {
    case QMetaType::Double: {
        bool ok = false;
        // The C locale keeps the result independent of the machine: "1.5" is accepted, "1,5" is
        // refused. Empty text is refused too, so an empty string cannot stand for a missing
        // number.
        const double d = QLocale::c().toDouble(text.trimmed(), &ok);
        if (!ok)
            throw EKVConvertError(QStringLiteral("'%1' não é um valor numérico válido").arg(text));
        return d;
    }
    case QMetaType::Bool:
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        throw EKVConvertError(QStringLiteral("'%1' não é um valor lógico válido").arg(text));
    default:
        // The declared size is a display size only: the whole text is kept.
        return text;
    }
}

// Writes into the pending row, not the table, so a failed lookup or conversion leaves the table
// unchanged.
void assignText(TKVMemTable& table, QList<QVariant>& row, const QString& name, const QString& text)
{
    const int column = table.IndexOf(name);
    if (column < 0)
        throw EKVException(QStringLiteral("Campo '%1' não encontrado").arg(name));
    row[column] = convertText(table.Columns().at(column), text);
}

// Values are matched to columns by position, so the list must be in column order and no longer
// than the column list.
void postRow(TKVMemTable& table, const QList<QVariant>& values)
{
    const int row = table.Append();
    for (int c = 0; c < values.size(); ++c)
        table.SetValue(row, c, values.at(c));
}

// EKVException is tested first because it carries its message as a QString; what() of other
// exceptions is read as UTF-8.
QString errorText(const std::exception& e)
{
    if (const auto* kv = dynamic_cast<const EKVException*>(&e))
        return kv->message();
    return QString::fromUtf8(e.what());
}

// Fills one row from one object; skipNullText also leaves out a member whose text is "null".
void fillRow(TKVMemTable& table, const TKVJsonValue& object, bool skipNullText, bool wrapErrors)
{
    requireObject(object);
    // One invalid QVariant per column: members that are absent or skipped stay null. When a name
    // occurs twice, the later non-null value wins.
    QList<QVariant> row(table.Columns().size());
    for (const TKVJsonMember& m : object.Members()) {
        // This comes before the column lookup, so a null member whose name has no column is
        // ignored, while a non-null one raises.
        if (m.Value.IsNull())
            continue;
        const QString text = m.Value.AsText();
        if (skipNullText && text == QLatin1String("null"))
            continue;
        if (!wrapErrors) {
            assignText(table, row, m.Name, text);
            continue;
        }
        // Whatever was thrown is rethrown as EKVException naming the field and its text. Callers
        // that pass wrapErrors as false get the original exception type instead.
        try {
            assignText(table, row, m.Name, text);
        } catch (const std::exception& e) {
            throw EKVException(QStringLiteral("Erro ao tentar salvar o valor do campo") + QLatin1String(kCRLF2) + m.Name
                               + QStringLiteral(": ") + text + QLatin1String(kCRLF2) + errorText(e));
        }
    }
    // Reached only after every member converted, so a failing object adds no partial row.
    postRow(table, row);
}

// A text value of a row: text that is JSON other than a string travels as that JSON.
TKVJsonValue textValue(QString text)
{
    // CR LF pairs are dropped before parsing and are missing from the result as well: "a", CR LF,
    // "b" comes out as "ab".
    text.remove(QStringLiteral("\r\n"));
    std::optional<TKVJsonValue> parsed = TKVJsonValue::Parse(text.toUtf8());
    // The text [1,2] is written as an array and 12 as a number, not as quoted strings. Text that
    // parses to a JSON string keeps its own quotes as part of the value.
    if (parsed && !parsed->IsString())
        return std::move(*parsed);
    return TKVJsonValue::String(text);
}

// The GUID text with the bytes of its first three groups in the order they are stored.
QString guidText(const QUuid& uuid)
{
    const QString t = uuid.toString(QUuid::WithoutBraces).toLower();
    const QStringList g = t.split(QLatin1Char('-'));
    if (g.size() != 5)
        return t;
    // Walks the group backwards two hex digits (one byte) at a time.
    // 00112233-4455-6677-8899-aabbccddeeff becomes 33221100-5544-7766-8899-aabbccddeeff; the last
    // two groups are left alone.
    auto swapped = [](const QString& group) {
        QString out;
        for (qsizetype i = group.size() - 2; i >= 0; i -= 2)
            out += group.mid(i, 2);
        return out;
    };
    return QStringList{swapped(g[0]), swapped(g[1]), swapped(g[2]), g[3], g[4]}.join(QLatin1Char('-'));
}

bool isWholeNumber(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return true;
    default: return false;
    }
}

TKVJsonValue cellValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return TKVJsonValue();
    if (isWholeNumber(v.typeId()))
        return TKVJsonValue::Number(v.toLongLong());
    switch (v.typeId()) {
    case QMetaType::Bool: return TKVJsonValue::Bool(v.toBool());
    case QMetaType::Float: return TKVJsonValue::Number(static_cast<qint64>(v.toFloat()));
    case QMetaType::Double: {
        const double d = v.toDouble();
        // JSON has no form for infinity or NaN.
        if (!std::isfinite(d))
            return TKVJsonValue();
        // The shortest digits that read back as the same double are used, so 0.1 is written as 0.1
        // and not with a tail of rounding digits.
        return TKVJsonValue::Number(QString::number(d, 'g', QLocale::FloatingPointShortest));
    }
    case QMetaType::QDate: return TKVJsonValue::String(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::QDateTime:
        return TKVJsonValue::String(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case QMetaType::QTime: return textValue(v.toTime().toString(QStringLiteral("HH:mm:ss")));
    case QMetaType::QByteArray: return TKVJsonValue::String(QString::fromLatin1(v.toByteArray().toBase64()));
    case QMetaType::QUuid: return TKVJsonValue::String(guidText(v.toUuid()));
    default: return textValue(v.toString());
    }
}

// Goes by the column type because there is no value to look at; dates, like text, get an empty
// string.
TKVJsonValue emptyCell(const QMetaType& type)
{
    const int id = type.id();
    if (id == QMetaType::Bool)
        return TKVJsonValue::Bool(false);
    if (isWholeNumber(id) || id == QMetaType::Float || id == QMetaType::Double)
        return TKVJsonValue::Number(0);
    return TKVJsonValue::String(QString());
}

TKVJsonValue rowObject(const TKVMemTable& table, int row)
{
    TKVJsonValue o = TKVJsonValue::Object();
    for (int c = 0; c < table.Columns().size(); ++c)
        o.AddMember(table.Columns().at(c).Name, cellValue(table.Value(row, c)));
    return o;
}
} // namespace

std::unique_ptr<TKVMemTable> TKVJSON::JsonToDataSet(const QString& StringJSON)
{
    std::unique_ptr<TKVMemTable> table = CreateDatasetFromJson(StringJSON);
    // No table means the row array was empty, so there is nothing to load. The text is parsed a
    // second time by the populate call.
    if (table)
        PopulateDataSetFromJSON(StringJSON, table.get());
    return table;
}

std::unique_ptr<TKVMemTable> TKVJSON::CreateDatasetFromJson(const QString& StringJSON)
{
    const TKVJsonValue root = parseOrRaise(StringJSON);
    requireObject(root);
    if (root.Members().empty())
        throw EKVException(msgJsonInvalido(StringJSON));
    // The first member is taken whatever its name is; further members are ignored. It may hold an
    // array of rows or a single row object.
    const TKVJsonValue& rows = root.Members().front().Value;
    if (rows.IsArray()) {
        if (rows.Items().empty())
            return nullptr;
        return tableForFirstRow(rows.Items().front(), StringJSON);
    }
    return tableForFirstRow(rows, StringJSON);
}

std::unique_ptr<TKVMemTable> TKVJSON::CreateDatasetFromJsonArray(const QString& JSONArray)
{
    // Read as UTF-8 like every other text, so accented names and values survive.
    const TKVJsonValue rows = parseOrRaise(JSONArray);
    requireArray(rows);
    if (rows.Items().empty())
        return nullptr;
    return tableForFirstRow(rows.Items().front(), JSONArray);
}

bool TKVJSON::PopulateDataSetFromJSON(const QString& StringJSON, TKVMemTable* DataSet)
{
    // Tested before parsing, so a null table gives false even when the text is invalid.
    if (!DataSet)
        return false;
    return PopulateDataSetFromJsonObject(parseOrRaise(StringJSON), *DataSet);
}

bool TKVJSON::PopulateDataSetFromJsonObject(const TKVJsonValue& JSONObject, TKVMemTable& DataSet)
{
    requireObject(JSONObject);
    if (JSONObject.Members().empty())
        throw EKVException(MsgConversaoInvalida());
    // Rows are appended one by one with no rollback: if the third fails, the first two remain in
    // the table.
    for (const TKVJsonValue& row : requireArray(JSONObject.Members().front().Value).Items())
        fillRow(DataSet, row, true, true);
    return true;
}

bool TKVJSON::PopulateDataSetFromJSONArray(const TKVJsonValue& JSONArray, TKVMemTable& DataSet)
{
    // Unlike the object form, the text "null" is kept here as a value: a text column stores it, a
    // Double column raises.
    for (const TKVJsonValue& row : requireArray(JSONArray).Items())
        fillRow(DataSet, row, false, true);
    return true;
}

// Appends one row from one object, and conversion errors reach the caller unwrapped.
void TKVJSON::LoadDataSetFromJsonObject(const TKVJsonValue& JSONObject, TKVMemTable& DataSet)
{
    fillRow(DataSet, JSONObject, true, false);
}

TKVJsonValue TKVJSON::DataSetToJSONArray(const TKVMemTable& DataSet)
{
    TKVJsonValue array = TKVJsonValue::Array();
    for (int r = 0; r < DataSet.RowCount(); ++r)
        array.Append(rowObject(DataSet, r));
    return array;
}

QString TKVJSON::DataSetToJSON(const TKVMemTable& DataSet, bool AlwaysAsArray)
{
    // The result's shape depends on the row count: none gives an empty string, even with
    // AlwaysAsArray, one gives a bare object unless AlwaysAsArray is set, and more give an array.
    if (DataSet.RowCount() == 0)
        return QString();
    if (DataSet.RowCount() == 1 && !AlwaysAsArray)
        return rowObject(DataSet, 0).ToJSON(TKVJsonForm::Plain);
    return DataSetToJSONArray(DataSet).ToJSON(TKVJsonForm::Plain);
}

// Always an array, also for zero or one row, so the reader need not handle different shapes.
QString TKVJSON::DataSetToJSONTxt(const TKVMemTable& DataSet)
{
    return DataSetToJSONArray(DataSet).ToJSON(TKVJsonForm::Plain);
}

// Uses the columns alone and ignores any rows: the array holds one object with a default per
// column, such as 0, false or an empty string.
TKVJsonValue TKVJSON::EmptyDataSetToJSONArray(const TKVMemTable& DataSet)
{
    TKVJsonValue o = TKVJsonValue::Object();
    for (const TKVMemTable::TColumn& c : DataSet.Columns())
        o.AddMember(c.Name, emptyCell(c.Type));
    TKVJsonValue array = TKVJsonValue::Array();
    array.Append(std::move(o));
    return array;
}
