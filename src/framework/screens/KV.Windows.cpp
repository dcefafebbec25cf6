/*
 * Opens the program's message boxes, alert lists and file, input and print dialogs, places forms
 * in panels, and starts other programs and the browser. Where a kind of dialog has a handler slot,
 * an installed handler takes the call and its answer is returned in place of the window's.
 * Overloads and dialog classes fill in a request and end in a single function: MessageBox with
 * details, ShowAlertList or ExecFileDialog. The last two put in default titles and texts before
 * they ask the handler, so it receives what the window would show. The slots are static objects
 * shared by the whole program and read at each call.
 */
#include "KV.Windows.h"

#include "KV.Data.Field.h"

#include "KV.FrmAbout.h"
#include "KV.FrmAlertList.h"
#include "KV.FrmForm.h"
#include "KV.FrmGlobalError.h"
#include "KV.FrmRemoteSupport.h"
#include "KV.ScreenImages.h"
#include "KV.System.Environment.h"
#include "KV.Windows.AlertList.h"
#include "KV.Windows.Application.h"
#include "DmUI.KV.h"

#include <QApplication>
#include <algorithm>
#include <QDesktopServices>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QSysInfo>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Returns the slot by reference, so that the setter writes the very object MessageBox reads. It
// starts out empty, and installing an empty handler brings the real box back.
KVWindows::MessageBoxHandler& handlerSlot()
{
    static KVWindows::MessageBoxHandler handler;
    return handler;
}

KVWindows::AlertListHandler& alertListHandlerSlot()
{
    static KVWindows::AlertListHandler handler;
    return handler;
}

KVWindows::FileDialogHandler& fileHandlerSlot()
{
    static KVWindows::FileDialogHandler handler;
    return handler;
}

KVWindows::GlobalErrorHandler& globalErrorHandlerSlot()
{
    static KVWindows::GlobalErrorHandler handler;
    return handler;
}

// The program's own picture of the box's kind, so that boxes look like the rest of the
// program; empty when it carries none (the style's icon is shown then).
QPixmap boxPicture(int flags)
{
    // The kind of picture sits in the second hexadecimal digit of flags and the set of buttons in
    // the lowest, so each is masked out on its own.
    switch (flags & 0xF0) {
    case KVMB::MB_ICONERROR: return KVScreenImage(QStringLiteral("KV_ERROR32"), 32);
    case KVMB::MB_ICONQUESTION: return KVScreenImage(QStringLiteral("KV_QUESTION32"), 32);
    case KVMB::MB_ICONWARNING: return KVScreenImage(QStringLiteral("KV_WARNING32"), 32);
    case KVMB::MB_ICONINFORMATION: return KVScreenImage(QStringLiteral("KV_INFORMATION32"), 32);
    default: return QPixmap();
    }
}

// Room a title bar takes besides the caption: the window's picture, its buttons and margins.
constexpr int kMolduraTitulo = 140;

const char* const kNoBrowser = "Não foi encontrado um navegador de internet neste computador para abrir o endereço:";

// The fallback for a kind without a picture of its own; it must know the same kinds as boxPicture,
// or a flag would lose its icon when the picture is absent.
QMessageBox::Icon iconOf(int flags)
{
    switch (flags & 0xF0) {
    case KVMB::MB_ICONERROR: return QMessageBox::Critical;
    case KVMB::MB_ICONQUESTION: return QMessageBox::Question;
    case KVMB::MB_ICONWARNING: return QMessageBox::Warning;
    case KVMB::MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}
} // namespace

int KVWindows::MessageBox(const QString& text, const QString& caption, int flags)
{
    return MessageBox(text, caption, flags, QString());
}

