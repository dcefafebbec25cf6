#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <utility>

class QPrinter;
class QTableView;
class QToolBar;
class QTreeView;
class TKVAlertList;
class TKVFieldList;
class TKVProxyServerStruct;

// Message-box flag words and answers, with the values of the classic message-box API so that
// callers and tests speak one language.
namespace KVMB {
constexpr int MB_OK = 0x0;
constexpr int MB_OKCANCEL = 0x1;
constexpr int MB_YESNOCANCEL = 0x3;
constexpr int MB_YESNO = 0x4;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONQUESTION = 0x20;
constexpr int MB_ICONWARNING = 0x30;
constexpr int MB_ICONINFORMATION = 0x40;
constexpr int MB_DEFBUTTON2 = 0x100;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
} // namespace KVMB

// One message box as asked for: what a handler sees.
struct TKVMessageRequest
{
    QString text;
    QString caption;
    int flags = 0;
    // Technical text shown only when the user opens the box's details; empty for none.
    QString details{};
};

// One file dialog as asked for: what a handler sees. filter keeps the caller's
// "Name|*.x|Name2|*.y" form; qtFilter is what the dialog shows ("Name (*.x);;Name2 (*.y)").
struct TKVFileDialogRequest
{
    enum TKind { fdOpen, fdSave, fdDirectory };
    TKind kind = fdOpen;
    QString filter;
    QString qtFilter;
    QString defaultExt;
    QString initialDir;
    QString title;
    QString fileName;
    int filterIndex = 1; // 1-based, as in the filter pairs
    bool fileMustExist = true;
    // The caption of the button that confirms (the dialog's own when empty).
    QString acceptLabel;
    // A save dialog asks before an existing file is chosen; off when the caller asks itself.
    bool confirmOverwrite = true;
};

// One input box as asked for: what a handler sees.
struct TKVInputRequest
{
    QString caption;
    QString prompt;
    QString defaultValue;
};

// One "Erros e Avisos" window as asked for (defaults applied): what a handler sees.
struct TKVAlertListRequest
{
    const TKVAlertList* alertList = nullptr;
    QString reportTitle;
    QString caption;
    QString msgHeader;
    bool showErrorCode = false;
};

// Static UI helpers shared by every window.
class KVWindows
{
public:
    KVWindows() = delete;

    // Every message box of the program goes through here. A handler installed with
    // SetMessageBoxHandler answers in place of the real box (tests and scripted runs).
    static int MessageBox(const QString& text, const QString& caption, int flags = KVMB::MB_ICONWARNING);
    // The same with a technical text behind the box's "details" button (the user reads the
    // Portuguese text first; an engine's or tool's own words only on request).
    static int MessageBox(const QString& text, const QString& caption, int flags, const QString& details);
    using MessageBoxHandler = std::function<int(const TKVMessageRequest&)>;
    static void SetMessageBoxHandler(MessageBoxHandler handler);

    // A warning box captioned "Atenção" when caption is blank; always 0.
    static int AlertBox(const QString& text, const QString& caption = QString());

    // The "Erros e Avisos" window over a borrowed list, shown modally; QDialog::Accepted after
    // "OK", QDialog::Rejected after "Cancelar" or any other close. A blank caption becomes
    // "Erros e Avisos", a blank header the standard explanation; the code column and the
    // headers show only with showErrorCode; reportTitle is the print-out's operator line.
    static int AlertBox(const TKVAlertList* alertList);
    static int AlertBox(const TKVAlertList* alertList, const QString& reportTitle);
    static int AlertBox(const TKVAlertList* alertList, const QString& reportTitle, bool showErrorCode);
    static int AlertBox(const TKVAlertList* alertList, const QString& reportTitle, const QString& caption);
    // A literal caption must not turn into the bool overload.
    static int AlertBox(const TKVAlertList* alertList, const QString& reportTitle, const char* caption)
    {
        return AlertBox(alertList, reportTitle, QString::fromUtf8(caption));
    }
    static int AlertBox(const TKVAlertList* alertList, const QString& reportTitle, const QString& caption,
                        bool showErrorCode);
    static int AlertBox(const TKVAlertList* alertList, const QString& reportTitle, const QString& caption,
                        const QString& msgHeader);
    static int AlertBox(const TKVAlertList* alertList, const QString& reportTitle, const QString& caption,
                        const QString& msgHeader, bool showErrorCode);
    // A handler installed here answers the alert-list window in its place (QDialog::Accepted
    // or QDialog::Rejected), so that screens can be tested without a modal loop.
    using AlertListHandler = std::function<int(const TKVAlertListRequest&)>;
    static void SetAlertListHandler(AlertListHandler handler);

