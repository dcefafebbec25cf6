/*
 * Runs a browse descriptor's statement, shows the rows in a grid and hands the chosen one back.
 * ShowBrowse drives the sequence: it builds the form, calls Carregar to fill the model, runs the
 * window modally and then copies the result out. Confirmar is the link between the window and its
 * caller, because it sets FDataset and FEscolhido before closing. Keys pressed in the grid pass
 * through FormKeyDown, which turns them into a confirmation or a search.
 */
#include "KV.FrmBrowse.h"

#include "KV.Data.h"
#include "KV.FrmDBLocate.h"
#include "KV.ScreenImages.h"
#include "KV.System.Exceptions.h"
#include "KV.TabelaModel.h"
#include "KV.Windows.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

TKVFrmBrowse::TKVFrmBrowse(TKVBrowse* browse, QWidget* parent)
    : TKVfrmForm(parent), FBrowse(browse), FGrade(new QTableView(this)), FModelo(new TKVTabelaModel(this))
{
    setObjectName(QStringLiteral("KVFrmBrowse"));
    setWindowTitle(FBrowse ? QStringLiteral("Consulta - ") + FBrowse->Title : QStringLiteral("Consulta"));
    // Enter and the arrows belong to the grid here, so the form's own handling of them is switched
    // off; FormKeyDown deals with Enter itself.
    SetKeyEnter(false);
    SetKeyArrow(false);
    auto* barra = new QToolBar(this);
    KVWindows::SetDefaultBarManagerConfigure(barra);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FalLocate = barra->addAction(KVScreenIcon(QStringLiteral("KV_Find16"), 16), QStringLiteral("Localizar"));
    FalLocate->setObjectName(QStringLiteral("alLocate"));
    FalConfirmar = barra->addAction(KVScreenIcon(QStringLiteral("KV_Check16"), 16), QStringLiteral("Confirmar"));
    FalConfirmar->setObjectName(QStringLiteral("alConfirmar"));
    FalCancelar = barra->addAction(KVScreenIcon(QStringLiteral("KV_Close16"), 16), QStringLiteral("Cancelar"));
    FalCancelar->setObjectName(QStringLiteral("alCancelar"));
    FGrade->setObjectName(QStringLiteral("cxGrid"));
    FGrade->setModel(FModelo);
    KVWindows::SetDefaultGridLayout(FGrade);
    FGrade->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrade->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(barra);
    layout->addWidget(FGrade, 1);
    resize(700, 450);
    connect(FalLocate, &QAction::triggered, this, [this] { Localizar(QString()); });
    connect(FalConfirmar, &QAction::triggered, this, [this] { Confirmar(); });
    connect(FalCancelar, &QAction::triggered, this, [this] {
        FEscolhido = false;
        done(QDialog::Rejected);
    });
    connect(FGrade, &QTableView::doubleClicked, this, [this](const QModelIndex&) { Confirmar(); });
}

void TKVFrmBrowse::Carregar()
{
    if (!FBrowse)
        return;
    auto q = KVData::CreateQuery();
    KVData::PrepareQuery(*q, FBrowse->Sql, true);
    TKVLinhas linhas = TKVLinhas::Ler(*q);
    // A descriptor without a field list still works: the columns then come from the structure of
    // the result. That structure has to be read before linhas is moved into the model below.
    if (FBrowse->FieldList.Count() > 0)
        FModelo->DefinirColunas(FBrowse->FieldList);
    else
        FModelo->DefinirColunas(linhas.Estrutura);
    FModelo->Carregar(std::move(linhas));
    KVWindows::ConfGridFromFieldList(FGrade, FModelo->Campos());
    if (FModelo->rowCount() > 0)
        TKVFrmDBLocate::Posicionar(FGrade, 0, 0);
}

void TKVFrmBrowse::Confirmar()
{
    // Starting from an empty table and a false flag means an earlier choice can't survive into
    // this one. With no rows or no current row both stay that way, and the window closes as
    // Rejected.
    FDataset.Clear();
    FEscolhido = false;
    const QModelIndex atual = FGrade->currentIndex();
    if (FModelo->rowCount() > 0 && atual.isValid()) {
        KVData::CreateTempTable(FDataset, FModelo->Estrutura());
        const QSqlRecord r = FModelo->Record(atual.row());
        const int linha = FDataset.Append();
        // Values are copied by position, which relies on the record and the table made from the
        // model's structure having the same column order.
        for (int i = 0; i < r.count(); ++i)
            FDataset.SetValue(linha, i, r.value(i));
        FEscolhido = true;
    }
    done(FEscolhido ? QDialog::Accepted : QDialog::Rejected);
}

// The toolbar passes an empty text; FormKeyDown passes the character just typed, so the key that
// opened the dialog isn't lost.
void TKVFrmBrowse::Localizar(const QString& inicio)
{
    auto* dialogo = new TKVFrmDBLocate(FGrade, this);
    dialogo->SetDefaultFieldLocate(QStringLiteral("Nome"));
    dialogo->SetInitialValue(inicio);
    dialogo->exec();
}

bool TKVFrmBrowse::FormKeyDown(QKeyEvent* event)
{
    if (QApplication::focusWidget() == FGrade) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            Confirmar();
            return true;
        }
        const QString texto = event->text();
        // Shift isn't among the excluded modifiers, so Shift+A starts a search with "A", while
        // Ctrl+A goes on to the base form.
        if (texto.size() == 1 && texto.at(0).isPrint()
            && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            Localizar(texto);
            return true;
        }
    }
    return TKVfrmForm::FormKeyDown(event);
}

bool TKVFrmBrowse::ShowBrowse(TKVBrowse& browse, TKVMemTable& dataset)
{
    auto* form = new TKVFrmBrowse(&browse, QApplication::activeWindow());
    try {
        form->Carregar();
    } catch (const EKVException& e) {
        KVWindows::MessageBox(e.message(), form->windowTitle());
        // exec() never runs on this path, so the form is scheduled for deletion here. The caller's
        // dataset stays untouched, as it does when the user cancels.
        form->deleteLater();
        return false;
    }
    form->exec();
    if (!form->Escolhido())
        return false;
    dataset = form->Dataset();
    return true;
}
