/*
 * Shows a borrowed list of errors and warnings in a grid window that the user accepts, cancels or
 * prints. The first showEvent runs FormShow, which puts a table model over the list, fills the
 * counters and decides which buttons are enabled, so the list and the options must be set before
 * that. The model keeps a pointer, not a copy: the list must live as long as the window shows it.
 * Scrolling and width changes go through PedirAjuste, which queues AjustarLinhas to fit the rows
 * in view. The print handler and the remembered size are function-local statics shared by the
 * windows of the process.
 */
#include "KV.FrmAlertList.h"

#include "KV.ScreenImages.h"
#include "KV.Windows.AlertList.h"
#include "KV.Windows.Application.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Built on first use, so a handler can be registered even while other source files' statics are
// being initialized. It is empty until SetPrintHandler fills it, and both FormShow and Print test
// for that.
TKVFrmAlertList::TPrintHandler& printHandler()
{
    static TKVFrmAlertList::TPrintHandler handler;
    return handler;
}

// One remembered size for the whole process: the constructor reads it with Ler and done writes it
// with Guardar.
TKVValorGuardado<QSize>& tamanho()
{
    static TKVValorGuardado<QSize> guardado;
    return guardado;
}

// Runs a function whenever the widget it watches (its parent) gets a new size.
class TAoRedimensionar : public QObject
{
public:
    // The watched widget is also the parent, so the filter is destroyed with it and eventFilter
    // can recognize it without a second pointer.
    TAoRedimensionar(QWidget* widget, std::function<void()> funcao) : QObject(widget), FFuncao(std::move(funcao)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            FFuncao();
        // False lets the resize go on to the view. The function runs before the view has handled
        // the event, so it must not measure anything at that point; PedirAjuste only queues the
        // work.
        return false;
    }

private:
    std::function<void()> FFuncao;
};

// Stands in for a null list. It is static because the model and the print report keep its address.
const TKVAlertList& emptyList()
{
    static const TKVAlertList list;
    return list;
}

// Counts with thousands separators, whatever the machine's locale.
QString formatCount(int value) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(value); }

// Builds one icon, caption and number group for the status bar. The number's label comes back
// through count so that FormShow can fill it; the panel owns it, and the caller must not delete
// it.
QWidget* statusPanel(QWidget* parent, const QString& iconName, const QString& caption, QLabel** count,
                     const QString& countName)
{
    auto* panel = new QWidget(parent);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(4);
    auto* icon = new QLabel(panel);
    icon->setPixmap(KVScreenImage(iconName, 16));
    row->addWidget(icon);
    row->addWidget(new QLabel(caption, panel));
    *count = new QLabel(QStringLiteral("0"), panel);
    (*count)->setObjectName(countName);
    (*count)->setMinimumWidth(50);
    QFont bold = (*count)->font();
    bold.setBold(true);
    (*count)->setFont(bold);
    row->addWidget(*count);
    return panel;
}
} // namespace

// Null is replaced here by the empty list, so the other methods use FAlertList without a test. The
// icons are loaded once because data() is asked for them each time a row is painted.
TKVAlertListModel::TKVAlertListModel(const TKVAlertList* alertList, QObject* parent)
    : QAbstractTableModel(parent), FAlertList(alertList ? alertList : &emptyList()),
      FErrorIcon(KVScreenIcon(QStringLiteral("KV_TICKERROR16"), 16)),
      FWarningIcon(KVScreenIcon(QStringLiteral("KV_TICKWARNING16"), 16))
{
}

int TKVAlertListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: a valid parent is a cell, and cells have no rows below them.
    return parent.isValid() ? 0 : FAlertList->Count();
}

int TKVAlertListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : colCount; }

