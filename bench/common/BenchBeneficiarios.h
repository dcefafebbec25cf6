#pragma once

#include "Dominio.ParTrabalho.h"
#include "Rpt.Beneficiario.h"

#include <QString>

// The register of the report benchmarks: a database of the current schema holding n
// beneficiaries of operator "123456", with the pair's Operadora row the report header reads.
namespace kvbench {

// The pair the reports are of.
inline const TParTrabalho kParRelatorio{QStringLiteral("123456"), QStringLiteral("202306")};

// Builds it in the scratch folder of that name, connected as the default connection; its path.
QString beneficiaryDatabase(const QString& name, int rows);
// The beneficiary page's statement over the whole register (its order: operator, name, id).
TRptFonteDados beneficiaryPageSource();

} // namespace kvbench
