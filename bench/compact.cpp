// Compaction of a database holding 1,000,000 beneficiaries, against a plain gbak backup and
// restore of the same file.
#include "BenchDatabase.h"
#include "BenchSupport.h"

#include "KV.Data.FBEFix.h"
#include "KV.Data.Unidac.h"
#include "kv_resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kvInitResources();
    const QDir dir(kvbench::scratchDir(QStringLiteral("compact")));
    const QString path = dir.filePath(QStringLiteral("grande.fdb"));
    const int rows = int(kvbench::sized(1000000, 2000));
    double fill = 0;
    kvbench::createBeneficiaryDatabase(path, rows, &fill);
    TKVConnection* conn = TKVDBConnection::GetInstance()->GetConnection();
    std::printf("filled %d rows in %.1fs, file %.0f MB\n", rows, fill, QFileInfo(path).size() / 1048576.0);

    const QString backup = dir.filePath(QStringLiteral("plain.fbk"));
    const QString restored = dir.filePath(QStringLiteral("plain.fdb"));
    // Files left by an interrupted run would get in the way: gbak -c does not overwrite an
    // existing database.
    QFile::remove(backup);
    QFile::remove(restored);
    // gbak is timed first, while the file is still as the filling left it. The restore starts only
    // if the backup exits with 0, and a failure of either aborts, so a broken baseline is not
    // reported.
    const double baseline = kvbench::timeIt([&] {
        if (QProcess::execute(QStringLiteral("/usr/bin/gbak"),
                              {QStringLiteral("-b"), path, backup, QStringLiteral("-user"), QStringLiteral("SYSDBA")})
                != 0
            || QProcess::execute(QStringLiteral("/usr/bin/gbak"),
                                 {QStringLiteral("-c"), QStringLiteral("-p"), QStringLiteral("4096"), backup, restored,
                                  QStringLiteral("-user"), QStringLiteral("SYSDBA")})
                   != 0)
            std::abort();
    });
    // The copies are deleted outside the timing, which frees their disk space before Compactar
    // runs.
    QFile::remove(backup);
    QFile::remove(restored);

    TKVFBEFix fix;
    fix.SetDBConnection(conn);
    // Only Compactar is timed; creating the object and giving it the connection are set-up.
    const double ours = kvbench::timeIt([&] { fix.Compactar(path); });

    // The row count must match what was filled, otherwise the run aborts before reporting a time.
    if (kvbench::countBeneficiaries() != rows)
        std::abort();
    QFile::remove(path);
    TKVDBConnection::ReleaseInstance();
    kvbench::report(QStringLiteral("compact"), ours, baseline);
    return 0;
}
