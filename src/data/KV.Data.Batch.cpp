/*
 * Writes rows to Firebird in bulk by calling the engine's client library directly on the
 * attachment that Qt's driver already holds. A transaction object opens on construction, either
 * through Qt or through the engine, and ends by commit, by rollback or by going out of scope. The
 * batch writer needs an active engine transaction: it prepares its statement once, describes the
 * parameters and binds one buffer and one null flag to each. Setters convert a value into the
 * bound buffer according to the parameter's type, and each execution sends whatever the buffers
 * hold at that moment. The writer keeps a reference to its transaction, so the transaction must
 * outlive its use.
 */
#include "KV.Data.Batch.h"

#include "KV.Data.Motivo.h"
#include "KV.Data.h"
#include "KV.System.Date.h"
#include "KV.System.Strings.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ibase.h>
#include <vector>

namespace {

// Transactions open now: the file is not closed under one.
std::atomic<int> g_abertas{0};

// The engine counts dates from 17/11/1858 (the modified Julian day).
constexpr qint64 kMjdOffset = 2400001;
// The system's dates count days from 30/12/1899.
constexpr qint64 kDelphiToMjd = 15018;

// Turns the engine's status vector into the exception that callers of this unit handle; it does
// not return, so code after a failed engine call needs no else branch.
[[noreturn]] void ThrowStatus(const ISC_STATUS* status)
{
    throw EKVDatabaseError(KVMotivoMotor::Mensagem(status));
}

// Powers of ten for moving a decimal point: Pow10(2) is 100. Zero or a negative n skips the loop
// and gives 1.
qint64 Pow10(int n)
{
    qint64 r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// A decimal text ("1234,56", "-1.5", "12") as an integer scaled by 10^scale, rounded half
// away from zero; false when the text is not a number.
bool ParseScaled(QByteArrayView text, int scale, qint64& out)
{
    // Characters up to the blank, control characters included, are skipped before the sign; a
    // blank between the sign and the first digit makes the text invalid, as no digit was seen yet.
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && static_cast<unsigned char>(text[i]) <= ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    qint64 value = 0;
    // -1 means no separator seen yet; from 0 up it counts the decimals already taken into value.
    int decimals = -1;
    bool digits = false;
    int roundDigit = -1;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            // Decimals beyond the scale are dropped, and only the first of them decides the
            // rounding: with scale 2, "1,005" keeps 100, notes the digit 5 and ends as 101. Whole
            // digits are not affected, because decimals is still -1 there.
            if (decimals >= scale) {
                if (roundDigit < 0)
                    roundDigit = c - '0';
                continue;
            }
            value = value * 10 + (c - '0');
            if (decimals >= 0)
                ++decimals;
        } else if ((c == ',' || c == '.') && decimals < 0) {
            // Comma and point both count as the decimal separator, but only once: "1.234,56" fails
            // at the comma, so thousands separators are not accepted.
            decimals = 0;
        } else if (static_cast<unsigned char>(c) <= ' ') {
            break;
        } else {
            return false;
        }
    }
    // After a blank only blanks may follow, so "12 " is 12 and "1 2" is refused.
    for (; i < n; ++i)
        if (static_cast<unsigned char>(text[i]) > ' ')
            return false;
    // Empty text, blanks alone, a lone sign or a lone separator hold no digit and are not numbers.
    if (!digits)
        return false;
    if (decimals < 0)
        decimals = 0;
    // Fills in the decimals the text did not bring: "12" with scale 2 becomes 12 * 100 = 1200, and
    // "1,5" becomes 15 * 10 = 150.
    value *= Pow10(scale - decimals);
    // Rounding works on the magnitude before the sign is applied, which is what takes "-1.5" with
    // scale 0 to -2 and not to -1.
    if (roundDigit >= 5)
        ++value;
    out = negative ? -value : value;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TKVTransaction

TKVTransaction::TKVTransaction(TKVConnection* connection, TKind kind)
    : TKVTransaction((connection ? connection : KVData::DefaultConnection())->Database(), kind)
{
}

// Opens the transaction at once or throws, so a constructed object starts out active. When it
// throws, the destructor does not run and nothing was counted as open.
TKVTransaction::TKVTransaction(const QSqlDatabase& db, TKind kind) : m_db(db), m_kind(kind)
{
    Start();
}

TKVTransaction::~TKVTransaction()
{
    // Does nothing after a commit or an explicit rollback, since both leave the object inactive.
    Rollback();
}

// Marks the transaction active and counts it only after the database accepted it; each failure
// leaves by an exception before that, which keeps the count in step.
void TKVTransaction::Start()
{
    KVData::DadosAlterados();   // reads prepared before now belong to another transaction
    if (!m_db.isOpen())
        throw EKVDatabaseError(QStringLiteral("Não há conexão com o banco de dados."));
    // This kind goes through Qt's own transaction call and leaves both engine handles at zero,
    // which is why the batch writer refuses it.
    if (m_kind == TKind::Sql) {
        if (!m_db.transaction())
            throw EKVDatabaseError(KVMotivoMotor::Mensagem(m_db.lastError()));
        m_active = true;
        ++g_abertas;
        return;
    }
    // Checked by driver name and by type before the cast below, because the bytes of another
    // driver's handle would be read as an attachment number.
    const QVariant handle = m_db.driver()->handle();
    // The Firebird driver hands out its attachment handle (an isc_db_handle, an unsigned int).
    if (m_db.driverName() != QLatin1String("QIBASE") || handle.typeId() != QMetaType::UInt)
        throw EKVDatabaseError(QStringLiteral("A conexão não é de um banco de dados Firebird."));
    m_dbHandle = *static_cast<const isc_db_handle*>(handle.constData());
    // Read committed and no waiting: a row locked by another transaction of this same thread
    // gives an error at once instead of a wait that could never end.
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                               isc_tpb_rec_version, isc_tpb_nowait};
    // Same isolation as above, but a locked row is waited for instead of failing at once.
    static const char tpbEspera[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                     isc_tpb_rec_version, isc_tpb_wait};
    const bool espera = m_kind == TKind::BatchEspera;
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = m_dbHandle;
    isc_tr_handle tr = 0;
    if (isc_start_transaction(status, &tr, 1, &db, static_cast<unsigned short>(espera ? sizeof tpbEspera : sizeof tpb),
                              espera ? tpbEspera : tpb))
        ThrowStatus(status);
    m_trHandle = tr;
    m_active = true;
    ++g_abertas;
}

