// Creating a new database from the carried template and opening it the first time (the
// upgrade steps included), against isql creating an empty database in the same run.
#include "BenchSupport.h"

#include "KV.Data.DBTemplate.h"
#include "KV.Data.Unidac.h"
#include "KV.Structs.h"
#include "kv_resources.h"
#include "uDmDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kvInitResources();
    const QDir dir(kvbench::scratchDir(QStringLiteral("newdb")));
    const int rounds = int(kvbench::sized(5, 1));
    // Larger than a real round could take, so the first std::min replaces it.
    double ours = 1e9;
    double baseline = 1e9;
    for (int i = 0; i < rounds; ++i) {
        const QString path = dir.filePath(QStringLiteral("novo.fdb"));
        // A database left by an earlier round or run goes first, outside the timed part.
        QFile::remove(path);
        const double t = kvbench::timeIt([&] {
            QString message;
            if (!kvbench::createUpgradedDatabase(path, &message)) {
                std::fprintf(stderr, "%s\n", qPrintable(message));
                // A failed creation ends the run, as its time would otherwise enter the minimum.
                std::abort();
            }
        });
        // The minimum drops rounds slowed by other work: 0.9, 0.7 and 0.8 s give 0.7 s.
        ours = std::min(ours, t);

        const QString empty = dir.filePath(QStringLiteral("vazio.fdb"));
        QFile::remove(empty);
        const QString script = dir.filePath(QStringLiteral("vazio.sql"));
        QFile sql(script);
        if (!sql.open(QIODevice::WriteOnly))
            std::abort();
        sql.write("CREATE DATABASE '" + empty.toUtf8()
                  + "' USER 'SYSDBA' PAGE_SIZE 4096 DEFAULT CHARACTER SET UTF8;\n");
        // Closing flushes the script to disk before isql, a separate process, reads it.
        sql.close();
        // The baseline includes starting the isql process. With -b it stops at the first error and
        // exits non-zero, and execute returns a negative value when the program cannot start, so
        // one comparison with 0 covers both.
        const double b = kvbench::timeIt([&] {
            if (QProcess::execute(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b"),
                                                               QStringLiteral("-i"), script})
                != 0)
                std::abort();
        });
        baseline = std::min(baseline, b);
    }
    TKVDBConnection::ReleaseInstance();
    std::printf("best of %d rounds\n", rounds);
    kvbench::report(QStringLiteral("newdb"), ours, baseline);
    return 0;
}
