/*
 * Builds single-table SQL from a model's description and runs it on a fresh query, with every
 * property and key value bound as a parameter. GetEntityProperties takes a snapshot of the model
 * as name, kind and value; the statement builders turn it into SQL lines and parameters, passing
 * each value through BindValue. ExecuteSQL then runs the writes and OpenStatement the keyed reads.
 * Update, Delete, Exists and Find first go through WholeKey, which reads the table's unique keys
 * from the catalog again on each call, since nothing is kept between calls.
 */
#include "KV.EntityMananger.h"

#include "KV.Data.h"
#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"

#include <QDate>

namespace {

const QString kSep = QStringLiteral(", ");

// The two prefixes keep a column's new value apart from its key value. An UPDATE may name the same
// column in SET and in WHERE, as in "ID=:v_ID" and "ID = :k_ID", and each needs a parameter of its
// own.
QString ValueParam(const QString& column)
{
    return QStringLiteral("v_") + column;
}

QString KeyParam(const QString& column)
{
    return QStringLiteral("k_") + column;
}

QString Joined(const QStringList& names)
{
    return QLatin1Char('(') + names.join(kSep) + QLatin1Char(')');
}

// The model's key columns, after making sure they name one row of the table: the model declares
// a key, and when the table has primary or unique keys, one of them lies within the model's.
QStringList WholeKey(const TKVEntityModel& model, const char* method)
{
    const QStringList keys = KVEntityMananger::GetKeyFieldNames(model);
    if (keys.isEmpty())
        throw EKVEntityKeyError(QStringLiteral("Erro no método %1 Não foi definido o nome do campo de Chave Primária.")
                                    .arg(QString::fromUtf8(method)));
    // TableUniqueKeys gives its columns in upper case, so the model's names are raised to match
    // before they are compared.
    QStringList upper;
    for (const QString& k : keys)
        upper << k.toUpper();
    const QString table = KVEntityMananger::GetTableName(model);
    const QList<QStringList> unique = KVEntityMananger::TableUniqueKeys(table);
    // No unique key is known, either because the table has none or because the connection is not
    // open, so the declared key is taken as it stands.
    if (unique.isEmpty())
        return keys;
    // One unique key lying wholly inside the model's key is enough, and extra model columns only
    // narrow the match. With unique keys (A, B) and (C), a model key of (A) fails, while (A, B, D)
    // or (C) passes.
    for (const QStringList& u : unique) {
        bool inside = true;
        for (const QString& column : u)
            inside = inside && upper.contains(column);
        if (inside)
            return keys;
    }
    throw EKVEntityKeyError(QStringLiteral("Erro no método %1 A chave %2 não identifica uma linha da tabela %3, "
                                           "cuja chave é %4.")
                                .arg(QString::fromUtf8(method), Joined(keys), table, Joined(unique.first())));
}

// One value per key column: the given ones, or the model's own when none is given.
QVariantList KeyValues(const TKVEntityModel& model, const QStringList& keys, const QVariant& Key)
{
    QVariantList values;
    // Only an invalid QVariant asks for the model's own key. A typed null is valid and counts as
    // one given value.
    if (!Key.isValid()) {
        for (const QString& k : keys)
            values << model.GetPropertyValue(k);
        return values;
    }
    if (Key.typeId() == QMetaType::QVariantList || Key.typeId() == QMetaType::QStringList)
        values = Key.toList();
    else
        values << Key;
    // The values are matched to the columns by position, so a count that differs would leave a
    // column without its value. A single value for a two-column key is refused here.
    if (values.size() != keys.size())
        throw EKVEntityKeyError(QStringLiteral("A chave da tabela %1 tem %2 coluna(s) %3: informe um valor para cada uma.")
                                    .arg(KVEntityMananger::GetTableName(model))
                                    .arg(keys.size())
                                    .arg(Joined(keys)));
    return values;
}

// The WHERE line of the key columns, and its parameters.
void AddKeyCondition(TKVEntityStatement& st, const TEntityProperties& props, const QStringList& keys,
                     const QVariantList& values)
{
    QStringList parts;
    for (int i = 0; i < keys.size(); ++i) {
        // For keys A and B the line becomes "WHERE A = :k_A AND B = :k_B". The properties supply
        // only the kind of each column, while the value comes from the list. A value bound as NULL
        // matches no row, because the test is an equality.
        parts << keys.at(i) + QStringLiteral(" = :") + KeyParam(keys.at(i));
        st.Params.append({KeyParam(keys.at(i)), KVEntityMananger::BindValue(props.GetPropertyKind(keys.at(i)), values.at(i))});
    }
    st.Sql << QStringLiteral("WHERE ") + parts.join(QStringLiteral(" AND "));
}

// The query comes back open on its first row, or at Eof when nothing matched, and the caller owns
// it. Unlike ExecuteSQL, it adds no text to an error raised by Open.
std::unique_ptr<TKVQuery> OpenStatement(const TKVEntityStatement& st)
{
    auto qry = KVData::CreateQuery();
    qry->SQL().append(st.Sql);
    for (const auto& [name, value] : st.Params)
        qry->SetParam(name, value);
    qry->Open();
    return qry;
}

bool IsEmptyDate(const QVariant& value)
{
    return value.isNull() || KVDate::Empty(value.toDouble());
}

} // namespace

