/*
 * Creates Firebird databases, runs separate statements on them and inserts rows through one
 * prepared statement of the C client API. The constructor attaches, prepare ties one buffer per
 * parameter to the XSQLDA, the setters fill those buffers, execute sends them and commit ends the
 * transaction. Failures go from the status vector through statusText into m_error, which is not
 * cleared afterwards, so an object that failed once refuses another prepare.
 */
#include "RawInsert.h"

#include "KV.Data.Unidac.h"

#include <QStringList>
#include <cstdlib>
#include <cstring>
#include <ibase.h>
#include <vector>

namespace kvbench {

namespace {

QString statusText(const ISC_STATUS* status)
{
    QString text;
    char buffer[1024];
    const ISC_STATUS* p = status;
    // fb_interpret formats one message per call and moves p to the next, returning 0 after the
    // last.
    while (fb_interpret(buffer, sizeof buffer, &p) > 0)
        text += QString::fromUtf8(buffer) + QLatin1Char('\n');
    // ok() takes an empty m_error for success, so a failure must yield some text.
    return text.trimmed().isEmpty() ? QStringLiteral("engine error") : text.trimmed();
}

// After the version byte, each entry is a tag, one length byte and the value: 6 for SYSDBA, 4 for
// UTF8. The configuration text must therefore fit in 255 bytes.
QByteArray attachParams(const QByteArray& configuracao = {})
{
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    dpb.append(char(isc_dpb_user_name)).append(char(6)).append("SYSDBA");
    dpb.append(char(isc_dpb_lc_ctype)).append(char(4)).append("UTF8");
    if (!configuracao.isEmpty())
        dpb.append(char(isc_dpb_config)).append(char(configuracao.size())).append(configuracao);
    return dpb;
}

// Days from 17/11/1858, as the engine stores dates.
ISC_DATE engineDate(int y, int m, int d)
{
    // January and February count as months 10 and 11 of the previous year, which puts the leap day
    // last. For 01/01/2000, a is 1, yy 6799 and mm 10; jdn is 2451545 and the result 51544.
    const int a = (14 - m) / 12;
    const int yy = y + 4800 - a;
    const int mm = m + 12 * a - 3;
    const long jdn = d + (153 * mm + 2) / 5 + 365L * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
    return static_cast<ISC_DATE>(jdn - 2400001);
}

} // namespace

bool createDatabase(const QString& path, QString* error)
{
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    const QByteArray sql = "CREATE DATABASE '" + path.toUtf8() + "' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8";
    // CREATE DATABASE needs no transaction and leaves the new database attached in db, hence the
    // detach below.
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), SQL_DIALECT_V6, nullptr)) {
        if (error)
            *error = statusText(status);
        return false;
    }
    isc_detach_database(status, &db);
    return true;
}

bool executeStatements(const QString& path, const QStringList& statements, QString* error)
{
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    const QByteArray file = path.toUtf8();
    const QByteArray dpb = attachParams();
    if (isc_attach_database(status, 0, file.constData(), &db, static_cast<short>(dpb.size()), dpb.constData())) {
        if (error)
            *error = statusText(status);
        return false;
    }
    bool ok = true;
    // Each statement commits before the next starts, so a later one can use a table made earlier.
    // The first failure ends the loop; what was committed stays.
    for (const QString& s : statements) {
        isc_tr_handle tr = 0;
        const QByteArray sql = s.toUtf8();
        if (isc_start_transaction(status, &tr, 1, &db, 0, nullptr)
            || isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), SQL_DIALECT_V6, nullptr)
            || isc_commit_transaction(status, &tr)) {
            if (error)
                *error = statusText(status);
            ok = false;
            break;
        }
    }
    isc_detach_database(status, &db);
    return ok;
}

struct RawInsert::Impl
{
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    isc_stmt_handle stmt = 0;
    // Its entries point into ind and buf, so neither may be resized between prepare and the last
    // execute.
    XSQLDA* in = nullptr;
    std::vector<short> ind;
    std::vector<std::vector<char>> buf;
    ISC_STATUS_ARRAY status{};
};

RawInsert::RawInsert(const QString& databasePath, const QByteArray& engineConfig) : d(new Impl)
{
    const QByteArray file = databasePath.toUtf8();
    const QByteArray dpb =
        attachParams(engineConfig.isEmpty() ? TKVEmbeddedEngine::Configuracao(databasePath) : engineConfig);
    if (isc_attach_database(d->status, 0, file.constData(), &d->db, static_cast<short>(dpb.size()), dpb.constData()))
        m_error = statusText(d->status);
}

RawInsert::~RawInsert()
{
    ISC_STATUS_ARRAY status{};
    // Statement, transaction and attachment go in that order, each depending on the next. A
    // transaction that commit did not close is rolled back, rows included.
    if (d->stmt)
        isc_dsql_free_statement(status, &d->stmt, DSQL_drop);
    if (d->tr)
        isc_rollback_transaction(status, &d->tr);
    if (d->db)
        isc_detach_database(status, &d->db);
    std::free(d->in);
    delete d;
}

