/*
 * Shows the rows of a search description in a grid and returns the one the user picks. Carregar
 * has two paths: a large search is fed to the model by a TKVListaContinua, while a short one is
 * read whole by a single statement. Both apply the current FFiltro and end in Mostrar, which sets
 * the count, the column widths and the window width. Filtering stores new conditions and runs
 * Carregar again. Executar wraps the whole cycle for callers, and Registrar installs it as the
 * presenter for both kinds of search request.
 */
#include "Pesquisa.h"

#include "KV.Data.h"
#include "KV.FrmDBLocate.h"
#include "KV.FrmFiltrar.h"
#include "KV.PaginaKeyset.h"
#include "KV.ScreenImages.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Numeric.h"
#include "KV.TabelaModel.h"
#include "KV.Windows.h"
#include "uDmDb.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSqlField>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Only the starting size: AjustarLargura replaces the width after each load but keeps the current
// height.
constexpr int kLargura = 1043;
constexpr int kAltura = 465;

QAction* Acao(QWidget* dono, const QString& nome, const QString& texto, const QString& imagem)
{
    auto* a = new QAction(KVScreenIcon(imagem, 16), texto, dono);
    a->setObjectName(nome);
    return a;
}

} // namespace

TfrmPesquisa::TfrmPesquisa(TKVPesquisa pesquisa, QWidget* parent)
    : TKVfrmForm(parent), FPesquisa(std::move(pesquisa)), FBarra(new QToolBar(this)), FGrade(new QTableView(this)),
      FModelo(new TKVTabelaModel(this)), FlblQuantidade(new QLabel(this))
{
    setObjectName(QStringLiteral("frmPesquisa"));
    setWindowTitle(FPesquisa.Titulo.isEmpty() ? QStringLiteral("Pesquisa") : FPesquisa.Titulo);
    DefaultSearchField = FPesquisa.CampoPesquisa;
    // Enter picks the row and the arrows move in the grid.
    SetKeyEnter(false);
    SetKeyArrow(false);

    FalLocalizar = Acao(this, QStringLiteral("alLocalizar"), QStringLiteral("Localizar"), QStringLiteral("KV_FIND16"));
    FalLocalizar->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    FalFiltrar = Acao(this, QStringLiteral("alFiltrar"), QStringLiteral("Filtrar"), QStringLiteral("KV_FILTER16"));
    FalSelecionar = Acao(this, QStringLiteral("alSelecionar"), QStringLiteral("Selecionar"), QStringLiteral("KV_CHECK16"));
    FalCancelar = Acao(this, QStringLiteral("alCancelar"), QStringLiteral("Fechar"), QStringLiteral("KV_CLOSE16"));
    FBarra->setObjectName(QStringLiteral("BarraPesquisa"));
    KVWindows::SetDefaultBarManagerConfigure(FBarra);
    FBarra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FBarra->setIconSize(QSize(16, 16));
    // The actions are added to the form as well as to the bar, so the Ctrl+L shortcut doesn't
    // depend on the toolbar being visible.
    for (QAction* a : {FalLocalizar, FalFiltrar, FalSelecionar, FalCancelar}) {
        FBarra->addAction(a);
        addAction(a);
    }

    FGrade->setObjectName(QStringLiteral("cxGridPesquisa"));
    FGrade->setModel(FModelo);
    KVWindows::SetDefaultGridLayout(FGrade);
    FGrade->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrade->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrade->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FGrade->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    status->setSizeGripEnabled(false);
    auto* rotulo = new QLabel(QStringLiteral("Registros:"), status);
    FlblQuantidade->setObjectName(QStringLiteral("lblQuantidade"));
    FlblQuantidade->setMinimumWidth(80);
    FlblQuantidade->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* dica = new QLabel(QStringLiteral(" Clique em OK, ou dê um duplo clique para selecionar"), status);
    dica->setObjectName(QStringLiteral("lblDica"));
    status->addWidget(rotulo);
    status->addWidget(FlblQuantidade);
    status->addWidget(dica, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FBarra);
    layout->addWidget(FGrade, 1);
    layout->addWidget(status);
    resize(kLargura, kAltura);

    connect(FalLocalizar, &QAction::triggered, this, [this] { Dialogo_Localizar(QString()); });
    connect(FalFiltrar, &QAction::triggered, this, [this] { Filtrar(); });
    connect(FalSelecionar, &QAction::triggered, this, [this] { Selecionar(); });
    connect(FalCancelar, &QAction::triggered, this, [this] { done(QDialog::Rejected); });
    connect(FGrade, &QTableView::doubleClicked, this, [this](const QModelIndex&) { Selecionar(); });
    // Read errors that the model reports by signal don't reach the catch blocks in this class, so
    // they are shown from here.
    connect(FModelo, &TKVTabelaModel::ErroLeitura, this,
            [](const QString& mensagem) { KVWindows::MessageBox(mensagem, QStringLiteral("Pesquisa")); });
}

TfrmPesquisa::~TfrmPesquisa() = default;

