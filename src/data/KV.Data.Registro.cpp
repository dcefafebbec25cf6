/*
 * Moves values by property name between reflected objects and SQL records, and builds in-memory
 * tables from field lists, records or queries. Writing and reading each go through one shared
 * routine, WriteProperties and ReadProperties, which walks the object's class info and picks a
 * conversion from the property's type name; the public methods only choose its options or its
 * source. Names without a counterpart are passed over, so an object and a record may overlap only
 * partly. The table builders define the columns first, and rows are then copied by column
 * position.
 */
#include "KV.Data.h"

#include "KV.System.Boolean.h"
#include "KV.System.Date.h"
#include "KV.System.Objects.h"
#include "KV.System.Reflection.h"
#include "KV.System.Strings.h"
#include "KV.System.Time.h"

#include <QDate>
#include <QDateTime>
#include <QSqlField>
#include <QTime>

// Copies between objects and records: the data layer's side of the reflection of entities.

namespace {

// Unknown gives an invalid QMetaType, which CreateTempTable hands on to AddField as it is.
QMetaType MetaTypeOf(TKVDatasetFieldType type)
{
    switch (type) {
    case TKVDatasetFieldType::String:
    case TKVDatasetFieldType::WideMemo: return QMetaType(QMetaType::QString);
    case TKVDatasetFieldType::Integer: return QMetaType(QMetaType::Int);
    case TKVDatasetFieldType::Float: return QMetaType(QMetaType::Double);
    case TKVDatasetFieldType::Date: return QMetaType(QMetaType::QDate);
    case TKVDatasetFieldType::Boolean: return QMetaType(QMetaType::Bool);
    case TKVDatasetFieldType::Unknown: break;
    }
    return QMetaType();
}

// Changes only fields whose name matches a property; a property of a type not listed here leaves
// its field as it was. With checkReadOnly, fields marked read-only are kept too; with knowsReal,
// "real" is written like "double".
void WriteProperties(const TKVReflectable& obj, QSqlRecord& dataset, bool checkReadOnly, bool knowsReal)
{
    for (const TKVPropertyInfo& p : obj.ClassInfo().Properties()) {
        const int index = dataset.indexOf(p.Name);
        if (index < 0)
            continue;
        if (checkReadOnly && dataset.field(index).isReadOnly())
            continue;
        const QString type = p.TypeName.toLower();
        const QVariant value = p.Get(obj);
        if (type == QLatin1String("boolean"))
            dataset.setValue(index, KVBoolean::ToString(value.toBool()));
        else if (type == QLatin1String("string"))
            dataset.setValue(index, value.toString());
        else if (type == QLatin1String("integer"))
            dataset.setValue(index, value.toInt());
        else if (type == QLatin1String("double") || (knowsReal && type == QLatin1String("real")))
            dataset.setValue(index, value.toDouble());
        else if (type == QLatin1String("tdate")) {
            const TDate date = value.toDouble();
            // A TDate is a number, so an empty one has to be turned into NULL here or it would be
            // stored as an actual day.
            if (KVDate::Empty(date))
                dataset.setNull(index);
            else
                dataset.setValue(index, KVDate::ToQDate(date));
        }
    }
}

// A NULL gives 0, the same number an absent date has in ReadProperties' other defaults; a value
// that is neither a date nor a date-time is parsed from its text.
TDate DateOfValue(const QVariant& v)
{
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QDate)
        return KVDate::FromQDate(v.toDate());
    if (v.typeId() == QMetaType::QDateTime)
        return KVDate::FromQDateTime(v.toDateTime());
    return KVString::ToDate(v.toString());
}

// The lookup returns a column's value and reports through present whether the column exists. That
// keeps two cases apart: a missing column leaves the property untouched, while a NULL one
// overwrites it, so an integer holding 7 becomes 0.
template <typename Lookup>
void ReadProperties(TKVReflectable& obj, const Lookup& lookup)
{
    for (const TKVPropertyInfo& p : obj.ClassInfo().Properties()) {
        if (p.IsReadOnly())
            continue;
        bool present = false;
        const QVariant v = lookup(p.Name, present);
        if (!present)
            continue;
        const QString type = p.TypeName.toLower();
        if (type == QLatin1String("boolean"))
            p.Set(obj, KVString::ToBoolean(v.toString()));
        else if (type == QLatin1String("string"))
            p.Set(obj, v.isNull() ? QString() : v.toString());
        else if (type == QLatin1String("integer"))
            p.Set(obj, v.isNull() ? 0 : v.toInt());
        else if (type == QLatin1String("double"))
            p.Set(obj, v.isNull() ? 0.0 : v.toDouble());
        else if (type == QLatin1String("tdate"))
            p.Set(obj, DateOfValue(v));
    }
}

} // namespace

