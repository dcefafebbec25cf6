#pragma once

#include "KV.Report.Export.h"

// The report as a spreadsheet (XLSX) read from the page store's band records: one row per
// line of a band, cells in the columns of their section, numbers and dates as values, bold and
// alignment kept. Written row by row (libxlsxwriter's constant-memory mode, its temporary
// files in the user's private folder); past the sheet's last row a new sheet goes on, headed
// by the section's column heads.
class TKVReportExportXlsx : public IKVReportExporter
{
public:
    bool Export(TKVReportSpoolReader& reader, const QString& path, const TKVReportExportControl& control) override;

    // Rows a sheet takes; tests set fewer.
    static void SetRowsPerSheet(int rows);
    static int RowsPerSheet();
};
