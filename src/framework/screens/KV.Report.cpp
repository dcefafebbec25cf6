/*
 * Turns prepared reports into files and opens the modal preview they are printed, saved and mailed
 * from. One constant table of file types feeds the combo box, the save filter and the lookups
 * between description, export name and extension. SaveToFile checks the type, prepares the
 * document if needed and hands the export to RunPagesJob, which runs it as a task behind a delayed
 * progress window. The outcome comes back as ok, canceled or a message, which SaveToFile turns
 * into true, false or an exception.
 */
#include "KV.Report.h"

#include "KV.FrmFastReport.h"
#include "KV.FrmProgress.h"
#include "KV.Report.Definition.h"
#include "KV.Report.Export.h"
#include "KV.Report.Layout.h"
#include "KV.Report.Spool.h"
#include "KV.System.Exceptions.h"
#include "KV.Espera.h"
#include "KV.Report.Page.h"

#include <QApplication>
#include <QComboBox>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace {
const TReportFileTypeList& FileTypes()
{
    // Built on the first call and constant from then on, so references into the list stay valid.
    static const TReportFileTypeList list;
    return list;
}

// A progress window shows only when a job outlasts this, so quick saves do not flash one.
constexpr int kProgressDelayMs = 300;
} // namespace

// The order here is the order of the combo box and of the save filter, and it is not that of the
// enum: index 1 is Excel, while ordinal 1 is rftDOC. Go through the lookups instead of casting an
// index to TKVReportFileType.
TReportFileTypeList::TReportFileTypeList()
{
    // The spreadsheet and the document are written in their XML formats, and their names say
    // so: a name whose extension lies about the content makes office programs warn. Lower
    // case, as the programs that open them write their own.
    FList << TReportFileType{TKVReportFileType::rftPDF, QStringLiteral("PDF"), QStringLiteral("PDF"), QStringLiteral("pdf")}
          << TReportFileType{TKVReportFileType::rftXLS, QStringLiteral("Excel"), QStringLiteral("XLSReport"),
                             QStringLiteral("xlsx")}
          << TReportFileType{TKVReportFileType::rftHTML, QStringLiteral("HTML"), QStringLiteral("HTMLFile"),
                             QStringLiteral("html")}
          << TReportFileType{TKVReportFileType::rftDOC, QStringLiteral("Word"), QStringLiteral("DOC"),
                             QStringLiteral("docx")};
}

void TKVReportLib::GetFileTypesDescription(QComboBox* combo)
{
    if (!combo)
        return;
    combo->clear();
    for (const TReportFileType& type : FileTypes().List())
        combo->addItem(type.Description);
    combo->setCurrentIndex(0);
}

QString TKVReportLib::FileTypeToFileTypeSTR(TKVReportFileType fileType)
{
    for (const TReportFileType& type : FileTypes().List())
        if (type.ReportFileType == fileType)
            return type.ReportFileTypeSTR;
    return QString();
}

// Case counts here: "XLSReport" gives "xlsx", but the upper-cased "XLSREPORT" that SaveToFile
// works with gives the empty text.
QString TKVReportLib::FileTypeSTRToFileExtension(const QString& fileTypeSTR)
{
    for (const TReportFileType& type : FileTypes().List())
        if (type.ReportFileTypeSTR == fileTypeSTR)
            return type.FileExtension;
    return QString();
}

// Chained with FileTypeSTRToFileExtension it leads from the user's choice to the extension:
// "Excel" gives "XLSReport", which gives "xlsx".
QString TKVReportLib::DescriptionToFileTypeStr(const QString& description)
{
    for (const TReportFileType& type : FileTypes().List())
        if (type.Description == description)
            return type.ReportFileTypeSTR;
    return QString();
}

QString TKVReportLib::SaveFilter()
{
    // Masks in both cases: the file dialogs here tell "PDF" from "pdf".
    QStringList parts;
    for (const TReportFileType& type : FileTypes().List()) {
        // For HTML the finished mask is "*.html;*.HTML;*.htm".
        QString mask = QStringLiteral("*.") + type.FileExtension + QStringLiteral(";*.") + type.FileExtension.toUpper();
        if (type.ReportFileType == TKVReportFileType::rftHTML)
            mask += QStringLiteral(";*.htm");
        parts << type.Description << mask;
    }
    // Descriptions and masks alternate in parts, so a reader of the filter must take the pieces
    // between the bars in pairs.
    return parts.join(QLatin1Char('|'));
}