int KVWindows::MessageBox(const QString& text, const QString& caption, int flags, const QString& details)
{
    // The handler gets the text and flags exactly as given, CR LF included, and the value it
    // returns is taken as the id of the button.
    if (const auto& handler = handlerSlot())
        return handler(TKVMessageRequest{text, caption, flags, details});

    // The parent may be null when no window of the program is active; the box then stands on its
    // own.
    QMessageBox box(iconOf(flags), caption, QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                    QMessageBox::NoButton, QApplication::activeWindow());
    // Boxes carry server answers and file contents too: never read as markup.
    box.setTextFormat(Qt::PlainText);
    if (const QPixmap picture = boxPicture(flags); !picture.isNull())
        box.setIconPixmap(picture);
    // Details made of blanks alone add no details button.
    if (!details.trimmed().isEmpty())
        box.setDetailedText(QString(details).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Ties each Qt button to the id the caller expects. The order in the list decides which one is
    // the second button for MB_DEFBUTTON2.
    struct Choice { QMessageBox::StandardButton button; int id; };
    QList<Choice> choices;
    switch (flags & 0xF) {
    case KVMB::MB_OKCANCEL: choices = {{QMessageBox::Ok, KVMB::IDOK}, {QMessageBox::Cancel, KVMB::IDCANCEL}}; break;
    case KVMB::MB_YESNO: choices = {{QMessageBox::Yes, KVMB::IDYES}, {QMessageBox::No, KVMB::IDNO}}; break;
    case KVMB::MB_YESNOCANCEL:
        choices = {{QMessageBox::Yes, KVMB::IDYES}, {QMessageBox::No, KVMB::IDNO}, {QMessageBox::Cancel, KVMB::IDCANCEL}};
        break;
    // A set not listed above gets a single OK, so the list is never empty when the default is
    // picked from it.
    default: choices = {{QMessageBox::Ok, KVMB::IDOK}}; break;
    }
    for (const Choice& c : choices)
        box.addButton(c.button);
    // A short text makes a narrow box, whose title bar would cut the caption ("Proce…luído"):
    // the box is as wide as its caption with the window manager's picture and buttons beside it.
    if (auto* grade = qobject_cast<QGridLayout*>(box.layout())) {
        QFont fonte = QApplication::font();
        fonte.setBold(true);
        const int largura = QFontMetrics(fonte).horizontalAdvance(caption) + kMolduraTitulo;
        grade->addItem(new QSpacerItem(largura, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grade->rowCount(), 0, 1,
                       grade->columnCount());
    }
    // Asking for the second button has no effect on a box with only one.
    const int defaultIndex = (flags & KVMB::MB_DEFBUTTON2) && choices.size() > 1 ? 1 : 0;
    box.setDefaultButton(choices.at(defaultIndex).button);
    box.exec();
    // Without a clicked button this is NoButton, which matches none of the choices.
    const auto pressed = box.standardButton(box.clickedButton());
    for (const Choice& c : choices)
        if (c.button == pressed)
            return c.id;
    // Reached when no choice matches. A yes/no question then counts as answered no, and the other
    // sets as cancelled, the one with only OK included.
    return (flags & 0xF) == KVMB::MB_YESNO ? KVMB::IDNO : KVMB::IDCANCEL;
}

void KVWindows::SetMessageBoxHandler(MessageBoxHandler handler) { handlerSlot() = std::move(handler); }


void KVWindows::SetDefaultFormatDate()
{
    // pt_BR gives "dd/MM/yyyy", "HH:mm", ',' and '.' whatever the machine's own settings are.
    QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    // Each QLocale() made from here on uses this locale, among them the one AjustarColunasArquivos
    // measures its sample date with, so the call belongs at start-up.
    QLocale::setDefault(locale);
}

void KVWindows::CheckAutoCreateFormsCount()
{
    QStringList names;
    // Hidden windows count too, since topLevelWidgets() lists them. A window without an object
    // name appears under its class name.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) || qobject_cast<QDialog*>(w))
            names << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    // Two main windows or dialogs pass without a message; the third brings the box.
    if (names.size() <= 2)
        return;
    MessageBox(QStringLiteral("Foram adicionadas janelas à criação automática. Somente a janela principal (TMainView) "
                              "pode ser criada automaticamente.\r\n\r\nJanelas abertas:\r\n")
                   + names.join(QStringLiteral("\r\n")),
               QApplication::applicationDisplayName(), KVMB::MB_OK);
}

int KVWindows::AlertBox(const QString& text, const QString& caption)
{
    // A caption of blanks counts as missing. The button pressed is not reported: the result is 0
    // in every case.
    MessageBox(text, caption.trimmed().isEmpty() ? QStringLiteral("Atenção") : caption, KVMB::MB_ICONWARNING);
    return 0;
}

// Like the overloads that follow, it only fills in what the caller left out; ShowAlertList turns
// the empty strings into its default texts.
int KVWindows::AlertBox(const TKVAlertList* alertList) { return ShowAlertList(alertList, {}, {}, {}, false); }

int KVWindows::AlertBox(const TKVAlertList* alertList, const QString& reportTitle)
{
    return ShowAlertList(alertList, reportTitle, {}, {}, false);
}

int KVWindows::AlertBox(const TKVAlertList* alertList, const QString& reportTitle, bool showErrorCode)
{
    return ShowAlertList(alertList, reportTitle, {}, {}, showErrorCode);
}

int KVWindows::AlertBox(const TKVAlertList* alertList, const QString& reportTitle, const QString& caption)
{
    return ShowAlertList(alertList, reportTitle, caption, {}, false);
}

int KVWindows::AlertBox(const TKVAlertList* alertList, const QString& reportTitle, const QString& caption,
                        bool showErrorCode)
{
    return ShowAlertList(alertList, reportTitle, caption, {}, showErrorCode);
}

int KVWindows::AlertBox(const TKVAlertList* alertList, const QString& reportTitle, const QString& caption,
                        const QString& msgHeader)
{
    return ShowAlertList(alertList, reportTitle, caption, msgHeader, false);
}

int KVWindows::AlertBox(const TKVAlertList* alertList, const QString& reportTitle, const QString& caption,
                        const QString& msgHeader, bool showErrorCode)
{
    return ShowAlertList(alertList, reportTitle, caption, msgHeader, showErrorCode);
}

void KVWindows::SetAlertListHandler(AlertListHandler handler) { alertListHandlerSlot() = std::move(handler); }

int KVWindows::ShowAlertList(const TKVAlertList* alertList, const QString& reportTitle, const QString& caption,
                             const QString& msgHeader, bool showErrorCode)
{
    TKVAlertListRequest request;
    // The request carries the caller's own pointer, so the list must stay alive until the call
    // returns.
    request.alertList = alertList;
    request.reportTitle = reportTitle;
    // Blanks alone count as empty, here and for the header. The report title has no default and
    // goes on as given.
    request.caption = caption.trimmed().isEmpty() ? QStringLiteral("Erros e Avisos") : caption;
    request.msgHeader = msgHeader.trimmed().isEmpty()
                            ? QStringLiteral("Os erros são impeditivos de continuar, os aviso apenas alertam para uma "
                                             "possível situação de erro")
                            : msgHeader;
    request.showErrorCode = showErrorCode;
    if (const auto& handler = alertListHandlerSlot())
        return handler(request);

    auto* window = new TKVFrmAlertList(QApplication::activeWindow());
    window->setWindowTitle(request.caption);
    window->SetMsgHeader(request.msgHeader);
    window->SetAlertList(alertList);
    window->SetShowErrorCode(showErrorCode);
    window->SetReportTitle(reportTitle);
    // exec() releases the window afterwards.
    return window->exec() == QDialog::Accepted ? QDialog::Accepted : QDialog::Rejected;
}

QString KVWindows::ConvertFilter(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    for (int i = 0; i < parts.size(); i += 2) {
        QString name = parts.at(i).trimmed();
        QString mask = i + 1 < parts.size() ? parts.at(i + 1).trimmed() : QString();
        // Empty pairs, such as a trailing '|' leaves, are dropped; filter numbers in
        // ExecFileDialog count the entries that remain.
        if (name.isEmpty() && mask.isEmpty())
            continue;
        if (mask.isEmpty())
            mask = QStringLiteral("*");
        mask.replace(QLatin1Char(';'), QLatin1Char(' '));
        // To Qt "*.*" matches only names with a dot, while the mask stands for all files.
        mask.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // A name that already shows its mask ("Planilha (*.csv)") keeps only the dialog's.
        if (name.endsWith(QLatin1Char(')')))
            if (const int open = name.lastIndexOf(QLatin1Char('(')); open >= 0)
                name = name.left(open).trimmed();
        // "|*.csv" thus shows as "*.csv (*.csv)" and not with an empty name.
        if (name.isEmpty())
            name = mask;
        result << name + QStringLiteral(" (") + mask + QLatin1Char(')');
    }
    return result.join(QStringLiteral(";;"));
}

void KVWindows::SetFileDialogHandler(FileDialogHandler handler) { fileHandlerSlot() = std::move(handler); }

namespace {
// The installed handler of one kind of dialog (each handler type is its own slot).
template <class THandler>
THandler& dialogHandler()
{
    // Slots are told apart by type alone: two handler names that alias the same function type
    // would share one slot, so each kind needs a signature of its own.
    static THandler handler;
    return handler;
}

// The dialog sizes the columns of its list of files for English titles and dates: here they
// are as wide as their Portuguese titles ("Data de modificação"), a date with its time and,
// once the folder is read, what they show; the dialog is as wide as its columns.
void AjustarColunasArquivos(QFileDialog& dialog)
{
    // The detail list inside Qt's own file dialog. Where the platform's native dialog is used
    // there is no such child, and the dialog is left as it is.
    auto* lista = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!lista || !lista->model())
        return;
    QHeaderView* cabecalho = lista->header();
    const QFontMetrics fm(lista->font());
    const int margem = 2 * lista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 12;
    // A sample date with two digits in day, month, hour and minute, so that dates with fewer
    // digits fit as well.
    const int data = fm.horizontalAdvance(QLocale().toString(QDateTime(QDate(2028, 12, 28), QTime(23, 58)),
                                                             QLocale::ShortFormat))
                     + margem;
    // Only ever widens a column. It holds the header's pointer by value, as it is used again after
    // this function has returned.
    const auto alargar = [cabecalho](int coluna, int largura) {
        if (cabecalho->sectionSize(coluna) < largura)
            cabecalho->resizeSection(coluna, largura);
    };
    // The name column, 0, is left alone. The last column holds the date and gets at least the
    // width of the sample.
    for (int c = 1; c < cabecalho->count(); ++c)
        alargar(c, std::max(cabecalho->sectionSizeHint(c), c == cabecalho->count() - 1 ? data : 0));
    int colunas = 0;
    for (int c = 0; c < cabecalho->count(); ++c)
        if (!cabecalho->isSectionHidden(c))
            colunas += cabecalho->sectionSize(c);
    // Beside the list: the places on the left, the scroll bar, the margins.
    const int largura = colunas + lista->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 240;
    const QScreen* tela = dialog.screen();
    // The limit is never below the dialog's minimum width, which keeps the bounds of clamp() in
    // order. A screen 1366 wide allows 1326.
    const int maxima = std::max(dialog.minimumWidth(), tela ? tela->availableGeometry().width() - 40 : largura);
    dialog.resize(std::clamp(std::max(dialog.width(), largura), dialog.minimumWidth(), maxima), dialog.height());
    // What the folder holds comes later, from the model's own thread.
    if (auto* modelo = dialog.findChild<QFileSystemModel*>())
        QObject::connect(modelo, &QFileSystemModel::directoryLoaded, lista, [lista, alargar] {
            for (int c = 1; c < lista->header()->count(); ++c) {
                // Fitting to the contents may also narrow a column, so the width is only measured,
                // put back and then raised if needed: from 120, contents of 90 leave 120 and
                // contents of 150 give 150.
                const int antes = lista->header()->sectionSize(c);
                lista->resizeColumnToContents(c);
                const int conteudo = lista->header()->sectionSize(c);
                lista->header()->resizeSection(c, antes);
                alargar(c, conteudo);
            }
        });
}
} // namespace

void KVWindows::SetSaveDialogHandler(SaveDialogHandler handler) { dialogHandler<KVWindows::SaveDialogHandler>() = std::move(handler); }

QString KVWindows::ExecFileDialog(const TKVFileDialogRequest& given)
{
    // For callers with no use for the filter picked: it ends in this local and is dropped.
    int chosen = given.filterIndex;
    return ExecFileDialog(given, chosen);
}

QString KVWindows::ExecFileDialog(const TKVFileDialogRequest& given, int& chosenFilter)
{
    // The defaults below go into a copy, so the caller's request stays as it was.
    TKVFileDialogRequest request = given;
    // Set at once, so that a cancelled dialog, or a handler that does not report a filter, leaves
    // the index the caller gave.
    chosenFilter = given.filterIndex;
    if (request.initialDir.trimmed().isEmpty())
        request.initialDir = QDir::homePath();
    if (request.title.trimmed().isEmpty())
        request.title = request.kind == TKVFileDialogRequest::fdSave        ? QStringLiteral("Salvar")
                        : request.kind == TKVFileDialogRequest::fdDirectory ? QStringLiteral("Selecionar pasta")
                                                                             : QStringLiteral("Abrir");
    // Without a filter the dialog offers the single entry "Selecione o tipo de arquivo (*)".
    // Choosing a folder uses no filter at all.
    if (request.kind != TKVFileDialogRequest::fdDirectory)
        request.qtFilter = ConvertFilter(request.filter.trimmed().isEmpty()
                                             ? QStringLiteral("Selecione o tipo de arquivo|*.*")
                                             : request.filter);
    // The save handler comes first because it can report the filter picked. The general one serves
    // the other kinds, and saving too while no save handler is installed.
    if (request.kind == TKVFileDialogRequest::fdSave)
        if (const auto& handler = dialogHandler<KVWindows::SaveDialogHandler>())
            return handler(request, chosenFilter);
    if (const auto& handler = fileHandlerSlot())
        return handler(request);

    QFileDialog dialog(QApplication::activeWindow(), request.title, request.initialDir);
    switch (request.kind) {
    case TKVFileDialogRequest::fdOpen:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // AnyFile also accepts a typed name that does not exist yet.
        dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        break;
    case TKVFileDialogRequest::fdSave:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!request.confirmOverwrite)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        break;
    case TKVFileDialogRequest::fdDirectory:
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (!request.acceptLabel.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.acceptLabel);
    if (request.kind != TKVFileDialogRequest::fdDirectory) {
        const QStringList filters = request.qtFilter.split(QStringLiteral(";;"));
        dialog.setNameFilters(filters);
        // filterIndex counts from 1, so 2 selects filters.at(1). Zero or a number past the end
        // leaves the dialog's own first choice.
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
            dialog.selectNameFilter(filters.at(request.filterIndex - 1));
        QString suffix = request.defaultExt.trimmed();
        // "*.csv" and ".csv" both become "csv", while "*.*" is stripped to nothing and sets no
        // suffix.
        while (suffix.startsWith(QLatin1Char('*')) || suffix.startsWith(QLatin1Char('.')))
            suffix.remove(0, 1);
        if (!suffix.isEmpty() && suffix != QLatin1String("*"))
            dialog.setDefaultSuffix(suffix);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
    }
    AjustarColunasArquivos(dialog);
    // An empty string is the sign of a cancelled dialog that Execute in both dialog classes relies
    // on.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    if (request.kind != TKVFileDialogRequest::fdDirectory) {
        // Turned back into a number from 1: the second entry gives 2. A filter not found in the
        // list leaves chosenFilter alone.
        const int picked = request.qtFilter.split(QStringLiteral(";;")).indexOf(dialog.selectedNameFilter());
        if (picked >= 0)
            chosenFilter = picked + 1;
    }
    return dialog.selectedFiles().constFirst();
}