int TKVTransaction::Abertas()
{
    return g_abertas.load();
}

// Pairs with the increment in Start. Callers test m_active first, so one transaction is taken off
// the count once, however many times it is asked to end.
void TKVTransaction::Encerrada()
{
    m_active = false;
    --g_abertas;
}

// On failure the transaction is rolled back and the error thrown, so the object is inactive
// whichever way this ends. Calling it on an inactive transaction has no effect.
void TKVTransaction::Commit()
{
    if (!m_active)
        return;
    KVData::DadosAlterados();
    if (m_kind == TKind::Sql) {
        if (!m_db.commit()) {
            // The text is taken before the rollback, which is another call on the same connection
            // and could replace its last error.
            const QString text = KVMotivoMotor::Mensagem(m_db.lastError());
            Rollback();
            throw EKVDatabaseError(text);
        }
        Encerrada();
        return;
    }
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = m_trHandle;
    if (isc_commit_transaction(status, &tr)) {
        const QString text = KVMotivoMotor::Mensagem(status);
        Rollback();
        throw EKVDatabaseError(text);
    }
    m_trHandle = 0;
    Encerrada();
}

// Reports no engine error, so the destructor can call it and the failure path of Commit can still
// throw the first error. Inactive transactions are left alone.
void TKVTransaction::Rollback()
{
    if (!m_active)
        return;
    KVData::DadosAlterados();
    // Done before the engine is called, so the transaction leaves the count whatever the engine
    // answers.
    Encerrada();
    if (m_kind == TKind::Sql) {
        m_db.rollback();
        return;
    }
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = m_trHandle;
    isc_rollback_transaction(status, &tr);
    m_trHandle = 0;
}

// ---------------------------------------------------------------------------------------------
// TKVBatchWriter

struct TKVBatchWriter::TImpl
{
    // One parameter's storage. The engine reads buffer and ind through pointers bound once in the
    // writer's constructor, so neither may move afterwards: do not resize params or a buffer
    // later.
    struct TParam
    {
        short type = 0;    // engine type without the null flag
        short scale = 0;
        short length = 0;  // bytes of the value (text: most bytes of text)
        // Null indicator: -1 sends NULL, 0 sends the buffer. Starting at -1 means a parameter that
        // was never set goes as NULL.
        short ind = -1;
        std::vector<char> buffer;
    };

