// Inserting generated movement rows through the toolkit's batch writer, against the raw
// insert loop on the engine's client library; the same loop through Qt's driver is printed too.
#include "BenchSupport.h"
#include "RawInsert.h"

#include "KV.Data.h"
#include "KV.Structs.h"
#include "KV.System.Date.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlError>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Fills one table three times, each time in a newly created database, and compares the elapsed
// times. The test rows are built once in memory, and the three passes draw on them by row number,
// so they insert the same keys, texts and dates. The column table drives everything: the CREATE
// TABLE, both forms of the INSERT, the generated values and the setter chosen for each parameter.
// The raw pass opens its database by path, while the other two share the registry's connection,
// which has to be pointed at each new file before its timer starts.
const long kRows = kvbench::sized(1000000, 2000);
// Rows repeat after this many, so row 997 reuses the texts and dates of row 0. Only the integer
// columns are computed from the real row number, which keeps the primary key unique.
constexpr int kPool = 997;

// Column names and kinds of a movement-like table: I integer, D date, T text (with length).
struct Col { const char* name; char kind; int len; };
// A position here is also the parameter index in all three insert loops. Two positions are fixed
// by code elsewhere: the first column is the primary key, and the one before the last is the
// cancellation date that MakePool leaves mostly empty. A column added at the end would shift that
// second rule to another column.
const Col kCols[] = {
    {"MovimentoID", 'I', 0},        {"ID_OPERADORA", 'T', 6},      {"TIPO_MOVIMENTO", 'T', 1},
    {"SEQUENCIAL", 'I', 0},         {"CCO", 'T', 12},              {"CODIGO_BENEFICIARIO", 'T', 30},
    {"NOME", 'T', 70},              {"DATA_NASCIMENTO", 'D', 0},   {"SEXO", 'T', 1},
    {"CPF", 'T', 11},               {"PIS_PASEP", 'T', 11},        {"NOME_MAE", 'T', 70},
    {"CNS", 'T', 15},               {"IDENTIDADE", 'T', 30},       {"ORGAO_EMISSOR", 'T', 30},
    {"PAIS_EMISSOR", 'T', 3},       {"LOGRADOURO", 'T', 50},       {"NUMERO", 'T', 5},
    {"COMPLEMENTO", 'T', 15},       {"BAIRRO", 'T', 30},           {"ID_MUNICIPIO", 'T', 7},
    {"CEP", 'T', 8},                {"RESIDE_EXTERIOR", 'T', 1},   {"ID_RELACAO_DEPENDENCIA", 'T', 2},
    {"CODIGO_BENEFICIARIO_TITULAR", 'T', 30}, {"DATA_CONTRATACAO", 'D', 0}, {"NUMERO_PLANO_ANS", 'T', 9},
    {"COBERTURA_PARCIAL", 'T', 1},  {"DATA_CANCELAMENTO", 'D', 0}, {"ID_MOTIVO_CANCELAMENTO", 'T', 2},
};
constexpr int kColCount = sizeof kCols / sizeof kCols[0];

// One generated row, with each value held ready in the forms the passes take, so that no
// conversion to text or date parts is timed in the raw loop. A year of 0 marks a null date, and
// month and day are read only when the year is set. Integer columns have no entry here.
struct PoolRow
{
    std::string text[kColCount];
    QString qtext[kColCount];
    int y[kColCount], m[kColCount], d[kColCount];
    TDate date[kColCount];
};

