/*
 * Independent helpers for files, processes and memory figures, with no state shared between them.
 * Failures come back as plain values (false, an empty array, 0 or -1) and not as exceptions, so
 * callers must test the result before relying on it.
 */
#include "KVTestSupport.h"

#include "KV.IO.Seguro.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace kvtest {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QByteArray fileMd5(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Md5);
    h.addData(&f);
    return h.result().toHex();
}

qint64 deadPid()
{
    QProcess p;
    p.start(QStringLiteral("/bin/true"), {});
    if (!p.waitForStarted())
        return 0;
    // Taken before waitForFinished, because processId gives 0 once the process is over.
    const qint64 pid = p.processId();
    p.waitForFinished();
    return pid;
}

QString nomeDeTrabalho(const QString& arquivo, const QString& marca, qint64 pid, const QString& hex,
                       const QString& host)
{
    // One arg call fills all five places at once, so a "%2" inside arquivo stays as it is.
    return QStringLiteral(".%1.dovrin-%2-%3-%4-%5")
        .arg(arquivo, marca, host.isEmpty() ? TKVArquivoSeguro::Maquina() : host, QString::number(pid), hex);
}

qint64 peakResidentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The label takes six characters: "VmHWM:  5120 kB" leaves "5120 kB" after the trim, and the
    // first word gives 5120.
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

bool resetPeakResident()
{
    // "5" resets the peak resident size to the present one (Linux 4.0 and later).
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

} // namespace kvtest
