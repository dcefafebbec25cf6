#pragma once

#include "KV.Report.Export.h"

// The report as one HTML page read from the page store's band records: the page header's
// lines once at the top, then one table per section (its column heads in the table's head),
// each row a band's line. Pictures are written once, as styles with data addresses, and each
// cell that shows one names its style. Streamed: one page of the store in memory at a time.
class TKVReportExportHtml : public IKVReportExporter
{
public:
    bool Export(TKVReportSpoolReader& reader, const QString& path, const TKVReportExportControl& control) override;
};
