#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The pair, the register and the beneficiary files of the benchmarks that import beneficiaries
// over a large register (freeze, alertarejeitadas).
namespace kvbench {

// Operator "005711", competence "202406".
extern const char* const kOperadoraImportacao;
extern const char* const kTrimestreImportacao;

// The number with n digits, zeros in front.
QByteArray zeros(long long v, int n);
// Names take letters only: the number's digits (five) written as A to J after the prefix.
QByteArray letterName(const char* prefix, long v);
// The pair's operator, option and plan rows, for executeStatements before the register is filled.
QStringList importPairStatements();
// n beneficiaries of the pair's operator (ids B000000000 on, CPFs Cpf(cpfFrom + i)), in one
// transaction on an attachment of its own; exits the program on failure.
void fillImportRegister(const QString& path, long n, long cpfFrom);
// A file of n beneficiary lines of 34 fields (ids I000000000 on, CPFs Cpf(cpfFrom + i)), each born
// on that date ("31/02/1980" has every line refused); exits the program on failure.
void writeBeneficiaryFile(const QString& path, long n, long cpfFrom, const char* birth);

} // namespace kvbench
