/*
 * Shows one kind of a pair's movements a page at a time and runs the commands on them. FPagina
 * reads rows into FModelo, FGrade displays that model, and Mostrar brings the footer and the
 * actions in line after a read or command. The constructor reads no rows, so Carregar has to
 * follow it. A read may end after the call that began it, so steps that need its rows are passed
 * as callbacks. Saving, deleting and validating end in Recarregar, which finds the movement again
 * by its ID because its row may have changed.
 */
#include "Movimento.List.View.h"

#include "Frm.ErroMovimento.h"
#include "Frm.ExcluiTodoMovimento.h"
#include "Frm.Lista.h"
#include "Frm.MovimentoCCO.h"
#include "Frm.MovimentoInclusaoRetificacao.h"
#include "KV.Espera.h"
#include "KV.FrmDBLocate.h"
#include "KV.Tarefa.h"
#include "KV.PaginaKeyset.h"
#include "KV.System.Environment.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Numeric.h"
#include "KV.System.Strings.h"
#include "KV.TabelaModel.h"
#include "KV.View.Router.h"
#include "KV.Windows.AlertList.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "LW.Icones.h"
#include "Movimento.Edicao.h"
#include "Movimento.Entity.h"
#include "ValidaMovimento.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// FPagina is built on *FModelo, so FModelo must stay declared before it: members are initialised
// in declaration order. The model is a child of this page and is deleted by the base destructor,
// after FPagina is gone.
TMovimentoListView::TMovimentoListView(TParTrabalho par, const QString& idTipoMovimento, QWidget* parent)
    : TKVfrmForm(parent), FPar(std::move(par)), FTipo(idTipoMovimento), FModelo(new TKVTabelaModel(this)),
      FPagina(std::make_unique<TKVPaginaKeyset>(*FModelo, kLinhasPorPagina))
{
    setObjectName(QStringLiteral("MovimentoListView"));
    SetKeyArrow(false);
    SetKeyEnter(false);
    SetKeyEsc(false);
    TKVFieldList campos;
    campos.AddField(KVLista::Coluna("ID_BENEFICIARIO", "Código Beneficiário", TKVFieldType::ftString, 14));
    campos.AddField(KVLista::Coluna("NOME", "Nome Beneficiário", TKVFieldType::ftString, 36));
    campos.AddField(KVLista::Coluna("CPF", "CPF", TKVFieldType::ftString, 14, QStringLiteral("###.###.###-##;0; ")));
    campos.AddField(KVLista::Coluna("CCO", "CCO", TKVFieldType::ftString, 12));
    campos.AddField(KVLista::Coluna("ID_BENEFICIARIO_TITULAR", "Código Beneficiário Titular", TKVFieldType::ftString, 14));
    campos.AddField(KVLista::Coluna("TEMERRO", "Status Validação", TKVFieldType::ftString, 8));
    FModelo->DefinirColunas(campos);
    // The column is an error flag, so "N" is the good outcome and "S" the bad one; a movement with
    // neither is shown as pending.
    FModelo->DefinirImagens(QStringLiteral("TEMERRO"),
                            {{QStringLiteral("N"), {KVLista::Padrao(QStyle::SP_DialogApplyButton), QStringLiteral("Sucesso")}},
                             {QStringLiteral("S"), {KVLista::Padrao(QStyle::SP_MessageBoxCritical), QStringLiteral("Erro")}},
                             {QString(), {KVLista::Padrao(QStyle::SP_MessageBoxQuestion), QStringLiteral("Pendente")}}});
    // The order matters: the toolbar built by CriarTela takes the actions from FAcoes, and
    // LerEmTarefas is given the FGrade that CriarTela creates.
    CriarAcoes();
    CriarTela();
    // The list's reads run off the window's thread while the user waits (the busy cursor; a long
    // one, a sort of a million movements, shows the progress window, whose cancel stops it).
    KVLista::LerEmTarefas(
        this, *FPagina, [this] { return windowTitle(); },
        [this] {
            // The page is brought up to date before the signal, so whoever listens to Lida finds
            // the count, the buttons and the selection already in place.
            Mostrar();
            emit Lida();
        },
        FLinhaPosicionada, FGrade);
    // Nothing has been read yet, so this leaves Novo as the one enabled command.
    AtualizarAcoes();
    // Every page read (first, next, a locate, a reload) resets the model.
    if (TMovimentoBLL::SoCCO(FTipo))
        connect(FModelo, &QAbstractItemModel::modelReset, this, [this] { Tentar([this] { MostrarDadosDaCopia(); }); });
}

