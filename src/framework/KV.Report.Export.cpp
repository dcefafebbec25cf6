#include "KV.Report.Export.h"

#include "KV.IO.Motivo.h"
#include "KV.IO.Seguro.h"
#include "KV.Report.Export.Docx.h"
#include "KV.Report.Export.Html.h"
#include "KV.Report.Export.Pdf.h"
#include "KV.Report.Export.Xlsx.h"
#include "KV.Report.Spool.h"
#include "KV.System.Exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QScopeGuard>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
struct TRegistry
{
    QMutex Lock;
    QHash<QString, KVReportExport::TFactory> Factories;

    TRegistry()
    {
        Factories.insert(QStringLiteral("PDF"), [] { return std::make_unique<TKVReportExportPdf>(); });
        Factories.insert(QStringLiteral("XLSREPORT"), [] { return std::make_unique<TKVReportExportXlsx>(); });
        Factories.insert(QStringLiteral("HTMLFILE"), [] { return std::make_unique<TKVReportExportHtml>(); });
        Factories.insert(QStringLiteral("DOC"), [] { return std::make_unique<TKVReportExportDocx>(); });
    }
};

TRegistry& Registry()
{
    static TRegistry registry;
    return registry;
}
} // namespace

void KVReportExport::Register(const QString& typeSTR, TFactory factory)
{
    TRegistry& registry = Registry();
    QMutexLocker lock(&registry.Lock);
    registry.Factories.insert(typeSTR.trimmed().toUpper(), std::move(factory));
}

bool KVReportExport::Supported(const QString& typeSTR)
{
    TRegistry& registry = Registry();
    QMutexLocker lock(&registry.Lock);
    return registry.Factories.contains(typeSTR.trimmed().toUpper());
}

std::unique_ptr<IKVReportExporter> KVReportExport::Create(const QString& typeSTR)
{
    TFactory factory;
    {
        TRegistry& registry = Registry();
        QMutexLocker lock(&registry.Lock);
        factory = registry.Factories.value(typeSTR.trimmed().toUpper());
    }
    return factory ? factory() : nullptr;
}

bool KVReportExport::ExportToFile(const TKVReportSpool& spool, const QString& fileName, const QString& typeSTR,
                                  const TKVReportExportControl& control)
{
    std::unique_ptr<IKVReportExporter> exporter = Create(typeSTR);
    if (!exporter)
        throw EKVException(QStringLiteral("Formato de arquivo não suportado: ") + typeSTR);
    if (!spool.Complete())
        throw EKVException(QStringLiteral("O relatório ainda não foi preparado por completo."));
    const QFileInfo target(fileName);
    if (fileName.trimmed().isEmpty() || target.isDir())
        throw EKVFileError(QStringLiteral("Nome de arquivo inválido: ") + fileName);
    // The rename would replace a file the user made read-only: it is left as it is.
    const QString leitura = KVMotivo::ArquivoSomenteLeitura(target.absoluteFilePath());
    if (!leitura.isEmpty())
        throw EKVFileError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(fileName, leitura));
    // A hidden name in the target's folder, so that the final rename never crosses file systems;
    // named as every partial write of the program is.
    TKVArquivoSeguro::RemoverParciais(target.absolutePath());
    const QString partial = TKVArquivoSeguro::NomeAoLado(target.absoluteFilePath(), QStringLiteral("gravando"));
    QFile criado(partial);
    if (!criado.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw EKVFileError(QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(fileName, KVMotivo::DoArquivo(criado)));
    criado.close();
    bool concluido = false;
    const auto remover = qScopeGuard([&] {
        if (!concluido)
            QFile::remove(partial);
    });
    auto reader = spool.OpenReader();
    if (!exporter->Export(*reader, partial, control) || control.IsCanceled())
        return false;
    // A report carries the register's personal data: the database's mode, not the umask's.
    TKVArquivoSeguro::Proteger(partial);
    // On the disk before it takes the name, then rename(2) replaces the target in one step: a
    // reader sees the old file or the new one.
    if (!TKVArquivoSeguro::Sincronizar(partial)
        || std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
               != 0)
        throw EKVFileError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(fileName, KVMotivo::DoUltimo()));
    concluido = true;
    TKVArquivoSeguro::SincronizarPasta(target.absoluteFilePath());
    return true;
}

QString KVReportExport::WithExtension(const QString& fileName, const QString& extension)
{
    // ".htm" names the same content as ".html"; ".xls" and ".doc" name older formats that the
    // spreadsheet and the document are not, and would be opened as such.
    static const QHash<QString, QString> older{{QStringLiteral("html"), QStringLiteral("htm")}};
    const QString ext = extension.trimmed();
    if (ext.isEmpty() || fileName.endsWith(QLatin1Char('.') + ext, Qt::CaseInsensitive))
        return fileName;
    const QString alias = older.value(ext.toLower());
    if (!alias.isEmpty() && fileName.endsWith(QLatin1Char('.') + alias, Qt::CaseInsensitive))
        return fileName;
    return fileName + QLatin1Char('.') + ext;
}

QString KVReportExport::SafeFileName(const QString& name)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    QString safe = name;
    for (QChar& c : safe)
        if (c.unicode() < 32 || c.unicode() == 127 || refused.contains(c))
            c = QLatin1Char('_');
    if (safe == QLatin1String(".") || safe == QLatin1String(".."))
        safe.fill(QLatin1Char('_'));
    return safe;
}
