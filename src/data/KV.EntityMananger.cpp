#include "KV.EntityMananger.h"

#include "KV.Data.h"
#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"

namespace {

const QString kSep = QStringLiteral(", ");

QString KeyName(const TKVEntityModel& model)
{
    const TKVEntityInfo& info = model.EntityInfo();
    return info.Keys.isEmpty() ? QString() : info.Keys.first().Name;
}

void RequireKey(const QString& key, const char* message)
{
    if (key.isEmpty())
        throw EKVException(QString::fromUtf8(message));
}

} // namespace

TEntityProperties KVEntityMananger::GetEntityProperties(const TKVEntityModel& model)
{
    const TKVEntityInfo& info = model.EntityInfo();
    TEntityProperties result;
    for (const TKVPropertyInfo& p : info.ClassInfo.Properties()) {
        const QString kind = p.TypeName.toLower();
        if (kind == QLatin1String("timage"))
            continue;
        TEntityProperty entry;
        entry.Name = p.Name;
        entry.Kind = kind;
        entry.Value = p.Get(model);
        if (kind == QLatin1String("string") && info.NullWhenEmpty.contains(p.Name)
            && KVString::Trim(entry.Value.toString()).isEmpty())
            entry.Value = QVariant();   // no code: the reference column stays NULL
        entry.StringValue = TEntityProperties::VariantToString(kind, entry.Value);
        result.FEntityProperties.append(entry);
    }
    return result;
}

bool KVEntityMananger::ExecuteSQL(const QString& sql)
{
    return ExecuteSQL(QStringList{sql});
}

bool KVEntityMananger::ExecuteSQL(const QStringList& sql)
{
    auto qry = KVData::CreateQuery();
    qry->SQL().append(sql);
    try {
        qry->ExecSQL();
    } catch (const EKVException& e) {
        throw EKVDatabaseError(QStringLiteral("Falha ao executar método.") + QLatin1Char('\n') + e.message()
                               + QLatin1Char('\n') + qry->Text());
    }
    return true;
}

QStringList KVEntityMananger::InsertSQL(const TKVEntityModel& model)
{
    const QString key = KeyName(model);
    const TIDGenerator generator = GetKeyGenerator(model);
    const TEntityProperties props = GetEntityProperties(model);
    QStringList columns;
    QStringList values;
    for (const TEntityProperty& e : props.FEntityProperties) {
        if (generator == TIDGenerator::IdentityOrSequence && KVString::Equals(e.Name, key))
            continue;
        if (e.Kind == QLatin1String("tdate") && (e.Value.isNull() || KVDate::Empty(e.Value.toDouble())))
            continue;   // an empty date is left to the column's NULL
        if (e.Value.isNull())
            continue;
        columns.append((columns.isEmpty() ? QString() : kSep) + e.Name);
        values.append((values.isEmpty() ? QString() : kSep) + e.StringValue);
    }
    QStringList sql;
    sql << QStringLiteral("INSERT INTO ") + GetTableName(model) + QStringLiteral("(") << columns << QStringLiteral(")")
        << QStringLiteral("VALUES(") << values << QStringLiteral(")");
    return sql;
}

QStringList KVEntityMananger::UpdateSQL(const TKVEntityModel& model)
{
    const QString key = KeyName(model);
    RequireKey(key, "Erro no método Update. Não foi definido o nome do campo de Chave Primária.");
    const TIDGenerator generator = GetKeyGenerator(model);
    const TEntityProperties props = GetEntityProperties(model);
    QStringList sql;
    sql << QStringLiteral("UPDATE ") + GetTableName(model) + QStringLiteral(" SET ");
    bool first = true;
    for (const TEntityProperty& e : props.FEntityProperties) {
        if (generator == TIDGenerator::IdentityOrSequence && KVString::Equals(e.Name, key))
            continue;
        sql << (first ? QString() : kSep) + e.Name + QLatin1Char('=') + e.StringValue;
        first = false;
    }
    sql << QStringLiteral("WHERE ") + key + QStringLiteral(" = ") + props.GetPropertyValueAsString(key);
    return sql;
}