// The name is the full placeholder, prefix included, such as "v_NOME". An unknown name gives an
// invalid QVariant, whereas a NULL made by BindValue is a valid variant of its type, so isValid()
// tells the two apart.
QVariant TKVEntityStatement::Param(const QString& name) const
{
    for (const auto& [n, v] : Params)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return QVariant();
}

TEntityProperties KVEntityMananger::GetEntityProperties(const TKVEntityModel& model)
{
    const TKVEntityInfo& info = model.EntityInfo();
    TEntityProperties result;
    for (const TKVPropertyInfo& p : info.ClassInfo.Properties()) {
        const QString kind = p.TypeName.toLower();
        // Properties of this kind get no entry, so neither INSERT nor UPDATE touches their
        // columns.
        if (kind == QLatin1String("timage"))
            continue;
        TEntityProperty entry;
        entry.Name = p.Name;
        entry.Kind = kind;
        entry.Value = p.Get(model);
        if (kind == QLatin1String("string") && info.NullWhenEmpty.contains(p.Name)
            && KVString::Trim(entry.Value.toString()).isEmpty())
            entry.Value = QVariant();   // no code: the reference column stays NULL
        // This also checks the value against its kind. Every caller of this method can therefore
        // raise a conversion error, even Delete or Find, which use the properties only for the
        // key's kind.
        entry.StringValue = TEntityProperties::VariantToString(kind, entry.Value);
        result.FEntityProperties.append(entry);
    }
    return result;
}

QVariant KVEntityMananger::BindValue(const QString& kind, const QVariant& value)
{
    const QString k = KVString::Trim(kind).toLower();
    if (k == QLatin1String("string")) {
        // Only an invalid value becomes NULL for text. GetEntityProperties produces one for a
        // blank property listed in NullWhenEmpty.
        if (!value.isValid())
            return QVariant(QMetaType(QMetaType::QString));
        const QString text = value.toString();
        // the driver binds a null text as NULL; the column gets the empty text
        return text.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(text);
    }
    // The literal conversion checks the kind and the value the same way for every statement.
    const QString literal = TEntityProperties::VariantToString(k, value);
    // The literal carries its SQL quotes, while the bound parameter must be the bare letter.
    if (k == QLatin1String("boolean"))
        return literal == QLatin1String("'S'") ? QStringLiteral("S") : QStringLiteral("N");
    if (k == QLatin1String("integer"))
        return literal.toLongLong();
    if (k == QLatin1String("double"))
        return literal.toDouble();
    if (literal == QLatin1String("null"))
        return QVariant(QMetaType(QMetaType::QDate));
    // A date may arrive as a QDate, as text or as a day number; the last two go through TDate to
    // become a QDate.
    TDate date = 0;
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QString)
        date = KVString::ToDate(value.toString());
    else
        date = value.toDouble();
    return KVDate::ToQDate(date);
}

