#pragma once

#include <QByteArray>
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
    // The engine is configured as the program configures it for that file (its page cache), or
    // with engineConfig (the text of a configuration file) when given.
    explicit RawInsert(const QString& databasePath, const QByteArray& engineConfig = {});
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

    // Pages the engine has written to the database since it was opened (MON$IO_STATS of the
    // database, read on this attachment); -1 when it cannot be read.
    long long pageWrites();

    // prepare + one execute per row (fill sets the row's values) + commit.
    bool run(const char* sql, long rows, const std::function<void(RawInsert&, long)>& fill);

private:
    struct Impl;
    Impl* d;
    QString m_error;
};

} // namespace kvbench