// Fetches the copy's data for the whole page in one call and writes it over three columns of the
// model; the movements themselves are not changed. It runs on modelReset, so nothing in it may
// reset the model, or it would start itself again.
void TMovimentoListView::MostrarDadosDaCopia()
{
    QStringList ccos;
    // A blank CCO is added too, so that position n of the list stays the CCO of row n for the loop
    // below.
    for (int row = 0; row < FModelo->rowCount(); ++row)
        ccos << FModelo->Valor(row, QStringLiteral("CCO")).toString();
    if (ccos.isEmpty())
        return;
    const QHash<QString, TMovimentoDadosCopia> copia = TMovimentoDAL(FPar).DadosDaCopia(ccos);
    for (int row = 0; row < FModelo->rowCount(); ++row) {
        // The CCOs are sent as read but looked up trimmed, so the hash has to be keyed by the
        // trimmed CCO for a padded one to match.
        const auto it = copia.constFind(ccos.at(row).trimmed());
        // A CCO the copy lacks keeps what the movement itself holds, as the period report does.
        if (it == copia.constEnd())
            continue;
        FModelo->DefinirValor(row, QStringLiteral("ID_BENEFICIARIO"), it->ID_Beneficiario);
        FModelo->DefinirValor(row, QStringLiteral("NOME"), it->Nome);
        FModelo->DefinirValor(row, QStringLiteral("CPF"), it->CPF);
    }
}

// Defined here because the header only declares TKVPaginaKeyset, and unique_ptr needs the complete
// type to delete it.
TMovimentoListView::~TMovimentoListView() = default;

void TMovimentoListView::CriarAcoes()
{
    using A = TAcao;
    using T = TMovimentoListView;
    // Ties each command to its object name, caption, icon and method. The array's size is
    // Quantidade, so a TAcao added without its line here would leave an empty entry at the end;
    // the static_assert below checks the table at compile time.
    static constexpr std::array<KVLista::TAcao<T, A>, std::size_t(A::Quantidade)> kAcoes{{
        {A::Novo, "alNovo", "Novo", "KV_RECORDNEW16", &T::Novo},
        {A::Editar, "alEditar", "Editar", "KV_RECORDEDIT16", &T::Editar},
        {A::Excluir, "alExcluir", "Excluir", "KV_DELETE16", &T::Excluir},
        {A::Localizar, "alLocalizar", "Localizar", "KV_FIND16", &T::Localizar},
        {A::Validar, "alValidar", "Validar o Movimento", "LW_VALIDADADOS16", &T::Validar},
    }};
    static_assert(KVAcoesCompletas(kAcoes));
    KVLista::CriarAcoes(this, kAcoes, FAcoes);
}

void TMovimentoListView::CriarTela()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    using A = TAcao;
    // Validar is left off the toolbar and offered in the grid's context menu instead.
    layout->addWidget(KVLista::Barra(this, QStringLiteral("BarraMovimento"), FAcoes,
                                     {A::Novo, A::Editar, A::Excluir, KVSeparador, A::Localizar}));
    FGrade = KVLista::Grade(this, QStringLiteral("cxGridMovimento"), FModelo, QAbstractItemView::ExtendedSelection, 33);
    layout->addWidget(FGrade, 1);

    auto* rodape = new QWidget(this);
    rodape->setObjectName(QStringLiteral("dxStatusBar"));
    auto* linha = new QHBoxLayout(rodape);
    linha->setContentsMargins(6, 3, 6, 3);
    auto* rotulo = new QLabel(QStringLiteral("Apontamentos:"), rodape);
    rotulo->setFixedWidth(90);
    linha->addWidget(rotulo);
    FlblQuantidade = new QLabel(rodape);
    FlblQuantidade->setObjectName(QStringLiteral("lblQuantidade"));
    FlblQuantidade->setFixedWidth(75);
    FlblQuantidade->setAlignment(Qt::AlignCenter);
    FlblQuantidade->setFrameShape(QFrame::StyledPanel);
    linha->addWidget(FlblQuantidade);
    linha->addStretch(1);
    // Stores the new button in the field passed as b. It starts hidden, as there is no page to
    // turn to until a read has ended; Mostrar decides from then on.
    auto botao = [&](QToolButton*& b, const char* nome, const char* imagem, const char* dica, auto comando) {
        b = new QToolButton(rodape);
        b->setObjectName(QString::fromLatin1(nome));
        b->setIcon(TLWIcones::Icone(QString::fromLatin1(imagem)));
        b->setToolTip(QString::fromUtf8(dica));
        b->setAutoRaise(true);
        b->setVisible(false);
        linha->addWidget(b);
        connect(b, &QToolButton::clicked, this, comando);
    };
    botao(FbtnAnterior, "btnAnterior", "KV_PRIOR16", "Página Anterior", [this] { Tentar([this] { FPagina->Anterior(); }); });
    botao(FbtnProxima, "btnProxima", "KV_NEXT16", "Próxima Página", [this] { Tentar([this] { FPagina->Proxima(); }); });
    layout->addWidget(rodape);

    connect(FGrade, &QTableView::doubleClicked, this, [this](const QModelIndex&) {
        if (FAcoes[TAcao::Editar]->isEnabled())
            Editar();
    });
    connect(FGrade, &QTableView::customContextMenuRequested, this, [this](const QPoint& p) {
        using A = TAcao;
        KVLista::Menu(this, FGrade, FAcoes,
                      {A::Novo, A::Editar, A::Excluir, KVSeparador, A::Localizar, KVSeparador, A::Validar}, p);
    });
}