    TKVTransaction& tr;
    isc_db_handle db = 0;
    isc_stmt_handle stmt = 0;
    XSQLDA* in = nullptr;
    std::vector<TParam> params;
    QStringList names;

    explicit TImpl(TKVTransaction& t) : tr(t) {}
    ~TImpl()
    {
        // Also runs when the writer's constructor throws halfway, as this object is already
        // complete by then; stmt may still be zero if the allocation failed.
        if (stmt) {
            ISC_STATUS_ARRAY status{};
            isc_dsql_free_statement(status, &stmt, DSQL_drop);
        }
        // The descriptor comes from calloc, so it is released with free and not with delete.
        std::free(in);
    }

    // Bounds check shared by the setters. Indexes start at 0, while the messages count from 1 for
    // the reader.
    TParam& At(int index)
    {
        if (index < 0 || index >= static_cast<int>(params.size()))
            throw EKVDatabaseError(QStringLiteral("Parâmetro %1 inexistente na instrução.").arg(index + 1));
        return params[static_cast<size_t>(index)];
    }

    [[noreturn]] static void Mismatch(int index)
    {
        throw EKVDatabaseError(QStringLiteral("Valor incompatível com o tipo do parâmetro %1.").arg(index + 1));
    }

    [[noreturn]] static void TooLong(int index)
    {
        throw EKVDatabaseError(
            QStringLiteral("Texto maior que o tamanho permitido para o parâmetro %1.").arg(index + 1));
    }

    // Stores an integer that already carries the column's scale, in the width the engine expects:
    // 12,34 in a column of two decimals arrives here as 1234. memcpy is used because the buffer is
    // a plain array of char.
    void SetScaled(int index, TParam& p, qint64 scaled)
    {
        char* b = p.buffer.data();
        switch (p.type) {
        case SQL_SHORT: {
            const short v = static_cast<short>(scaled);
            std::memcpy(b, &v, sizeof v);
            break;
        }
        case SQL_LONG: {
            const ISC_LONG v = static_cast<ISC_LONG>(scaled);
            std::memcpy(b, &v, sizeof v);
            break;
        }
        case SQL_INT64: {
            const ISC_INT64 v = scaled;
            std::memcpy(b, &v, sizeof v);
            break;
        }
        default: Mismatch(index);
        }
        p.ind = 0;
    }

    // Writes the content to a new blob inside the batch transaction and binds only its 8-byte id.
    // A size of zero creates an empty blob, which is not the same as NULL.
    void PutBlob(int index, TParam& p, const char* data, qsizetype size)
    {
        ISC_STATUS_ARRAY status{};
        isc_blob_handle blob = 0;
        ISC_QUAD id{};
        isc_tr_handle t = tr.m_trHandle;
        if (isc_create_blob2(status, &db, &t, &blob, &id, 0, nullptr))
            ThrowStatus(status);
        qsizetype done = 0;
        while (done < size) {
            // A segment's length is an unsigned short, so long content goes in pieces: 70000 bytes
            // are sent as 32000, 32000 and 6000.
            const unsigned short chunk = static_cast<unsigned short>(qMin<qsizetype>(size - done, 32000));
            if (isc_put_segment(status, &blob, chunk, data + done)) {
                // A separate status array keeps the cancel from overwriting the error that is
                // about to be thrown.
                ISC_STATUS_ARRAY ignore{};
                isc_cancel_blob(ignore, &blob);
                ThrowStatus(status);
            }
            done += chunk;
        }
        if (isc_close_blob(status, &blob))
            ThrowStatus(status);
        std::memcpy(p.buffer.data(), &id, sizeof id);
        p.ind = 0;
        Q_UNUSED(index);
    }
};

