#pragma once

#include "KV.Report.Export.h"

// The report as a vector PDF, page by page from the store; the fonts' used glyphs are embedded
// and each picture once.
class TKVReportExportPdf : public IKVReportExporter
{
public:
    bool Export(TKVReportSpoolReader& reader, const QString& path, const TKVReportExportControl& control) override;
};
