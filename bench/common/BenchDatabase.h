#pragma once

#include <QString>

// A database of this application holding generated beneficiaries, for the benchmarks that
// work on a whole database file.
namespace kvbench {

// Creates the file from the template, upgrades it and inserts rows beneficiaries (with
// asynchronous writes: filling is set-up, not measured). The registry's default connection is
// left pointing at the file, disconnected. fillSeconds, when given, gets the insert's time.
// Aborts on failure.
void createBeneficiaryDatabase(const QString& path, int rows, double* fillSeconds = nullptr);
// The rows of table Beneficiario, read through the default connection.
int countBeneficiaries();

} // namespace kvbench