// Runs a command and then Mostrar, even when the command failed, so the footer and the actions
// match what the model holds. The failure does not reach the caller: one that must know whether
// the command finished sets its own flag inside it, as Validar does with validou.
template <class F>
void TMovimentoListView::Tentar(F&& comando)
{
    // The busy cursor while the command runs, not over the message of its failure.
    KVTentar(windowTitle(), [&] {
        const TKVCursorEspera cursor;
        comando();
    });
    Mostrar();
}

// Counts the whole list of the kind, not the page in the model, so the footer may show 2,500 while
// the grid holds 1,000 rows.
void TMovimentoListView::Contar() { FQuantidade = TMovimentoDAL(FPar).GetQtdApontamentoPorMovimento(FTipo); }

// Does not go through Tentar, so a failed count reaches the caller, with FQuantidade still at its
// former value. The count comes first because Abrir is given it. The callback can ignore how the
// read ended, since Selecionar does nothing on an empty list.
void TMovimentoListView::Carregar()
{
    const TKVCursorEspera cursor;
    Contar();
    FPagina->Abrir(TMovimentoBLL::GetConsultaMovimento(FPar, FTipo), FQuantidade,
                   [this](const TKVPaginaKeyset::TFim&) { Selecionar(0); });
    Mostrar();
}

bool TMovimentoListView::Lendo() const { return FPagina->Lendo(); }

void TMovimentoListView::Mostrar()
{
    FlblQuantidade->setText(KVNumeric::Format(QStringLiteral("###,###,##0"), FQuantidade));
    const TKVPaginaKeyset::TBotoes botoes = FPagina->Botoes();
    FbtnAnterior->setVisible(botoes.Anterior || botoes.Proxima);
    FbtnProxima->setVisible(FbtnAnterior->isVisible());
    FbtnAnterior->setEnabled(botoes.Anterior);
    FbtnProxima->setEnabled(botoes.Proxima);
    // The row is used once and then set back to -1. It is held to the rows there are: 40 on a page
    // of 25 selects row 24, and on an empty page the result is -1, which Selecionar ignores.
    if (FLinhaPosicionada >= 0) {
        Selecionar(std::min(FLinhaPosicionada, FModelo->rowCount() - 1));
        FLinhaPosicionada = -1;
    }
    AtualizarAcoes();
}

// Novo needs no row, so it stays enabled on an empty list. The others depend on the list having
// rows, not on one being current, which is why their methods check for a row themselves.
void TMovimentoListView::AtualizarAcoes()
{
    const bool temLinhas = FModelo->rowCount() > 0;
    using A = TAcao;
    FAcoes[A::Novo]->setEnabled(true);
    for (const A a : {A::Editar, A::Excluir, A::Localizar, A::Validar})
        FAcoes[a]->setEnabled(temLinhas);
}

QSqlRecord TMovimentoListView::RegistroAtual() const
{
    const QModelIndex i = FGrade->currentIndex();
    return i.isValid() ? FModelo->Record(i.row()) : QSqlRecord();
}

// Without a current row the record is empty and this gives 0, the same value that asks the entry
// form for a new movement; AbrirEdicao therefore checks the row before using it.
int TMovimentoListView::MovimentoIDAtual() const { return RegistroAtual().value(QStringLiteral("MOVIMENTOID")).toInt(); }

// Sets both the current index, which RegistroAtual reads, and the selection, which
// LinhasSelecionadas reads, so that the commands agree on the row. A row out of range leaves both
// as they are.
void TMovimentoListView::Selecionar(int row)
{
    if (row < 0 || row >= FModelo->rowCount())
        return;
    const QModelIndex i = FModelo->index(row, 0);
    FGrade->setCurrentIndex(i);
    FGrade->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FGrade->scrollTo(i);
}

