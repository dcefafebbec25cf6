#pragma once

#include <QString>
#include <functional>
#include <string>

// Shared pieces of the benchmarks: timing, peak memory and the closing line that
// bench/run prints last: "NAME ratio=R ours=Ns baseline=Ns peak_rss=NMB".
namespace kvbench {

// Wall-clock seconds that fn takes.
double timeIt(const std::function<void()>& fn);
// Peak resident set size of this process so far, in MiB.
double peakRssMb();
// Prints the closing line.
void report(const QString& name, double ours, double baseline);
// A valid CPF (both check digits) made from n; distinct n give mostly distinct numbers.
std::string Cpf(long n);
// Points the registry's default connection at a database file and connects it.
void connectDefault(const QString& path);
// A scratch folder for generated data (BENCH_DIR, else a folder under /tmp); created.
QString scratchDir(const QString& name);

} // namespace kvbench