void TfrmPesquisa::Carregar()
{
    TKVFieldList campos;
    for (const TKVPesquisaColuna& c : FPesquisa.Colunas) {
        TKVField f(c.Campo, TKVFieldType::ftString, 0, 0);
        // A column without a title shows its field name. A missing width is passed on as it is and
        // worked out in Mostrar.
        f.ColumnLabel = c.Titulo.isEmpty() ? c.Campo : c.Titulo;
        f.Mask = c.Mascara;
        f.ColumnWidth = c.Largura;
        campos.AddField(f);
    }
    if (FPesquisa.Grande()) {
        // The filter goes into a copy, so FPesquisa.Consulta stays unfiltered and each new filter
        // replaces the last one instead of adding to it.
        TKVConsulta consulta = FPesquisa.Consulta;
        consulta.Adicionar(FFiltro);
        FModelo->DefinirColunas(campos);
        // Created on the first load and then reused, since it is tied to this form's model; later
        // loads just open it with another query.
        if (!FLista)
            FLista = std::make_unique<TKVListaContinua>(*FModelo);
        FLista->Abrir(consulta);
        FTotal = FLista->Total();
    } else {
        // A short list, read whole by one statement that ends here.
        auto q = KVData::CreateQuery();
        if (FFiltro.Vazia()) {
            q->SQL() << FPesquisa.SQL;
        } else {
            // The statement becomes a derived table so that conditions can use its output names,
            // whatever expressions lie behind them. "SELECT NOME FROM T" with two conditions turns
            // into "SELECT * FROM (SELECT NOME FROM T) PESQ WHERE c1 AND c2". The SQL must
            // therefore be able to stand inside parentheses.
            q->SQL() << QStringLiteral("SELECT * FROM (") << FPesquisa.SQL << QStringLiteral(") PESQ")
                     << QStringLiteral("WHERE ") + FFiltro.Linhas.join(QStringLiteral(" AND "));
        }
        // The search's own parameters and those of the filter are set by name on the same query,
        // so their names need to be distinct.
        for (auto it = FPesquisa.Parametros.cbegin(); it != FPesquisa.Parametros.cend(); ++it)
            q->SetParam(it.key(), it.value());
        for (auto it = FFiltro.Parametros.cbegin(); it != FFiltro.Parametros.cend(); ++it)
            q->SetParam(it.key(), it.value());
        q->Open();
        TKVLinhas linhas = TKVLinhas::Ler(*q);
        // Without described columns, the result's structure supplies them; it must be read before
        // linhas is moved into the model.
        if (campos.Count() == 0)
            FModelo->DefinirColunas(linhas.Estrutura);
        else
            FModelo->DefinirColunas(campos);
        FModelo->Carregar(std::move(linhas));
        FTotal = FModelo->rowCount();
    }
    Mostrar();
}

void TfrmPesquisa::Mostrar()
{
    // A total of zero leaves the label blank.
    FlblQuantidade->setText(FTotal == 0 ? QString() : KVNumeric::Format(QStringLiteral("###,###,##0"), FTotal));
    // Columns without a width take their contents' size, within reason.
    const QSqlRecord& estrutura = FModelo->Estrutura();
    // The widths are set on copies, so the model's fields keep their missing width and it is
    // worked out afresh after the next load.
    TKVFieldList ajustados;
    for (int i = 0; i < FModelo->Campos().Count(); ++i) {
        TKVField f = *FModelo->Campos().GetField(i);
        if (f.ColumnWidth <= 0) {
            const int j = estrutura.indexOf(f.FieldName);
            const int tamanho = j >= 0 ? int(estrutura.field(j).length()) : 0;
            // Takes the longer of field length and title, held between 8 and 40. A length of 60
            // gives 40, a length of 20 with the title "Nome" gives 20, and a field not found in
            // the structure counts as 0, so "Nome" alone gives 8.
            f.ColumnWidth = std::clamp(std::max(tamanho, int(f.ColumnLabel.size())), 8, 40);
        }
        ajustados.AddField(f);
    }
    KVWindows::ConfGridFromFieldList(FGrade, ajustados);
    if (FModelo->rowCount() > 0)
        TKVFrmDBLocate::Posicionar(FGrade, 0, 0);
    AjustarLargura();
}

void TfrmPesquisa::AjustarLargura()
{
    // Starts from a fixed allowance of 40 and adds the visible columns. The window is never made
    // narrower than it is high: at height 465, columns of 200 and 120 sum to 360 and give 465,
    // while 500 and 300 give 840.
    int largura = 40;
    for (int c = 0; c < FModelo->columnCount(); ++c)
        if (!FGrade->isColumnHidden(c))
            largura += FGrade->columnWidth(c);
    resize(std::max(largura, height()), height());
}

std::optional<QSqlRecord> TfrmPesquisa::Selecionado() const
{
    const QModelIndex atual = FGrade->currentIndex();
    if (!atual.isValid())
        return std::nullopt;
    return FModelo->Record(atual.row());
}

void TfrmPesquisa::Selecionar()
{
    // Without a current row the window stays open, so acceptance through this method means there
    // was a row to return.
    if (FGrade->currentIndex().isValid())
        done(QDialog::Accepted);
}

