/*
 * Draws keys through KVData::GetNextId and makes GUID texts; the only state is a connection
 * pointer, which is not owned and must outlive its use in Increment.
 */
#include "KV.Data.Sequence.h"

#include "KV.Data.h"

#include <QUuid>

TKVGenerator::TKVGenerator() : FDBConnection(KVData::DefaultConnection())
{
}

TKVGenerator::TKVGenerator(TKVConnection* DBConnection) : FDBConnection(DBConnection)
{
}

qint64 TKVGenerator::SYSSequence(const QString& TableName, const QString& Fieldname) const
{
    return KVData::GetNextId(TableName, Fieldname, false, nullptr);
}

qint64 TKVGenerator::SYSSequence(const QString& TableName) const
{
    // For a table "ITEM" the column asked for is "ITEMID".
    return SYSSequence(TableName, TableName + QStringLiteral("ID"));
}

qint64 TKVGenerator::Increment(const QString& TableName, const QString& Fieldname) const
{
    return KVData::GetNextId(TableName.toUpper(), Fieldname.toUpper(), false, FDBConnection);
}

QString TKVGenerator::Guid()
{
    const QUuid id = QUuid::createUuid();
    return id.isNull() ? QString() : id.toString(QUuid::WithBraces).toUpper();
}