bool RawInsert::prepare(const char* sql)
{
    if (!ok())
        return false;
    if (isc_start_transaction(d->status, &d->tr, 1, &d->db, 0, nullptr)
        || isc_dsql_allocate_statement(d->status, &d->db, &d->stmt)
        || isc_dsql_prepare(d->status, &d->tr, &d->stmt, 0, sql, SQL_DIALECT_V6, nullptr)) {
        m_error = statusText(d->status);
        return false;
    }
    short n = 40;
    // The describe call reports the real parameter count in sqld even when the array is too small.
    // With 50 parameters the first pass sees 50 > 40 and the second allocates 50.
    for (;;) {
        std::free(d->in);
        d->in = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
        d->in->version = SQLDA_VERSION1;
        d->in->sqln = n;
        if (isc_dsql_describe_bind(d->status, &d->stmt, SQL_DIALECT_V6, d->in)) {
            m_error = statusText(d->status);
            return false;
        }
        if (d->in->sqld <= d->in->sqln)
            break;
        n = d->in->sqld;
    }
    const int count = d->in->sqld;
    // Parameters start as null. Nothing resets them between rows, so one that is not set again
    // keeps the previous row's value.
    d->ind.assign(static_cast<size_t>(count), -1);
    d->buf.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        XSQLVAR& v = d->in->sqlvar[i];
        // CHAR parameters are sent as VARCHAR, so setText can give a length instead of padding
        // with blanks. The 2 extra bytes below hold that length.
        if ((v.sqltype & ~1) == SQL_TEXT)
            v.sqltype = SQL_VARYING;
        d->buf[static_cast<size_t>(i)].assign(static_cast<size_t>(v.sqllen) + 2, 0);
        // The low bit marks the parameter as nullable, which makes the engine look at sqlind.
        v.sqltype |= 1;
        v.sqldata = d->buf[static_cast<size_t>(i)].data();
        v.sqlind = &d->ind[static_cast<size_t>(i)];
    }
    return true;
}

int RawInsert::paramCount() const
{
    return d->in ? d->in->sqld : 0;
}

void RawInsert::setNull(int index)
{
    d->ind[static_cast<size_t>(index)] = -1;
}

// The width written follows the described column type, so the value must fit it: 16 bits for
// SQL_SHORT, 32 for SQL_LONG, otherwise 64.
void RawInsert::setInt(int index, long long value)
{
    XSQLVAR& v = d->in->sqlvar[index];
    switch (v.sqltype & ~1) {
    case SQL_SHORT: *reinterpret_cast<short*>(v.sqldata) = static_cast<short>(value); break;
    case SQL_LONG: *reinterpret_cast<ISC_LONG*>(v.sqldata) = static_cast<ISC_LONG>(value); break;
    default: *reinterpret_cast<ISC_INT64*>(v.sqldata) = value; break;
    }
    d->ind[static_cast<size_t>(index)] = 0;
}

void RawInsert::setText(int index, const char* utf8, int size)
{
    XSQLVAR& v = d->in->sqlvar[index];
    // The limit is in bytes, not characters: with sqllen 8 and size 10, the first 8 bytes are
    // kept.
    const short len = static_cast<short>(size < v.sqllen ? size : v.sqllen);
    std::memcpy(v.sqldata, &len, sizeof len);
    std::memcpy(v.sqldata + 2, utf8, static_cast<size_t>(len));
    d->ind[static_cast<size_t>(index)] = 0;
}

void RawInsert::setDate(int index, int year, int month, int day)
{
    const ISC_DATE date = engineDate(year, month, day);
    std::memcpy(d->in->sqlvar[index].sqldata, &date, sizeof date);
    d->ind[static_cast<size_t>(index)] = 0;
}

bool RawInsert::execute()
{
    if (isc_dsql_execute(d->status, &d->tr, &d->stmt, SQL_DIALECT_V6, d->in)) {
        m_error = statusText(d->status);
        return false;
    }
    return true;
}

bool RawInsert::commit()
{
    // On failure the handles are left for the destructor to close; on success they are zeroed so
    // that it skips them.
    if (isc_dsql_free_statement(d->status, &d->stmt, DSQL_drop) || isc_commit_transaction(d->status, &d->tr)) {
        m_error = statusText(d->status);
        return false;
    }
    d->stmt = 0;
    d->tr = 0;
    return true;
}

long long RawInsert::pageWrites()
{
    ISC_STATUS_ARRAY status{};
    // Monitoring tables keep one snapshot per transaction, so each call opens its own to get
    // current figures, apart from the insert's transaction.
    isc_tr_handle tr = 0;
    if (isc_start_transaction(status, &tr, 1, &d->db, 0, nullptr))
        return -1;
    XSQLDA* out = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(1)));
    out->version = SQLDA_VERSION1;
    out->sqln = out->sqld = 1;
    ISC_INT64 value = -1;
    short ind = 0;
    out->sqlvar[0].sqltype = SQL_INT64 | 1;
    out->sqlvar[0].sqllen = sizeof value;
    out->sqlvar[0].sqldata = reinterpret_cast<char*>(&value);
    out->sqlvar[0].sqlind = &ind;
    const char* sql = "select MON$PAGE_WRITES from MON$IO_STATS where MON$STAT_GROUP = 0";
    const bool ok = !isc_dsql_exec_immed2(status, &d->db, &tr, 0, sql, SQL_DIALECT_V6, nullptr, out);
    std::free(out);
    isc_commit_transaction(status, &tr);
    return ok && ind == 0 ? value : -1;
}

bool RawInsert::run(const char* sql, long rows, const std::function<void(RawInsert&, long)>& fill)
{
    if (!prepare(sql))
        return false;
    // A failed row returns without committing, which leaves the earlier rows to the destructor's
    // rollback. With rows at 0, the empty transaction is still committed.
    for (long r = 0; r < rows; ++r) {
        fill(*this, r);
        if (!execute())
            return false;
    }
    return commit();
}

} // namespace kvbench