bool TKVReportLib::SaveToFile(TKVReportDocument& report, const QString& fileName, const QString& fileTypeSTR)
{
    // The upper-case forms of the table's ReportFileTypeSTR texts. A type added to the table must
    // be added here too, or saving in it is refused.
    static const QStringList known = {QStringLiteral("PDF"), QStringLiteral("XLSREPORT"), QStringLiteral("HTMLFILE"),
                                      QStringLiteral("DOC")};
    // " xlsReport " becomes "XLSREPORT"; the error below still quotes the text as the caller gave
    // it.
    const QString type = fileTypeSTR.trimmed().toUpper();
    // Tested before Prepare, so a wrong type fails before the pages are laid out.
    if (!known.contains(type) || !KVReportExport::Supported(type))
        throw EKVException(QStringLiteral("Formato de arquivo não suportado: ") + fileTypeSTR);
    try {
        if (!report.Prepared())
            report.Prepare();
    } catch (const EKVException& e) {
        // Only the message is carried on: a subclass of EKVException leaves here as the plain
        // class.
        throw EKVException(e.message());
    }
    const TKVReportSpool* spool = report.Spool();
    const TJobResult result = RunPagesJob(QStringLiteral("Salvando o relatório"),
                                          [&](const std::atomic_bool& canceled, const TProgress& progress) {
                                              TKVReportExportControl control;
                                              // The export reads the task's own flag through this
                                              // pointer, so a press of the cancel button reaches
                                              // it while it runs.
                                              control.Canceled = &canceled;
                                              control.Progress = progress;
                                              return KVReportExport::ExportToFile(*spool, fileName, type, control);
                                          });
    // Must come before the test of ok: a cancelled job also has ok false, and its message is
    // empty.
    if (result.canceled)
        return false;
    if (!result.ok)
        throw EKVException(result.message);
    return true;
}

bool TKVReportLib::SendMail(const TKVReportMailMessage& message, IKVReportMailer* client)
{
    if (!client)
        throw EKVException(QStringLiteral("O client SMTP não está configurado."));
    return client->Send(message);
}

TKVReportLib::TJobResult TKVReportLib::RunPagesJob(const QString& title, const TPagesJob& job)
{
    // The wait lasts until the job is over, so the job may read what its caller holds.
    auto devolveu = std::make_shared<std::atomic_bool>(false);
    // The result flag starts false and is set only when job returns, so a job that ends by an
    // exception counts as not done.
    TKVTarefa tarefa([&job, devolveu](TKVTarefa::TExecucao& execucao) {
        *devolveu = job(execucao.Cancelamento(), [&execucao](int feito, int total) { execucao.Progresso(feito, total); });
        // A job that gave up on the cancel ends as a cancel, which the wait tells the user.
        if (!*devolveu)
            execucao.PararSeCancelada();
    });
    TKVOpcoesEspera opcoes;
    opcoes.Titulo = title;
    opcoes.Atraso = kProgressDelayMs;
    opcoes.Preparar = [](TKVFrmProgress& janela) {
        janela.SetShowAnimateImage(false);
        janela.SetShowProgress(true);
        janela.SetText(QStringLiteral("Páginas:"));
        janela.SetShowVarText(true);
    };
    opcoes.Progresso = [](TKVFrmProgress& janela, qint64 feito, qint64 total) {
        // A total of 0 becomes a maximum of 1, because a QProgressBar with both ends at 0 shows a
        // busy animation instead of a value. The value is held to the maximum as well: 12 of 10
        // sets 10. The text keeps the counts as reported.
        const int max = int(qMax<qint64>(1, total));
        janela.ProgressBar()->setMaximum(max);
        janela.ProgressBar()->setValue(int(qMin<qint64>(feito, max)));
        janela.SetVarText(QStringLiteral("%1 de %2").arg(KVReportPageNumber(int(feito)), KVReportPageNumber(int(total))));
    };
    const TKVTarefa::TFim fim = TKVEspera::Executar(tarefa, opcoes);
    TJobResult result;
    // Both are needed: the task may end without an error although the job itself returned false.
    result.ok = fim.Ok() && *devolveu;
    result.message = fim.Erro;
    // A job that finished in spite of a late cancel stays ok, and one that failed with a message
    // is reported as an error even if a cancel was asked for.
    result.canceled = !result.ok && tarefa.Cancelada() && result.message.isEmpty();
    return result;
}

TKVReport::TKVReport(TKVReportDefinition* report) : FReport(report) {}

TKVReport::~TKVReport() = default;

// FMailer shares ownership of the client and ClientSMTP only points at it. A second call lets go
// of the former account's client, and an account without a client leaves ClientSMTP null, which
// means mail is not configured.
void TKVReport::SetMailAccount(const TKVReportMailAccount& account)
{
    FMailer = account.Mailer;
    ClientSMTP = account.Mailer.get();
    FFrom = account.From;
}

// Set the public fields before the call, as it returns only after the window has closed. Without a
// definition it does nothing.
void TKVReport::Preview()
{
    if (!FReport)
        return;
    // Declared before the window, which receives its address: locals are destroyed in reverse
    // order, so the document outlives the window.
    TKVReportDocument document(*FReport);
    TKVfrmFastReport window(PrepareReport, &document, QApplication::activeWindow());
    window.SetClientSMTP(ClientSMTP);
    window.SetDe(FFrom);
    window.SetNomeArquivo(NomeArquivo);
    window.SetEmail(Email);
    // The size of the screen too, for desktops whose window manager ignores the state.
    if (const QScreen* screen = window.screen())
        window.setGeometry(screen->availableGeometry());
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.exec();
}