QList<QStringList> KVEntityMananger::TableUniqueKeys(const QString& tableName, TKVConnection* conn)
{
    TKVConnection* c = conn ? conn : KVData::DefaultConnection();
    if (!c || !c->Connected())
        return {};   // nothing to compare with; a statement would fail on its own
    auto qry = KVData::CreateQuery(c);
    // Every active unique index counts, whether or not a constraint stands behind it. The ordering
    // by index name keeps the columns of one index together, which the loop below depends on.
    qry->SQL() << QStringLiteral("SELECT TRIM(I.RDB$INDEX_NAME) AS INDICE, TRIM(S.RDB$FIELD_NAME) AS CAMPO "
                                 "FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                                 "WHERE I.RDB$RELATION_NAME = :pTabela AND I.RDB$UNIQUE_FLAG = 1 "
                                 "AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0 "
                                 "ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION");
    qry->SetParam(QStringLiteral("pTabela"), tableName.trimmed().toUpper());
    qry->Open();
    QList<QStringList> result;
    QString current;
    for (; !qry->Eof(); qry->Next()) {
        const QString index = qry->FieldAsString(QStringLiteral("INDICE"));
        // A change of index name starts a new column set. Rows (I1, A), (I1, B), (I2, C) give [[A,
        // B], [C]]. The first row differs from the empty start value, so last() has a list to add
        // to.
        if (index != current) {
            result.append(QStringList());
            current = index;
        }
        result.last() << qry->FieldAsString(QStringLiteral("CAMPO")).toUpper();
    }
    return result;
}

bool KVEntityMananger::ExecuteSQL(const QString& sql)
{
    return ExecuteSQL(QStringList{sql});
}

bool KVEntityMananger::ExecuteSQL(const QStringList& sql)
{
    return ExecuteSQL(TKVEntityStatement{sql, {}});
}

// Failure is reported by the exception, never by the result: true also comes back when an UPDATE
// or DELETE matched no row.
bool KVEntityMananger::ExecuteSQL(const TKVEntityStatement& statement)
{
    auto qry = KVData::CreateQuery();
    qry->SQL().append(statement.Sql);
    for (const auto& [name, value] : statement.Params)
        qry->SetParam(name, value);
    try {
        qry->ExecSQL();
    } catch (const EKVException& e) {
        throw EKVDatabaseError(QStringLiteral("Falha ao executar método.") + QLatin1Char('\n') + e.message()
                               + QLatin1Char('\n') + qry->Text());
    }
    return true;
}

TKVEntityStatement KVEntityMananger::InsertSQL(const TKVEntityModel& model)
{
    const QString key = GetKeyFieldName(model);
    const TIDGenerator generator = GetKeyGenerator(model);
    const TEntityProperties props = GetEntityProperties(model);
    QStringList columns;
    QStringList values;
    TKVEntityStatement st;
    for (const TEntityProperty& e : props.FEntityProperties) {
        // The engine numbers this key, so it is not sent. Only the first key column is tied to the
        // generator; further key columns are inserted like the others.
        if (generator == TIDGenerator::IdentityOrSequence && KVString::Equals(e.Name, key))
            continue;
        if (e.Kind == QLatin1String("tdate") && IsEmptyDate(e.Value))
            continue;   // an empty date is left to the column's NULL
        // A column left out takes the table's default, which an explicit NULL would override.
        if (e.Value.isNull())
            continue;
        columns.append((columns.isEmpty() ? QString() : kSep) + e.Name);
        values.append((values.isEmpty() ? QString() : kSep) + QLatin1Char(':') + ValueParam(e.Name));
        st.Params.append({ValueParam(e.Name), BindValue(e.Kind, e.Value)});
    }
    // Columns ID and NOME give the lines "INSERT INTO T(", "ID", ", NOME", ")", "VALUES(",
    // ":v_ID", ", :v_NOME", ")". Both lists grow in the same loop pass, which keeps each value
    // under its column.
    st.Sql << QStringLiteral("INSERT INTO ") + GetTableName(model) + QStringLiteral("(") << columns << QStringLiteral(")")
           << QStringLiteral("VALUES(") << values << QStringLiteral(")");
    return st;
}

TKVEntityStatement KVEntityMananger::UpdateSQL(const TKVEntityModel& model)
{
    const QStringList keys = WholeKey(model, "Update.");
    const QString key = keys.first();
    const TIDGenerator generator = GetKeyGenerator(model);
    const TEntityProperties props = GetEntityProperties(model);
    TKVEntityStatement st;
    st.Sql << QStringLiteral("UPDATE ") + GetTableName(model) + QStringLiteral(" SET ");
    // A flag is needed because the first property may be the skipped key, so its position cannot
    // decide where the comma goes.
    bool first = true;
    for (const TEntityProperty& e : props.FEntityProperties) {
        if (generator == TIDGenerator::IdentityOrSequence && KVString::Equals(e.Name, key))
            continue;
        // Unlike InsertSQL, null values and empty dates are written too; otherwise clearing a
        // property would leave the old value in the row.
        st.Sql << (first ? QString() : kSep) + e.Name + QStringLiteral("=:") + ValueParam(e.Name);
        st.Params.append({ValueParam(e.Name), BindValue(e.Kind, e.Value)});
        first = false;
    }
    // The row is found by the key the model holds now. Changing a key property before Update
    // therefore addresses another row instead of renaming this one.
    AddKeyCondition(st, props, keys, KeyValues(model, keys, QVariant()));
    return st;
}