std::vector<PoolRow> MakePool()
{
    static const char* const names[] = {"JOÃO DA SILVA", "MARIA CONCEIÇÃO", "JOSÉ D'AVILA", "ANA LÚCIA",
                                        "PEDRO HENRIQUE", "FRANCISCA ALVES", "LUÍS FERNANDO"};
    std::vector<PoolRow> pool(kPool);
    for (int r = 0; r < kPool; ++r) {
        PoolRow& row = pool[r];
        for (int c = 0; c < kColCount; ++c) {
            const Col& col = kCols[c];
            if (col.kind == 'D') {
                // Row 1, column 7 gives 37 + 77 = 114 days, that is 25/04/1950. The remainder
                // keeps every date before the middle of 2018.
                const QDate date = QDate(1950, 1, 1).addDays((r * 37 + c * 11) % 25000);
                // Only rows 0, 3, 6 and so on keep a cancellation date, so two rows in three
                // exercise the null path.
                if (c == kColCount - 2 && r % 3 != 0) {   // most rows are not cancelled
                    row.date[c] = 0;
                    row.y[c] = 0;
                } else {
                    row.date[c] = KVDate::FromQDate(date);
                    row.y[c] = date.year();
                    row.m[c] = date.month();
                    row.d[c] = date.day();
                }
            } else if (col.kind == 'T') {
                std::string s;
                // Wide columns get a name and a number: row 1, column 5 holds "LUÍS FERNANDO 36".
                // The others get nine digits cut to the column's length: row 1, column 1 makes
                // 100007932 and stores "100007", and a one-character column holds "1" in every
                // row.
                if (col.len >= 30)
                    s = std::string(names[(r + c) % 7]) + " " + std::to_string(r * 31 + c);
                else
                    s = std::to_string(100000000LL + r * 7919LL + c * 13);
                QString q = QString::fromStdString(s).left(col.len);
                row.qtext[c] = q;
                // Encoded as UTF-8, so an accented letter takes two bytes and the size passed to
                // the raw writer can exceed the number of characters.
                row.text[c] = q.toStdString();
            }
        }
    }
    return pool;
}

QString CreateSql()
{
    QString sql = QStringLiteral("CREATE TABLE Movimento (");
    for (int c = 0; c < kColCount; ++c) {
        const Col& col = kCols[c];
        if (c)
            sql += QStringLiteral(", ");
        sql += QString::fromLatin1(col.name) + QLatin1Char(' ');
        if (col.kind == 'I')
            sql += c == 0 ? QStringLiteral("INTEGER NOT NULL PRIMARY KEY") : QStringLiteral("INTEGER");
        else if (col.kind == 'D')
            sql += QStringLiteral("DATE");
        else
            sql += QStringLiteral("VARCHAR(%1)").arg(col.len);
    }
    return sql + QLatin1Char(')');
}