// Counts, reads the list again and then looks for the movement, each step starting when the one
// before has ended. An ID of 0, a failed read or a movement no longer in the list ends at the
// first row. The callbacks copy MovimentoID because they may run after this method has returned.
void TMovimentoListView::Recarregar(int MovimentoID)
{
    Tentar([&] {
        Contar();
        FPagina->Recarregar(FQuantidade, [this, MovimentoID](const TKVPaginaKeyset::TFim& fim) {
            if (!fim.Ok() || MovimentoID <= 0) {
                Selecionar(0);
                return;
            }
            // The callback may run when the outer Tentar is already over, so the search needs its
            // own to have its failure shown.
            Tentar([this, MovimentoID] {
                FPagina->IrParaRegistro(QStringLiteral("MovimentoID"), MovimentoID,
                                        [this](int row, const TKVPaginaKeyset::TFim&) { Selecionar(row >= 0 ? row : 0); });
            });
        });
    });
}

// Opens the form for a new movement or the current row and repeats while the user saves with
// "Próximo". The list is not read again until the loop ends, so row numbers hold meanwhile; the
// model has one page, so the walk stops at that page's last row. ultimo follows the last save, not
// the last form opened: saving row 4, going on to row 5 and giving up there selects the movement
// of row 4 again.
void TMovimentoListView::AbrirEdicao(bool editar)
{
    int row = editar ? FGrade->currentIndex().row() : -1;
    if (editar && row < 0)
        return;
    int id = editar ? MovimentoIDAtual() : 0;
    int ultimo = id;
    bool salvou = false;
    for (;;) {
        const std::optional<TResultadoMovimento> resultado = KVEditarMovimento(this, {FPar, id, FTipo});
        if (!resultado)
            break;
        salvou = true;
        ultimo = resultado->MovimentoID;
        // "Próximo" goes on with the next row of the list as it was, and ends at its last.
        if (!editar || !resultado->Proximo || row + 1 >= FModelo->rowCount())
            break;
        ++row;
        id = FModelo->Record(row).value(QStringLiteral("MOVIMENTOID")).toInt();
    }
    if (salvou)
        Recarregar(ultimo);
}

void TMovimentoListView::Novo() { AbrirEdicao(false); }

void TMovimentoListView::Editar()
{
    // Checked here as well because this method is public and can be called without the action.
    if (FAcoes[TAcao::Editar]->isEnabled())
        AbrirEdicao(true);
}

// The selection lists cells, so a selected row comes up once for each of its columns and repeats
// are dropped.
QList<int> TMovimentoListView::LinhasSelecionadas() const
{
    QList<int> linhas;
    for (const QModelIndex& i : FGrade->selectionModel()->selectedIndexes())
        if (!linhas.contains(i.row()))
            linhas << i.row();
    if (linhas.isEmpty() && FGrade->currentIndex().isValid())
        linhas << FGrade->currentIndex().row();
    // Excluir relies on the order: it takes the first and last entries as the ends of the
    // selection.
    std::sort(linhas.begin(), linhas.end());
    return linhas;
}

// Needs at least one row, as it reads linhas.first(); Excluir returns earlier on an empty list.
// For several rows only their number is asked about.
QString TMovimentoListView::PerguntaExcluir(const QList<int>& linhas) const
{
    if (linhas.size() > 1)
        return QStringLiteral("Deseja excluir os %1 movimentos selecionados?").arg(linhas.size());
    const QSqlRecord r = FModelo->Record(linhas.first());
    const QString nl = KVEnvironment::NewLine();
    const QString codigo = r.value(QStringLiteral("ID_BENEFICIARIO")).toString();
    const QString nome = r.value(QStringLiteral("NOME")).toString();
    const QString cpf = r.value(QStringLiteral("CPF")).toString();
    if (!TMovimentoBLL::SoCCO(FTipo))
        return QStringLiteral("Deseja excluir :") + nl + QStringLiteral("Código Beneficiário: ") + codigo + nl
               + QStringLiteral("Nome:") + nome + nl + QStringLiteral("CPF: ")
               + KVString::FormatMask(cpf, TFormatMask::fmCPF);
    // These movements carry only the CCO; the copy's data go with it when the copy has them.
    QString pergunta = QStringLiteral("Deseja excluir :") + nl + QStringLiteral("CCO: ")
                       + r.value(QStringLiteral("CCO")).toString().trimmed();
    if (!codigo.trimmed().isEmpty())
        pergunta += nl + QStringLiteral("Código Beneficiário: ") + codigo;
    if (!nome.trimmed().isEmpty())
        pergunta += nl + QStringLiteral("Nome:") + nome;
    if (!cpf.trimmed().isEmpty())
        pergunta += nl + QStringLiteral("CPF: ") + KVString::FormatMask(cpf, TFormatMask::fmCPF);
    return pergunta;
}

