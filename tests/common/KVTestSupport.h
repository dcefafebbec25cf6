#pragma once

#include <QByteArray>
#include <QString>

// Small helpers shared by the test programs.
namespace kvtest {

// Writes bytes to a file, creating its folder; returns false on failure.
bool writeFile(const QString& path, const QByteArray& bytes);
// Reads a whole file; empty when it cannot be read.
QByteArray readFile(const QString& path);
// MD5 of a file's bytes as lower-case hex; empty when it cannot be read.
QByteArray fileMd5(const QString& path);
// The id of a process that ran and is gone (as a killed run of the program is).
qint64 deadPid();
// The working name a run of pid on host (this one by default) gives arquivo's file for marca, with
// hex as its random part: ".<arquivo>.dovrin-<marca>-<host>-<pid>-<hex>".
QString nomeDeTrabalho(const QString& arquivo, const QString& marca, qint64 pid, const QString& hex = "0badcafe",
                       const QString& host = QString());

// The process's peak resident size in KiB (VmHWM) since it started or since the last
// resetPeakResident; -1 when the system does not tell it.
qint64 peakResidentKiB();
// Makes the present resident size the peak; false where the system does not allow it.
bool resetPeakResident();

} // namespace kvtest