    // File dialogs. Filters are written "Name|*.x|Name2|*.y" and converted for the dialog only;
    // a blank initial folder is the user's home folder. The chosen path, or empty on cancel.
    // A handler installed with SetFileDialogHandler answers in place of the real dialog.
    static QString OpenDialog(const QString& filter = QString(), const QString& defaultExt = QString(),
                              const QString& initialDir = QString(), const QString& title = QString(),
                              const QString& fileName = QString());
    static QString SaveDialog(const QString& filter = QString(), const QString& defaultExt = QString(),
                              const QString& initialDir = QString(), const QString& title = QString(),
                              const QString& fileName = QString());
    static QString SelectDirectory(const QString& title = QString(), const QString& initialDir = QString());
    using FileDialogHandler = std::function<QString(const TKVFileDialogRequest&)>;
    static void SetFileDialogHandler(FileDialogHandler handler);
    // Runs one file dialog (through the handler when one is installed).
    static QString ExecFileDialog(const TKVFileDialogRequest& request);
    // Like ExecFileDialog, and chosenFilter gets the filter the user picked (1-based). A handler
    // installed with SetSaveDialogHandler answers save dialogs and picks the filter too.
    static QString ExecFileDialog(const TKVFileDialogRequest& request, int& chosenFilter);
    using SaveDialogHandler = std::function<QString(const TKVFileDialogRequest&, int& chosenFilter)>;
    static void SetSaveDialogHandler(SaveDialogHandler handler);
    // "Name|*.x;*.y|Name2|*.z" to "Name (*.x *.y);;Name2 (*.z)"; a name without a mask gets "*".
    static QString ConvertFilter(const QString& filter);

    // The first open window of class T (or derived) gets its normal state; otherwise a new
    // one is created from argumentos (its constructor's arguments before the owner), named "x"
    // followed by the class name. Shown modally or shown and focused.
    template <class T, class... A>
    static T* ShowForm(bool modal = false, A&&... argumentos)
    {
        T* form = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if ((form = qobject_cast<T*>(w)))
                break;
        if (form) {
            form->setWindowState(form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        } else {
            form = new T(std::forward<A>(argumentos)..., nullptr);
            form->setObjectName(QStringLiteral("x") + QString::fromLatin1(T::staticMetaObject.className()));
        }
        ShowFormModal(form, modal);
        return form;
    }
    // Embeds form in panel (no border, filling it, shown and focused); with freeForms the
    // forms already in the panel are closed first.
    static void ShowFormInPanel(QWidget* form, QWidget* panel, bool freeForms = true);
    template <class T>
    static T* ShowFormInPanel(QWidget* panel)
    {
        FreeFormsPanel(panel);
        auto* form = new T(nullptr);
        ShowFormInPanel(form, panel, false);
        return form;
    }
    // Closes every form embedded in panel (the framework's forms free themselves when closed).
    static void FreeFormsPanel(QWidget* panel);

    // "Ocorreu um Problema" with an unexpected error's text, modal. A handler installed with
    // SetGlobalErrorHandler receives the text in its place.
    static void ShowGlobalError(const QString& text);
    using GlobalErrorHandler = std::function<void(const QString&)>;
    static void SetGlobalErrorHandler(GlobalErrorHandler handler);

    // The about box, modal.
    static void ShowAbout();
    // The remote-support dialog, modal, with the options' proxy; its result, and in path
    // (when given) the program path the user confirmed.
    static int ShowRemoteSupport(const TKVProxyServerStruct& proxy, QString* path = nullptr);
    static int ShowRemoteSupport();
    // Starts a program or opens a document with the desktop's handler, without waiting;
    // a failure is not reported.
    static void ProcessStart(const QString& app, const QString& fileName = QString());
    // Starts a program detached, its arguments handed over as a vector (never a shell line);
    // false when it could not be started. A handler installed with SetProgramStartHandler
    // answers in its place.
    static bool StartProgram(const QString& program, const QStringList& arguments = {});
    using ProgramStartHandler = std::function<bool(const QString& program, const QStringList& arguments)>;
    static void SetProgramStartHandler(ProgramStartHandler handler);
    // The desktop's calculator; when none is installed a box says so and the result is false.
    static bool ShowCalculator();
    // Opens an address in the user's browser; when the desktop has none, or it refuses the
    // address, a box captioned caption says so (then, or when the browser ends in failure).
    // False when it is known at once that nothing was opened.
    static bool OpenURL(const QString& url, const QString& caption);
    // The program that opens addresses ("xdg-open", $BROWSER or a known browser found in the
    // PATH); empty when the desktop has none.
    static QString BrowserProgram();
    // The maker's contact page in the browser (a box when there is none).
    static void ShowURLSupport();
    // A box with the operating system, machine and program details.
    static void ShowSystemInformation();

    // Read-only default of every list grid: no editing, rows 20 pixels high, headers 22, row
    // indicator shown, multi-selection, scroll bars both ways, the grid background colour.
    static void SetDefaultGridLayout(QTableView* gridTableView);
    // The default layout for a list read row by row: one whole row selected at a time, no
    // sorting or moving of columns, the last column taking the rest of the width.
    static void SetListGridLayout(QTableView* gridTableView);
    // Column set-up of a grid whose model follows the field list column by column: hidden
    // unless Visible and ColumnVisible, width from ColumnWidth (characters), header as tall as
    // the tallest label ("|" starts a line; 20 pixels a line). With clear, every column is
    // shown again first.
    static void ConfGridFromFieldList(QTableView* grid, const TKVFieldList& fieldList, bool clear = true);
    // Every shown column as wide as its title and the rows held ask (call it again after a
    // reload). An elastic column, when given, is as wide as its title asks and takes whatever
    // width the view has left, now and at every resize; the last column no longer stretches.
    static void AjustarColunas(QTableView* grid, int colunaElastica = -1);
    // A toolbar that takes the whole row and cannot be moved, floated, closed or customised.
    static void SetDefaultBarManagerConfigure(QToolBar* bar);
    // Read-only tree with whole-row selection, no border, the selection kept when unfocused.
    static void ConfigureMainTreeView(QTreeView* treeView);

    // A one-line text asked for in a small dialog: the text typed, with *ok true, or the
    // default with *ok false when the user cancelled. A handler installed with
    // SetInputBoxHandler answers in place of the dialog (true: confirmed with value).
    static QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue,
                            bool* ok = nullptr);
    using InputBoxHandler = std::function<bool(const TKVInputRequest&, QString& value)>;
    static void SetInputBoxHandler(InputBoxHandler handler);