QString KVWindows::OpenDialog(const QString& filter, const QString& defaultExt, const QString& initialDir,
                              const QString& title, const QString& fileName)
{
    TKVFileDialogRequest request;
    request.kind = TKVFileDialogRequest::fdOpen;
    request.filter = filter;
    request.defaultExt = defaultExt;
    request.initialDir = initialDir;
    request.title = title;
    request.fileName = fileName;
    return ExecFileDialog(request);
}

QString KVWindows::SaveDialog(const QString& filter, const QString& defaultExt, const QString& initialDir,
                              const QString& title, const QString& fileName)
{
    TKVFileDialogRequest request;
    request.kind = TKVFileDialogRequest::fdSave;
    request.filter = filter;
    request.defaultExt = defaultExt;
    request.initialDir = initialDir;
    request.title = title;
    request.fileName = fileName;
    // The save dialog itself does not look at this; it tells a handler that the name may be new.
    request.fileMustExist = false;
    return ExecFileDialog(request);
}

QString KVWindows::SelectDirectory(const QString& title, const QString& initialDir)
{
    TKVFileDialogRequest request;
    request.kind = TKVFileDialogRequest::fdDirectory;
    request.title = title;
    request.initialDir = initialDir;
    return ExecFileDialog(request);
}

bool TKVOpenDialog::Execute()
{
    TKVFileDialogRequest request;
    // A name that need not exist is a file to be made: the save form of the dialog takes a
    // typed name, and the caller asks before replacing.
    request.kind = FileMustExist ? TKVFileDialogRequest::fdOpen : TKVFileDialogRequest::fdSave;
    request.acceptLabel = AcceptLabel;
    request.confirmOverwrite = false;
    request.filter = Filter;
    request.title = Title;
    request.initialDir = InitialDir;
    request.defaultExt = DefaultExt;
    request.fileName = FileName;
    request.filterIndex = FilterIndex;
    request.fileMustExist = FileMustExist;
    // The filter picked is not brought back here, so FilterIndex keeps its value, unlike in
    // TKVSaveDialog. FileName changes only when a file was chosen.
    const QString chosen = KVWindows::ExecFileDialog(request);
    if (chosen.isEmpty())
        return false;
    FileName = chosen;
    return true;
}

