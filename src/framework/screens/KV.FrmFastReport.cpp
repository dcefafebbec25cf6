/*
 * Shows a report in a window with toolbar, outline and page view, and drives its preparation from
 * the first show to the close. The report's signals move the window between two states: while
 * FReady is false the page commands are off and the total is unknown; OnProgressStop turns both
 * around. Page numbers are 1-based in this class and 0-based in the view, the spool and the
 * outline, and the conversion is made at each call. Search, print, save and mail read the finished
 * page store. Every close passes through StopReport, which takes the store from the view before
 * releasing it.
 */
#include "KV.FrmFastReport.h"

#include "KV.FrmGlobalError.h"
#include "KV.FrmProgress.h"
#include "KV.FrmReportGoPage.h"
#include "KV.IO.Seguro.h"
#include "KV.Report.Export.h"
#include "KV.Report.Icons.h"
#include "KV.Report.Layout.h"
#include "KV.Report.Paint.h"
#include "KV.Report.Pasta.h"
#include "KV.Report.Spool.h"
#include "KV.Report.View.h"
#include "KV.Report.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QScopeGuard>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <climits>

namespace {
// Commands that need a complete report.
const char* const kReadyCommands[] = {"actImprimir", "actLocalizar", "actSalvar", "actEmail", "actPrimeira",
                                      "actAnterior", "actProxima",   "actUltima", "actIrPara"};

// Up to this many pages the page total and the progress text fit the room kept for them.
constexpr int kWidestTotal = 999999;

QString ProgressText(int page)
{
    return QStringLiteral("Calculando a página ") + KVReportPageNumber(page) + QStringLiteral(" para o relatório");
}

// The width a label needs to show a text whole.
int TextWidth(const QLabel& label, const QString& text)
{
    // Adds up what surrounds the text: with an advance of 100, contents margins of 4 and 4 and no
    // label margin the result is 100 + 8 + 0 + 2 = 110. The margins must be set before measuring.
    const QMargins m = label.contentsMargins();
    return label.fontMetrics().horizontalAdvance(text) + m.left() + m.right() + 2 * label.margin() + 2;
}

void ShowError(const QString& message)
{
    KVWindows::MessageBox(message, QStringLiteral("Erro"), KVMB::MB_ICONERROR);
}
} // namespace