TKVBatchWriter::TKVBatchWriter(TKVTransaction& transaction, const QString& sql) : d(std::make_unique<TImpl>(transaction))
{
    // Checked before any engine call, since an ended or Qt-run transaction has no engine handle to
    // prepare under.
    if (!transaction.Active() || transaction.Kind() == TKVTransaction::TKind::Sql)
        throw EKVDatabaseError(QStringLiteral("A gravação em lote exige uma transação de lote ativa."));
    d->db = transaction.m_dbHandle;
    // The engine's statements take only "?" markers, so named placeholders are turned into
    // positions and their names kept aside in order.
    const TKVPositionalSql positional = KVData::ToPositional(sql);
    d->names = positional.Names;
    const QByteArray text = positional.Sql.toUtf8();

    ISC_STATUS_ARRAY status{};
    if (isc_dsql_allocate_statement(status, &d->db, &d->stmt))
        ThrowStatus(status);
    isc_tr_handle tr = transaction.m_trHandle;
    // A length of 0 tells the engine that the text ends at its null byte.
    if (isc_dsql_prepare(status, &tr, &d->stmt, 0, text.constData(), SQL_DIALECT_V6, nullptr))
        ThrowStatus(status);
    // Starts with room for one parameter and asks the engine how many there are. With five, the
    // first pass reports sqld 5 against sqln 1, and the second pass allocates five and fills them
    // all.
    short n = 1;
    for (;;) {
        std::free(d->in);
        d->in = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
        d->in->version = SQLDA_VERSION1;
        d->in->sqln = n;
        if (isc_dsql_describe_bind(status, &d->stmt, SQL_DIALECT_V6, d->in))
            ThrowStatus(status);
        if (d->in->sqld <= d->in->sqln)
            break;
        n = d->in->sqld;
    }
    const int count = d->in->sqld;
    d->params.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        XSQLVAR& var = d->in->sqlvar[i];
        TImpl::TParam& p = d->params[static_cast<size_t>(i)];
        // The lowest bit of the engine's type only says whether NULL is allowed; without it the
        // type can be compared with the SQL_ constants.
        p.type = static_cast<short>(var.sqltype & ~1);
        if (p.type == SQL_TEXT) {
            // Fixed-length text goes as varying text; the engine pads it.
            p.type = SQL_VARYING;
        }
        p.scale = var.sqlscale;
        p.length = var.sqllen;
        // Varying text needs two extra bytes for its length in front. Other types get at least 8
        // bytes, enough for a 64-bit number, a double, a timestamp or a blob id.
        p.buffer.assign(static_cast<size_t>(p.type == SQL_VARYING ? var.sqllen + 2 : qMax<short>(var.sqllen, 8)), 0);
        // Sets the nullable bit for each parameter, so that the engine looks at the indicator and
        // SetNull works even for a column described as not null.
        var.sqltype = static_cast<short>(p.type | 1);
        var.sqldata = p.buffer.data();
        var.sqlind = &p.ind;
    }
    // With the names cleared, ParamIndex gives -1 and setting by name throws, instead of a name
    // pointing at the wrong position.
    if (static_cast<int>(d->names.size()) != count)
        d->names.clear();   // "?" markers (or a mix): parameters are addressed by index only
}

TKVBatchWriter::~TKVBatchWriter() = default;

int TKVBatchWriter::ParamCount() const
{
    return static_cast<int>(d->params.size());
}

// Trims, lowers the case and drops one leading colon, so " :Nome" and "nome" look for the same
// key.
int TKVBatchWriter::ParamIndex(const QString& name) const
{
    QString key = name.trimmed().toLower();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    return static_cast<int>(d->names.indexOf(key));
}

void TKVBatchWriter::SetNull(int index)
{
    // Only the indicator changes; the old bytes stay in the buffer and are not sent.
    d->At(index).ind = -1;
}

