#pragma once

#include "KV.Report.Source.h"

#include <memory>

class TKVQuery;

// The rows of one forward-only query, read while the report is laid out: nothing is cached
// on the client, so a query of a million rows costs one row of memory. The query selects the
// printed columns only, ordered by the print order plus a unique key; its parameters are
// bound by the caller. Open() runs it (EKVDatabaseError on failure).
class TKVQuerySource : public IKVReportSource
{
public:
    // Owns the query.
    explicit TKVQuerySource(std::unique_ptr<TKVQuery> query);
    ~TKVQuerySource() override;

    void Open() override;
    QStringList Columns() const override { return FColumns; }
    bool Fetch(QVector<QVariant>& values) override;
    void Close() override;

    TKVQuery& Query() const { return *FQuery; }

private:
    std::unique_ptr<TKVQuery> FQuery;
    QStringList FColumns;
    bool FFirst = true;
};
