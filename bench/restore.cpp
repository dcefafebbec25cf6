// Restores the backup of a database holding 1,000,000 beneficiaries (expanded beside it, its
// header checked, swapped in) and compares the time with Python's zlib expanding the same
// backup to disk (64 KiB chunks).
#include "BenchDatabase.h"
#include "BenchSupport.h"

#include "KV.Backup.h"
#include "KV.Data.Unidac.h"
#include "KV.IO.h"
#include "KV.IO.Seguro.h"
#include "kv_resources.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>

namespace {

// Hashes the file through the open device, so a large database is not loaded whole, and gives
// lowercase hex. A file that cannot be opened or read gives an empty array.
QByteArray md5(const QString& path)
{
    QFile f(path);
    QCryptographicHash h(QCryptographicHash::Md5);
    return f.open(QIODevice::ReadOnly) && h.addData(&f) ? h.result().toHex() : QByteArray();
}

// The argument 15 makes the decompressor expect a zlib header, so this baseline relies on the
// backup being a plain zlib stream. The final flush writes what the decompressor still holds after
// the last 64 KiB read.
const char* kPython = R"(import sys, zlib
d = zlib.decompressobj(15)
with open(sys.argv[1], 'rb') as f, open(sys.argv[2], 'wb') as o:
    while True:
        b = f.read(65536)
        if not b:
            break
        o.write(d.decompress(b))
    o.write(d.flush())
)";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    kvInitResources();
    const QDir dir(kvbench::scratchDir(QStringLiteral("restore")));
    const QString path = dir.filePath(QStringLiteral("grande.dovd"));
    const QString backup = dir.filePath(QStringLiteral("grande.dovk"));
    const QString python = dir.filePath(QStringLiteral("python.fdb"));
    for (const QString& f : {backup, python, TKVArquivoSeguro::NomeAnterior(path)})
        QFile::remove(f);
    const int rows = int(kvbench::sized(1000000, 2000));
    double fill = 0;
    kvbench::createBeneficiaryDatabase(path, rows, &fill);
    // Taken before anything is restored, because the restore later replaces this very file. Both
    // sides are checked against this digest.
    const QByteArray original = md5(path);
    if (!TKVFile::FileZip(path, backup))
        return 1;
    std::printf("filled %d rows in %.1fs, database %.0f MB, backup %.0f MB\n", rows, fill,
                QFileInfo(path).size() / 1048576.0, QFileInfo(backup).size() / 1048576.0);

    // A crashed interpreter leaves -1 here. The digest comparison below also covers a run that
    // ended without writing the right bytes.
    int exitCode = -1;
    const double baseline = kvbench::timeIt([&] {
        QProcess py;
        py.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(kPython), backup, python});
        // With -1 the wait has no limit; the default of 30 seconds could end it before a big
        // backup is expanded.
        py.waitForFinished(-1);
        exitCode = py.exitStatus() == QProcess::NormalExit ? py.exitCode() : -1;
    });
    if (exitCode != 0 || md5(python) != original) {
        std::fprintf(stderr, "python baseline failed\n");
        return 1;
    }
    QFile::remove(python);

    TKVBackup restore(backup, path);
    bool ok = false;
    const double ours = kvbench::timeIt([&] { ok = restore.Restore(); });
    // The result must pass in three ways: the call's own answer, the same bytes as before, and the
    // row count that was filled.
    if (!ok || md5(path) != original || kvbench::countBeneficiaries() != rows) {
        std::fprintf(stderr, "restore failed\n");
        return 1;
    }
    std::printf("restored file identical to the database: yes\n");
    // The copy a restore keeps of the database it replaced is the scratch folder's to drop.
    QFile::remove(restore.ArquivoAnterior());
    QFile::remove(path);
    QFile::remove(backup);
    TKVDBConnection::ReleaseInstance();
    kvbench::report(QStringLiteral("restore"), ours, baseline);
    return 0;
}
