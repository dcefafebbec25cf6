#pragma once

#include "KV.Report.Mail.h"

#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QComboBox;
class TKVReportDefinition;
class TKVReportDocument;

// The file types a report is saved or mailed in. Ordinals as the file types have always had
// them; the list's order is another one (PDF, Excel, HTML, Word).
enum class TKVReportFileType { rftPDF = 0, rftDOC = 1, rftXLS = 2, rftHTML = 3 };

struct TReportFileType
{
    TKVReportFileType ReportFileType = TKVReportFileType::rftPDF;
    QString Description;        // shown to the user
    QString ReportFileTypeSTR;  // names the export
    QString FileExtension;
};

class TReportFileTypeList
{
public:
    TReportFileTypeList();
    const QList<TReportFileType>& List() const { return FList; }

private:
    QList<TReportFileType> FList;
};

// The operations on file types, saving and mailing.
class TKVReportLib
{
public:
    TKVReportLib() = delete;

    // Fills the list with the descriptions in list order and selects the first.
    static void GetFileTypesDescription(QComboBox* combo);
    // Empty text when nothing matches (the texts compare exactly).
    static QString FileTypeToFileTypeSTR(TKVReportFileType fileType);
    static QString FileTypeSTRToFileExtension(const QString& fileTypeSTR);
    static QString DescriptionToFileTypeStr(const QString& description);
    // The save dialog's filter, in list order: "PDF|*.pdf;*.PDF|Excel|*.xlsx;*.XLSX|...".
    static QString SaveFilter();

    // Saves the report as fileName in the type "PDF", "XLSREPORT", "HTMLFILE" or "DOC" (upper
    // case compared), from its page store: the report is prepared first only when it is not
    // prepared yet. The file appears only when complete. A long export shows its progress
    // and can be cancelled: false then. Throws EKVException with the error's message; an
    // unknown type gives "Formato de arquivo não suportado: " + the type.
    static bool SaveToFile(TKVReportDocument& report, const QString& fileName, const QString& fileTypeSTR);
    // Sends through the client; without one throws "O client SMTP não está configurado.".
    static bool SendMail(const TKVReportMailMessage& message, IKVReportMailer* client);

    // Runs job on a job of its own while the user waits; when it takes longer than a moment a
    // progress window shows the pages done (told by the job through progress) and its cancel
    // button sets the job's flag. The job's result; an exception in the job gives ok false and
    // its message.
    struct TJobResult
    {
        bool ok = false;
        bool canceled = false;
        QString message;
    };
    using TProgress = std::function<void(int done, int total)>;
    using TPagesJob = std::function<bool(const std::atomic_bool& canceled, const TProgress& progress)>;
    static TJobResult RunPagesJob(const QString& title, const TPagesJob& job);
};

// Shows a report in the preview window, from which it is printed, saved and mailed.
// Typical use in a report module:
//   TKVReport report(&definition);
//   report.SetMailAccount(KVReportMail::Account());   // reports with a mail account
//   report.NomeArquivo = "Relatório de erros de Importação";
//   report.Preview();
class TKVReport
{
public:
    // Borrowed; must outlive the facade.
    explicit TKVReport(TKVReportDefinition* report);
    ~TKVReport();
    TKVReport(const TKVReport&) = delete;
    TKVReport& operator=(const TKVReport&) = delete;

    TKVReportDefinition* Report() const { return FReport; }
    // The sender of report mails.
    TKVReportMailAddress& From() { return FFrom; }
    const TKVReportMailAddress& From() const { return FFrom; }
    // Borrowed; null: mail is not configured.
    IKVReportMailer* ClientSMTP = nullptr;
    QString NomeArquivo;
    QString Email;
    // Prepare the whole report before the preview shows (else it is prepared while shown).
    bool PrepareReport = false;

    // Sets ClientSMTP and From from a mail account and keeps the account's client alive.
    void SetMailAccount(const TKVReportMailAccount& account);

    // The preview, modal; it is freed when it closes.
    void Preview();

private:
    TKVReportDefinition* FReport;
    TKVReportMailAddress FFrom;
    std::shared_ptr<IKVReportMailer> FMailer;
};