void KVWindows::ShowFormModal(QWidget* form, bool modal)
{
    if (modal) {
        // A dialog blocks in exec() until it is closed. Another kind of widget is only marked
        // modal, and the call returns while it is still open.
        if (auto* dialog = qobject_cast<QDialog*>(form)) {
            dialog->exec();
            return;
        }
        // Must precede show(): a change of modality has no effect on a window already visible.
        form->setWindowModality(Qt::ApplicationModal);
    }
    form->show();
    form->raise();
    form->activateWindow();
    form->setFocus();
}

void KVWindows::ShowFormInPanel(QWidget* form, QWidget* panel, bool freeForms)
{
    if (!form || !panel)
        return;
    // The old forms go before the new one is put in, or the new one would be closed with them.
    if (freeForms)
        FreeFormsPanel(panel);
    // The Qt::Widget flag turns a window into an embedded child. The change of parent also hides
    // it, hence the show() at the end.
    form->setParent(panel, Qt::Widget);
    if (!panel->layout()) {
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    panel->layout()->addWidget(form);
    form->show();
    form->setFocus();
}

void KVWindows::FreeFormsPanel(QWidget* panel)
{
    if (!panel)
        return;
    // Only dialogs directly inside the panel are closed, not those nested deeper or widgets of
    // other kinds. The list is taken beforehand because closing a form may remove it from the
    // panel's children.
    const QList<QDialog*> forms = panel->findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly);
    for (QDialog* form : forms)
        form->close();
    KVEnvironment::GCCollector();
}

