#pragma once

#include "KV.Report.Export.h"

// The report as a word-processor document (DOCX) read from the page store's band records: the
// page header in the document's page header (its page numbers as fields, so they follow the
// word processor's pages), then one table per section whose column heads repeat on every page,
// each row a band's line; A4 in the report's orientation and margins. The document's XML is
// streamed into its zip entry one page of the store at a time.
class TKVReportExportDocx : public IKVReportExporter
{
public:
    bool Export(TKVReportSpoolReader& reader, const QString& path, const TKVReportExportControl& control) override;
};
