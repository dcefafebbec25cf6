#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "KV.Data.Unidac.h"
#include "KV.Entity.h"

// A model whose key does not name one row of its table: it declares no key, or the table's own
// primary or unique key has columns the model's key leaves out (an update or delete would then
// touch every row sharing the columns it names).
class EKVEntityKeyError : public EKVException
{
public:
    using EKVException::EKVException;
    QString className() const override { return QStringLiteral("EKVEntityKeyError"); }
};

// A statement of the entity manager: its lines, with ":name" placeholders, and the value bound
// to each placeholder.
struct TKVEntityStatement
{
    QStringList Sql;
    QList<QPair<QString, QVariant>> Params;

    QVariant Param(const QString& name) const;
};

// The generic single-table statements of every model, written from its description: insert,
// update, delete, delete all, count, exists, find. Each statement runs on the default
// connection (inside the connection's transaction when one is open, else under its automatic
// commit). Every value travels as a bound parameter.
//
// Rows are addressed by the model's whole key: every Key column, in property order. A key value
// given to Delete, Exists or Find is a list with one value per key column (a single value only
// for a one-column key); none (a null QVariant) means the model's own key values.
class KVEntityMananger
{
public:
    KVEntityMananger() = delete;

    static TEntityProperties GetEntityProperties(const TKVEntityModel& model);

    // Runs a statement; raises EKVDatabaseError "Falha ao executar método." + line break + the
    // engine's message + line break + the SQL text (placeholders, never values) when it fails.
    static bool ExecuteSQL(const QString& sql);
    static bool ExecuteSQL(const QStringList& sql);
    static bool ExecuteSQL(const TKVEntityStatement& statement);

    static bool Insert(const TKVEntityModel& model);
    static bool Update(const TKVEntityModel& model);
    static bool InsertOrUpdate(const TKVEntityModel& model);
    static bool Delete(const TKVEntityModel& model, const QVariant& Key);
    static bool DeleteAll(const TKVEntityModel& model);
    static bool IsEmpty(const TKVEntityModel& model);
    static int RecordCount(const TKVEntityModel& model);
    static bool Exists(const TKVEntityModel& model, const QVariant& Key);
    static bool Find(TKVEntityModel& model);
    static bool Find(TKVEntityModel& model, const QVariant& Key);

    // The first key column (empty when the model has none) and all of them, in property order.
    static QString GetKeyFieldName(const TKVEntityModel& model);
    static QStringList GetKeyFieldNames(const TKVEntityModel& model);
    static TIDGenerator GetKeyGenerator(const TKVEntityModel& model);
    static QString GetTableName(const TKVEntityModel& model);

    // The statements Insert and Update run.
    static TKVEntityStatement InsertSQL(const TKVEntityModel& model);
    static TKVEntityStatement UpdateSQL(const TKVEntityModel& model);

    // The value a property of that kind is bound as: text (an empty text stays an empty text,
    // NULL only where the model says so), integer, number, "S"/"N", a date (the empty date as
    // NULL). Raises as TEntityProperties::VariantToString does for another kind or a value that
    // does not fit its kind.
    static QVariant BindValue(const QString& kind, const QVariant& value);
    // The column sets of the table's primary and unique keys on the connection (upper case).
    static QList<QStringList> TableUniqueKeys(const QString& tableName, TKVConnection* conn = nullptr);
};