void KVWindows::SetGlobalErrorHandler(GlobalErrorHandler handler) { globalErrorHandlerSlot() = std::move(handler); }

void KVWindows::ShowGlobalError(const QString& text)
{
    if (const auto& handler = globalErrorHandlerSlot()) {
        handler(text);
        return;
    }
    auto* dialog = new TKVFrmGlobalError(QApplication::activeWindow());
    dialog->SetMSGErro(text);
    dialog->exec();
}

void KVWindows::ShowAbout()
{
    auto* about = new TKVfrmAbout(QApplication::activeWindow());
    about->exec();
}

int KVWindows::ShowRemoteSupport(const TKVProxyServerStruct& proxy, QString* path)
{
    // Freed after the call, as every framework window (exec defers the release).
    auto* form = new TKVFrmRemoteSupport(QApplication::activeWindow());
    // The form needs the proxy before it runs, and its path is read after exec(), which works only
    // because the release is deferred.
    form->FProxy = proxy;
    const int result = form->exec();
    // path is optional and is filled in whatever the result, so the caller has to look at the
    // result as well.
    if (path)
        *path = form->Caminho();
    return result;
}

int KVWindows::ShowRemoteSupport() { return ShowRemoteSupport(TKVProxyServerStruct()); }

void KVWindows::ProcessStart(const QString& app, const QString& fileName)
{
    if (app.trimmed().isEmpty())
        return;
    // A name that can be found as a program is started on its own, detached, so it outlives this
    // one.
    if (fileName.isEmpty() && !QStandardPaths::findExecutable(app).isEmpty()) {
        QProcess::startDetached(app, {});
        return;
    }
    // What is not a program is taken for a document or an address and left to the desktop;
    // "relatorio.pdf" is looked for in the current folder.
    if (fileName.isEmpty()) {
        QDesktopServices::openUrl(QUrl::fromUserInput(app, QDir::currentPath(), QUrl::AssumeLocalFile));
        return;
    }
    // The file name is a single argument, so blanks in it need no quotes.
    QProcess::startDetached(app, {fileName});
}