    // The print dialog over printer: true when the user chose to print (the printer then
    // holds the choices). A handler installed with SetPrintDialogHandler answers in its place:
    // it sets the printer up itself (an output file, a page range) and says whether to print.
    // The pages offered run from firstPage to lastPage.
    static bool PrintDialog(QPrinter& printer, int firstPage, int lastPage, QWidget* parent = nullptr);
    using PrintDialogHandler = std::function<bool(QPrinter&)>;
    static void SetPrintDialogHandler(PrintDialogHandler handler);

    // The process-wide formats: dates "dd/MM/yyyy", "HH:mm", "HH:mm:ss", decimal ",",
    // thousands ".", two currency decimals; never the system's settings.
    static void SetDefaultFormatDate();
    // Developer warning: more than two windows existing right after start-up.
    static void CheckAutoCreateFormsCount();

private:
    static void ShowFormModal(QWidget* form, bool modal);
    static int ShowAlertList(const TKVAlertList* alertList, const QString& reportTitle, const QString& caption,
                             const QString& msgHeader, bool showErrorCode);
};

// Open dialog as an object: set the fields, call Execute, read FileName. With FileMustExist
// off it asks for the name of a file to create: the user may type a new name, and the button
// reads AcceptLabel ("Criar", say) instead of "Abrir"; an existing file is not questioned
// (the caller asks).
class TKVOpenDialog
{
public:
    QString Filter;
    QString Title;
    QString InitialDir;
    QString DefaultExt;
    QString FileName;
    int FilterIndex = 1;
    bool FileMustExist = true;
    QString AcceptLabel;

    // True when the user chose a file (then in FileName).
    bool Execute();
};

// Save dialog as an object: set the fields, call Execute, read FileName and FilterIndex (the
// filter the user picked, 1-based).
class TKVSaveDialog
{
public:
    QString Filter;
    QString Title;
    QString InitialDir;
    QString DefaultExt;
    QString FileName;
    int FilterIndex = 1;

    // True when the user chose a file (then in FileName).
    bool Execute();
};
