#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

#include "KV.System.Types.h"

class TKVConnection;

// A transaction that rolls back when it goes out of scope uncommitted.
//  - Kind Sql: the connection's own transaction; every TKVQuery on the connection runs in it.
//  - Kind Batch: a transaction of the engine's client library on the same attachment, for
//    TKVBatchWriter; queries of the connection do not see its rows until it commits.
//  - Kind BatchEspera: as Batch, but a row another transaction holds is waited for until that
//    one ends (the engine's cancel of the attachment stops the wait), for work on an attachment of
//    its own that holds no other transaction over the rows it writes.
class TKVTransaction
{
public:
    enum class TKind { Sql, Batch, BatchEspera };

    explicit TKVTransaction(TKVConnection* connection = nullptr, TKind kind = TKind::Sql);
    explicit TKVTransaction(const QSqlDatabase& db, TKind kind = TKind::Sql);
    ~TKVTransaction();
    TKVTransaction(const TKVTransaction&) = delete;
    TKVTransaction& operator=(const TKVTransaction&) = delete;

    // Throws EKVDatabaseError with the engine's text; the transaction is then rolled back.
    void Commit();
    void Rollback();
    bool Active() const { return m_active; }
    TKind Kind() const { return m_kind; }
    // Transactions of the program open now, on any connection.
    static int Abertas();

private:
    friend class TKVBatchWriter;
    void Start();
    void Encerrada();

    QSqlDatabase m_db;
    TKind m_kind;
    bool m_active = false;
    unsigned int m_dbHandle = 0;   // the attachment (Batch kind)
    unsigned int m_trHandle = 0;   // the engine transaction (Batch kind)
};

// Runs one statement many times: prepared once, executed per row with a reused parameter
// buffer, inside a Batch transaction. Placeholders are ":name" (case ignored) or "?"; values
// set for one row stay set for the next until changed. Engine errors are thrown as
// EKVDatabaseError with the engine's text.
class TKVBatchWriter
{
public:
    TKVBatchWriter(TKVTransaction& transaction, const QString& sql);
    ~TKVBatchWriter();
    TKVBatchWriter(const TKVBatchWriter&) = delete;
    TKVBatchWriter& operator=(const TKVBatchWriter&) = delete;

    int ParamCount() const;
    // Index of the first placeholder of that name (case ignored), -1 when none.
    int ParamIndex(const QString& name) const;

    void SetNull(int index);
    void SetString(int index, const QString& value);
    void SetUtf8(int index, const char* data, qsizetype size);
    void SetInteger(int index, qint64 value);
    void SetFloat(int index, double value);
    // The empty date is written as NULL.
    void SetDate(int index, TDate value);
    // Null, text, integer, floating point, QDate, QDateTime or Boolean.
    void SetValue(int index, const QVariant& value);
    // By name: every placeholder of that name gets the value; an unknown name throws.
    void SetValue(const QString& name, const QVariant& value);

    void Execute();
    qint64 RowsWritten() const { return m_rows; }
    // Rows the last Execute inserted, updated or deleted (the engine's count).
    qint64 RowsChanged() const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> d;
    qint64 m_rows = 0;
};
