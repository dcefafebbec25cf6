/*
 * Shows an operator's plans in a grid and runs the commands on them. Rows go from TPlanoDAL into
 * FModelo, and the grid sees them through FVisao, an identity proxy that changes only how two
 * columns look, so a row number in the grid is also the row in FModelo. A save in the editor, a
 * confirmed delete and an accepted import all end in Recarregar, which reads the list again and
 * puts back a current row. The constructor builds the widgets but reads nothing; rows appear only
 * after Carregar, which CriarJanela calls before it hands the window over.
 */
#include "Plano.List.View.h"

#include "Frm.Lista.h"

#include "KV.Espera.h"
#include "KV.System.Environment.h"
#include "KV.System.Strings.h"
#include "KV.TabelaModel.h"
#include "KV.View.Router.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "LW.Icones.h"
#include "Frm.Exporta.h"
#include "Frm.ImportaPlano.h"
#include "Frm.RelPlano.h"
#include "Plano.Edit.View.h"
#include "Plano.Entity.h"

#include <QAction>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace {

// The titles hold accented letters ("Número/Código Plano"), so they are read as UTF-8; the field
// names are plain ASCII, for which Latin-1 is enough.
TKVField Coluna(const char* campo, const char* titulo, TKVFieldType tipo, int largura)
{
    TKVField f(QString::fromLatin1(campo), tipo, 0, 0);
    f.ColumnLabel = QString::fromUtf8(titulo);
    f.ColumnWidth = largura;
    return f;
}

// The grid's view of the plans: the type right-aligned, the contract type by its name.
class TPlanoGradeModel : public QIdentityProxyModel
{
public:
    TPlanoGradeModel(TKVTabelaModel* origem, QObject* parent) : QIdentityProxyModel(parent), FOrigem(origem)
    {
        setSourceModel(origem);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const int coluna = index.column();
        if (role == Qt::TextAlignmentRole && coluna == FOrigem->Coluna(QStringLiteral("TIPO_PLANO")))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // Only the alignment and the displayed text are replaced here; other roles fall through to
        // the base class and still see the stored code.
        if (coluna == FOrigem->Coluna(QStringLiteral("ID_TIPO_CONTRATACAO"))) {
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignLeft | Qt::AlignVCenter);
            if (role == Qt::DisplayRole) {
                // The proxy's row can be used on the source because an identity proxy neither
                // sorts nor filters; a proxy that did would need mapToSource here. A stored 2
                // shows "Coletivo Empresarial", and a code outside 1 to 3 shows a blank cell.
                switch (FOrigem->Valor(index.row(), QStringLiteral("ID_TIPO_CONTRATACAO")).toInt()) {
                case 1: return QStringLiteral("Individual ou Familiar");
                case 2: return QStringLiteral("Coletivo Empresarial");
                case 3: return QStringLiteral("Coletivo Por Adesão");
                default: return QString();
                }
            }
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    TKVTabelaModel* FOrigem;
};

} // namespace

TPlanoListView::TPlanoListView(TParTrabalho par, QWidget* parent)
    : TKVfrmForm(parent), FPar(std::move(par)), FModelo(new TKVTabelaModel(this))
{
    setObjectName(QStringLiteral("PlanoListView"));
    setWindowTitle(QStringLiteral("Plano"));
    // Embedded in the main window: the grid keeps its keys, and Esc must not close the page.
    SetKeyArrow(false);
    SetKeyEnter(false);
    SetKeyEsc(false);
    TKVFieldList campos;
    campos.AddField(Coluna("TIPO_PLANO", "Tipo", TKVFieldType::ftString, 8));
    campos.AddField(Coluna("ID_PLANO", "Número/Código Plano", TKVFieldType::ftString, 24));
    campos.AddField(Coluna("ID_TIPO_CONTRATACAO", "Tipo Contratação", TKVFieldType::ftInteger, 28));
    // The steps from here on depend on their order: CriarTela takes the grid's columns from
    // FModelo->Campos(), its model from FVisao and its buttons from FAcoes, so all three must be
    // filled before it runs.
    FModelo->DefinirColunas(campos);
    FVisao = new TPlanoGradeModel(FModelo, this);
    CriarAcoes();
    CriarTela();
    AtualizarAcoes();
    resize(640, 420);
}