void TMovimentoListView::Excluir()
{
    const QList<int> linhas = LinhasSelecionadas();
    if (linhas.isEmpty())
        return;
    if (KVWindows::MessageBox(PerguntaExcluir(linhas), QStringLiteral("Atenção"), KVMB::MB_ICONQUESTION | KVMB::MB_YESNO)
        != KVMB::IDYES)
        return;
    // The IDs and the movement to select next are taken from the model before the deletion,
    // because Recarregar replaces its rows.
    QVariantList ids;
    for (const int row : linhas)
        ids << FModelo->Valor(row, QStringLiteral("MOVIMENTOID"));
    // With 10 rows on the page, deleting rows 3 and 5 goes to the movement of row 6, and deleting
    // 8 and 9 goes to that of row 7. Deleting the whole page gives 0, which Recarregar takes as
    // the first row.
    const auto id = [this](int row) { return FModelo->Valor(row, QStringLiteral("MOVIMENTOID")).toInt(); };
    // The row after the last deleted one, or else the one before the first.
    const int seguinte = linhas.last() + 1 < FModelo->rowCount() ? id(linhas.last() + 1)
                                                                 : (linhas.first() > 0 ? id(linhas.first() - 1) : 0);
    Tentar([&] { TMovimentoDAL(FPar).ExcluirMovimentos(ids); });
    // Also runs when the deletion failed, so the grid shows what is really stored.
    Recarregar(seguinte);
}

void TMovimentoListView::Localizar()
{
    auto* dialogo = new TKVFrmDBLocate(FGrade, this);
    if (dialogo->exec() == QDialog::Accepted)
        FGrade->setFocus();
}

// Validar returning true does not mean nothing was found: false shows its message, true with
// alerts opens their window, and true with none reports no errors. If it threw, validou stays
// false and no outcome is shown, as Tentar has already shown the failure.
void TMovimentoListView::Validar()
{
    const QSqlRecord r = RegistroAtual();
    if (r.isEmpty())
        return;
    const int id = r.value(QStringLiteral("MOVIMENTOID")).toInt();
    // The busy cursor while it validates, not over the windows that show the outcome.
    TValidaMovimento validar(FPar);
    bool ok = false;
    bool validou = false;
    Tentar([&] {
        ok = validar.Validar(id);
        validou = true;
    });
    if (validou && !ok) {
        KVWindows::MessageBox(validar.MensagemErro(), QStringLiteral("Validação Movimento"), KVMB::MB_ICONWARNING);
    } else if (validou && validar.AlertList().Count() > 0) {
        // KVTentar and not Tentar, which would keep the busy cursor on while this window waits for
        // the user.
        KVTentar(windowTitle(), [&] { TfrmErroMovimento::Executar(this, {FPar, id}); });
    } else if (validou) {
        KVWindows::MessageBox(QStringLiteral("O Movimento não contém erros.") + KVEnvironment::NewLine(2)
                                  + QStringLiteral("Nome: ") + r.value(QStringLiteral("NOME")).toString()
                                  + KVEnvironment::NewLine() + QStringLiteral("CPF: ")
                                  + KVString::FormatMask(r.value(QStringLiteral("CPF")).toString(), TFormatMask::fmCPF),
                              QStringLiteral("Validação Movimento"), KVMB::MB_ICONWARNING);
    }
    // The status column shows the validation just stored.
    Recarregar(id);
}

// The factories keep a copy of par and call it each time a window is made, so the window gets the
// pair par gives at that moment and not the one at registration.
void TMovimentoListView::Registrar(const TParEmVigor& par)
{
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmMovimentoInclusaoRetificacao"), [par](QWidget* owner) {
        return new TfrmMovimentoInclusaoRetificacao(par(), QStringLiteral("1"), owner);
    });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmMovimentoMudancaContratual"),
                                    [par](QWidget* owner) { return new TfrmMovimentoMudancaContratual(par(), owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmMovimentoCancelamento"),
                                    [par](QWidget* owner) { return new TfrmMovimentoCancelamento(par(), owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmMovimentoReativacao"),
                                    [par](QWidget* owner) { return new TfrmMovimentoReativacao(par(), owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmExcluiTodoMovimento"),
                                    [par](QWidget* owner) { return new TfrmExcluiTodoMovimento(par(), owner); });
}
