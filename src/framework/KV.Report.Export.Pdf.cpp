#include "KV.Report.Export.Pdf.h"

#include "KV.IO.Motivo.h"
#include "KV.IO.Seguro.h"
#include "KV.Report.Spool.h"
#include "KV.System.Exceptions.h"

#include <QCoreApplication>
#include <QFile>
#include <QPdfWriter>

bool TKVReportExportPdf::Export(TKVReportSpoolReader& reader, const QString& path, const TKVReportExportControl& control)
{
    // Keeps the reason of a failed write: the writer does not report one.
    TKVArquivoGravacao file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EKVFileError(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(path, KVMotivo::DoArquivo(file)));
    bool complete = false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setTitle(reader.Spool().Title());
        writer.setCreator(QCoreApplication::applicationName());
        complete = KVReportRenderPages(writer, reader, 0, reader.PageCount() - 1, control);
    }
    // The writer does not report a full disk: the file does.
    if (file.Falhou() || file.error() != QFileDevice::NoError || !file.Descarregar())
        throw EKVFileError(QStringLiteral("Não foi possível gravar o arquivo PDF: ") + file.Motivo());
    file.close();
    return complete;
}