void TPlanoListView::CriarAcoes()
{
    using A = TAcao;
    using T = TPlanoListView;
    static constexpr std::array<KVLista::TAcao<T, A>, std::size_t(A::Quantidade)> kAcoes{{
        {A::Novo, "alNovo", "Novo", "KV_RECORDNEW16", &T::Novo},
        {A::Editar, "alEditar", "Editar", "KV_RECORDEDIT16", &T::Editar},
        {A::Excluir, "alExcluir", "Excluir", "KV_DELETE16", &T::Excluir},
        {A::Importar, "alImportar", "Importar", "KV_FILEIMPORT16", &T::Importar},
        {A::Exportar, "alExportar", "Exportar", "KV_FILEEXPORT16", &T::Exportar},
        {A::Imprimir, "alImprimir", "Imprimir", "KV_PRINT16", &T::Imprimir},
    }};
    // Checked while compiling: a table that KVAcoesCompletas rejects stops the build, so a new
    // TAcao needs its row in kAcoes.
    static_assert(KVAcoesCompletas(kAcoes));
    KVLista::CriarAcoes(this, kAcoes, FAcoes);
}

void TPlanoListView::CriarTela()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    using A = TAcao;
    layout->addWidget(KVLista::Barra(this, QStringLiteral("BarraPlano"), FAcoes,
                                     {A::Novo, A::Editar, A::Excluir, KVSeparador, A::Importar, KVSeparador, A::Exportar,
                                      KVSeparador, A::Imprimir}));

    FGrade = KVLista::Grade(this, QStringLiteral("cxGridPlano"), FVisao, FModelo->Campos(),
                            QAbstractItemView::ExtendedSelection, 28, true);
    layout->addWidget(FGrade, 1);

    connect(FGrade, &QTableView::doubleClicked, this, [this](const QModelIndex&) {
        if (FAcoes[TAcao::Editar]->isEnabled())
            Editar();
    });
    // This listens to the selection model the grid has now. Calling setModel on the grid later
    // would give it another one, and the connection would have to be made again.
    connect(FGrade->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { AtualizarAcoes(); });
    connect(FGrade, &QTableView::customContextMenuRequested, this, [this](const QPoint& p) {
        using A = TAcao;
        KVLista::Menu(this, FGrade, FAcoes,
                      {A::Novo, A::Editar, A::Excluir, KVSeparador, A::Importar, KVSeparador, A::Imprimir}, p);
    });
}

// The query runs before FModelo->Carregar is entered, so when it throws, the model still holds the
// earlier rows. After a good read the first row is current, whatever row was current before.
void TPlanoListView::Carregar()
{
    const TKVCursorEspera cursor;
    FModelo->Carregar(TPlanoDAL(FPar).ListarDaOperadora());
    if (FModelo->rowCount() > 0)
        Selecionar(0);
    // Needed even though a row change also refreshes the actions: an empty list skips Selecionar,
    // and Editar, Excluir and Imprimir must still be turned off.
    AtualizarAcoes();
}

void TPlanoListView::AtualizarAcoes()
{
    const bool temLinhas = FModelo->rowCount() > 0;
    using A = TAcao;
    for (const A a : {A::Novo, A::Importar, A::Exportar})
        FAcoes[a]->setEnabled(true);
    for (const A a : {A::Editar, A::Excluir, A::Imprimir})
        FAcoes[a]->setEnabled(temLinhas);
}

int TPlanoListView::LinhaAtual() const
{
    const QModelIndex i = FGrade->currentIndex();
    return i.isValid() ? i.row() : -1;
}

QSqlRecord TPlanoListView::RegistroAtual() const { return FModelo->Record(LinhaAtual()); }

// Both parts must match exactly, including case, since type and number together identify a plan
// within the list.
int TPlanoListView::LinhaDoPlano(const QString& tipoPlano, const QString& idPlano) const
{
    for (int row = 0; row < FModelo->rowCount(); ++row)
        if (FModelo->Valor(row, QStringLiteral("TIPO_PLANO")).toString() == tipoPlano
            && FModelo->Valor(row, QStringLiteral("ID_PLANO")).toString() == idPlano)
            return row;
    return -1;
}

// A row outside the list is ignored and the selection stays as it is; Recarregar relies on this
// when it passes -1.
void TPlanoListView::Selecionar(int row)
{
    if (row < 0 || row >= FModelo->rowCount())
        return;
    const QModelIndex i = FVisao->index(row, 0);
    FGrade->setCurrentIndex(i);
    FGrade->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FGrade->scrollTo(i);
}

