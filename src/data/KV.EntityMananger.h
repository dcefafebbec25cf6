#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include "KV.Entity.h"

// The generic single-table statements of every model, written from its description: insert,
// update, delete, delete all, count, exists, find. Each statement runs by itself on the default
// connection under its automatic commit. Values are written as SQL literals, quoted and escaped
// by kind (the engine knows no other escape than the doubled quote).
class KVEntityMananger
{
public:
    KVEntityMananger() = delete;

    static TEntityProperties GetEntityProperties(const TKVEntityModel& model);

    // Runs a statement as written; raises EKVDatabaseError "Falha ao executar método." + line
    // break + the engine's message + line break + the SQL text when it fails.
    static bool ExecuteSQL(const QString& sql);
    static bool ExecuteSQL(const QStringList& sql);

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

    static QString GetKeyFieldName(const TKVEntityModel& model);
    static TIDGenerator GetKeyGenerator(const TKVEntityModel& model);
    static QString GetTableName(const TKVEntityModel& model);

    // The lines of the statements Insert and Update run.
    static QStringList InsertSQL(const TKVEntityModel& model);
    static QStringList UpdateSQL(const TKVEntityModel& model);
};
