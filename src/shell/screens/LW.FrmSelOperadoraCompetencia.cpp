/*
 * Lists the operator and quarter pairs and lets the user choose, delete or create one. FRegras
 * holds the rows, the texts and the actions on them, while this dialog filters and displays them.
 * The first show runs FormShow, which loads the rows, fills the two filter combos and applies the
 * filter. FShown links the two sides: entry r is the index in FRegras.Rows() of grid row r. Each
 * reload must therefore be followed by AplicarFiltro, or the grid would point at rows of the
 * former load.
 */
#include "LW.FrmSelOperadoraCompetencia.h"

#include "Dominio.ParTrabalho.h"
#include "KV.System.Strings.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "LW.Icones.h"
#include "LW.Lib.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

TLWFrmSelOperadoraCompetencia::TLWFrmSelOperadoraCompetencia(QWidget* parent)
    : TKVfrmDialogWH(parent), FRegras(TLWLib::GetAppkey(QString())), FGrid(new QTableWidget(ClientArea())),
      FcbxOperadora(new QComboBox(ClientArea())), FcbxTrimestre(new QComboBox(ClientArea())),
      FrbUltimos4(new QRadioButton(QStringLiteral("Últimos 4"), ClientArea())),
      FrbUltimos8(new QRadioButton(QStringLiteral("Últimos 8"), ClientArea())),
      FrbTodos(new QRadioButton(QStringLiteral("Todos"), ClientArea())),
      FrbEspecificar(new QRadioButton(QStringLiteral("Especificar"), ClientArea())),
      FbtnNovo(new QPushButton(pnLeft())), FbtnDelete(new QPushButton(pnLeft())),
      FalSelecionar(new QAction(QStringLiteral("&Selecionar"), this)),
      FalExcluir(new QAction(QStringLiteral("&Excluir"), this))
{
    setObjectName(QStringLiteral("LWFrmSelOperadoraCompetencia"));
    // The header joins its lines with a break already.
    for (QString line : FRegras.HeaderLines()) {
        if (line.endsWith(QStringLiteral("<br>")))
            line.chop(4);
        SetTextHeader(line);
    }
    SetImageHeader(QStringLiteral("LW_OPSCOMPETENCIA32"));
    // Takes the picture from the program's icons when SetImageHeader has left the header without
    // one.
    if (imgHeader()->pixmap().isNull())
        imgHeader()->setPixmap(TLWIcones::Icone(QStringLiteral("LW_OPSCOMPETENCIA32")).pixmap(32, 32));
    SetHeaderHeight(60);
    setWindowTitle(FRegras.Caption());
    resize(760, 460);

    FGrid->setObjectName(QStringLiteral("cxGridSelecionarTrimestre"));
    FcbxOperadora->setObjectName(QStringLiteral("cbxOperadora"));
    FcbxTrimestre->setObjectName(QStringLiteral("cbxTrimestre"));
    FrbUltimos4->setObjectName(QStringLiteral("rbUltimos4"));
    FrbUltimos8->setObjectName(QStringLiteral("rbUltimos8"));
    FrbTodos->setObjectName(QStringLiteral("rbTodos"));
    FrbEspecificar->setObjectName(QStringLiteral("rbEspecificar"));
    FbtnNovo->setObjectName(QStringLiteral("btnNovo"));
    FbtnDelete->setObjectName(QStringLiteral("btnDelete"));
    FalSelecionar->setObjectName(QStringLiteral("alSelecionar"));
    FalExcluir->setObjectName(QStringLiteral("alExcluir"));
    btnOK()->setText(QStringLiteral("&Selecionar"));

    // Filters above the list.
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(8, 8, 8, 4);
    auto* filtros = new QGridLayout();
    auto* lblOperadora = new QLabel(QStringLiteral("Operadora:"), ClientArea());
    lblOperadora->setBuddy(FcbxOperadora);
    auto* lblTrimestre = new QLabel(QStringLiteral("Trimestre:"), ClientArea());
    lblTrimestre->setBuddy(FcbxTrimestre);
    filtros->addWidget(lblOperadora, 0, 0);
    filtros->addWidget(FcbxOperadora, 0, 1);
    filtros->addWidget(lblTrimestre, 1, 0);
    filtros->addWidget(FcbxTrimestre, 1, 1);
    auto* periodo = new QGroupBox(QStringLiteral("Exibir"), ClientArea());
    auto* radios = new QHBoxLayout(periodo);
    for (QRadioButton* rb : {FrbUltimos4, FrbUltimos8, FrbTodos, FrbEspecificar})
        radios->addWidget(rb);
    filtros->addWidget(periodo, 0, 2, 2, 1);
    filtros->setColumnStretch(1, 1);
    layout->addLayout(filtros);

    FGrid->setColumnCount(4);
    FGrid->setHorizontalHeaderLabels(
        {QStringLiteral("Operadora"), FRegras.DescricaoTrimestre(), QStringLiteral("Nome"), QStringLiteral("CNPJ")});
    KVWindows::SetDefaultGridLayout(FGrid);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Sorting has to stay off: grid row r stands for entry r of FShown, and a sort by the header
    // would make CurrentRow return another pair than the one highlighted.
    FGrid->setSortingEnabled(false);
    FGrid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    FGrid->setColumnWidth(0, 80);
    FGrid->setColumnWidth(1, 90);
    FGrid->setColumnWidth(3, 140);
    FGrid->installEventFilter(this);
    layout->addWidget(FGrid, 1);

    // New and delete at the left of the button bar.
    if (auto* row = qobject_cast<QHBoxLayout*>(pnLeft()->layout())) {
        // Positions 0, 1 and 2 put the spacing and both buttons ahead of whatever the row already
        // holds.
        row->insertSpacing(0, 8);
        row->insertWidget(1, FbtnNovo);
        row->insertWidget(2, FbtnDelete);
    }
    FbtnNovo->setFixedSize(75, 25);
    FbtnDelete->setFixedSize(75, 25);
    FbtnDelete->setText(FalExcluir->text());

    // Checking from code does not emit clicked, so the default period is set here without running
    // a filter before the rows are loaded.
    FrbUltimos4->setChecked(true);
    for (QRadioButton* rb : {FrbUltimos4, FrbUltimos8, FrbTodos})
        connect(rb, &QRadioButton::clicked, this, &TLWFrmSelOperadoraCompetencia::AplicarFiltro);
    // Choosing this period starts from the first entry of the quarter combo. Setting the index
    // from code does not emit activated, so the filter is called explicitly.
    connect(FrbEspecificar, &QRadioButton::clicked, this, [this] {
        FcbxTrimestre->setCurrentIndex(0);
        AplicarFiltro();
    });
    // The signal activated comes only from the user's choice, unlike currentIndexChanged, so
    // filling the combos in FormShow does not run the filter on half-filled lists.
    connect(FcbxOperadora, &QComboBox::activated, this, &TLWFrmSelOperadoraCompetencia::AplicarFiltro);
    connect(FcbxTrimestre, &QComboBox::activated, this, &TLWFrmSelOperadoraCompetencia::AplicarFiltro);
    connect(FalSelecionar, &QAction::triggered, this, &TLWFrmSelOperadoraCompetencia::alSelecionarExecute);
    connect(FalExcluir, &QAction::triggered, this, &TLWFrmSelOperadoraCompetencia::alExcluirExecute);
    connect(FbtnDelete, &QPushButton::clicked, FalExcluir, &QAction::trigger);
    connect(FbtnNovo, &QPushButton::clicked, this, &TLWFrmSelOperadoraCompetencia::btnNovoClick);
    // A double click selects the pair and closes the dialog. Without a usable row it does nothing,
    // where OK would show a warning.
    connect(FGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int) {
        if (CurrentRow() < 0)
            return;
        alSelecionarExecute();
        done(QDialog::Accepted);
    });
    connect(FGrid, &QTableWidget::currentCellChanged, this, [this] { AtualizarHabilitacao(); });
    // The buttons follow their actions, so code that disables an action also closes the matching
    // button.
    connect(FalSelecionar, &QAction::changed, this, [this] { btnOK()->setEnabled(FalSelecionar->isEnabled()); });
    connect(FalExcluir, &QAction::changed, this, [this] { FbtnDelete->setEnabled(FalExcluir->isEnabled()); });
}