bool KVWindows::StartProgram(const QString& program, const QStringList& arguments)
{
    if (const auto& handler = dialogHandler<ProgramStartHandler>())
        return handler(program, arguments);
    // A blank name counts as a failed start. The arguments go to the program as a list, with no
    // shell to split them.
    return !program.trimmed().isEmpty() && QProcess::startDetached(program, arguments);
}

void KVWindows::SetProgramStartHandler(ProgramStartHandler handler)
{
    dialogHandler<ProgramStartHandler>() = std::move(handler);
}

bool KVWindows::ShowCalculator()
{
    // Tried in this order; one that is installed but does not start gives way to the next, and the
    // message comes only after the last.
    for (const char* name : {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return true;
    }
    MessageBox(QStringLiteral("Não foi encontrada uma calculadora instalada neste computador."),
               QStringLiteral("Calculadora"), KVMB::MB_ICONINFORMATION);
    return false;
}

QString KVWindows::BrowserProgram()
{
    // The desktop's own opener goes first, then the user's choice in $BROWSER, then common
    // browsers by name. Of a $BROWSER entry only the first word is kept: "firefox %s" is looked up
    // as "firefox".
    QStringList candidates{QStringLiteral("xdg-open")};
    // $BROWSER may list several programs, separated by colons.
    for (const QString& item : qEnvironmentVariable("BROWSER").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        candidates << item.section(QLatin1Char(' '), 0, 0);
    for (const char* name : {"x-www-browser", "sensible-browser", "firefox-esr", "firefox", "chromium", "epiphany",
                             "konqueror", "google-chrome"})
        candidates << QString::fromLatin1(name);
    for (const QString& name : candidates) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

bool KVWindows::OpenURL(const QString& url, const QString& caption)
{
    // Without an address nothing is shown; the caller learns of it only by the false returned.
    if (url.trimmed().isEmpty())
        return false;
    // Put together now because the handlers below copy it and may run long after this function has
    // returned.
    const QString noBrowser = QString::fromUtf8(kNoBrowser) + QStringLiteral("\r\n\r\n") + url;
    const QString program = BrowserProgram();
    if (program.isEmpty()) {
        MessageBox(noBrowser, caption, KVMB::MB_ICONINFORMATION);
        return false;
    }
    // xdg-open says only by its exit code that the desktop has no handler for the address.
    auto* process = new QProcess(qApp);
    QObject::connect(process, &QProcess::finished, process, [process, noBrowser, caption](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if (status != QProcess::NormalExit || code != 0)
            MessageBox(noBrowser, caption, KVMB::MB_ICONINFORMATION);
    });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, noBrowser, caption](QProcess::ProcessError error) {
        // Only a failed start is reported here, because finished() never follows it. After a crash
        // finished() does come, and reporting both would show the message twice.
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        MessageBox(noBrowser, caption, KVMB::MB_ICONINFORMATION);
    });
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, {url.trimmed()});
    // True means that the start was attempted; a failure is known only later and is told by the
    // message box.
    return true;
}

