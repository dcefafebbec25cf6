/*
 * Measures benchmarks and prepares the databases they run on. A database is built under a scratch
 * folder, upgraded through the registry's default connection and then opened under its final name.
 * The measuring functions read process-wide figures or that same default connection, so a caller
 * takes a value before and after the work and subtracts. Connections are shared state here:
 * pointing the default one at another file changes what pageWrites reads.
 */
#include "BenchSupport.h"

#include "KV.Data.DBTemplate.h"
#include "KV.Data.Unidac.h"
#include "KV.Structs.h"
#include "uDmDb.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

namespace kvbench {

bool tiny()
{
    // Read once; a later change to the environment has no effect.
    static const bool t = qEnvironmentVariableIntValue("BENCH_TINY") == 1;
    return t;
}

long sized(long full, long small)
{
    return tiny() ? small : full;
}

double timeIt(const std::function<void()>& fn)
{
    QElapsedTimer t;
    t.start();
    fn();
    return t.nsecsElapsed() / 1e9;
}

double peakRssMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux gives ru_maxrss in KiB.
    return u.ru_maxrss / 1024.0;
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long long pageWrites()
{
    QSqlQuery q(TKVDBConnection::GetInstance()->GetConnection()->Database());
    if (!q.exec(QStringLiteral("select MON$PAGE_WRITES from MON$IO_STATS where MON$STAT_GROUP = 0")) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

void report(const QString& name, double ours, double baseline)
{
    // A baseline of zero gives ratio 0 instead of a division by zero.
    const double ratio = baseline > 0 ? ours / baseline : 0;
    std::printf("%s ratio=%.3f ours=%.3fs baseline=%.3fs peak_rss=%.0fMB\n", qPrintable(name), ratio,
                ours, baseline, peakRssMb());
    std::fflush(stdout);
}

// Nine digits from n, never starting with 0, then two check digits by weighted sums modulo 11. For
// n = 0 the base is 100000000: the first sum is 10, 100 mod 11 = 1; the second is 11 + 2 = 13, 130
// mod 11 = 9, giving "10000000019".
std::string Cpf(long n)
{
    int d[11];
    long v = 100000000 + (n * 7919) % 899999999;
    for (int i = 8; i >= 0; --i) {
        d[i] = static_cast<int>(v % 10);
        v /= 10;
    }
    for (int k = 9; k <= 10; ++k) {
        int soma = 0;
        for (int i = 0; i < k; ++i)
            soma += d[i] * (k + 1 - i);
        const int r = (soma * 10) % 11;
        // A remainder of 10 has no single digit and counts as 0.
        d[k] = r == 10 ? 0 : r;
    }
    std::string s;
    for (int x : d)
        s += static_cast<char>('0' + x);
    return s;
}

void connectDefault(const QString& path)
{
    TKVDatabaseServerStruct profile;
    profile.DatabaseProvider = TKVDataDriver::ddFirebird;
    profile.DatabaseName = path;
    profile.Username = QStringLiteral("SYSDBA");
    TKVDBConnection::GetInstance()->AddConnection(profile);
    TKVDBConnection::GetInstance()->GetConnection()->Connect();
}

bool createUpgradedDatabase(const QString& path, QString* errorMessage)
{
    // Frees the default connection, which the callback points at the working file. The callback
    // disconnects again before returning, so that the file can be finished and renamed.
    TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
    return KVDBTemplate::CreateUpgradedDatabase(
        path,
        [](const QString& working) {
            connectDefault(working);
            Tdmdb().DatabaseUpdate();
            TKVDBConnection::GetInstance()->GetConnection()->Disconnect();
            return true;
        },
        nullptr, errorMessage);
}

QString scratchDir(const QString& name)
{
    QString base = qEnvironmentVariable("BENCH_DIR");
    if (base.isEmpty())
        base = QDir::tempPath() + QStringLiteral("/vortale-bench");
    const QString dir = base + QLatin1Char('/') + name + (tiny() ? QStringLiteral("-tiny") : QString());
    QDir().mkpath(dir);
    return dir;
}

QString upgradedDatabase(const QString& name, const QString& fileName)
{
    const QString path = QDir(scratchDir(name)).filePath(fileName);
    QFile::remove(path);
    QString cls, msg;
    if (!createUpgradedDatabase(path, &msg)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(msg));
        std::exit(1);
    }
    // The creation ended disconnected and its profile named the working file, so the final path is
    // registered now.
    connectDefault(path);
    return path;
}

CacheRetido::CacheRetido(const QString& path, int pages)
{
    const QByteArray nome = QFile::encodeName(path);
    QByteArray dpb;
    // Each item is a tag, a one-byte length and the value; 6 is the length of "SYSDBA".
    dpb.append(char(isc_dpb_version1)).append(char(isc_dpb_user_name)).append(char(6)).append("SYSDBA");
    if (pages > 0) {
        const QByteArray config = "DefaultDbCachePages = " + QByteArray::number(pages);
        // The length must fit one byte: with 2048 pages the setting takes 26.
        dpb.append(char(isc_dpb_config)).append(char(config.size())).append(config);
    }
    ISC_STATUS_ARRAY status{};
    // A failed attach is silent and leaves the handle at 0, so Soltar then does nothing.
    if (isc_attach_database(status, 0, nome.constData(), &m_handle, static_cast<short>(dpb.size()), dpb.constData()))
        m_handle = 0;
}

// May be called early: the cleared handle makes the destructor's call do nothing.
void CacheRetido::Soltar()
{
    if (!m_handle)
        return;
    ISC_STATUS_ARRAY status{};
    isc_detach_database(status, &m_handle);
    m_handle = 0;
}

} // namespace kvbench
