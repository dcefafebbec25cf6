/*
 * Builds a two-tab window over four grids and leaves the reading of data to virtual methods of the
 * descendants. The first showing calls CarregarLista; when that goes through AbrirLista, the first
 * row gets the focus, and the focus change makes FocoMudou refill the description table and its
 * counts. The codes tab is read when it is first selected, and there the focused code leads to the
 * movements in the lower grid. FDescricao is shared: the descendants' readers write to it, and its
 * model shows it after Recarregar. The base runs these focus and tab reads through Tentar, so a
 * failing one does not stop the steps that follow it.
 */
#include "Frm.GenericoErro.h"

#include "Frm.ResumoProcess.h"
#include "KV.ExecutarProcesso.h"
#include "KV.Impressao.h"
#include "KV.MemTableModel.h"
#include "KV.PaginaKeyset.h"
#include "KV.ScreenImages.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Numeric.h"
#include "KV.TabelaModel.h"
#include "KV.View.Router.h"
#include "KV.Windows.h"
#include "SIB.Telas.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The view does not own its model: the models passed here are children of the form. A null parent
// is fine when the grid then goes into coluna, which adopts it.
QTableView* novaGrade(QWidget* parent, QAbstractItemModel* modelo, const QString& nome)
{
    auto* grade = new QTableView(parent);
    grade->setObjectName(nome);
    grade->setModel(modelo);
    KVWindows::SetListGridLayout(grade);
    return grade;
}

// Stacks the widgets from top to bottom; esticar is the zero-based position of the one that takes
// the spare height. With {label, grid, bar} and 1 the stretch factors are 0, 1, 0, so the grid
// grows and the other two keep their height.
QWidget* coluna(QWidget* parent, std::initializer_list<QWidget*> filhos, int esticar)
{
    auto* w = new QWidget(parent);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    int i = 0;
    for (QWidget* f : filhos) {
        // The label and bar helpers return widgets without a parent; this is where they get an
        // owner.
        f->setParent(w);
        layout->addWidget(f, i++ == esticar ? 1 : 0);
    }
    return w;
}

// Has no parent, so the caller must hand the label to coluna or it is never deleted.
QLabel* rotulo(const QString& texto, const QString& nome = QString())
{
    auto* l = new QLabel(texto);
    l->setObjectName(nome);
    return l;
}

// "Erro" n and "Aviso" n with their pictures.
QStatusBar* barraContagem(QLabel*& erros, QLabel*& avisos, const QString& sufixo)
{
    auto* barra = new QStatusBar;
    barra->setSizeGripEnabled(false);
    // Each tuple carries the address of the caller's pointer, so the loop body can set the form's
    // own label members. Both tuples must have the same type to share a braced list; deduction
    // turns the literals into const char*, so their different lengths do no harm. The suffix keeps
    // object names apart between the tabs: "Erro" gives lblQtdErro with an empty suffix and
    // lblQtdErroCodigos with "Codigos".
    for (const auto& [imagem, texto, alvo] :
         {std::tuple{"KV_TICKERROR16", "Erro", &erros}, std::tuple{"KV_TICKWARNING16", "Aviso", &avisos}}) {
        auto* figura = new QLabel(barra);
        figura->setPixmap(KVScreenImage(QString::fromLatin1(imagem), 16));
        barra->addWidget(figura);
        barra->addWidget(new QLabel(QString::fromLatin1(texto), barra));
        *alvo = new QLabel(QStringLiteral("0"), barra);
        (*alvo)->setObjectName(QStringLiteral("lblQtd%1%2").arg(QString::fromLatin1(texto), sufixo));
        (*alvo)->setMinimumWidth(60);
        QFont negrito = (*alvo)->font();
        negrito.setBold(true);
        (*alvo)->setFont(negrito);
        barra->addWidget(*alvo);
    }
    return barra;
}

// Hands the label back through the reference, while the bar, still without a parent, is the return
// value.
QStatusBar* barraTotal(QLabel*& total, const QString& nome)
{
    auto* barra = new QStatusBar;
    barra->setSizeGripEnabled(false);
    total = new QLabel(QStringLiteral("Total : 0"), barra);
    total->setObjectName(nome);
    barra->addWidget(total);
    return barra;
}

} // namespace