void KVWindows::ShowURLSupport()
{
    // Without the application object, the empty address makes OpenURL return without a message.
    const QString url = KVApp ? KVApp->CompanyURL() : QString();
    OpenURL(url, QStringLiteral("Suporte Técnico"));
}

void KVWindows::ShowSystemInformation()
{
    const QString text = QStringLiteral("Sistema operacional: ") + QSysInfo::prettyProductName()
                         + QStringLiteral("\r\nKernel: ") + QSysInfo::kernelType() + QLatin1Char(' ')
                         + QSysInfo::kernelVersion() + QStringLiteral("\r\nArquitetura: ")
                         + QSysInfo::currentCpuArchitecture() + QStringLiteral("\r\nComputador: ")
                         + QSysInfo::machineHostName() + QStringLiteral("\r\nUsuário: ")
                         + KVEnvironment::GetWinUserName() + QStringLiteral("\r\nQt: ") + QString::fromLatin1(qVersion());
    MessageBox(text, QStringLiteral("Informações do Sistema"), KVMB::MB_ICONINFORMATION);
}

bool TKVSaveDialog::Execute()
{
    TKVFileDialogRequest request;
    request.kind = TKVFileDialogRequest::fdSave;
    request.filter = Filter;
    request.title = Title;
    request.initialDir = InitialDir;
    request.fileName = FileName;
    request.defaultExt = DefaultExt;
    request.filterIndex = FilterIndex;
    request.fileMustExist = false;
    int chosen = FilterIndex;
    // This overload also brings back the filter. FileName and FilterIndex change only when a name
    // was chosen, so a cancelled dialog leaves both for the next time.
    const QString path = KVWindows::ExecFileDialog(request, chosen);
    if (path.isEmpty())
        return false;
    FileName = path;
    FilterIndex = chosen;
    return true;
}

