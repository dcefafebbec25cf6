#pragma once

#include "Rpt.Beneficiario.h"

#include <QString>

// The register of the report benchmarks: a database of the current schema holding n
// beneficiaries of operator "123456", the working context set for the report header.
namespace kvbench {

// Builds it in the scratch folder of that name, connected as the default connection; its path.
QString beneficiaryDatabase(const QString& name, int rows);
// The beneficiary page's statement over the whole register (its order: operator, name, id).
TRptFonteDados beneficiaryPageSource();

} // namespace kvbench