void TLWFrmSelOperadoraCompetencia::showEvent(QShowEvent* event)
{
    TKVfrmDialogWH::showEvent(event);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored. They are left out, and the flag keeps later shows from resetting the filters.
    if (!FShownOnce && !event->spontaneous()) {
        FShownOnce = true;
        FormShow();
    }
}

// The order matters: the combos are filled from what Carregar has read, and the filter reads its
// values from the combos. The current pair can be looked for in the grid only after that.
void TLWFrmSelOperadoraCompetencia::FormShow()
{
    setWindowTitle(FRegras.Caption());
    FbtnNovo->setText(FRegras.CaptionBotaoNovo());
    FRegras.Carregar();

    // The pair in force when the dialog loads: the one it shows as current.
    const TParTrabalho atual = TParTrabalho::DaSelecao();
    FcbxOperadora->clear();
    for (const TLWComboItem& item : FRegras.OperadoraItems())
        FcbxOperadora->addItem(item.Description, item.Value);
    // The position in the items serves directly as the combo's index, because the entries were
    // added in the same order just above.
    FcbxOperadora->setCurrentIndex(
        TLWSelOperadoraCompetencia::IndexOfValue(FRegras.OperadoraItems(), atual.Operadora));
    FcbxTrimestre->clear();
    for (const TLWComboItem& item : FRegras.TrimestreItems())
        FcbxTrimestre->addItem(item.Description, item.Value);
    FcbxTrimestre->setCurrentIndex(0);

    AplicarFiltro();
    // The working pair is the current row when the filter shows it.
    const int pair = FRegras.IndexOfPair(atual.Operadora, atual.Competencia);
    // Two lookups are needed: pair is an index among all the loaded rows, shownAt its position in
    // the filtered list. When the filter hides the pair, indexOf gives -1 and the first row,
    // chosen by AplicarFiltro, stays current.
    const int shownAt = FShown.indexOf(pair);
    if (shownAt >= 0)
        FGrid->setCurrentCell(shownAt, 0);
    // Enter and the arrow keys belong to the list here; Esc still closes.
    SetKeyEnter(false);
    SetKeyArrow(false);
    FGrid->setFocus();
    CenterForm();
}