QString KVWindows::InputBox(const QString& caption, const QString& prompt, const QString& defaultValue, bool* ok)
{
    const TKVInputRequest request{caption, prompt, defaultValue};
    // Starts as the default, so a handler that accepts without touching the value returns the
    // default.
    QString value = defaultValue;
    bool accepted = false;
    if (const auto& handler = dialogHandler<KVWindows::InputBoxHandler>()) {
        accepted = handler(request, value);
    } else {
        value = QInputDialog::getText(QApplication::activeWindow(), caption, prompt, QLineEdit::Normal, defaultValue,
                                      &accepted);
    }
    if (ok)
        *ok = accepted;
    // Cancelling gives the default as well, so only ok tells it from an accepted default. A text
    // typed before cancelling is dropped.
    return accepted ? value : defaultValue;
}

void KVWindows::SetInputBoxHandler(InputBoxHandler handler) { dialogHandler<KVWindows::InputBoxHandler>() = std::move(handler); }

bool KVWindows::PrintDialog(QPrinter& printer, int firstPage, int lastPage, QWidget* parent)
{
    // The handler gets the printer alone, without the page range or the parent.
    if (const auto& handler = dialogHandler<KVWindows::PrintDialogHandler>())
        return handler(printer);
    QPrintDialog dialog(&printer, parent ? parent : QApplication::activeWindow());
    // Lets the user give a range of pages, which setMinMax() confines to the document's own. The
    // choices are written straight into the caller's printer.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(firstPage, lastPage);
    return dialog.exec() == QDialog::Accepted;
}

void KVWindows::SetPrintDialogHandler(PrintDialogHandler handler) { dialogHandler<KVWindows::PrintDialogHandler>() = std::move(handler); }