QVariant TKVAlertListModel::data(const QModelIndex& index, int role) const
{
    // The count is read at each call, so an index past the end of a list that has since become
    // shorter gives an empty value, not a read outside the list.
    if (!index.isValid() || index.row() >= FAlertList->Count())
        return {};
    const TKVAlert& alert = FAlertList->GetAlert(index.row());
    switch (index.column()) {
    case colImagem:
        if (role == Qt::DecorationRole)
            return alert.AlertType == TAlertType::atError ? FErrorIcon : FWarningIcon;
        // The picture as a number, for callers that cannot compare icons: 0 for an error, 1 for
        // anything else.
        if (role == Qt::UserRole)
            return alert.AlertType == TAlertType::atError ? 0 : 1;
        break;
    case colCodigoErro:
        if (role == Qt::DisplayRole) {
            // An integer column: leading zeros are not shown; a code that is no number shows nothing.
            bool ok = false;
            // " 0042 " gives 42, and "E12" gives an empty cell.
            const qlonglong code = alert.AlertID.trimmed().toLongLong(&ok);
            return ok ? QVariant(code) : QVariant();
        }
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        break;
    case colDescricao:
        if (role == Qt::DisplayRole) {
            // A critique's lines (the message, then the field and its value) as lines of the row.
            QString text = alert.Text.left(kMaxDescricao);
            // The pairs are replaced first; otherwise "\r\n" would become two line breaks. The cut
            // has already been made, so its 255 characters count a pair as two, and a pair split
            // by the cut leaves a single '\r' that the second replacement turns into a line break.
            return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        }
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        break;
    default: break;
    }
    return {};
}

QVariant TKVAlertListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case colCodigoErro: return QStringLiteral("Código Erro");
    case colDescricao: return QStringLiteral("Descrição");
    // The picture column has no title.
    default: return QString();
    }
}

// Replaces the handler for the whole process; an empty one removes it. A window already shown
// keeps its button state, which FormShow sets only once.
void TKVFrmAlertList::SetPrintHandler(TPrintHandler handler) { printHandler() = std::move(handler); }

void TKVFrmAlertList::SetArmazemTamanho(TArmazemTamanho armazem) { tamanho().SetArmazem(std::move(armazem)); }

