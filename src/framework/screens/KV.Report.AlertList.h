#pragma once

#include <memory>

class TKVReportDefinition;
struct TKVAlertListReport;

// The print-out of the "Erros e Avisos" window: one framed row per alert (its icon and its
// text, which grows to several lines), the counts of errors and warnings at the end.
namespace KVReportAlertList {

// The report over the borrowed list (A4 portrait, margins of 6.35 mm).
std::unique_ptr<TKVReportDefinition> CriarDefinicao(const TKVAlertListReport& report);
// Shows the print-out in the preview (no mail account: mailing says it is not configured).
void Imprimir(const TKVAlertListReport& report);
// Installs the print-out as the alert window's print handler; called at start-up.
void Registrar();

} // namespace KVReportAlertList
