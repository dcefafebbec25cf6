/*
 * Creates a Firebird database file in a temporary folder and runs SQL on it through the client
 * API. The constructor creates the file and detaches, and Execute attaches anew on each call, so
 * no connection stays open in between. API failures are not thrown: their text goes to m_error.
 */
#include "KVTestDatabase.h"

#include <QDir>
#include <ibase.h>

namespace {

QString StatusText(const ISC_STATUS* status)
{
    QString text;
    char buffer[1024];
    const ISC_STATUS* p = status;
    // fb_interpret moves p to the next message and returns 0 after the last one.
    while (fb_interpret(buffer, sizeof buffer, &p) > 0) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QString::fromUtf8(buffer);
    }
    return text;
}

// After the version byte, each parameter is a tag, a one-byte length and the value: the user goes
// as its tag, 6 and "SYSDBA".
QByteArray AttachParams()
{
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    const QByteArray user("SYSDBA");
    dpb.append(char(isc_dpb_user_name)).append(char(user.size())).append(user);
    const QByteArray charset("UTF8");
    dpb.append(char(isc_dpb_lc_ctype)).append(char(charset.size())).append(charset);
    return dpb;
}

} // namespace

KVTestDatabase::KVTestDatabase(const QString& fileName)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("temporary folder could not be made");
        return;
    }
    m_path = QDir(m_dir.path()).filePath(fileName);
    ISC_STATUS_ARRAY status{};
    // CREATE DATABASE runs without an attachment, so both handles start at zero; db receives the
    // new one.
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    const QByteArray sql = "CREATE DATABASE '" + m_path.toUtf8()
                           + "' USER 'SYSDBA' PAGE_SIZE 4096 DEFAULT CHARACTER SET UTF8";
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), SQL_DIALECT_V6, nullptr)) {
        m_error = StatusText(status);
        return;
    }
    isc_detach_database(status, &db);
    m_valid = true;
}

KVTestDatabase::~KVTestDatabase() = default;

// Each statement commits in its own transaction, so later ones can use tables made earlier. If the
// second of three fails, the first stays and the third never runs.
bool KVTestDatabase::Execute(const QStringList& statements)
{
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    const QByteArray path = m_path.toUtf8();
    const QByteArray dpb = AttachParams();
    if (isc_attach_database(status, 0, path.constData(), &db, static_cast<short>(dpb.size()), dpb.constData())) {
        m_error = StatusText(status);
        return false;
    }
    bool ok = true;
    for (const QString& statement : statements) {
        isc_tr_handle tr = 0;
        if (isc_start_transaction(status, &tr, 1, &db, 0, nullptr)) {
            m_error = StatusText(status);
            ok = false;
            break;
        }
        const QByteArray sql = statement.toUtf8();
        if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), SQL_DIALECT_V6, nullptr)) {
            m_error = StatusText(status);
            isc_rollback_transaction(status, &tr);
            ok = false;
            break;
        }
        if (isc_commit_transaction(status, &tr)) {
            m_error = StatusText(status);
            ok = false;
            break;
        }
    }
    ISC_STATUS_ARRAY detachStatus{};
    isc_detach_database(detachStatus, &db);
    return ok;
}
