#pragma once

#include <QString>

class TKVConnection;

// Hands out key values for a table: one above its largest key, worked out at the moment of the
// call (nothing is reserved: draw right before inserting).
class TKVGenerator
{
public:
    TKVGenerator();
    explicit TKVGenerator(TKVConnection* DBConnection);

    // KVData::GetNextId on the default connection, whatever connection this was made for.
    qint64 SYSSequence(const QString& TableName, const QString& Fieldname) const;
    // The column is TableName + "ID".
    qint64 SYSSequence(const QString& TableName) const;
    // The same rule on this generator's own connection, with upper-case names.
    qint64 Increment(const QString& TableName, const QString& Fieldname) const;
    // A new GUID, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
    static QString Guid();

private:
    TKVConnection* FDBConnection;
};