void TfrmPesquisa::Dialogo_Localizar(const QString& ckey)
{
    auto* dialogo = new TKVFrmDBLocate(FGrade, this);
    dialogo->SetDefaultFieldLocate(DefaultSearchField);
    dialogo->SetInitialValue(ckey);
    dialogo->exec();
    // Focus goes back to the grid because FormKeyDown handles Enter and typed characters only
    // while the grid has it.
    FGrade->setFocus();
}

void TfrmPesquisa::Filtrar()
{
    QList<TKVFrmFiltrar::TCampo> campos;
    for (int c = 0; c < FModelo->columnCount(); ++c) {
        // Hidden columns get no filter line, so the saved texts match the visible columns in
        // order.
        if (FGrade->isColumnHidden(c))
            continue;
        const TKVField& f = *FModelo->Campos().GetField(c);
        const int j = FModelo->Estrutura().indexOf(f.FieldName);
        // Falls back to 100 when the structure lacks the field or gives it no length.
        const int tamanho = j >= 0 && FModelo->Estrutura().field(j).length() > 0
                                ? int(FModelo->Estrutura().field(j).length())
                                : 100;
        // A large search needs the column's expression from its query; a short one is filtered
        // outside the derived table, where the output name is valid.
        const QString expressao = FPesquisa.Grande() ? FPesquisa.Consulta.Expressao(f.FieldName) : f.FieldName;
        // A '|' in a column title would look odd in a one-line label, so "Valor|Total" becomes
        // "Valor Total".
        campos.append({QString(f.ColumnLabel).replace(QLatin1Char('|'), QLatin1Char(' ')), expressao, tamanho});
    }
    auto* dialogo = new TKVFrmFiltrar(campos, this);
    dialogo->SetValores(FValoresFiltro, FFiltroTodas);
    // Cancelling leaves the saved texts, the mode and the current filter as they were.
    if (dialogo->exec() != QDialog::Accepted)
        return;
    FValoresFiltro = dialogo->Valores();
    FFiltroTodas = dialogo->Todas();
    AplicarFiltro(dialogo->Condicoes());
}

void TfrmPesquisa::AplicarFiltro(const TKVCondicoes& condicoes)
{
    // The new conditions replace the old ones entirely and stay stored even if the load fails; the
    // texts saved by Filtrar stay too, ready to be corrected.
    FFiltro = condicoes;
    try {
        Carregar();
    } catch (const EKVException& e) {
        KVWindows::MessageBox(e.message(), QStringLiteral("Filtrar"));
    }
    FGrade->setFocus();
}

bool TfrmPesquisa::FormKeyDown(QKeyEvent* event)
{
    const bool naGrade = QApplication::focusWidget() == FGrade;
    const int key = event->key();
    if (naGrade && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        Selecionar();
        return true;
    }
    // FLista is null for short lists. There, and whenever Reancorada() is false, Ctrl+Home isn't
    // handled here and goes on to the base form.
    if (naGrade && key == Qt::Key_Home && (event->modifiers() & Qt::ControlModifier) && FLista && FLista->Reancorada()) {
        try {
            FLista->Topo();
            TKVFrmDBLocate::Posicionar(FGrade, 0, 0);
        } catch (const EKVException& e) {
            KVWindows::MessageBox(e.message(), QStringLiteral("Pesquisa"));
        }
        return true;
    }
    const QString texto = event->text();
    // The typed character becomes the first text of the locate dialog. Shift is allowed, so
    // capitals work, but Ctrl, Alt and Meta combinations are left to the base form.
    if (naGrade && texto.size() == 1 && texto.at(0).unicode() >= 32 && texto.at(0).unicode() <= 8364
        && texto.at(0).isPrint() && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        Dialogo_Localizar(texto);
        return true;
    }
    return TKVfrmForm::FormKeyDown(event);
}

std::optional<QSqlRecord> TfrmPesquisa::Executar(const TKVPesquisa& pesquisa)
{
    auto* form = new TfrmPesquisa(pesquisa, QApplication::activeWindow());
    try {
        form->Carregar();
    } catch (const EKVException& e) {
        KVWindows::MessageBox(e.message(), form->windowTitle());
        // The window is never shown on this path, so the form is scheduled for deletion here and
        // the caller gets no row, just as after a cancel.
        form->deleteLater();
        return std::nullopt;
    }
    if (form->exec() != QDialog::Accepted)
        return std::nullopt;
    return form->Selecionado();
}

void TfrmPesquisa::Registrar()
{
    KVPesquisa::SetApresentador([](const TKVPesquisa& p) { return TfrmPesquisa::Executar(p); });
    // The request is converted to a search description first. The caller gets the text of its
    // CampoRetorno column, or an empty string when no row was picked.
    Tdmdb::SetPesquisaPresenter([](const TPesquisaRequest& request) {
        const std::optional<QSqlRecord> row = KVPesquisa::Mostrar(KVPesquisa::De(request));
        return row ? row->value(request.CampoRetorno).toString() : QString();
    });
}
