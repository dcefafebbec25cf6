#pragma once

#include <QString>
#include <ibase.h>
#include <functional>
#include <string>

// Shared pieces of the benchmarks: timing, peak memory and the closing line that
// bench/run prints last: "NAME ratio=R ours=Ns baseline=Ns peak_rss=NMB".
//
// With BENCH_TINY=1 in the environment a benchmark runs at a tiny size, to show that it still
// runs through (the test suite does so with every benchmark); its figures mean nothing then.
namespace kvbench {

// BENCH_TINY=1 is set.
bool tiny();
// full, or small under BENCH_TINY=1.
long sized(long full, long small);

// Wall-clock seconds that fn takes.
double timeIt(const std::function<void()>& fn);
// Peak resident set size of this process so far, in MiB.
double peakRssMb();
// Processor seconds (user and system) this process has used so far: the embedded engine's
// threads included.
double cpuSeconds();
// Pages the engine has written to the database of the registry's default connection since the
// database was opened (MON$IO_STATS of the database); -1 when it cannot be read.
long long pageWrites();
// Prints the closing line.
void report(const QString& name, double ours, double baseline);
// A valid CPF (both check digits) made from n; distinct n give mostly distinct numbers.
std::string Cpf(long n);
// Points the registry's default connection at a database file and connects it.
void connectDefault(const QString& path);
// A new database at path as the program makes one: the template upgraded under a working name, then
// finished and renamed (KVDBTemplate::CreateUpgradedDatabase). Leaves nothing connected.
bool createUpgradedDatabase(const QString& path, QString* errorMessage = nullptr);
// A scratch folder for generated data (BENCH_DIR, else a folder under /tmp); created. A tiny
// run has a folder of its own, so that it never touches what a full run keeps.
QString scratchDir(const QString& name);
// A database made afresh from the carried template in the scratch folder of that name, brought
// to the current schema and left connected as the registry's default connection; its path.
// Exits with the reason when it cannot be made.
QString upgradedDatabase(const QString& name, const QString& fileName);

// Holds a database file open, from before the program's first connection to it, on a cache of
// `pages` pages (the engine's default when 0): the engine makes the cache for the first
// attachment, so the program's connections then work on this one. Soltar lets the file go.
class CacheRetido
{
public:
    CacheRetido(const QString& path, int pages = 0);
    ~CacheRetido() { Soltar(); }
    CacheRetido(const CacheRetido&) = delete;
    CacheRetido& operator=(const CacheRetido&) = delete;
    void Soltar();

private:
    isc_db_handle m_handle = 0;
};

} // namespace kvbench
