#pragma once

#include "KV.Report.Mail.h"

#include <QDialog>
#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidget;
class TKVReportDocument;
class TKVReportView;

// "Visualizar Relatório": the preview of a report, opened maximised. The pages fill the
// window (an outline beside them when the report has sections with captions); the toolbar
// prints, finds, saves, mails, pages and zooms. While the report is being prepared (in
// slices from the event loop, or at once under a progress window with prepareReport) only
// zoom and "Sair" work; closing stops the preparation and drops the page store.
class TKVfrmFastReport : public QDialog
{
    Q_OBJECT
public:
    static constexpr double kDefaultZoom = 1.25;

    // The document is borrowed and must outlive the window.
    TKVfrmFastReport(bool prepareReport, TKVReportDocument* report, QWidget* parent = nullptr);
    ~TKVfrmFastReport() override;

    const TKVReportMailAddress& De() const { return FDe; }
    void SetDe(const TKVReportMailAddress& value) { FDe = value; }
    IKVReportMailer* ClientSMTP() const { return FClientSMTP; }
    void SetClientSMTP(IKVReportMailer* value) { FClientSMTP = value; }
    const QString& NomeArquivo() const { return FNomeArquivo; }
    void SetNomeArquivo(const QString& value) { FNomeArquivo = value; }
    const QString& Email() const { return FEmail; }
    void SetEmail(const QString& value) { FEmail = value; }

    TKVReportDocument* Report() const { return FReport; }
    TKVReportView* Preview() const { return FView; }
    QToolBar* ToolBar() const { return FToolBar; }
    QLineEdit* edtPagina() const { return FedtPagina; }
    // Beside the page box: "de " and the number of pages, "de …" while it is not known yet.
    QLabel* lblTotalPaginas() const { return FlblTotalPaginas; }
    QLabel* StatusPanel() const { return FStatus; }
    QTreeWidget* Outline() const { return FOutline; }
    QAction* Action(const QString& objectName) const;
    double Zoom() const;
    // 1-based.
    int CurrentPage() const;
    int PageCount() const;

public slots:
    void Imprimir();
    void Localizar();
    void Salvar();
    // The type by its description: "PDF", "Excel", "HTML", "Word".
    void EnviarEmail(const QString& description);
    void PrimeiraPagina();
    void PaginaAnterior();
    void ProximaPagina();
    void UltimaPagina();
    void IrParaPagina();
    void ZoomMais();
    void ZoomMenos();
    void Zoom100();
    void Sair();
    // Moves to a page (1-based).
    void MostrarPagina(int page);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAction* AddAction(const QString& name, const QString& icon, const QString& hint);
    void BuildToolBar();
    void SetCommandsEnabled(bool enabled);
    void BeginPreparation();
    void PrepareBlocking();
    void OnProgressStart();
    void OnProgress(int page);
    void OnProgressStop();
    void OnFailed(const QString& message);
    void FillOutline();
    void ShowCurrentPage();
    void StopReport();

    TKVReportDocument* FReport;
    bool FPrepareReport;
    bool FStarted = false;
    bool FReady = false;
    TKVReportMailAddress FDe;
    IKVReportMailer* FClientSMTP = nullptr;
    QString FNomeArquivo;
    QString FEmail;
    QToolBar* FToolBar;
    QSplitter* FSplitter;
    QTreeWidget* FOutline;
    TKVReportView* FView;
    QLineEdit* FedtPagina;
    QLabel* FlblTotalPaginas;
    QLabel* FStatus;
    QToolButton* FMailButton = nullptr;
};