// Members are initialised in the order the class declares them, whatever the order written here.
// FDescricao must stay declared before FModeloDescricao, which takes its address, and each list
// model before the TKVListaContinua that is given a reference to it. No data is read here, because
// the descendant's overrides cannot be reached from a base constructor.
TfrmGenericErro::TfrmGenericErro(TParTrabalho par, QWidget* parent)
    : TKVfrmForm(parent), FPar(std::move(par)), FAbas(new QTabWidget(this)), FModeloLista(new TKVTabelaModel(this)),
      FLista(std::make_unique<TKVListaContinua>(*FModeloLista)), FModeloDescricao(new TKVMemTableModel(&FDescricao, this)),
      FModeloCodigos(new TKVTabelaModel(this)), FModeloMovimentos(new TKVTabelaModel(this)),
      FMovimentos(std::make_unique<TKVListaContinua>(*FModeloMovimentos))
{
    setObjectName(QStringLiteral("frmGenericErro"));
    setWindowTitle(QStringLiteral("Resultados dos Erros de Validação"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    SetKeyArrow(false);
    // These field names are the contract with the descendants' CarregarDescricao and must match
    // the names used by the columns below.
    FDescricao.AddField(QStringLiteral("ErroID"), QMetaType(QMetaType::QString), 5);
    FDescricao.AddField(QStringLiteral("TipoAlerta"), QMetaType(QMetaType::QString), 6);
    FDescricao.AddField(QStringLiteral("DescricaoCampo"), QMetaType(QMetaType::QString), 400);
    // The icon is picked by the stored text, so a row must hold exactly "Erro" or "Aviso" to match
    // a picture. The column has no title.
    TKVColunaMemTable alerta{QStringLiteral("TipoAlerta"), QString()};
    alerta.Icones = {{QStringLiteral("Erro"), KVScreenIcon(QStringLiteral("KV_TICKERROR16"), 16)},
                     {QStringLiteral("Aviso"), KVScreenIcon(QStringLiteral("KV_TICKWARNING16"), 16)}};
    FModeloDescricao->AdicionarColuna(alerta);
    TKVColunaMemTable codigo{QStringLiteral("ErroID"), QStringLiteral("Código Erro")};
    // The codes are stored without the dot.
    codigo.Mascara = QStringLiteral("##.##;0; ");
    FModeloDescricao->AdicionarColuna(codigo);
    FModeloDescricao->AdicionarColuna({QStringLiteral("DescricaoCampo"), QStringLiteral("Descrição")});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FAbas->setObjectName(QStringLiteral("Abas"));
    FAbas->addTab(MontarAbaLista(), QStringLiteral("Movimento x Erro"));
    // AbaMudou knows this tab by index 1, so it has to be added second.
    FAbas->addTab(MontarAbaCodigos(), QStringLiteral("Erro x Movimento"));
    layout->addWidget(FAbas);
    connect(FAbas, &QTabWidget::currentChanged, this, &TfrmGenericErro::AbaMudou);
    // Both lists can read further rows while scrolling, outside any Tentar call, so their failures
    // arrive by signal and are shown here.
    for (TKVTabelaModel* m : {FModeloLista, FModeloMovimentos})
        connect(m, &TKVTabelaModel::ErroLeitura, this, [this](const QString& mensagem) {
            KVWindows::MessageBox(mensagem, windowTitle(), KVMB::MB_ICONWARNING);
        });
    resize(920, 620);
}

// The table goes before the grids: they must not read it while the window is torn down.
TfrmGenericErro::~TfrmGenericErro() { FModeloDescricao->SetTabela(nullptr); }

// Creates the actions and stores them in the caller's members. A null localizar leaves "Localizar"
// out, as the codes tab does. Resumo and Fechar act alike on both tabs and are connected here;
// Imprimir is left to the caller, since each tab passes its own flag.
QToolBar* TfrmGenericErro::NovaBarra(QWidget* parent, QAction*& resumo, QAction*& imprimir, QAction** localizar,
                                     QAction*& fechar)
{
    auto* barra = new QToolBar(parent);
    KVWindows::SetDefaultBarManagerConfigure(barra);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra->setIconSize(QSize(16, 16));
    resumo = barra->addAction(KVScreenIcon(QStringLiteral("KV_TOTALSUMMARY16"), 16), QStringLiteral("Resumo Erros"));
    imprimir = barra->addAction(KVScreenIcon(QStringLiteral("KV_PRINT16"), 16), QStringLiteral("Imprimir"));
    if (localizar)
        *localizar = barra->addAction(KVScreenIcon(QStringLiteral("KV_FIND16"), 16), QStringLiteral("Localizar"));
    barra->addSeparator();
    fechar = barra->addAction(KVScreenIcon(QStringLiteral("KV_CLOSE16"), 16), QStringLiteral("Fechar"));
    connect(resumo, &QAction::triggered, this, &TfrmGenericErro::Resumo);
    connect(fechar, &QAction::triggered, this, [this] { done(QDialog::Accepted); });
    return barra;
}

QWidget* TfrmGenericErro::MontarAbaLista()
{
    // Created without a parent because addTab takes ownership of the page.
    auto* aba = new QWidget;
    auto* layout = new QVBoxLayout(aba);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(NovaBarra(aba, FactResumo, FactImprimir, &FactLocalizar, FactFechar));
    connect(FactImprimir, &QAction::triggered, this, [this] { Imprimir(false); });
    connect(FactLocalizar, &QAction::triggered, this, &TfrmGenericErro::Localizar);

    FSplitterLista = new QSplitter(Qt::Vertical, aba);
    FSplitterLista->setObjectName(QStringLiteral("Splitter"));
    FgrdLista = novaGrade(nullptr, FModeloLista, QStringLiteral("grdLista"));
    FSplitterLista->addWidget(coluna(FSplitterLista, {FgrdLista, barraTotal(FlblTotal, QStringLiteral("lblTotal"))}, 0));
    FgrdDescricao = novaGrade(nullptr, FModeloDescricao, QStringLiteral("grdDescricao"));
    // Rows as tall as their text: a critique's message and content are two lines.
    FgrdDescricao->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    FgrdDescricao->verticalHeader()->setVisible(false);
    FgrdDescricao->setWordWrap(true);
    // The widths go by position: 0 is the alert picture and 1 the code, in the order the
    // constructor added the columns.
    FgrdDescricao->setColumnWidth(0, 30);
    FgrdDescricao->setColumnWidth(1, 90);
    FSplitterLista->addWidget(coluna(FSplitterLista,
                                     {rotulo(QStringLiteral("Descrição dos Erros: "), QStringLiteral("lblDescricao")),
                                      FgrdDescricao, barraContagem(FlblQtdErro, FlblQtdAviso, QString())},
                                     1));
    // Shares the spare height about 3 to 2: of 500 extra pixels, the list gets some 300 and the
    // descriptions 200.
    FSplitterLista->setStretchFactor(0, 3);
    FSplitterLista->setStretchFactor(1, 2);
    layout->addWidget(FSplitterLista, 1);
    // The selection model exists once novaGrade has set the model. Setting another model on the
    // grid later would replace it and silently drop this connection.
    connect(FgrdLista->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TfrmGenericErro::FocoMudou);
    connect(FModeloLista, &QAbstractItemModel::modelReset, this, [this] {
        // A new selection model is not made on a reset; the current row is gone, though.
        FocoMudou();
    });
    return aba;
}

// Builds the second tab without reading anything; AbaMudou does that. Its bar has no "Localizar",
// so FactLocalizar belongs to the first tab alone.
QWidget* TfrmGenericErro::MontarAbaCodigos()
{
    auto* aba = new QWidget;
    auto* layout = new QVBoxLayout(aba);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(NovaBarra(aba, FactResumoCodigos, FactImprimirCodigos, nullptr, FactFecharCodigos));
    connect(FactImprimirCodigos, &QAction::triggered, this, [this] { Imprimir(true); });
    auto* divisor = new QSplitter(Qt::Vertical, aba);
    FgrdCodigos = novaGrade(nullptr, FModeloCodigos, QStringLiteral("grdCodigos"));
    divisor->addWidget(coluna(divisor, {FgrdCodigos, barraContagem(FlblQtdCodigosErro, FlblQtdCodigosAviso, QStringLiteral("Codigos"))}, 0));
    FgrdMovimentos = novaGrade(nullptr, FModeloMovimentos, QStringLiteral("grdMovimentos"));
    divisor->addWidget(coluna(divisor,
                              {rotulo(QStringLiteral("Movimentos com Erros: "), QStringLiteral("lblMovimentos")), FgrdMovimentos,
                               barraTotal(FlblTotalMovimentos, QStringLiteral("lblTotalMovimentos"))},
                              1));
    layout->addWidget(divisor, 1);
    connect(FgrdCodigos->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& atual) {
        // The focus can also move to no row at all, and an invalid index has row -1, which must
        // not reach the descendant's reader.
        if (atual.isValid())
            Tentar([&] { CarregarMovimentosDoCodigo(atual.row()); });
    });
    return aba;
}

int TfrmGenericErro::Total() const { return FLista->Total(); }

int TfrmGenericErro::LinhaAtual() const
{
    const QModelIndex atual = FgrdLista->currentIndex();
    // The row is also compared with the model's present size, so an index left from a longer list
    // counts as no focus: row 7 in a list of 5 gives -1.
    return atual.isValid() && atual.row() < FModeloLista->rowCount() ? atual.row() : -1;
}

bool TfrmGenericErro::Tentar(const std::function<void()>& acao) { return KVTentar(windowTitle(), acao); }

void TfrmGenericErro::DefinirColunasLista(const TKVFieldList& campos)
{
    FModeloLista->DefinirColunas(campos);
    KVWindows::ConfGridFromFieldList(FgrdLista, campos);
}

// The steps after the read run even if it failed, so the total and the actions follow whatever
// state the list is left in. Moving the focus to row 0 fires currentRowChanged and so FocoMudou.
void TfrmGenericErro::AbrirLista(const TKVConsulta& consulta)
{
    Tentar([&] { FLista->Abrir(consulta); });
    FlblTotal->setText(QStringLiteral("Total : ") + KVNumeric::Format(FormatoTotal(), FLista->Total()));
    // The focus on the first row reads its critiques.
    if (FModeloLista->rowCount() > 0)
        FgrdLista->setCurrentIndex(FModeloLista->index(0, 0));
    AtualizarAcoes();
}

void TfrmGenericErro::DefinirCodigos(const TKVFieldList& campos)
{
    FModeloCodigos->DefinirColunas(campos);
    // The keys are the stored TipoAlerta values, as in the description grid; each maps to a
    // picture and a text.
    FModeloCodigos->DefinirImagens(QStringLiteral("TipoAlerta"),
                                   {{QStringLiteral("Erro"), {KVScreenIcon(QStringLiteral("KV_TICKERROR16"), 16), QStringLiteral("Erro")}},
                                    {QStringLiteral("Aviso"), {KVScreenIcon(QStringLiteral("KV_TICKWARNING16"), 16), QStringLiteral("Aviso")}}});
    KVWindows::ConfGridFromFieldList(FgrdCodigos, campos);
}

// Has no Tentar of its own: when called from CarregarMovimentosDoCodigo, a failure passes up to
// the Tentar around that call, and the old total stays.
void TfrmGenericErro::AbrirMovimentos(const TKVConsulta& consulta)
{
    FMovimentos->Abrir(consulta);
    MostrarTotalMovimentos(FMovimentos->Total());
}

void TfrmGenericErro::DefinirColunasMovimentos(const TKVFieldList& campos)
{
    FModeloMovimentos->DefinirColunas(campos);
    KVWindows::ConfGridFromFieldList(FgrdMovimentos, campos);
}

// The field names must match those of the descendant's statement. With procedimento the kind comes
// first and shifts the rest: id_beneficiario is column 1 instead of 0.
void TfrmGenericErro::ColunasMovimento(TKVFieldList& campos, bool procedimento)
{
    // Titles go through UTF-8 because some have accents, such as "Código"; the field names are
    // plain ASCII, so Latin-1 is enough.
    const auto coluna = [&campos](const char* campo, const char* titulo, int largura, const QString& mascara = {}) {
        campos.AddField(TKVField::Coluna(QString::fromLatin1(campo), QString::fromUtf8(titulo), largura, mascara));
    };
    if (procedimento)
        coluna("Procedimento", "Procedimento", 18);
    coluna("id_beneficiario", "Código Beneficiário", 16);
    coluna("cco", "CCO", 12);
    coluna("nome", "Nome", 36);
    coluna("cpf", "CPF", 14, QStringLiteral("###.###.###-##;0; "));
}

void TfrmGenericErro::MostrarQtdCodigos(int erros, int avisos)
{
    FlblQtdCodigosErro->setText(KVNumeric::Format(QStringLiteral("###,###,##0"), erros));
    FlblQtdCodigosAviso->setText(KVNumeric::Format(QStringLiteral("###,###,##0"), avisos));
}

void TfrmGenericErro::MostrarTotalMovimentos(int total)
{
    FlblTotalMovimentos->setText(QStringLiteral("Total: ") + KVNumeric::Format(QStringLiteral("###,###,##0"), total));
}

// Rebuilds the lower grid for the focused row. Without a row it ends up empty, with both counts at
// 0.
void TfrmGenericErro::FocoMudou()
{
    // Per row: the counts start again for each movement or beneficiary.
    FDescricao.ClearRows();
    int erros = 0;
    int avisos = 0;
    const int linha = LinhaAtual();
    if (linha >= 0)
        Tentar([&] { CarregarDescricao(linha, erros, avisos); });
    // Runs after a failed read too, since the rows were cleared behind the model's back and the
    // grid must catch up. Row heights are measured after it, on the new texts.
    FModeloDescricao->Recarregar();
    FgrdDescricao->resizeRowsToContents();
    FlblQtdErro->setText(QString::number(erros));
    FlblQtdAviso->setText(QString::number(avisos));
}


void TfrmGenericErro::AbaMudou(int aba)
{
    if (aba != 1 || FCodigosCarregados)
        return;
    // Set before the read, so a failed read is not tried again each time the tab is selected.
    FCodigosCarregados = true;
    Tentar([this] { CarregarCodigos(); });
    if (FModeloCodigos->rowCount() > 0)
        FgrdCodigos->setCurrentIndex(FModeloCodigos->index(0, 0));
}

// Must run again whenever the number of rows may have changed, since "Localizar" depends on it;
// AbrirLista and the first showing both do so.
void TfrmGenericErro::AtualizarAcoes()
{
    TKVClassRegistry::HabilitarDisponivel(FactLocalizar, TKVClassRegistry::Instalado<ILocalizacaoBeneficiario>() != nullptr,
                                          FModeloLista->rowCount() > 0);
    TKVImpressao::HabilitarAcao(FactImprimir, RelatorioLista());
    TKVImpressao::HabilitarAcao(FactImprimirCodigos, RelatorioCodigos());
}

// Empty rather than pure, so a descendant without a codes tab of its own need not override it;
// CarregarLista and CarregarDescricao are required.
void TfrmGenericErro::CarregarCodigos() {}

void TfrmGenericErro::CarregarMovimentosDoCodigo(int) {}

void TfrmGenericErro::Imprimir(bool) {}

void TfrmGenericErro::Localizar()
{
    ILocalizacaoBeneficiario* localizacao = TKVClassRegistry::Instalado<ILocalizacaoBeneficiario>();
    // The method is public and can be called without the action, so the action's state is tested
    // again here.
    if (!FactLocalizar->isEnabled() || !localizacao)
        return;
    if (localizacao->Localizar(this, FgrdLista))
        FgrdLista->setFocus();
}

void TfrmGenericErro::Resumo()
{
    // Entity and origin are read at the time of the call, so SetEntidade and SetOrigem count up to
    // this moment.
    TfrmResumoProcess::Executar(this, FPar, FEntidade, FOrigem);
}

void TfrmGenericErro::showEvent(QShowEvent* event)
{
    TKVfrmForm::showEvent(event);
    if (FMostrado)
        return;
    // Hiding and showing the window again must not read the list anew and lose the user's place,
    // so this part runs once.
    FMostrado = true;
    CarregarLista();
    AtualizarAcoes();
}