// The toolkit's writer gets named parameters such as :pCPF, the raw loop and Qt's driver get
// question marks. Both forms list the parameters in the order of kCols, since all the loops set
// values by index.
QString InsertSql(bool named)
{
    QString cols, vals;
    for (int c = 0; c < kColCount; ++c) {
        if (c) {
            cols += QStringLiteral(", ");
            vals += QStringLiteral(", ");
        }
        cols += QString::fromLatin1(kCols[c].name);
        vals += named ? QStringLiteral(":p") + QString::fromLatin1(kCols[c].name) : QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO Movimento (") + cols + QStringLiteral(") VALUES (") + vals + QLatin1Char(')');
}

// Deletes what an earlier run left under the same name, then creates the file with an empty table.
// It is called outside the timers, and a failure ends the program.
QString FreshDatabase(const QString& dir, const QString& name)
{
    const QString path = QDir(dir).filePath(name);
    QFile::remove(path);
    QString error;
    if (!kvbench::createDatabase(path, &error) || !kvbench::executeStatements(path, {CreateSql()}, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        std::exit(1);
    }
    return path;
}

void Connect(const QString& path)
{
    TKVDatabaseServerStruct profile;
    profile.DatabaseProvider = TKVDataDriver::ddFirebird;
    profile.DatabaseName = path;
    profile.Username = QStringLiteral("SYSDBA");
    TKVConnection* conn = TKVDBConnection::GetInstance()->GetConnection();
    // The connection may still be on the previous pass's file, so it is closed before the profile
    // changes.
    conn->Disconnect();
    TKVDBConnection::GetInstance()->AddConnection(profile);
    conn->Connect();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString dir = kvbench::scratchDir(QStringLiteral("batch"));
    const std::vector<PoolRow> pool = MakePool();
    const QByteArray rawSql = InsertSql(false).toUtf8();

    // Baseline: the raw loop.
    const QString rawPath = FreshDatabase(dir, QStringLiteral("raw.fdb"));
    // The writer lives inside the timed block, so its construction and destruction count as well.
    const double baseline = kvbench::timeIt([&] {
        kvbench::RawInsert raw(rawPath);
        const bool ok = raw.run(rawSql.constData(), kRows, [&](kvbench::RawInsert& w, long r) {
            const PoolRow& row = pool[r % kPool];
            for (int c = 0; c < kColCount; ++c) {
                switch (kCols[c].kind) {
                // The key starts at 1 and the other integer columns cycle through 0 to 999: row
                // 1000 has key 1001 and SEQUENCIAL 0.
                case 'I': w.setInt(c, c == 0 ? r + 1 : r % 1000); break;
                case 'D':
                    if (row.y[c])
                        w.setDate(c, row.y[c], row.m[c], row.d[c]);
                    else
                        w.setNull(c);
                    break;
                default: w.setText(c, row.text[c].data(), static_cast<int>(row.text[c].size()));
                }
            }
        });
        if (!ok) {
            std::fprintf(stderr, "raw: %s\n", qPrintable(raw.error()));
            std::exit(1);
        }
    });

    // Ours: the toolkit's batch writer on the registry's connection.
    const QString oursPath = FreshDatabase(dir, QStringLiteral("ours.fdb"));
    Connect(oursPath);
    const double ours = kvbench::timeIt([&] {
        // Declared before the writer that uses it, so the writer is destroyed first.
        TKVTransaction tr(nullptr, TKVTransaction::TKind::Batch);
        TKVBatchWriter w(tr, InsertSql(true));
        for (long r = 0; r < kRows; ++r) {
            const PoolRow& row = pool[r % kPool];
            for (int c = 0; c < kColCount; ++c) {
                switch (kCols[c].kind) {
                case 'I': w.SetInteger(c, c == 0 ? r + 1 : r % 1000); break;
                case 'D': w.SetDate(c, row.date[c]); break;
                default: w.SetString(c, row.qtext[c]);
                }
            }
            w.Execute();
        }
        // The commit is part of the measured time, as it is in the Qt pass.
        tr.Commit();
    });
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();

    // Qt's driver: a prepared QSqlQuery in one transaction.
    const QString qtPath = FreshDatabase(dir, QStringLiteral("qibase.fdb"));
    Connect(qtPath);
    const double qibase = kvbench::timeIt([&] {
        QSqlDatabase db = TKVDBConnection::GetInstance()->GetConnection()->Database();
        // Without an explicit transaction the driver would commit after every row, and the time
        // would measure commits rather than inserts.
        db.transaction();
        QSqlQuery q(db);
        q.prepare(InsertSql(false));
        for (long r = 0; r < kRows; ++r) {
            const PoolRow& row = pool[r % kPool];
            for (int c = 0; c < kColCount; ++c) {
                switch (kCols[c].kind) {
                // QVariant has no constructor for long, hence the cast.
                case 'I': q.bindValue(c, static_cast<int>(c == 0 ? r + 1 : r % 1000)); break;
                case 'D':
                    // The null carries the date type, so the driver still knows what kind of value
                    // is missing.
                    q.bindValue(c, row.y[c] ? QVariant(KVDate::ToQDate(row.date[c])) : QVariant(QMetaType(QMetaType::QDate)));
                    break;
                default: q.bindValue(c, row.qtext[c]);
                }
            }
            if (!q.exec()) {
                std::fprintf(stderr, "qibase: %s\n", qPrintable(q.lastError().text()));
                std::exit(1);
            }
        }
        db.commit();
    });
    // The Qt pass leaves its connection open, so the registry is released before the database
    // files are deleted.
    TKVDBConnection::ReleaseInstance();
    for (const QString& f : {rawPath, oursPath, qtPath})
        QFile::remove(f);

    std::printf("rows=%ld columns=%d\n", kRows, kColCount);
    // A ratio above 1 means slower than the raw loop: 6 s against 4 s prints 1.500.
    std::printf("batch_qibase ratio=%.3f qibase=%.3fs baseline=%.3fs\n", qibase / baseline, qibase, baseline);
    kvbench::report(QStringLiteral("batch"), ours, baseline);
    return 0;
}