// The last four quarters are also the answer when none of the other three buttons is checked.
TLWPeriodoFiltro TLWFrmSelOperadoraCompetencia::Periodo() const
{
    if (FrbUltimos8->isChecked())
        return TLWPeriodoFiltro::Ultimos8;
    if (FrbTodos->isChecked())
        return TLWPeriodoFiltro::Todos;
    if (FrbEspecificar->isChecked())
        return TLWPeriodoFiltro::Especificar;
    return TLWPeriodoFiltro::Ultimos4;
}

// Rebuilds FShown and the whole grid from the filter controls, then selects the first row. It
// reads only rows already loaded and does not call Carregar.
void TLWFrmSelOperadoraCompetencia::AplicarFiltro()
{
    // The quarter can be changed only under "Especificar", but its value is handed to FilteredRows
    // in every case, together with the period.
    FcbxTrimestre->setEnabled(FrbEspecificar->isChecked());
    const QString operadora = FcbxOperadora->currentData().toString();
    const QString trimestre = FcbxTrimestre->currentData().toString();
    // FShown is replaced before the grid is touched, because changes to the grid may signal a new
    // current cell, and the handler looks that row up in FShown.
    FShown = FRegras.FilteredRows(operadora, Periodo(), trimestre);
    FGrid->setRowCount(0);
    FGrid->setRowCount(int(FShown.size()));
    for (int r = 0; r < FShown.size(); ++r) {
        const TLWOperadoraCompetenciaRow& row = FRegras.Rows().at(FShown.at(r));
        // The masks serve the display only; selecting and deleting work on the unmasked row in
        // FRegras. The order of the cells must match the header labels set in the constructor.
        const QStringList cells = {KVString::FormatMask(row.OperadoraID, TFormatMask::fmRegistroANS),
                                   KVString::FormatMask(row.Trimestre, TFormatMask::fmTrimestre), row.Nome,
                                   KVString::FormatMask(row.CNPJ, TFormatMask::fmCNPJ)};
        for (int c = 0; c < cells.size(); ++c)
            FGrid->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
    if (!FShown.isEmpty())
        FGrid->setCurrentCell(0, 0);
    // Called directly because an empty result selects no cell, and the buttons must still be
    // closed.
    AtualizarHabilitacao();
}

// Translates the grid's current row into an index of FRegras.Rows(). With FShown holding 2, 5 and
// 7, grid row 1 gives 5; no current row, or one beyond the list, gives -1.
int TLWFrmSelOperadoraCompetencia::CurrentRow() const
{
    const int r = FGrid->currentRow();
    return r >= 0 && r < FShown.size() ? FShown.at(r) : -1;
}

void TLWFrmSelOperadoraCompetencia::AtualizarHabilitacao()
{
    const bool hasRow = CurrentRow() >= 0;
    // The buttons are set here as well as the actions, since an action emits changed only when its
    // state really changes; a button that differed from its action would otherwise stay wrong.
    FalSelecionar->setEnabled(hasRow);
    FalExcluir->setEnabled(hasRow);
    btnOK()->setEnabled(hasRow);
    FbtnDelete->setEnabled(hasRow);
}

void TLWFrmSelOperadoraCompetencia::alSelecionarExecute()
{
    const int row = CurrentRow();
    // This check is needed even though the button is disabled without a row: Enter in the grid
    // calls the method directly, past the action's enabled state.
    if (row < 0) {
        KVWindows::MessageBox(FRegras.MensagemSelecionarVazio(), QStringLiteral("Atenção"), KVMB::MB_ICONWARNING);
        return;
    }
    FRegras.Selecionar(FRegras.Rows().at(row));
}

void TLWFrmSelOperadoraCompetencia::btnOKClick()
{
    // Without a row the call only shows the warning, and the dialog stays open for another choice.
    if (CurrentRow() < 0) {
        alSelecionarExecute();
        return;
    }
    alSelecionarExecute();
    done(QDialog::Accepted);
}

void TLWFrmSelOperadoraCompetencia::alExcluirExecute()
{
    const int row = CurrentRow();
    if (row < 0) {
        KVWindows::MessageBox(TLWSelOperadoraCompetencia::MensagemExcluirVazio(), QStringLiteral("Atenção"),
                              KVMB::MB_ICONWARNING);
        return;
    }
    // Reset before the question, so that answering No leaves false and not the result of an
    // earlier deletion.
    FExcluiuAtual = false;
    // A copy, not a reference: the pair is used across the message box and the deletion, and must
    // not depend on the list of rows staying unchanged meanwhile.
    const TLWOperadoraCompetenciaRow pair = FRegras.Rows().at(row);
    if (KVWindows::MessageBox(FRegras.PerguntaExcluir(pair), QStringLiteral("Excluir"),
                              KVMB::MB_YESNO | KVMB::MB_ICONQUESTION)
        != KVMB::IDYES)
        return;
    // The rows are loaded again whatever Excluir returns, so the list shows what is stored after
    // the attempt. The filter controls keep their settings.
    FExcluiuAtual = FRegras.Excluir(pair);
    Recarregar(false);
}

void TLWFrmSelOperadoraCompetencia::btnNovoClick()
{
    // FFrmNovo is a callable that makes the form for a new pair. When it is not set, or returns
    // null, the button does nothing.
    if (!FFrmNovo)
        return;
    QDialog* form = FFrmNovo(this);
    if (!form)
        return;
    const int result = form->exec();
    // Only an accepted form reloads the list; after a cancel the rows and the current selection
    // stay as they were.
    if (result == QDialog::Accepted)
        Recarregar(true);
}

void TLWFrmSelOperadoraCompetencia::Recarregar(bool focusFirst)
{
    // Loading replaces the rows FShown points into, so the filter has to run straight after it,
    // before anything calls CurrentRow.
    FRegras.Carregar();
    AplicarFiltro();
    if (focusFirst && !FShown.isEmpty())
        FGrid->setCurrentCell(0, 0);
}

bool TLWFrmSelOperadoraCompetencia::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees the key before the grid does. Returning true stops it there, so that it
    // cannot go on to the dialog's OK button and close the window. Key_Return is the main key,
    // Key_Enter the one on the keypad.
    if (watched == FGrid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter makes the pair the working one and leaves the dialog open.
            alSelecionarExecute();
            return true;
        }
    }
    return TKVfrmDialogWH::eventFilter(watched, event);
}