// The model is const here, so a key number given by the engine does not come back in it.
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
    return Exists(model, QVariant()) ? Update(model) : Insert(model);
}

bool KVEntityMananger::Delete(const TKVEntityModel& model, const QVariant& Key)
{
    const QStringList keys = WholeKey(model, "Delete.");
    TKVEntityStatement st;
    st.Sql << QStringLiteral("DELETE FROM ") + GetTableName(model);
    AddKeyCondition(st, GetEntityProperties(model), keys, KeyValues(model, keys, Key));
    return ExecuteSQL(st);
}

// The model supplies only its table name. No key is checked, so this also works for a model that
// declares none.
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
    const QString key = GetKeyFieldName(model);
    auto qry = KVData::CreateQuery();
    // COUNT of a column skips rows where it is NULL, so with a declared key only rows having a
    // value in its first column are counted. IsEmpty follows the same count.
    qry->SQL().append(QStringLiteral("SELECT Count(") + (key.isEmpty() ? QStringLiteral("*") : key)
                      + QStringLiteral(") as QtdRegistros from ") + GetTableName(model));
    qry->Open();
    return qry->Eof() ? 0 : qry->FieldAsInteger(QStringLiteral("QtdRegistros"));
}

bool KVEntityMananger::Exists(const TKVEntityModel& model, const QVariant& Key)
{
    const QStringList keys = WholeKey(model, "Exists().");
    TKVEntityStatement st;
    st.Sql << QStringLiteral("SELECT COUNT(") + keys.first() + QStringLiteral(") AS QtdRegistros FROM ")
                  + GetTableName(model);
    AddKeyCondition(st, GetEntityProperties(model), keys, KeyValues(model, keys, Key));
    auto qry = OpenStatement(st);
    return !qry->Eof() && qry->FieldAsInteger(QStringLiteral("QtdRegistros")) > 0;
}

bool KVEntityMananger::Find(TKVEntityModel& model)
{
    return Find(model, QVariant());
}

// The model changes only when a row is found. WholeKey runs before the empty-text test, so an
// unsuitable key raises even when the values are empty.
bool KVEntityMananger::Find(TKVEntityModel& model, const QVariant& Key)
{
    const QStringList keys = WholeKey(model, "Find().");
    const TEntityProperties props = GetEntityProperties(model);
    const QVariantList values = KeyValues(model, keys, Key);
    for (int i = 0; i < keys.size(); ++i) {
        // an empty text key names no row: nothing is run
        if (props.GetPropertyKind(keys.at(i)) == QLatin1String("string") && values.at(i).toString().isEmpty())
            return false;
    }
    TKVEntityStatement st;
    st.Sql << QStringLiteral("SELECT * FROM ") + GetTableName(model);
    AddKeyCondition(st, props, keys, values);
    auto qry = OpenStatement(st);
    if (qry->Eof())
        return false;
    model.GetValuesFromDataset(*qry);
    return true;
}

QString KVEntityMananger::GetKeyFieldName(const TKVEntityModel& model)
{
    const TKVEntityInfo& info = model.EntityInfo();
    return info.Keys.isEmpty() ? QString() : info.Keys.first().Name;
}

QStringList KVEntityMananger::GetKeyFieldNames(const TKVEntityModel& model)
{
    QStringList names;
    for (const TKVKeyInfo& k : model.EntityInfo().Keys)
        names << k.Name;
    return names;
}

// None for a model without a key keeps InsertSQL from leaving out any column as engine-numbered.
TIDGenerator KVEntityMananger::GetKeyGenerator(const TKVEntityModel& model)
{
    const TKVEntityInfo& info = model.EntityInfo();
    return info.Keys.isEmpty() ? TIDGenerator::None : info.Keys.first().IDGenerator;
}

QString KVEntityMananger::GetTableName(const TKVEntityModel& model)
{
    return model.EntityInfo().TableName;
}
