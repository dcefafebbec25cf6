// Compresses a 1 GiB generated database-like file with TKVFile::FileZip and compares the time
// with the same level-9 zlib stream made by Python's zlib module (64 KiB chunks).
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstdio>

#include "BenchSupport.h"
#include "KV.IO.h"

namespace {

const qint64 kSize = kvbench::sized(qint64(1) << 30, 8 << 20);

// Semi-compressible text: CSV-like lines whose fields are random digits.
bool generate(const QString& path)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // A fixed seed gives the same data on each run. It must not be zero: shifts and xors would
    // then return zero forever.
    quint64 state = 0x9E3779B97F4A7C15ull;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    QByteArray chunk;
    chunk.reserve(1 << 20);
    qint64 written = 0;
    static const char* names[] = {"MARIA DA SILVA", "JOAO SOUZA", "ANA PAULA LIMA", "CARLOS PEREIRA"};
    while (written < kSize) {
        chunk.clear();
        // Stopping 128 bytes short leaves room for one more line, so the chunk does not outgrow
        // its reserved 1 MiB.
        while (chunk.size() < (1 << 20) - 128) {
            char line[128];
            const quint64 r = next();
            // One draw supplies several fields by taking different bits of r; the 11-digit number
            // takes a second draw. A line has at most 55 characters, so it fits the buffer, and
            // days stop at 28 to suit every month.
            const int n = std::snprintf(line, sizeof line, "%06llu;%s;%011llu;2024-%02llu-%02llu;%llu,%02llu\r\n",
                                        (r % 1000000ull), names[(r >> 20) & 3], next() % 100000000000ull,
                                        1 + (r >> 24) % 12, 1 + (r >> 28) % 28, (r >> 32) % 100000ull,
                                        (r >> 50) % 100ull);
            chunk.append(line, n);
        }
        // The last chunk is cut so that the file has exactly kSize bytes, the size main checks
        // before reusing it.
        const qint64 n = qMin<qint64>(chunk.size(), kSize - written);
        if (out.write(chunk.constData(), n) != n)
            return false;
        written += n;
    }
    // Flushing here lets a failed final write reach the caller, which a close in the destructor
    // would hide.
    return out.flush();
}

QByteArray md5(const QString& path)
{
    QFile f(path);
    QCryptographicHash h(QCryptographicHash::Md5);
    return f.open(QIODevice::ReadOnly) && h.addData(&f) ? h.result().toHex() : QByteArray();
}

// Run with -c, so sys.argv[1] is the source and sys.argv[2] the output. compress() may hold data
// back, and flush() writes the rest.
const char* kPython = R"(import sys, zlib
c = zlib.compressobj(9, zlib.DEFLATED, 15, 8, zlib.Z_DEFAULT_STRATEGY)
with open(sys.argv[1], 'rb') as f, open(sys.argv[2], 'wb') as o:
    while True:
        b = f.read(65536)
        if not b:
            break
        o.write(c.compress(b))
    o.write(c.flush())
)";

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QDir dir(kvbench::scratchDir(QStringLiteral("compress")));
    const QString source = dir.filePath(QStringLiteral("database.fdb"));
    const QString ours = dir.filePath(QStringLiteral("ours.dovk"));
    const QString theirs = dir.filePath(QStringLiteral("python.dovk"));
    // A source of the right size left by a run that stopped early is used again; any other size is
    // generated anew.
    if (QFileInfo(source).size() != kSize && !generate(source)) {
        std::fprintf(stderr, "could not generate %s\n", qPrintable(source));
        return 1;
    }
    const double oursTime = kvbench::timeIt([&] { TKVFile::FileZip(source, ours); });
    int exitCode = -1;
    // The time includes starting the interpreter.
    const double baseTime = kvbench::timeIt([&] {
        QProcess python;
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"), QString::fromLatin1(kPython), source, theirs});
        // -1 removes the default limit of 30 seconds, which a large file could exceed.
        python.waitForFinished(-1);
        // The exit code means something only after a normal exit, so a crash counts as -1.
        exitCode = python.exitStatus() == QProcess::NormalExit ? python.exitCode() : -1;
    });
    if (exitCode != 0) {
        std::fprintf(stderr, "python baseline failed\n");
        return 1;
    }
    const qint64 oursSize = QFileInfo(ours).size();
    // The digest comparison is only printed; a difference does not change the exit code.
    std::printf("source=%lld bytes compressed=%lld bytes identical_to_python=%s\n",
                static_cast<long long>(kSize), static_cast<long long>(oursSize),
                md5(ours) == md5(theirs) ? "yes" : "no");
    QFile::remove(ours);
    QFile::remove(theirs);
    QFile::remove(source);
    kvbench::report(QStringLiteral("compress"), oursTime, baseTime);
    return 0;
}
