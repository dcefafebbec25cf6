/*
 * Shows the pair's operator as a single grid row and opens the dialog that edits it. The
 * constructor builds just the controls; the data is read at the first show and again after an
 * accepted edit. Both readings go through Refresh, which rebuilds the row from nothing. The tool
 * button and the grid's pop-up menu share one action, and a double click on a cell runs the same
 * slot.
 */
#include "Frm.OperadoraView.h"

#include "Frm.NovaCompetencia.h"
#include "KV.System.Strings.h"
#include "KV.Windows.h"
#include "LW.Icones.h"
#include "NovaCompetencia.Regras.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QShowEvent>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmOperadoraView::TfrmOperadoraView(TParTrabalho par, QWidget* parent)
    : TKVfrmForm(parent), FPar(std::move(par)), FGrid(new QTableWidget(this)), FbtnEditar(new QToolButton(this))
{
    setObjectName(QStringLiteral("frmOperadoraView"));
    setWindowTitle(QStringLiteral("Operadora"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto* alEditar = new QAction(TLWIcones::Icone(QStringLiteral("KV_RECORDEDIT16")), QStringLiteral("Editar"), this);
    alEditar->setObjectName(QStringLiteral("alEditar"));
    FbtnEditar->setObjectName(QStringLiteral("btnEditar"));
    FbtnEditar->setDefaultAction(alEditar);
    FbtnEditar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FbtnEditar->setAutoRaise(true);
    bar->addWidget(FbtnEditar);
    layout->addWidget(bar);

    FGrid->setObjectName(QStringLiteral("cxGrid"));
    FGrid->setColumnCount(3);
    FGrid->setHorizontalHeaderLabels({QStringLiteral("Registro ANS"), QStringLiteral("Nome"), QStringLiteral("CNPJ")});
    KVWindows::SetDefaultGridLayout(FGrid);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setColumnWidth(0, 100);
    FGrid->setColumnWidth(1, 420);
    FGrid->setColumnWidth(2, 125);
    FGrid->horizontalHeader()->setStretchLastSection(true);
    // With this policy Qt builds the pop-up menu from the grid's own actions, so the addAction
    // below is what puts "Editar" in it.
    FGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    FGrid->addAction(alEditar);
    layout->addWidget(FGrid, 1);

    connect(alEditar, &QAction::triggered, this, &TfrmOperadoraView::alEditarExecute);
    connect(FGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { alEditarExecute(); });
}

void TfrmOperadoraView::showEvent(QShowEvent* event)
{
    TKVfrmForm::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored,
    // and must not cause a reading; the flag limits it to the first show by the program.
    if (!FShownOnce && !event->spontaneous()) {
        FShownOnce = true;
        Refresh();
    }
}

void TfrmOperadoraView::Refresh()
{
    // Emptied before loading, so that a failed load leaves no row instead of an outdated one.
    FGrid->setRowCount(0);
    TOperadoraModel model;
    if (!TNovaCompetenciaRegras::CarregarAtual(FPar, model))
        return;
    FGrid->setRowCount(1);
    FGrid->setItem(0, 0, new QTableWidgetItem(KVString::FormatMask(model.ID_OPERADORA, TFormatMask::fmRegistroANS)));
    FGrid->setItem(0, 1, new QTableWidgetItem(model.NOME));
    FGrid->setItem(0, 2, new QTableWidgetItem(KVString::FormatMask(model.CNPJ, TFormatMask::fmCNPJ)));
    FGrid->setCurrentCell(0, 0);
}

void TfrmOperadoraView::alEditarExecute()
{
    auto* form = new TfrmNovaCompetencia(FPar, this);
    form->FAction = TfrmNovaCompetencia::acEdit;
    if (form->exec() == QDialog::Accepted) {
        // The grid is refilled before the signal goes out, so its receivers find the new row here.
        Refresh();
        emit OperadoraAlterada();
    }
}
