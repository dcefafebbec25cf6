#include "KV.Report.Export.Pdf.h"

#include "KV.Report.Spool.h"
#include "KV.System.Exceptions.h"

#include <QCoreApplication>
#include <QFile>
#include <QPdfWriter>

bool TKVReportExportPdf::Export(TKVReportSpoolReader& reader, const QString& path, const TKVReportExportControl& control)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EKVFileError(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(path, file.errorString()));
    bool complete = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setTitle(reader.Spool().Title());
        writer.setCreator(QCoreApplication::applicationName());
        complete = KVReportRenderPages(writer, reader, 0, reader.PageCount() - 1, control);
    }
    // The writer does not report a full disk: the file does.
    if (file.error() != QFileDevice::NoError || !file.flush())
        throw EKVFileError(QStringLiteral("Não foi possível gravar o arquivo PDF: ") + file.errorString());
    file.close();
    return complete;
}