// Builds the layout without data: the grid has no model before FormShow. The two counter labels
// are missing from the initializer list because statusPanel sets them, so nothing may use them
// before the status bar is built.
TKVFrmAlertList::TKVFrmAlertList(QWidget* parent)
    : TKVfrmForm(parent), FlblAviso(new QLabel(this)), FGrid(new QTableView(this)),
      FbtnImprimir(new QPushButton(QStringLiteral("Imprimir"), this)),
      FbtnOK(new QPushButton(QStringLiteral("OK"), this)), FbtnCancelar(new QPushButton(QStringLiteral("Cancelar"), this))
{
    setObjectName(QStringLiteral("KVFrmAlertList"));
    setWindowTitle(QStringLiteral("Erros e Avisos"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // A grid window: Enter and the arrows belong to the grid.
    SetKeyArrow(false);
    SetKeyEnter(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("pnHeader"));
    // A header text of several lines makes the band higher rather than being cut.
    header->setMinimumHeight(50);
    // Needed for the white below to be painted: without it the frame shows its parent's
    // background. The text colour is set along with it, so that the header stays readable under a
    // dark palette.
    header->setAutoFillBackground(true);
    QPalette white = header->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    header->setPalette(white);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(10, 4, 8, 4);
    FlblAviso->setObjectName(QStringLiteral("lblAviso"));
    FlblAviso->setWordWrap(true);
    FlblAviso->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    headerRow->addWidget(FlblAviso, 1);
    auto* stop = new QLabel(header);
    stop->setObjectName(QStringLiteral("imgStop"));
    stop->setPixmap(KVScreenImage(QStringLiteral("KV_Stop32"), 32));
    headerRow->addWidget(stop);
    layout->addWidget(header);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    FGrid->setObjectName(QStringLiteral("cxGridAlertList"));
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FGrid->setShowGrid(false);
    // With wrapping on, the height a row needs depends on the column's width, which is why width
    // changes ask for a new adjustment.
    FGrid->setWordWrap(true);
    FGrid->setAlternatingRowColors(false);
    FGrid->setFrameShape(QFrame::NoFrame);
    FGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FGrid->verticalHeader()->setVisible(false);
    // Measuring every row would make a long list slow to open: the rows are fitted to their text
    // as they come into view (AjustarLinhas).
    FGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The fixed mode stops the user from dragging row heights, while resizeSection in
    // AjustarLinhas still works. Rows not yet measured count as kAlturaLinha high in the scroll
    // range.
    FGrid->verticalHeader()->setMinimumSectionSize(kAlturaLinha);
    FGrid->verticalHeader()->setDefaultSectionSize(kAlturaLinha);
    FGrid->horizontalHeader()->setHighlightSections(false);
    FGrid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Horizontal grid lines only.
    FGrid->setStyleSheet(QStringLiteral("QTableView { background: palette(base); }"
                                        "QTableView::item { border-bottom: 1px solid palette(midlight);"
                                        " padding-left: 2px; }"
                                        "QTableView::item:selected { background: palette(highlight);"
                                        " color: palette(highlighted-text); }"));
    layout->addWidget(FGrid, 1);

    auto* status = new QFrame(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setFrameShape(QFrame::StyledPanel);
    status->setFixedHeight(24);
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(2, 0, 2, 0);
    statusRow->setSpacing(0);
    statusRow->addWidget(statusPanel(status, QStringLiteral("KV_TICKERROR16"), QStringLiteral("Erros:"), &FlblErrosCount,
                                     QStringLiteral("lblErrosCount")));
    auto* separator = new QFrame(status);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    statusRow->addWidget(separator);
    statusRow->addWidget(statusPanel(status, QStringLiteral("KV_TICKWARNING16"), QStringLiteral("Avisos:"),
                                     &FlblAvisosCount, QStringLiteral("lblAvisosCount")));
    statusRow->addStretch(1);
    layout->addWidget(status);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 6, 8, 6);
    FbtnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    FbtnImprimir->setIcon(KVScreenIcon(QStringLiteral("KV_PRINT16"), 16));
    FbtnOK->setObjectName(QStringLiteral("btnOK"));
    FbtnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    for (QPushButton* button : {FbtnImprimir, FbtnOK, FbtnCancelar}) {
        button->setMinimumSize(85, 25);
        // An auto-default button in a dialog would take the Enter key, which belongs to the grid
        // here.
        button->setAutoDefault(false);
    }
    buttons->addWidget(FbtnImprimir);
    buttons->addStretch(1);
    buttons->addWidget(FbtnOK);
    buttons->addWidget(FbtnCancelar);
    layout->addLayout(buttons);

    // The user makes the window larger for long critiques; it opens again at that size.
    setMinimumSize(kLargura, kAltura);
    setSizeGripEnabled(true);
    const QSize inicial = tamanho().Ler();
    // A stored size is raised to the minimum in each direction on its own: 600 x 500 opens as 716
    // x 500. An invalid size means nothing was stored.
    resize(inicial.isValid() ? inicial.expandedTo(minimumSize()) : minimumSize());
    // The viewport is watched, not the grid, because it also shrinks when a scroll bar appears
    // while the grid keeps its size.
    FGrid->viewport()->installEventFilter(new TAoRedimensionar(FGrid->viewport(), [this] { PedirAjuste(); }));
    connect(FGrid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { PedirAjuste(); });
    // The stretched description column changes width with the window, and its text then wraps at
    // other places.
    connect(FGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { PedirAjuste(); });
    connect(FbtnOK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(FbtnCancelar, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(FbtnImprimir, &QPushButton::clicked, this, [this] { Print(); });
}

void TKVFrmAlertList::SetMsgHeader(const QString& msgHeader) { FlblAviso->setText(msgHeader); }

// The size is taken before the base class closes the window, while isVisible still tells whether
// it was on screen. A maximized or full-screen size is not kept, or the next window would open as
// a normal one of that size.
void TKVFrmAlertList::done(int result)
{
    if (isVisible() && !isMaximized() && !isFullScreen())
        tamanho().Guardar(size());
    TKVfrmForm::done(result);
}

void TKVFrmAlertList::PedirAjuste()
{
    // FAjustePedido folds a burst of requests into one queued call. FAjustando drops those that
    // resizeSection itself causes during a pass, since AjustarLinhas asks for the next pass when
    // it needs one.
    if (FAjustePedido || FAjustando)
        return;
    FAjustePedido = true;
    // Once the view has taken its new width or position, and once for many changes.
    QMetaObject::invokeMethod(this, [this] { AjustarLinhas(); }, Qt::QueuedConnection);
}

void TKVFrmAlertList::AjustarLinhas()
{
    // Cleared before the early return and before the request at the end, either of which would
    // otherwise leave later requests blocked.
    FAjustePedido = false;
    const QAbstractItemModel* model = FGrid->model();
    if (!model || model->rowCount() == 0)
        return;
    FAjustando = true;
    QHeaderView* linhas = FGrid->verticalHeader();
    const int altura = FGrid->viewport()->height();
    // rowAt gives -1 when no row lies at the top edge; the pass then starts at row 0.
    int row = std::max(0, FGrid->rowAt(0));
    // From the top row of the view down: a row made higher pushes the next ones down, never the
    // one the user reads up.
    bool mudou = false;
    // y starts negative when the top row is partly scrolled out. In a view 180 high, with a first
    // row of 50 and others of 36, the rows start at 0, 50, 86, 122 and 158; the next would start
    // at 194, so five are measured.
    for (int y = linhas->sectionViewportPosition(row); row < model->rowCount() && y < altura; ++row) {
        // The cast is needed because QTableView makes sizeHintForRow protected while its base has
        // it public; the call is virtual, so the table's own version still runs.
        const int alvo = std::max(int(kAlturaLinha), static_cast<const QAbstractItemView*>(FGrid)->sizeHintForRow(row));
        if (linhas->sectionSize(row) != alvo) {
            linhas->resizeSection(row, alvo);
            mudou = true;
        }
        y += alvo;
    }
    FAjustando = false;
    // Higher rows may move the view's end or bring a scroll bar that narrows the text: the rows
    // in view then are measured again, until none changes.
    if (mudou)
        PedirAjuste();
}

void TKVFrmAlertList::showEvent(QShowEvent* event)
{
    TKVfrmForm::showEvent(event);
    // A window hidden and shown again gets another show event, and must keep its selection and
    // scroll position.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TKVFrmAlertList::FormShow()
{
    const TKVAlertList& list = FAlertList ? *FAlertList : emptyList();
    auto* model = new TKVAlertListModel(&list, FGrid);
    // Only a model made here, with the grid as parent, is deleted, and only later, because the
    // grid still uses it until setModel.
    if (QAbstractItemModel* old = FGrid->model(); old && old->parent() == FGrid)
        old->deleteLater();
    FGrid->setModel(model);
    // The header has no sections until the model is set, so the column settings have to follow
    // setModel.
    QHeaderView* header = FGrid->horizontalHeader();
    header->setSectionResizeMode(TKVAlertListModel::colImagem, QHeaderView::Fixed);
    header->resizeSection(TKVAlertListModel::colImagem, 25);
    header->resizeSection(TKVAlertListModel::colCodigoErro, 80);
    header->resizeSection(TKVAlertListModel::colDescricao, 650);
    // The description takes the rest of the width, with or without the code column.
    header->setSectionResizeMode(TKVAlertListModel::colDescricao, QHeaderView::Stretch);
    if (model->rowCount() > 0)
        FGrid->setCurrentIndex(model->index(0, TKVAlertListModel::colDescricao));

    // Brazilian grouping: 1234 shows as "1.234".
    FlblErrosCount->setText(formatCount(list.GetErrorsCount()));
    FlblAvisosCount->setText(formatCount(list.GetWarningsCount()));
    FGrid->setColumnHidden(TKVAlertListModel::colCodigoErro, !FShowErrorCode);
    header->setVisible(FShowErrorCode);
    // Nothing would happen without a print handler (the report engine registers one).
    FbtnImprimir->setEnabled(list.Count() > 0 && printHandler());
    FbtnOK->setEnabled(!list.HasError());
    FGrid->setFocus();
    // Queued, so the rows are measured after the show has settled the column widths.
    PedirAjuste();
}

void TKVFrmAlertList::Print()
{
    const TPrintHandler& handler = printHandler();
    // Print is public and can be called without the button, which is disabled in this case.
    if (!handler)
        return;
    TKVAlertListReport report;
    report.AlertList = FAlertList ? FAlertList : &emptyList();
    report.varTituloRelatorio = QStringLiteral("Erros e Avisos");
    // Without an application object the name and version are left empty and the list still prints.
    report.varNomeAplicativo = KVApp ? KVApp->ProductName() : QString();
    report.varVersaoAplicativo = KVApp ? KVApp->ProductVersion() : QString();
    report.varOperadora = FReportTitle;
    // The grid stays disabled while the preview is up, and comes back whatever happens there.
    struct TDisabled
    {
        QWidget* widget;
        explicit TDisabled(QWidget* w) : widget(w) { widget->setEnabled(false); }
        ~TDisabled() { widget->setEnabled(true); }
    } disabled(FGrid);
    // The report is a local object: a handler that needs it after returning must copy it, and the
    // list it points to stays borrowed.
    handler(report);
}