void KVData::SetValuesToDataset(const TKVReflectable& obj, QSqlRecord& dataset)
{
    WriteProperties(obj, dataset, true, true);
}

void KVData::FillValuesObjToDataset(const TKVReflectable& obj, QSqlRecord& dataset)
{
    WriteProperties(obj, dataset, false, false);
}

void KVData::GetValuesFromDataset(const TKVQuery& dataset, TKVReflectable& obj)
{
    ReadProperties(obj, [&dataset](const QString& name, bool& present) {
        present = dataset.HasField(name);
        return present ? dataset.FieldByName(name) : QVariant();
    });
}

void KVData::GetValuesFromDataset(const QSqlRecord& dataset, TKVReflectable& obj)
{
    ReadProperties(obj, [&dataset](const QString& name, bool& present) {
        const int index = dataset.indexOf(name);
        present = index >= 0;
        return present ? dataset.value(index) : QVariant();
    });
}

void KVData::GetValuesFromObj(const TKVReflectable& ObjSource, TKVReflectable& objTarget)
{
    KVObject::CopyObject(ObjSource, objTarget);
}

// Column names are lower-cased, and a Float column gets length 0 whatever length its field
// declares.
void KVData::CreateTempTable(TKVMemTable& VirtualTable, const TKVFieldList& FieldList)
{
    VirtualTable.Clear();
    for (int i = 0; i < FieldList.Count(); ++i) {
        const TKVField* f = FieldList.GetField(i);
        const TKVDatasetFieldType type = f->GetTFieldType();
        VirtualTable.AddField(f->FieldName.toLower(), MetaTypeOf(type), type == TKVDatasetFieldType::Float ? 0 : f->Length);
    }
}

void KVData::CreateTempTable(TKVMemTable& VirtualTable, const QSqlRecord& FieldList)
{
    VirtualTable.Clear();
    for (int i = 0; i < FieldList.count(); ++i) {
        const QSqlField f = FieldList.field(i);
        VirtualTable.AddField(f.name().toLower(), f.metaType(), f.length());
    }
}

// Reads the query to its end, from the row it is on; the caller owns the table returned.
std::unique_ptr<TKVMemTable> KVData::DatasetToTempTable(TKVQuery& dataset)
{
    auto table = std::make_unique<TKVMemTable>();
    const QSqlRecord& fields = dataset.Fields();
    for (int i = 0; i < fields.count(); ++i)
        table->AddField(fields.field(i).name(), fields.field(i).metaType(), fields.field(i).length());
    CopyDatasetToTempTable(dataset, *table);
    return table;
}

void KVData::CreateCalculateField(TKVMemTable& dataset, const QString& FieldName)
{
    CreateCalculateField(dataset, QStringList{FieldName});
}

void KVData::CreateCalculateField(TKVMemTable& dataset, const QStringList& ArrayFieldNames)
{
    for (const QString& name : ArrayFieldNames) {
        const QString n = name.trimmed();
        // Blank names and columns the table already has are skipped, so asking again for the same
        // field is harmless.
        if (!n.isEmpty() && dataset.IndexOf(n) < 0)
            dataset.AddField(n, QMetaType(QMetaType::QString), 0);
    }
}

// Starts at the query's current row without rewinding, appends after the rows already in the table
// and leaves the query at its end.
void KVData::CopyDatasetToTempTable(TKVQuery& dataset, TKVMemTable& TempTable)
{
    const QSqlRecord& fields = dataset.Fields();
    // Maps each query column to its table position, worked out once before the rows; -1 means the
    // table lacks it. For query columns A, B, C and a table with C, A, it holds 1, -1, 0.
    QList<int> target;
    for (int i = 0; i < fields.count(); ++i)
        target.append(TempTable.IndexOf(fields.fieldName(i)));
    while (!dataset.Eof()) {
        const int row = TempTable.Append();
        const QSqlRecord record = dataset.Record();
        for (int i = 0; i < record.count(); ++i)
            if (target.at(i) >= 0)
                TempTable.SetValue(row, target.at(i), record.value(i));
        dataset.Next();
    }
}