// Only builds the window and connects the signals; preparation waits for the first show. The
// report must be a valid object here, since its signals are connected without a check.
TKVfrmFastReport::TKVfrmFastReport(bool prepareReport, TKVReportDocument* report, QWidget* parent)
    : QDialog(parent), FReport(report), FPrepareReport(prepareReport), FToolBar(new QToolBar(this)),
      FSplitter(new QSplitter(Qt::Horizontal, this)), FOutline(new QTreeWidget(FSplitter)),
      FView(new TKVReportView(FSplitter)), FedtPagina(new QLineEdit(this)), FlblTotalPaginas(new QLabel(this)),
      FStatus(new QLabel(this))
{
    setObjectName(QStringLiteral("KVfrmFastReport"));
    setWindowTitle(QStringLiteral("Visualizar Relatório"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    resize(1024, 720);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildToolBar();
    layout->addWidget(FToolBar);

    FOutline->setObjectName(QStringLiteral("Outline"));
    FOutline->setHeaderHidden(true);
    FOutline->setMinimumWidth(160);
    FOutline->hide();
    // The items hold 0-based pages, so a stored 4 opens page 5. One click may raise both
    // itemActivated and itemClicked; the second then goes to the page already shown.
    connect(FOutline, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { MostrarPagina(item->data(0, Qt::UserRole).toInt() + 1); });
    connect(FOutline, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { MostrarPagina(item->data(0, Qt::UserRole).toInt() + 1); });
    FSplitter->addWidget(FOutline);
    FSplitter->addWidget(FView);
    // Index 1 is the page view: it takes the extra width when the window grows, while the outline
    // keeps its own.
    FSplitter->setStretchFactor(1, 1);
    FSplitter->setChildrenCollapsible(false);
    layout->addWidget(FSplitter, 1);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setSizeGripEnabled(false);
    FStatus->setObjectName(QStringLiteral("StatusPanel"));
    // 200 pixels at least; the progress text of a report of any size is read whole.
    FStatus->setMinimumWidth(qMax(200, TextWidth(*FStatus, ProgressText(kWidestTotal))));
    status->addWidget(FStatus);
    layout->addWidget(status);

    FView->SetZoomInicial(kDefaultZoom);
    // Scrolling in the view also changes the current page, so the page box follows the view and
    // not just the toolbar commands.
    connect(FView, &TKVReportView::CurrentPageChanged, this, [this] { ShowCurrentPage(); });
    connect(FReport, &TKVReportDocument::ProgressStart, this, &TKVfrmFastReport::OnProgressStart);
    connect(FReport, &TKVReportDocument::Progress, this, &TKVfrmFastReport::OnProgress);
    connect(FReport, &TKVReportDocument::ProgressStop, this, &TKVfrmFastReport::OnProgressStop);
    connect(FReport, &TKVReportDocument::Failed, this, &TKVfrmFastReport::OnFailed);
    SetCommandsEnabled(false);
    ShowCurrentPage();
}

// Covers a window destroyed without done(). The report must still exist at this point; FView does,
// because child widgets are deleted after this body has run.
TKVfrmFastReport::~TKVfrmFastReport() { StopReport(); }

QAction* TKVfrmFastReport::AddAction(const QString& name, const QString& icon, const QString& hint)
{
    // The window is the action's parent and the object name its key: Action() and
    // SetCommandsEnabled find it by that name, so renaming an action means changing kReadyCommands
    // too.
    auto* action = new QAction(KVReportIcon(icon), hint, this);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    FToolBar->addAction(action);
    return action;
}

void TKVfrmFastReport::BuildToolBar()
{
    FToolBar->setObjectName(QStringLiteral("ToolBar"));
    FToolBar->setIconSize(QSize(24, 24));
    FToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    KVWindows::SetDefaultBarManagerConfigure(FToolBar);

    QAction* print = AddAction(QStringLiteral("actImprimir"), QStringLiteral("print"), QStringLiteral("Imprimir"));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(print, &QAction::triggered, this, &TKVfrmFastReport::Imprimir);
    FToolBar->addSeparator();
    connect(AddAction(QStringLiteral("actLocalizar"), QStringLiteral("find"), QStringLiteral("Localizar")),
            &QAction::triggered, this, &TKVfrmFastReport::Localizar);
    connect(AddAction(QStringLiteral("actSalvar"), QStringLiteral("save"), QStringLiteral("Salvar para Arquivo...")),
            &QAction::triggered, this, &TKVfrmFastReport::Salvar);
    FToolBar->addSeparator();
    QAction* mail = AddAction(QStringLiteral("actEmail"), QStringLiteral("mail"), QStringLiteral("Enviar por e-Mail..."));
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuEmail"));
    const TReportFileTypeList types;
    // One entry for each file type: the description "PDF" gives an action named "actEmailPDF",
    // which hands "PDF" to EnviarEmail.
    for (const TReportFileType& type : types.List()) {
        QAction* entry = menu->addAction(type.Description);
        entry->setObjectName(QStringLiteral("actEmail") + type.Description);
        // The type travels as data: a caption may gain an accelerator "&".
        entry->setData(type.Description);
        connect(entry, &QAction::triggered, this, [this, entry] { EnviarEmail(entry->data().toString()); });
    }
    mail->setMenu(menu);
    // The button exists only once the action is in the toolbar. A click has to open the menu at
    // once, because the mail action itself has no triggered handler.
    if (auto* button = qobject_cast<QToolButton*>(FToolBar->widgetForAction(mail))) {
        button->setPopupMode(QToolButton::InstantPopup);
        FMailButton = button;
    }
    FToolBar->addSeparator();
    connect(AddAction(QStringLiteral("actPrimeira"), QStringLiteral("first"), QStringLiteral("Primeira página")),
            &QAction::triggered, this, &TKVfrmFastReport::PrimeiraPagina);
    connect(AddAction(QStringLiteral("actAnterior"), QStringLiteral("previous"), QStringLiteral("Página anterior")),
            &QAction::triggered, this, &TKVfrmFastReport::PaginaAnterior);
    FedtPagina->setObjectName(QStringLiteral("edtPagina"));
    FedtPagina->setFixedWidth(77);
    FedtPagina->setAlignment(Qt::AlignCenter);
    // QLineEdit sends returnPressed only for input the validator accepts, so an empty box or 0
    // does nothing. A number above the page count does pass and is limited in MostrarPagina.
    FedtPagina->setValidator(new QIntValidator(1, INT_MAX, FedtPagina));
    connect(FedtPagina, &QLineEdit::returnPressed, this, [this] { MostrarPagina(FedtPagina->text().toInt()); });
    FToolBar->addWidget(FedtPagina);
    FlblTotalPaginas->setObjectName(QStringLiteral("lblTotalPaginas"));
    // Set before the width is measured below, since TextWidth counts these margins.
    FlblTotalPaginas->setContentsMargins(4, 0, 4, 0);
    // As wide as the total of the largest report, so the buttons beside it stay where they are
    // while the total grows.
    FlblTotalPaginas->setMinimumWidth(TextWidth(*FlblTotalPaginas, QStringLiteral("de ") + KVReportPageNumber(kWidestTotal)));
    FToolBar->addWidget(FlblTotalPaginas);
    connect(AddAction(QStringLiteral("actProxima"), QStringLiteral("next"), QStringLiteral("Próxima página")),
            &QAction::triggered, this, &TKVfrmFastReport::ProximaPagina);
    connect(AddAction(QStringLiteral("actUltima"), QStringLiteral("last"), QStringLiteral("Ultima página")),
            &QAction::triggered, this, &TKVfrmFastReport::UltimaPagina);
    connect(AddAction(QStringLiteral("actIrPara"), QStringLiteral("goto"), QStringLiteral("Ir para a página...")),
            &QAction::triggered, this, &TKVfrmFastReport::IrParaPagina);
    FToolBar->addSeparator();
    connect(AddAction(QStringLiteral("actZoomMais"), QStringLiteral("zoomin"), QStringLiteral("Zoom mais")),
            &QAction::triggered, this, &TKVfrmFastReport::ZoomMais);
    connect(AddAction(QStringLiteral("actZoomMenos"), QStringLiteral("zoomout"), QStringLiteral("Zoom menos")),
            &QAction::triggered, this, &TKVfrmFastReport::ZoomMenos);
    connect(AddAction(QStringLiteral("actZoom100"), QStringLiteral("zoom100"), QStringLiteral("Zoom 100%")),
            &QAction::triggered, this, &TKVfrmFastReport::Zoom100);
    FToolBar->addSeparator();
    QAction* close = AddAction(QStringLiteral("actSair"), QStringLiteral("exit"), QStringLiteral("Sair"));
    close->setText(QStringLiteral("Sair"));
    connect(close, &QAction::triggered, this, &TKVfrmFastReport::Sair);
    // Overrides the icon-only style of the toolbar for this one button.
    if (auto* button = qobject_cast<QToolButton*>(FToolBar->widgetForAction(close)))
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

QAction* TKVfrmFastReport::Action(const QString& objectName) const
{
    return findChild<QAction*>(objectName);
}

double TKVfrmFastReport::Zoom() const { return FView->Zoom(); }

int TKVfrmFastReport::CurrentPage() const { return FView->CurrentPage() + 1; }

int TKVfrmFastReport::PageCount() const { return FView->PageCount(); }

void TKVfrmFastReport::SetCommandsEnabled(bool enabled)
{
    // Zoom and exit are not in the list, so they keep working during preparation and after a
    // failure. A name without an action is skipped.
    for (const char* name : kReadyCommands)
        if (QAction* action = Action(QString::fromLatin1(name)))
            action->setEnabled(enabled);
    FedtPagina->setEnabled(enabled);
}

void TKVfrmFastReport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can be shown again after being hidden or minimised; the flag keeps a second show
    // from starting the preparation again.
    if (FStarted)
        return;
    FStarted = true;
    SetCommandsEnabled(false);
    // The arrows and page keys belong to the pages.
    FView->setFocus();
    // Preparation starts from the event loop, once the window is on the screen.
    QTimer::singleShot(0, this, &TKVfrmFastReport::BeginPreparation);
}

void TKVfrmFastReport::BeginPreparation()
{
    // A report that is already prepared goes straight to the ready state through the same handler
    // that ends a normal run. The two other paths start the report first and then give its spool
    // to the view.
    if (FReport->Prepared()) {
        FView->SetSpool(FReport->Spool());
        OnProgressStop();
        return;
    }
    if (FPrepareReport) {
        PrepareBlocking();
        return;
    }
    FReport->StartSliced();
    FView->SetSpool(FReport->Spool());
}

void TKVfrmFastReport::PrepareBlocking()
{
    auto* window = new TKVFrmProgress;
    window->SetTitleText(QStringLiteral("Preparando o relatório"));
    window->SetText(QStringLiteral("Página:"));
    window->SetShowVarText(true);
    window->SetShowProgress(false);
    window->SetShowAnimateImage(true);
    window->SetProgressInformation();
    bool cancelou = false;
    try {
        // The run object lives inside the try block, so it is destroyed before any of the code
        // after the block, on success, cancel or exception alike.
        TKVProgressRun run(window);
        FReport->Start();
        FView->SetSpool(FReport->Spool());
        // Step returns true while there is more to lay out. Between steps processEvents lets the
        // progress window repaint and take a click on cancel; without it the user could not stop
        // the run.
        while (FReport->Step(50)) {
            // Names the page being worked on, not the last finished one: with 7 pages done it
            // shows 8.
            window->SetVarText(KVReportPageNumber(FReport->PageCount() + 1));
            QApplication::processEvents();
            if (window->UserCanceled()) {
                FReport->Cancel();
                cancelou = true;
                break;
            }
        }
    } catch (const EKVException& e) {
        // The window stays open with whatever pages exist, and the cancel handling below is
        // skipped.
        OnFailed(e.message());
        return;
    }
    // Said once the progress window is gone.
    if (cancelou)
        TKVFrmProgressBase::MostrarCancelado();
    // The report's state is asked instead of cancelou, so it does not matter who cancelled. The
    // close is posted to the event loop, which lets this method return before done() runs.
    if (FReport->State() == TKVReportDocument::dsCanceled)
        QTimer::singleShot(0, this, [this] { reject(); });
}

void TKVfrmFastReport::OnProgressStart()
{
    // Must come before ShowCurrentPage, which reads the flag and puts "…" back in place of the
    // total.
    FReady = false;
    SetCommandsEnabled(false);
    ShowCurrentPage();
}

void TKVfrmFastReport::OnProgress(int page)
{
    FStatus->setText(ProgressText(page));
    // The view has to learn of the new pages first, because ShowCurrentPage reads its page count
    // and current page from the view.
    FView->PagesChanged();
    ShowCurrentPage();
}

void TKVfrmFastReport::OnProgressStop()
{
    FView->PagesChanged();
    FillOutline();
    // Both the view's page count and this flag must be up to date before ShowCurrentPage below
    // writes the final total. The same flag opens Localizar, Imprimir, Salvar and EnviarEmail.
    FReady = true;
    SetCommandsEnabled(true);
    FStatus->setText(QStringLiteral("Pronto"));
    ShowCurrentPage();
}

void TKVfrmFastReport::OnFailed(const QString& message)
{
    // The commands stay off: the pages are incomplete.
    FStatus->setText(QStringLiteral("Erro ao preparar o relatório"));
    // FReady is still false here, so the total keeps showing "de …" and the slots that need a
    // complete report return at once, even when called from code.
    auto* dialog = new TKVFrmGlobalError(this);
    dialog->SetMSGErro(message);
    dialog->exec();
}

void TKVfrmFastReport::FillOutline()
{
    // Cleared first, so that filling again does not double the entries. Without a spool or without
    // entries the outline is hidden and the pages get the whole width.
    FOutline->clear();
    const TKVReportSpool* spool = FReport->Spool();
    if (!spool || spool->Outline().isEmpty()) {
        FOutline->hide();
        return;
    }
    for (const TKVReportOutlineEntry& entry : spool->Outline()) {
        auto* item = new QTreeWidgetItem(FOutline, QStringList{entry.Caption});
        // Kept 0-based, as the spool gives it; the click handlers add 1.
        item->setData(0, Qt::UserRole, entry.Page);
    }
    FOutline->show();
}

void TKVfrmFastReport::ShowCurrentPage()
{
    // With no pages the box is left empty instead of showing a page number that does not exist.
    FedtPagina->setText(PageCount() > 0 ? QString::number(CurrentPage()) : QString());
    // The pages laid out so far are no total: the total shows once the last page is done.
    FlblTotalPaginas->setText(QStringLiteral("de ") + (FReady ? KVReportPageNumber(PageCount()) : QStringLiteral("…")));
}

void TKVfrmFastReport::MostrarPagina(int page)
{
    // The limits below need at least one page: with a count of 0 the upper bound would lie under
    // the lower one.
    if (PageCount() == 0)
        return;
    // With 12 pages, 0 becomes 1 (index 0) and 99 becomes 12 (index 11). The previous and next
    // commands rely on this at both ends. ShowCurrentPage then rewrites the box, so an
    // out-of-range number typed there is replaced by the real page.
    FView->GoToPage(qBound(1, page, PageCount()) - 1);
    ShowCurrentPage();
}

void TKVfrmFastReport::PrimeiraPagina() { MostrarPagina(1); }

void TKVfrmFastReport::PaginaAnterior() { MostrarPagina(CurrentPage() - 1); }

void TKVfrmFastReport::ProximaPagina() { MostrarPagina(CurrentPage() + 1); }

void TKVfrmFastReport::UltimaPagina() { MostrarPagina(PageCount()); }

void TKVfrmFastReport::IrParaPagina()
{
    auto* dialog = new TKVFrmReportGoPage(this);
    dialog->SetNumTotalPag(PageCount());
    dialog->SetNumActualPag(CurrentPage());
    if (dialog->exec() == QDialog::Accepted)
        MostrarPagina(dialog->NumActualPag());
}

// Steps of a quarter: from the initial 1.25 one step gives 1.5, and ZoomMenos gives 1.0.
void TKVfrmFastReport::ZoomMais() { FView->SetZoom(FView->Zoom() + 0.25); }

void TKVfrmFastReport::ZoomMenos() { FView->SetZoom(FView->Zoom() - 0.25); }

void TKVfrmFastReport::Zoom100() { FView->SetZoom(1.0); }

void TKVfrmFastReport::Sair() { reject(); }

void TKVfrmFastReport::StopReport()
{
    // Nothing of the preparation may run on after the window: slices, store, view.
    if (!FReport)
        return;
    // The order matters: cancel first so that preparation adds nothing more, then detach the view,
    // and release the store last, when the view no longer points to it. After a normal close this
    // runs twice, from done() and from the destructor, so the three calls have to bear repetition.
    FReport->Cancel();
    FView->SetSpool(nullptr);
    FReport->ReleaseSpool();
}

void TKVfrmFastReport::done(int result)
{
    // QDialog sends accept, reject, Esc and the close button of a visible window through here. The
    // report is stopped first because QDialog::done ends exec and emits finished, after which the
    // caller may go on to use or drop the report.
    StopReport();
    QDialog::done(result);
}

void TKVfrmFastReport::keyPressEvent(QKeyEvent* event)
{
    // Enter belongs to the pages and the page box, never to a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // QLineEdit lets Enter travel on to the dialog after returnPressed, and QDialog would then
        // press its default button. Esc goes on to QDialog and closes the window.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TKVfrmFastReport::Localizar()
{
    // The slot is public, so a disabled toolbar button alone does not keep it from running on an
    // incomplete report.
    if (!FReady)
        return;
    bool ok = false;
    const QString what = KVWindows::InputBox(QStringLiteral("Localizar"), QStringLiteral("Texto"), QString(), &ok);
    if (!ok || what.isEmpty())
        return;
    const TKVReportSpool* spool = FReport->Spool();
    int hitPage = -1;
    int hitText = -1;
    const TKVReportLib::TJobResult result =
        TKVReportLib::RunPagesJob(QStringLiteral("Localizando"), [&](const std::atomic_bool& canceled,
                                                                     const TKVReportLib::TProgress& progress) {
            // The search has a reader of its own. It goes from the first page, whatever page is on
            // screen, and stops at the first hit.
            auto reader = spool->OpenReader();
            for (int index = 0; index < reader->PageCount(); ++index) {
                if (canceled)
                    return false;
                const int text = reader->ReadPage(index).Find(what, reader->Context(index));
                progress(index + 1, reader->PageCount());
                if (text >= 0) {
                    hitPage = index;
                    hitText = text;
                    break;
                }
            }
            // Finding nothing is still a finished job; hitPage staying at -1 tells it apart below.
            return true;
        });
    // Tested before ok, because a cancelled job returns false and would otherwise be reported as
    // an error. The highlight of an earlier search stays.
    if (result.canceled)
        return;
    if (!result.ok) {
        ShowError(result.message);
        return;
    }
    if (hitPage < 0) {
        // Removes the mark of an earlier search, which would otherwise look like a hit for this
        // text.
        FView->SetHighlight(-1, -1);
        KVWindows::MessageBox(QStringLiteral("Texto não encontrado"), QStringLiteral("Atenção"), KVMB::MB_ICONWARNING);
        return;
    }
    FView->SetHighlight(hitPage, hitText);
    MostrarPagina(hitPage + 1);
}

void TKVfrmFastReport::Imprimir()
{
    if (!FReady)
        return;
    const TKVReportSpool* spool = FReport->Spool();
    QPrinter printer(QPrinter::HighResolution);
    // The origin is the corner of the paper, not of the printable area.
    printer.setFullPage(true);
    printer.setDocName(spool->Title().isEmpty() ? windowTitle() : spool->Title());
    // 0 means that no range is set; the fromPage() > 0 test below depends on it.
    printer.setFromTo(0, 0);
    if (!KVWindows::PrintDialog(printer, 1, PageCount(), this))
        return;
    int first = 0;
    int last = PageCount() - 1;
    // The dialog counts from 1 and the renderer from 0: pages 3 to 5 give first 2 and last 4. An
    // end before the start, or none, prints just the first page: from 5 to 3 gives 4 and 4.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = qMax(first, printer.toPage() - 1);
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        first = last = CurrentPage() - 1;
    }
    const TKVReportLib::TJobResult result = TKVReportLib::RunPagesJob(
        QStringLiteral("Imprimindo o relatório"),
        [&](const std::atomic_bool& canceled, const TKVReportLib::TProgress& progress) {
            auto reader = spool->OpenReader();
            TKVReportExportControl control;
            // The flag is passed by address, so a cancel made while pages are being rendered is
            // seen there.
            control.Canceled = &canceled;
            control.Progress = progress;
            return KVReportRenderPages(printer, *reader, first, last, control);
        });
    // Aborting drops the print job instead of sending the pages drawn so far, and a cancel shows
    // no error.
    if (result.canceled)
        printer.abort();
    else if (!result.ok)
        ShowError(QStringLiteral("Ocorreu um erro ao imprimir o relatório. ") + result.message);
}

void TKVfrmFastReport::Salvar()
{
    if (!FReady)
        return;
    TKVSaveDialog dialog;
    dialog.Title = QStringLiteral("Salvar Relatório para Arquivo");
    dialog.FileName = FNomeArquivo;
    // The folder the last save went to, in this run or an earlier one.
    dialog.InitialDir = KVReportPasta::Ultima();
    dialog.Filter = TKVReportLib::SaveFilter();
    dialog.FilterIndex = 1;
    if (!dialog.Execute())
        return;
    // Remembered before the file is written, so the folder is kept even when the save fails or is
    // cancelled.
    KVReportPasta::Guardar(QFileInfo(dialog.FileName).absolutePath());
    const TReportFileTypeList list;
    const QList<TReportFileType>& types = list.List();
    // FilterIndex counts from 1: 2 picks the entry at index 1, and a value outside the list falls
    // back to its nearest end. This relies on SaveFilter offering the types in the order of the
    // list.
    const TReportFileType type = types.value(qBound(1, dialog.FilterIndex, int(types.size())) - 1);
    const QString fileName = KVReportExport::WithExtension(dialog.FileName, type.FileExtension);
    try {
        // A false result ends quietly without a message; failures to be told to the user arrive as
        // exceptions.
        if (!TKVReportLib::SaveToFile(*FReport, fileName, type.ReportFileTypeSTR))
            return;
    } catch (const EKVException& e) {
        ShowError(QStringLiteral("Ocorreu um erro ao tentar salvar o arquivo. ") + e.message());
        return;
    }
    const int answer = KVWindows::MessageBox(QStringLiteral("Arquivo ") + fileName + QStringLiteral(" gerado com sucesso.")
                                                 + QStringLiteral("\n\n") + QStringLiteral("Deseja abrir o arquivo agora ?"),
                                             QStringLiteral("Arquivo Salvo"), KVMB::MB_YESNO | KVMB::MB_ICONQUESTION);
    if (answer == KVMB::IDYES)
        KVWindows::ProcessStart(fileName);
}

void TKVfrmFastReport::EnviarEmail(const QString& description)
{
    if (!FReady)
        return;
    // The mailer is optional and null until SetClientSMTP. It is checked before the report is
    // exported, so no file is made that could not be sent.
    if (!FClientSMTP || !FClientSMTP->Configured()) {
        KVWindows::MessageBox(QStringLiteral("O Servidor SMTP não está configurado.") + QStringLiteral("\n")
                                  + QStringLiteral("Configurar em Ferramentas/Opções/Servidor SMTP"),
                              QStringLiteral("Servidor SMTP não configurado"), KVMB::MB_ICONWARNING);
        return;
    }
    const QString typeSTR = TKVReportLib::DescriptionToFileTypeStr(description);
    const QString base = FNomeArquivo.trimmed().isEmpty() ? QStringLiteral("RELATORIO")
                                                          : KVReportExport::SafeFileName(FNomeArquivo.trimmed());
    // The attachment keeps the report's name, in a working folder of this run inside the user's own
    // folder: another copy mailing the same report has its own, and a killed run's goes at the next
    // start.
    QString pasta;
    // Runs at each return below, including the one after Compose, so the mailer must be done with
    // the attachment by the time Compose returns.
    const auto remover = qScopeGuard([&] {
        // An empty path makes QDir mean the current directory. Without this test a failure to
        // create the working folder would delete that directory instead.
        if (!pasta.isEmpty())
            QDir(pasta).removeRecursively();
    });
    QString fileName;
    try {
        pasta = TKVArquivoSeguro::PastaDeTrabalho(QLatin1String(TKVArquivoSeguro::kAnexo));
        fileName = pasta + QLatin1Char('/') + base + QLatin1Char('.') + TKVReportLib::FileTypeSTRToFileExtension(typeSTR);
        if (!TKVReportLib::SaveToFile(*FReport, fileName, typeSTR))
            return;
    } catch (const EKVException& e) {
        ShowError(e.message());
        return;
    }
    TKVReportMailMessage message;
    message.From = FDe;
    message.Html = true;
    message.Attachments << fileName;
    // The recipient is optional: with a blank address the message goes to Compose with an empty To
    // list.
    if (!FEmail.trimmed().isEmpty())
        message.To << FEmail.trimmed();
    FClientSMTP->Compose(message);
}
