#pragma once

#include <QString>
#include <functional>

// The baseline of the database-writing benchmarks: a plain loop on the engine client library's
// prepared-statement API (isc_dsql_prepare once, isc_dsql_execute per row with one reused
// XSQLDA), on an attachment of its own, all rows in one transaction.
namespace kvbench {

// Creates an empty database file (UTF-8 default character set); false with error on failure.
bool createDatabase(const QString& path, QString* error = nullptr);
// Runs statements (DDL or DML) on their own attachment, each committed.
bool executeStatements(const QString& path, const QStringList& statements, QString* error = nullptr);

class RawInsert
{
public:
    explicit RawInsert(const QString& databasePath);
    ~RawInsert();
    RawInsert(const RawInsert&) = delete;
    RawInsert& operator=(const RawInsert&) = delete;

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

    // Prepares an INSERT with "?" markers inside a new transaction.
    bool prepare(const char* sql);
    int paramCount() const;

    // Values of the current row; they are copied as they are into the parameter buffer.
    void setNull(int index);
    void setInt(int index, long long value);   // integer columns (scale 0)
    void setText(int index, const char* utf8, int size);
    void setDate(int index, int year, int month, int day);

    bool execute();
    bool commit();

    // prepare + one execute per row (fill sets the row's values) + commit.
    bool run(const char* sql, long rows, const std::function<void(RawInsert&, long)>& fill);

private:
    struct Impl;
    Impl* d;
    QString m_error;
};

} // namespace kvbench