void TKVBatchWriter::SetString(int index, const QString& value)
{
    TImpl::TParam& p = d->At(index);
    // Only varying text is encoded in place; numbers, dates and blobs take the conversions by type
    // in SetUtf8.
    if (p.type != SQL_VARYING) {
        const QByteArray utf8 = value.toUtf8();
        SetUtf8(index, utf8.constData(), utf8.size());
        return;
    }
    // Encoded straight into the parameter buffer.
    char* out = p.buffer.data() + 2;
    // The limit is in bytes of UTF-8, not in characters: "ã" uses two of them.
    const qsizetype cap = p.length;
    qsizetype o = 0;
    const char16_t* s = reinterpret_cast<const char16_t*>(value.utf16());
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i];
        if (c < 0x80) {
            if (o >= cap)
                TImpl::TooLong(index);
            out[o++] = static_cast<char>(c);
            continue;
        }
        // A surrogate pair joins into one character: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600, written in four bytes. A surrogate without its partner becomes the
        // replacement character U+FFFD.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        // The whole character must fit before its first byte is written. For "ã" (E3) the two
        // bytes are C3 and A3; the last byte is written by the line shared by the three lengths.
        const int bytes = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (o + bytes > cap)
            TImpl::TooLong(index);
        if (bytes == 2) {
            out[o++] = static_cast<char>(0xC0 | (c >> 6));
        } else if (bytes == 3) {
            out[o++] = static_cast<char>(0xE0 | (c >> 12));
            out[o++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            out[o++] = static_cast<char>(0xF0 | (c >> 18));
            out[o++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out[o++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        out[o++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    // The length is known only after encoding, so the two-byte prefix is filled in last.
    const short len = static_cast<short>(o);
    std::memcpy(p.buffer.data(), &len, sizeof len);
    p.ind = 0;
}

// Converts text to the parameter's own type. Empty text stays an empty string in a text column and
// an empty blob in a blob, becomes NULL in a date, and is refused for a number.
void TKVBatchWriter::SetUtf8(int index, const char* data, qsizetype size)
{
    TImpl::TParam& p = d->At(index);
    switch (p.type) {
    case SQL_VARYING: {
        if (size > p.length)
            TImpl::TooLong(index);
        const short len = static_cast<short>(size);
        std::memcpy(p.buffer.data(), &len, sizeof len);
        std::memcpy(p.buffer.data() + 2, data, static_cast<size_t>(size));
        p.ind = 0;
        return;
    }
    case SQL_BLOB: d->PutBlob(index, p, data, size); return;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        qint64 scaled = 0;
        // The engine gives the scale as zero or negative (-2 for two decimals), hence the change
        // of sign. Parsing straight to an integer avoids the rounding errors of a double.
        if (!ParseScaled(QByteArrayView(data, size), -p.scale, scaled))
            TImpl::Mismatch(index);
        d->SetScaled(index, p, scaled);
        return;
    }
    case SQL_FLOAT:
    case SQL_DOUBLE: {
        bool ok = false;
        const double v = QString::fromUtf8(data, size).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            TImpl::Mismatch(index);
        SetFloat(index, v);
        return;
    }
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP: {
        const QString text = QString::fromUtf8(data, size).trimmed();
        if (text.isEmpty()) {
            p.ind = -1;
            return;
        }
        const TDate date = KVString::ToDate(text);
        // Text that is present but gives no date is an error, unlike empty text, which was taken
        // as NULL above.
        if (KVDate::Empty(date))
            TImpl::Mismatch(index);
        SetDate(index, date);
        return;
    }
    default: TImpl::Mismatch(index);
    }
}

void TKVBatchWriter::SetInteger(int index, qint64 value)
{
    TImpl::TParam& p = d->At(index);
    switch (p.type) {
    case SQL_SHORT:
    case SQL_LONG:
    // A whole number must be scaled too: 12 for a column with two decimals is stored as 1200.
    case SQL_INT64: d->SetScaled(index, p, value * Pow10(-p.scale)); return;
    case SQL_FLOAT:
    case SQL_DOUBLE: SetFloat(index, static_cast<double>(value)); return;
    case SQL_BOOLEAN:
        p.buffer[0] = value != 0 ? 1 : 0;
        p.ind = 0;
        return;
    case SQL_VARYING:
    case SQL_BLOB: {
        const QByteArray text = QByteArray::number(value);
        SetUtf8(index, text.constData(), text.size());
        return;
    }
    default: TImpl::Mismatch(index);
    }
}

void TKVBatchWriter::SetFloat(int index, double value)
{
    TImpl::TParam& p = d->At(index);
    switch (p.type) {
    case SQL_SHORT:
    case SQL_LONG:
    // Rounds half away from zero after scaling, as the text path does: 2.5 in a column without
    // decimals becomes 3.
    case SQL_INT64: d->SetScaled(index, p, std::llround(value * static_cast<double>(Pow10(-p.scale)))); return;
    case SQL_FLOAT: {
        const float v = static_cast<float>(value);
        std::memcpy(p.buffer.data(), &v, sizeof v);
        p.ind = 0;
        return;
    }
    case SQL_DOUBLE:
        std::memcpy(p.buffer.data(), &value, sizeof value);
        p.ind = 0;
        return;
    case SQL_VARYING: {
        // Fifteen significant digits are what a double holds reliably in decimal, so 0.1 is
        // written as "0.1" without a tail of noise digits.
        const QByteArray text = QByteArray::number(value, 'g', 15);
        SetUtf8(index, text.constData(), text.size());
        return;
    }
    default: TImpl::Mismatch(index);
    }
}

void TKVBatchWriter::SetDate(int index, TDate value)
{
    TImpl::TParam& p = d->At(index);
    if (KVDate::Empty(value)) {
        p.ind = -1;
        return;
    }
    // floor, and not a cast, keeps the time of day positive for dates before the day zero: -1.25
    // gives day -2 and 0.75 of a day.
    const double days = std::floor(value);
    const ISC_DATE date = static_cast<ISC_DATE>(static_cast<qint64>(days) + kDelphiToMjd);
    switch (p.type) {
    case SQL_TYPE_DATE: std::memcpy(p.buffer.data(), &date, sizeof date); break;
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        ts.timestamp_date = date;
        // The engine counts time in ten-thousandths of a second. For the value 2.25 the day is 2 +
        // 15018 = 15020 and the time 0.25 * 864000000 = 216000000.
        ts.timestamp_time = static_cast<ISC_TIME>(std::llround((value - days) * 86400.0 * 10000.0));
        std::memcpy(p.buffer.data(), &ts, sizeof ts);
        break;
    }
    case SQL_VARYING: {
        const QByteArray text = KVDate::ToString(value).toUtf8();
        SetUtf8(index, text.constData(), text.size());
        return;
    }
    default: TImpl::Mismatch(index);
    }
    p.ind = 0;
}

// Picks the setter by the type the variant holds; the setter then converts to the type of the
// parameter, so the two need not match.
void TKVBatchWriter::SetValue(int index, const QVariant& value)
{
    if (value.isNull()) {
        SetNull(index);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong: SetInteger(index, value.toLongLong()); return;
    case QMetaType::Double:
    case QMetaType::Float: SetFloat(index, value.toDouble()); return;
    case QMetaType::QDate: SetDate(index, KVDate::FromQDate(value.toDate())); return;
    case QMetaType::QDateTime: SetDate(index, KVDate::FromQDateTime(value.toDateTime())); return;
    // Bytes are passed on unchanged: raw content for a blob, UTF-8 for the other types.
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        SetUtf8(index, bytes.constData(), bytes.size());
        return;
    }
    default: SetString(index, value.toString()); return;
    }
}

void TKVBatchWriter::SetValue(const QString& name, const QVariant& value)
{
    QString key = name.trimmed().toLower();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    bool found = false;
    // Does not stop at the first match, because one name may stand in several places of the
    // statement and each has a buffer of its own.
    for (int i = 0; i < d->names.size(); ++i)
        if (d->names.at(i) == key) {
            SetValue(i, value);
            found = true;
        }
    if (!found)
        throw EKVDatabaseError(QStringLiteral("Parâmetro %1 inexistente na instrução.").arg(name));
}

// Sends the current buffers as one row and leaves them untouched, so the next row needs only the
// values that differ.
void TKVBatchWriter::Execute()
{
    ISC_STATUS_ARRAY status{};
    isc_tr_handle tr = d->tr.m_trHandle;
    if (!d->tr.Active())
        throw EKVDatabaseError(QStringLiteral("A gravação em lote exige uma transação de lote ativa."));
    if (isc_dsql_execute(status, &tr, &d->stmt, SQL_DIALECT_V6, d->in))
        ThrowStatus(status);
    // Counts successful executions, not affected rows: an update that matches nothing still adds
    // one here, while RowsChanged gives 0 for it.
    ++m_rows;
}

qint64 TKVBatchWriter::RowsChanged() const
{
    static const char items[] = {isc_info_sql_records};
    char buffer[64] = {};
    ISC_STATUS_ARRAY status{};
    if (isc_dsql_sql_info(status, &d->stmt, sizeof items, items, sizeof buffer, buffer))
        ThrowStatus(status);
    if (buffer[0] != isc_info_sql_records)
        return 0;
    // The item's length, then counters of two-byte kind, two-byte length and value.
    qint64 total = 0;
    // Skips the item byte and its two-byte length. Numbers in this answer are little-endian
    // whatever the machine, so isc_vax_integer reads them.
    const char* p = buffer + 3;
    const char* const fim = buffer + sizeof buffer;
    // Each turn needs at least a kind byte and a two-byte length; this and the check on tamanho
    // keep the reading inside the buffer.
    while (p + 3 <= fim && *p != isc_info_end) {
        const char item = *p++;
        const short tamanho = static_cast<short>(isc_vax_integer(p, 2));
        p += 2;
        if (tamanho < 0 || p + tamanho > fim)
            break;
        const ISC_LONG valor = isc_vax_integer(p, tamanho);
        p += tamanho;
        // The answer also carries a count of selected rows, which is left out of the total.
        if (item == isc_info_req_insert_count || item == isc_info_req_update_count || item == isc_info_req_delete_count)
            total += valor;
    }
    return total;
}
