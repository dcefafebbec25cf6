#include "KV.Report.h"

#include "KV.FrmFastReport.h"
#include "KV.FrmProgress.h"
#include "KV.Report.Definition.h"
#include "KV.Report.Export.h"
#include "KV.Report.Layout.h"
#include "KV.Report.Spool.h"
#include "KV.System.Exceptions.h"
#include "KV.WorkerTask.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

namespace {
const TReportFileTypeList& FileTypes()
{
    static const TReportFileTypeList list;
    return list;
}

// A progress window shows only when a job outlasts this, so quick saves do not flash one.
constexpr int kProgressDelayMs = 300;
} // namespace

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

QString TKVReportLib::FileTypeSTRToFileExtension(const QString& fileTypeSTR)
{
    for (const TReportFileType& type : FileTypes().List())
        if (type.ReportFileTypeSTR == fileTypeSTR)
            return type.FileExtension;
    return QString();
}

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
        QString mask = QStringLiteral("*.") + type.FileExtension + QStringLiteral(";*.") + type.FileExtension.toUpper();
        if (type.ReportFileType == TKVReportFileType::rftHTML)
            mask += QStringLiteral(";*.htm");
        parts << type.Description << mask;
    }
    return parts.join(QLatin1Char('|'));
}

bool TKVReportLib::SaveToFile(TKVReportDocument& report, const QString& fileName, const QString& fileTypeSTR)
{
    static const QStringList known = {QStringLiteral("PDF"), QStringLiteral("XLSREPORT"), QStringLiteral("HTMLFILE"),
                                      QStringLiteral("DOC")};
    const QString type = fileTypeSTR.trimmed().toUpper();
    if (!known.contains(type) || !KVReportExport::Supported(type))
        throw EKVException(QStringLiteral("Formato de arquivo não suportado: ") + fileTypeSTR);
    try {
        if (!report.Prepared())
            report.Prepare();
    } catch (const EKVException& e) {
        throw EKVException(e.message());
    }
    const TKVReportSpool* spool = report.Spool();
    const TJobResult result = RunPagesJob(QStringLiteral("Salvando o relatório"),
                                          [&](const std::atomic_bool& canceled, std::atomic_int& done,
                                              std::atomic_int& total) {
                                              TKVReportExportControl control;
                                              control.Canceled = &canceled;
                                              control.Progress = [&](int d, int t) {
                                                  done = d;
                                                  total = t;
                                              };
                                              return KVReportExport::ExportToFile(*spool, fileName, type, control);
                                          });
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
    std::atomic_int done{0};
    std::atomic_int total{0};
    TKVWorkerTask task([&](const std::atomic_bool& canceled) {
        TKVWorkerTask::TResult result;
        try {
            result.ok = job(canceled, done, total);
        } catch (const EKVException& e) {
            result.message = e.message();
        }
        return result;
    });
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, &loop, &QEventLoop::quit);
    task.Start([&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    poll.start();
    QElapsedTimer clock;
    clock.start();
    TKVFrmProgress* window = nullptr;
    std::unique_ptr<TKVProgressRun> run;
    while (!task.Finished()) {
        if (!window && clock.elapsed() >= kProgressDelayMs) {
            window = new TKVFrmProgress;
            window->SetTitleText(title);
            window->SetText(QStringLiteral("Páginas:"));
            window->SetShowVarText(true);
            window->SetProgressInformation();
            QObject::connect(window, &TKVFrmProgressBase::canceled, &loop, &QEventLoop::quit);
            run = std::make_unique<TKVProgressRun>(window);
        }
        if (window) {
            const int max = qMax(1, total.load());
            window->ProgressBar()->setMaximum(max);
            window->ProgressBar()->setValue(qMin(done.load(), max));
            window->SetVarText(KVReportPageNumber(done.load()) + QStringLiteral(" de ") + KVReportPageNumber(total.load()));
            if (window->UserCanceled())
                task.Cancel();
            loop.exec();
        } else {
            // Nothing else may start meanwhile: the user's clicks wait for the job.
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    poll.stop();
    task.Join();
    QCoreApplication::removePostedEvents(&loop);
    run.reset();
    TJobResult result;
    result.ok = task.Result().ok;
    result.canceled = !result.ok && task.Canceled() && task.Result().message.isEmpty();
    result.message = task.Result().message;
    return result;
}

TKVReport::TKVReport(TKVReportDefinition* report) : FReport(report) {}

TKVReport::~TKVReport() = default;

void TKVReport::SetMailAccount(const TKVReportMailAccount& account)
{
    FMailer = account.Mailer;
    ClientSMTP = account.Mailer.get();
    FFrom = account.From;
}

void TKVReport::Preview()
{
    if (!FReport)
        return;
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