bool KVEntityMananger::Insert(const TKVEntityModel& model)
{
    return ExecuteSQL(InsertSQL(model));
}

bool KVEntityMananger::Update(const TKVEntityModel& model)
{
    return ExecuteSQL(UpdateSQL(model));
}

bool KVEntityMananger::InsertOrUpdate(const TKVEntityModel& model)
{
    const QVariant keyValue = GetEntityProperties(model).GetPropertyValue(GetKeyFieldName(model));
    return Exists(model, keyValue) ? Update(model) : Insert(model);
}

bool KVEntityMananger::Delete(const TKVEntityModel& model, const QVariant& Key)
{
    const QString key = KeyName(model);
    RequireKey(key, "Erro no método Delete. Não foi definido o nome do campo de Chave Primária.");
    const QString kind = GetEntityProperties(model).GetPropertyKind(key);
    return ExecuteSQL(QStringLiteral("DELETE FROM ") + GetTableName(model) + QStringLiteral(" where ") + key
                      + QStringLiteral(" = ") + TEntityProperties::VariantToString(kind, Key));
}

bool KVEntityMananger::DeleteAll(const TKVEntityModel& model)
{
    return ExecuteSQL(QStringLiteral("DELETE FROM ") + GetTableName(model));
}

bool KVEntityMananger::IsEmpty(const TKVEntityModel& model)
{
    return RecordCount(model) <= 0;
}

int KVEntityMananger::RecordCount(const TKVEntityModel& model)
{
    auto qry = KVData::CreateQuery();
    qry->SQL().append(QStringLiteral("SELECT Count(") + KeyName(model) + QStringLiteral(") as QtdRegistros from ")
                      + GetTableName(model));
    qry->Open();
    return qry->Eof() ? 0 : qry->FieldAsInteger(QStringLiteral("QtdRegistros"));
}

bool KVEntityMananger::Exists(const TKVEntityModel& model, const QVariant& Key)
{
    const QString key = KeyName(model);
    RequireKey(key, "Erro no método Exists(). Não foi definido o nome do campo de Chave Primária.");
    const QString kind = GetEntityProperties(model).GetPropertyKind(key);
    auto qry = KVData::CreateQuery();
    qry->SQL().append(QStringLiteral("SELECT COUNT(") + key + QStringLiteral(") AS QtdRegistros FROM ")
                      + GetTableName(model) + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ")
                      + TEntityProperties::VariantToString(kind, Key));
    qry->Open();
    return !qry->Eof() && qry->FieldAsInteger(QStringLiteral("QtdRegistros")) > 0;
}

bool KVEntityMananger::Find(TKVEntityModel& model)
{
    return Find(model, QVariant());
}

bool KVEntityMananger::Find(TKVEntityModel& model, const QVariant& Key)
{
    const QString key = KeyName(model);
    RequireKey(key, "Erro no método Find(). Não foi definido o nome do campo de Chave Primária.");
    const TEntityProperties props = GetEntityProperties(model);
    const QVariant value = Key.isNull() ? model.GetPropertyValue(key) : Key;
    const QString literal = TEntityProperties::VariantToString(props.GetPropertyKind(key), value);
    if (literal == QLatin1String("''"))
        return false;
    auto qry = KVData::CreateQuery();
    qry->SQL().append(QStringLiteral("SELECT * FROM ") + GetTableName(model) + QStringLiteral(" WHERE ") + key
                      + QStringLiteral(" = ") + literal);
    qry->Open();
    if (qry->Eof())
        return false;
    model.GetValuesFromDataset(*qry);
    return true;
}

QString KVEntityMananger::GetKeyFieldName(const TKVEntityModel& model)
{
    return KeyName(model);
}

TIDGenerator KVEntityMananger::GetKeyGenerator(const TKVEntityModel& model)
{
    const TKVEntityInfo& info = model.EntityInfo();
    return info.Keys.isEmpty() ? TIDGenerator::None : info.Keys.first().IDGenerator;
}

QString KVEntityMananger::GetTableName(const TKVEntityModel& model)
{
    return model.EntityInfo().TableName;
}
