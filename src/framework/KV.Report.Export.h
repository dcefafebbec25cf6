#pragma once

#include "KV.Report.Paint.h"

#include <QString>
#include <functional>
#include <memory>

class TKVReportSpool;
class TKVReportSpoolReader;

// One file format a prepared report can be saved in. An exporter reads the page store in
// order (page display lists for drawn formats, band records and their cells for table
// formats) and never runs the report's queries again.
class IKVReportExporter
{
public:
    virtual ~IKVReportExporter() = default;
    // Writes the whole report into path, a fresh file that the caller renames over the
    // target once this returned true. False when cancelled; throws EKVException on failure.
    // May run on a worker thread: it must only use the reader and plain values.
    virtual bool Export(TKVReportSpoolReader& reader, const QString& path, const TKVReportExportControl& control) = 0;
};

// The export formats by their type text ("PDF", "XLSREPORT", "HTMLFILE", "DOC"; compared in
// upper case). The four are built in; Register adds or replaces one.
class KVReportExport
{
public:
    KVReportExport() = delete;

    using TFactory = std::function<std::unique_ptr<IKVReportExporter>()>;
    // Adds or replaces the format of that type text.
    static void Register(const QString& typeSTR, TFactory factory);
    static bool Supported(const QString& typeSTR);
    // Null for a type without a format.
    static std::unique_ptr<IKVReportExporter> Create(const QString& typeSTR);

    // Exports a complete store into fileName. The file is written under a temporary name in
    // the same folder and renamed over fileName only once complete, so a failure or a cancel
    // leaves fileName as it was. False when cancelled. Throws EKVException: "Formato de
    // arquivo não suportado: " + the type for a type without a format, or the export's error.
    static bool ExportToFile(const TKVReportSpool& spool, const QString& fileName, const QString& typeSTR,
                             const TKVReportExportControl& control = {});

    // fileName + "." + extension, unless fileName already ends in "." + extension or, for
    // "html", in ".htm", in any case: an extension the user typed that is the format's own is
    // kept as typed; any other ("rel.xls" for "xlsx") gets the format's after it.
    static QString WithExtension(const QString& fileName, const QString& extension);
    // The name with every character a file name cannot hold on this or another desktop
    // ("/", "\", ":", "*", "?", '"', "<", ">", "|" and control characters) turned into "_".
    static QString SafeFileName(const QString& name);
};
