/*
 * Feeds a report one row per Fetch straight from its query; Open must come first, since it fills
 * the column names by which Fetch reads.
 */
#include "KV.Report.Source.Query.h"

#include "KV.Data.h"

TKVQuerySource::TKVQuerySource(std::unique_ptr<TKVQuery> query) : FQuery(std::move(query)) {}

TKVQuerySource::~TKVQuerySource() = default;

void TKVQuerySource::Open()
{
    FQuery->Open();
    FColumns.clear();
    const QSqlRecord& fields = FQuery->Fields();
    for (int i = 0; i < fields.count(); ++i)
        FColumns << fields.fieldName(i);
    FFirst = true;
}

bool TKVQuerySource::Fetch(QVector<QVariant>& values)
{
    // Open already stands on the first row, so advancing before the first Fetch would lose it.
    if (!FFirst)
        FQuery->Next();
    FFirst = false;
    if (FQuery->Eof())
        return false;
    values.resize(FColumns.size());
    for (int i = 0; i < FColumns.size(); ++i)
        values[i] = FQuery->FieldByName(FColumns.at(i));
    return true;
}

void TKVQuerySource::Close() { FQuery->Close(); }