void TPlanoListView::Recarregar(const QString& tipoPlano, const QString& idPlano)
{
    // Read before Carregar, which moves the current row to 0.
    const int antes = LinhaAtual();
    try {
        Carregar();
    } catch (const std::exception& e) {
        KVWindows::MessageBox(QString::fromUtf8(e.what()), windowTitle(), KVMB::MB_ICONWARNING);
        return;
    }
    const int row = LinhaDoPlano(tipoPlano, idPlano);
    // When the plan is not found, the old position is kept within the new end of the list. With
    // five rows and the last one (4) deleted, min(4, 3) stands on row 3; with the only row
    // deleted, min(0, -1) gives -1 and Selecionar does nothing.
    Selecionar(row >= 0 ? row : std::min(antes, FModelo->rowCount() - 1));
}

void TPlanoListView::AbrirEditor(bool editar)
{
    const QSqlRecord r = RegistroAtual();
    if (editar && LinhaAtual() < 0)
        return;
    TPlanoEditView::TPedido pedido{FPar, false, QString(), QString()};
    if (editar)
        pedido = {FPar, true, r.value(QStringLiteral("TIPO_PLANO")).toString(),
                  r.value(QStringLiteral("ID_PLANO")).toString()};
    // The reload looks for the plan by the key it was saved with, because the editor can change
    // the type and number it was opened on. An empty result means nothing was saved, and the list
    // is left alone.
    if (const std::optional<TPlanoModel> salvo = TPlanoEditView::Executar(this, pedido))
        Recarregar(salvo->TIPO_PLANO, salvo->ID_PLANO);
}

void TPlanoListView::Novo() { AbrirEditor(false); }

void TPlanoListView::Editar()
{
    if (FAcoes[TAcao::Editar]->isEnabled())
        AbrirEditor(true);
}

// Deletes the plan of the current row only, even when the grid's extended selection marks several.
void TPlanoListView::Excluir()
{
    if (LinhaAtual() < 0)
        return;
    const QSqlRecord r = RegistroAtual();
    TPlanoModel plano;
    // ID_OPERADORA has no column in the grid, so the query behind the list must keep returning it
    // for the delete to have its value.
    plano.ID_OPERADORA = r.value(QStringLiteral("ID_OPERADORA")).toString();
    plano.TIPO_PLANO = r.value(QStringLiteral("TIPO_PLANO")).toString();
    plano.ID_PLANO = r.value(QStringLiteral("ID_PLANO")).toString();
    const QString pergunta = QStringLiteral("Tipo: ") + plano.TIPO_PLANO + KVEnvironment::NewLine()
                             + QStringLiteral("Número/Código Plano: ") + plano.ID_PLANO;
    if (KVWindows::MessageBox(pergunta, QStringLiteral("Excluir Plano"), KVMB::MB_ICONQUESTION | KVMB::MB_YESNO)
        != KVMB::IDYES)
        return;
    try {
        TPlanoDAL(FPar).Delete(plano);
    } catch (const std::exception& e) {
        KVWindows::MessageBox(QString::fromUtf8(e.what()), windowTitle(), KVMB::MB_ICONWARNING);
    }
    // Reached after a failed delete too, so the grid shows what is stored now.
    Recarregar(QString(), QString());
}

void TPlanoListView::Importar()
{
    if (KVExecutarModal<TfrmImportaPlano>(this, FPar))
        Recarregar(QString(), QString());
}

void TPlanoListView::Exportar() { KVExecutarModal<TfrmExportaPlano>(this, FPar); }

void TPlanoListView::Imprimir() { KVExecutarModal<TfrmRelPlano>(this, FPar); }

// The unique_ptr destroys the window when loading fails; on success release() hands it to the
// caller, with dono as its Qt parent.
TPlanoListView* TPlanoListView::CriarJanela(QWidget* dono, const TParTrabalho& par)
{
    // A window of its own: Esc closes it.
    auto lista = std::make_unique<TPlanoListView>(par, dono);
    lista->SetKeyEsc(true);
    try {
        lista->Carregar();
    } catch (const std::exception& e) {
        KVWindows::MessageBox(QString::fromUtf8(e.what()), lista->windowTitle(), KVMB::MB_ICONWARNING);
        return nullptr;
    }
    return lista.release();
}

void TPlanoListView::Executar(QWidget* dono, const TParTrabalho& par)
{
    if (TPlanoListView* lista = CriarJanela(dono, par))
        lista->exec();
}

void TPlanoListView::Registrar(const TParEmVigor& par)
{
    // Each factory keeps its own copy of par and calls it when a window is made, so the window
    // gets the pair in force at that moment, not at registration. The list's factory returns null
    // when the list cannot be read.
    TKVClassRegistry::RegisterClass(QStringLiteral("TPlanoListView"),
                                    [par](QWidget* owner) -> QWidget* { return CriarJanela(owner, par()); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TPlanoEditView"),
                                    [par](QWidget* owner) { return new TPlanoEditView(par(), owner); });
}
