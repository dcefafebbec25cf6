/*
 * Shows one beneficiary register as a paged grid and runs the commands that work on the list or on
 * its current row. Rows are read through FPagina into FModelo, the model behind the grid, and
 * Mostrar then brings labels, buttons, selection and actions in line with them. The counts travel
 * separately through FContagem, and FContado tells whether FQuantidadeTotal and FQuantidadeFiltro
 * hold for the list. Carregar must be called after construction, because the constructor builds
 * the screen and its connections but opens no list. Paging, filtering, deleting and the row checks
 * run inside Tentar, which turns an exception into a message and refreshes the screen either way.
 */
#include "Beneficiario.List.View.h"

#include "Beneficiario.Edit.View.h"
#include "Beneficiario.Exclusao.h"
#include "Beneficiario.Filter.View.h"
#include "ErroBeneficiario.h"
#include "BeneficiarioValidaSituacaoDivergente.h"
#include "Frm.ErroBeneficiario.h"
#include "Frm.ExcluiBeneficiario.h"
#include "Frm.Exporta.h"
#include "Frm.ImportaArqConferencia.h"
#include "Frm.ImportaBeneficiario.h"
#include "Frm.Lista.h"
#include "Frm.LocalizaBeneficiario.h"
#include "Frm.RelBeneficiario.h"
#include "Frm.ValidaCampoDivergenteParcial.h"
#include "KV.Data.Coluna.h"
#include "KV.Data.Paralela.h"
#include "KV.Tarefa.h"
#include "KV.Data.h"
#include "KV.Espera.h"
#include "KV.PaginaKeyset.h"
#include "KV.System.Environment.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Numeric.h"
#include "KV.System.Strings.h"
#include "KV.View.Router.h"
#include "KV.Windows.h"
#include "KV.Windows.AlertList.h"
#include "LW.Icones.h"
#include "Opcao.Entity.h"
#include "ValidarBeneficiario.h"
#include "beneficiario.dao.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace {

// The critique of a situation that differs between the two registers.
const QString kCriticaSituacao = QStringLiteral("9833");

// The counters, the navigator and the measured width of the page label share this mask, so a
// number is grouped the same way in all three.
QString Quantidade(int n) { return KVNumeric::Format(QStringLiteral("###,###,##0"), n); }

// As wide as the widest page text the list can show ("Página p de N" up to the last page of the
// largest register, and "Página p de …" while counting), so that the buttons beside it never move
// under the mouse.
int LarguraRotuloPagina(const QFontMetrics& fm, int linhasPorPagina)
{
    // In a proportional font the digits may differ in width, so the widest one is searched for; on
    // a tie the earlier digit stays.
    QChar larga = QLatin1Char('0');
    for (char d = '1'; d <= '9'; ++d)
        if (fm.horizontalAdvance(QLatin1Char(d)) > fm.horizontalAdvance(larga))
            larga = QLatin1Char(d);
    // Rounds up in 64 bits, because the sum can pass the range of int: with 1,000 rows a page,
    // 2,147,483,647 + 999 divided by 1,000 gives 2,147,484 pages. linhasPorPagina must be at least
    // 1; at 1 the result is the int maximum itself, so the cast below still fits.
    const qint64 paginas = (qint64(std::numeric_limits<int>::max()) + linhasPorPagina - 1) / linhasPorPagina;
    // Its digits grouped as the label shows them, each as wide as the widest digit.
    QString numero = Quantidade(int(paginas));
    for (QChar& c : numero)
        if (c.isDigit())
            c = larga;
    // The page number never exceeds the page count, so the largest number stands in both places;
    // one arg call fills both %1 marks. The counting text is measured too, since an ellipsis could
    // be wider than a short number.
    const int largura = std::max(fm.horizontalAdvance(QStringLiteral("Página %1 de %1").arg(numero)),
                                 fm.horizontalAdvance(QStringLiteral("Página %1 de …").arg(numero)));
    // One space of slack beyond the measured text.
    return largura + fm.horizontalAdvance(QLatin1Char(' '));
}

} // namespace

// An origin other than obANS is taken as obOPS, so the rest of the class needs to test for one
// value only. FModelo is declared before FPagina in the class, which makes it ready when FPagina
// receives it, and a page size below 1 is raised to 1. The model belongs to this widget as a
// child, so it outlives FPagina, which goes with the members.
TBeneficiarioListView::TBeneficiarioListView(TParTrabalho par, TOrigemBeneficiario origem, QWidget* parent,
                                             int linhasPorPagina)
    : TKVfrmForm(parent), FOrigem(origem == obANS ? obANS : obOPS), FPar(std::move(par)), FModelo(new TKVTabelaModel(this)),
      FPagina(std::make_unique<TKVPaginaKeyset>(*FModelo, std::max(1, linhasPorPagina)))
{
    setObjectName(QStringLiteral("BeneficiarioListView"));
    setWindowTitle(Titulo());
    // Embedded in the main window: the grid keeps its keys, and Esc must not close the page.
    SetKeyArrow(false);
    SetKeyEnter(false);
    SetKeyEsc(false);
    TKVFieldList campos;
    campos.AddField(KVLista::Coluna("ID_BENEFICIARIO", "Código Beneficiário", TKVFieldType::ftString, 12));
    campos.AddField(KVLista::Coluna("CCO", "CCO", TKVFieldType::ftString, 12));
    campos.AddField(KVLista::Coluna("NOME", "Nome", TKVFieldType::ftString, 32));
    campos.AddField(KVLista::Coluna("NOME_MAE_BENEFICIARIO", "Nome da Mãe", TKVFieldType::ftString, 28));
    // The width of 14 is the masked length: 11 digits plus two dots and a dash.
    campos.AddField(KVLista::Coluna("CPF", "CPF", TKVFieldType::ftString, 14, QStringLiteral("###.###.###-##;0; ")));
    campos.AddField(KVLista::Coluna("CNS", "CNS", TKVFieldType::ftString, 15));
    campos.AddField(KVLista::Coluna("DATA_ADESAO", "Data Adesão", TKVFieldType::ftDate, 10));
    campos.AddField(KVLista::Coluna("DATA_CANCELAMENTO", "Data Cancelamento", TKVFieldType::ftDate, 10));
    campos.AddField(KVLista::Coluna("DATA_REATIVACAO", "Data Reativação", TKVFieldType::ftDate, 10));
    campos.AddField(KVLista::Coluna("SITUACAO", "Situação", TKVFieldType::ftString, 4));
    FModelo->DefinirColunas(campos);
    // The situation is a text column, so the keys are strings although the values look like
    // numbers.
    FModelo->DefinirImagens(QStringLiteral("SITUACAO"),
                            {{QStringLiteral("1"), {KVLista::Padrao(QStyle::SP_DialogApplyButton), QStringLiteral("Ativo")}},
                             {QStringLiteral("3"), {KVLista::Padrao(QStyle::SP_DialogCancelButton), QStringLiteral("Cancelado")}},
                             {QStringLiteral("0"), {KVLista::Padrao(QStyle::SP_MessageBoxQuestion), QString()}}});
    FContagem = new TKVContagemParalela(this);
    connect(FContagem, &TKVContagemParalela::Contada, this, &TBeneficiarioListView::ContagemChegou);
    // FContado stays false after a failed count, so the labels go on showing "…". The wait for the
    // last page is dropped before the message, otherwise its window would still be open beside the
    // message box.
    connect(FContagem, &TKVContagemParalela::Falhou, this, [this](const QString& mensagem) {
        FEsperaUltima.reset();
        KVWindows::MessageBox(mensagem, Titulo(), KVMB::MB_ICONWARNING);
        Mostrar();
    });
    // The order matters: CriarTela puts the actions of FAcoes into the bar, and the reading set up
    // below needs the grid that CriarTela creates.
    CriarAcoes();
    CriarTela();
    // Every read of the list runs off the window's thread while the user waits (the busy cursor;
    // a long one shows the progress window, whose cancel stops it); the page shows what it read
    // when the read ends.
    KVLista::LerEmTarefas(
        this, *FPagina, [this] { return Titulo(); },
        [this] {
            Mostrar();
            emit Lida();
        },
        FLinhaPosicionada, FGrade);
    AtualizarAcoes();
}

// Defined here because the header only declares TKVPaginaKeyset, and the unique_ptr needs the
// complete type to destroy it.
TBeneficiarioListView::~TBeneficiarioListView() = default;

QString TBeneficiarioListView::Titulo() const
{
    return FOrigem == obANS ? QStringLiteral("Beneficiários na ANS") : QStringLiteral("Beneficiários na OPS");
}

void TBeneficiarioListView::CriarAcoes()
{
    using A = TAcao;
    using T = TBeneficiarioListView;
    // The array takes its size from TAcao::Quantidade, so a value added to the enum also needs its
    // row here; the static_assert below checks the table while compiling. Each row ties a command
    // to its object name, caption, icon and the method it runs.
    static constexpr std::array<KVLista::TAcao<T, A>, std::size_t(A::Quantidade)> kAcoes{{
        {A::Novo, "alNovo", "Novo", "KV_RECORDNEW16", &T::Novo},
        {A::Editar, "alEditar", "Editar", "KV_RECORDEDIT16", &T::Editar},
        {A::Excluir, "alExcluir", "Excluir", "KV_DELETE16", &T::Excluir},
        {A::Importar, "alImportar", "Importar", "KV_FILEIMPORT16", &T::Importar},
        {A::Exportar, "alExportar", "Exportar", "KV_FILEEXPORT16", &T::Exportar},
        {A::Localizar, "alLocalizar", "Localizar", "KV_FIND16", &T::Localizar},
        {A::Imprimir, "alImprimir", "Imprimir", "KV_PRINT16", &T::Imprimir},
        {A::ValidarBeneficiario, "alValidarBeneficiario", "Validar dados Beneficiario...", "DOVRIN_ValidaBeneficiario16",
         &T::ValidarBeneficiario},
        {A::DivergenciaCampos, "alDivergenciaCampos", "Divergência conteúdo de Campos...", "DOVRIN_COMPARA16",
         &T::DivergenciaCampos},
        {A::DivergenciaSituacao, "alDivergenciaSituacao", "Divergência de Situação...", "DOVRIN_COMPARA16",
         &T::DivergenciaSituacao},
    }};
    static_assert(KVAcoesCompletas(kAcoes));
    KVLista::CriarAcoes(this, kAcoes, FAcoes);
    if (FOrigem == obANS)
        FAcoes[A::ValidarBeneficiario]->setIcon(TLWIcones::Icone(QStringLiteral("DOVRIN_VALIDABENEFICIARIOANS16")));
}

// Stacks the command bar, the strip with filter button and notice, the grid and the footer. The
// grid alone has a stretch factor here, so it takes the spare height.
void TBeneficiarioListView::CriarTela()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    using A = TAcao;
    layout->addWidget(KVLista::Barra(this, QStringLiteral("BarraBeneficiario"), FAcoes,
                                     {A::Novo, A::Editar, A::Excluir, KVSeparador, A::Importar, KVSeparador, A::Exportar,
                                      KVSeparador, A::Localizar, KVSeparador, A::Imprimir}));

    auto* topo = new QWidget(this);
    topo->setObjectName(QStringLiteral("pnlTopo"));
    auto* linhaTopo = new QHBoxLayout(topo);
    linhaTopo->setContentsMargins(6, 6, 6, 6);
    FbtnFiltro = new QPushButton(TLWIcones::Icone(QStringLiteral("KV_FILTER16")), QStringLiteral("Filtro"), topo);
    FbtnFiltro->setObjectName(QStringLiteral("btnFiltro"));
    linhaTopo->addWidget(FbtnFiltro, 0, Qt::AlignTop);
    auto* icone = new QLabel(topo);
    icone->setPixmap(TLWIcones::Icone(QStringLiteral("KV_WARNING16")).pixmap(16, 16));
    linhaTopo->addSpacing(8);
    linhaTopo->addWidget(icone, 0, Qt::AlignTop);
    FlblAviso = new QLabel(topo);
    FlblAviso->setObjectName(QStringLiteral("lblAviso"));
    FlblAviso->setWordWrap(true);
    FlblAviso->setText(
        QStringLiteral("Este cadastro deve espelhar (ser idêntico) ao cadastro de Beneficiários %ORIGEM%. Ele não é "
                       "obrigatório, porém é necessário para que seja possível aprimorar as validações. Caso o mesmo "
                       "não seja preenchido, alguns erros poderão ser reportados diretamente pela ANS após o "
                       "processamento dos arquivos.")
            .replace(QStringLiteral("%ORIGEM%"), FOrigem == obANS ? QStringLiteral("junto a ANS (Agência Nacional de Saúde)")
                                                                   : QStringLiteral("no sistema de Gestão da Operadora")));
    linhaTopo->addWidget(FlblAviso, 1);
    layout->addWidget(topo);

    FGrade = KVLista::Grade(this, QStringLiteral("cxGridBeneficiario"), FModelo, QAbstractItemView::SingleSelection, 28);
    layout->addWidget(FGrade, 1);

    auto* rodape = new QWidget(this);
    rodape->setObjectName(QStringLiteral("pnlRodape"));
    auto* linha = new QHBoxLayout(rodape);
    linha->setContentsMargins(6, 3, 6, 3);
    FlblPagina = new QLabel(rodape);
    FlblPagina->setObjectName(QStringLiteral("lblPagina"));
    // The limit is asked of FPagina, not taken from the constructor's argument, because FPagina
    // was built with the value already raised to at least 1 and the width calculation divides by
    // it.
    FlblPagina->setFixedWidth(LarguraRotuloPagina(FlblPagina->fontMetrics(), FPagina->Paginacao().Limit()));
    linha->addWidget(FlblPagina);
    // Creates a paging button, stores it in the member passed by reference and appends it to the
    // footer, so the order of the calls below is the order on screen. The tooltip is decoded as
    // UTF-8 because it carries accents; names and icons are plain ASCII.
    auto botao = [&](QToolButton*& b, const char* nome, const char* imagem, const char* dica,
                     void (TBeneficiarioListView::*comando)()) {
        b = new QToolButton(rodape);
        b->setObjectName(QString::fromLatin1(nome));
        b->setIcon(TLWIcones::Icone(QString::fromLatin1(imagem)));
        b->setToolTip(QString::fromUtf8(dica));
        b->setAutoRaise(true);
        linha->addWidget(b);
        connect(b, &QToolButton::clicked, this, comando);
    };
    botao(FbtnPrimeira, "btnPrimeira", "KV_FIRST16", "Primeira Página", &TBeneficiarioListView::PrimeiraPagina);
    botao(FbtnAnterior, "btnAnterior", "KV_PRIOR16", "Página Anterior", &TBeneficiarioListView::PaginaAnterior);
    botao(FbtnProxima, "btnProxima", "KV_NEXT16", "Próxima Página", &TBeneficiarioListView::ProximaPagina);
    botao(FbtnUltima, "btnUltima", "KV_LAST16", "Última Página", &TBeneficiarioListView::UltimaPagina);
    linha->addSpacing(12);
    FlblContadores = new QLabel(rodape);
    FlblContadores->setObjectName(QStringLiteral("lblContadores"));
    linha->addWidget(FlblContadores);
    linha->addStretch(1);
    FlblNavegador = new QLabel(rodape);
    FlblNavegador->setObjectName(QStringLiteral("lblNavegador"));
    linha->addWidget(FlblNavegador);
    layout->addWidget(rodape);

    connect(FbtnFiltro, &QPushButton::clicked, this, &TBeneficiarioListView::MostrarFiltro);
    // A double click does not pass through the QAction, so its enabled state has to be tested by
    // hand.
    connect(FGrade, &QTableView::doubleClicked, this, [this](const QModelIndex&) {
        if (FAcoes[TAcao::Editar]->isEnabled())
            Editar();
    });
    // The connection is tied to the grid's present selection model. Giving the view another model
    // would create a new selection model, and the navigator would stop following the current row.
    connect(FGrade->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { AtualizarNavegador(); });
    connect(FGrade, &QTableView::customContextMenuRequested, this, [this](const QPoint& p) {
        using A = TAcao;
        // The validation and the two divergence checks are offered in this menu but have no button
        // in the bar.
        KVLista::Menu(this, FGrade, FAcoes,
                      {A::Novo, A::Editar, A::Excluir, KVSeparador, A::Importar, KVSeparador, A::Exportar, KVSeparador,
                       A::Localizar, KVSeparador, A::Imprimir, KVSeparador, A::ValidarBeneficiario,
                       A::DivergenciaCampos, A::DivergenciaSituacao},
                      p);
    });
}

// Describes the filtered list as a query, with the operator passed as a bound value. It reads
// FFiltro and FNomeSemCaixa, so both must be up to date before it is called.
TKVConsulta TBeneficiarioListView::MontarConsulta() const
{
    TKVConsulta c;
    // BeneficiarioID has no column in the grid but must stay in this list: it is the second sort
    // key, and delete, edit and the checks take the row's id from it.
    c.Campos = QStringLiteral("id_operadora, id_beneficiario, cco, cpf, nome, nome_mae_beneficiario, data_nascimento, "
                              "cns, situacao, data_adesao, data_cancelamento, data_reativacao, BeneficiarioID");
    c.Tabela = TBeneficiarioDAO(FPar, FOrigem).GetNomeTabela();
    c.Condicoes << QStringLiteral("id_operadora = :pID_Operadora");
    c.Parametros.insert(QStringLiteral("pID_Operadora"), FPar.Operadora);
    // The condition above holds this column to a single value throughout the list, so it cannot
    // influence the order of the rows.
    c.ColunasFixas << QStringLiteral("id_operadora");
    // Homonyms keep one order, so that none repeats or vanishes across a page boundary.
    c.Ordem << TKVChaveOrdem{QStringLiteral("nome"), true, true, FNomeSemCaixa}
            << TKVChaveOrdem{QStringLiteral("BeneficiarioID"), false, false};
    // The filter is copied because this method is const and GetSQLWhere is called on a modifiable
    // object; whatever it changes stays in the copy.
    TBeneficiarioFiltroDTO filtro = FFiltro;
    c.Adicionar(filtro.GetSQLWhere());
    return c;
}

TRptFonteDados TBeneficiarioListView::FonteDados() const
{
    // An open list supplies its own query, so the report follows the list that was opened; before
    // that, the query is built from the current filter.
    const TKVConsulta c = FPagina->Aberta() ? FPagina->Consulta() : MontarConsulta();
    return {c.SQL(), c.Parametros};
}

void TBeneficiarioListView::IniciarContagem()
{
    // The statement is prepared before FContado is cleared, so an exception while preparing it
    // leaves the present counts marked as they were. The outcome comes back later, to
    // ContagemChegou or to the failure handler set in the constructor.
    TBeneficiarioFiltroDTO filtro = FFiltro;
    const TBeneficiarioDAO::TContagens c = TBeneficiarioDAO(FPar, FOrigem).ConsultaContagens(filtro);
    FContado = false;
    FContagem->Iniciar(c.SQL, c.Parametros);
}

void TBeneficiarioListView::ContagemChegou(const QVariantList& valores)
{
    // The first value is the register's total and the second the filter's: {1200, 35} gives 1,200
    // and 35, while {1200} gives 1,200 for both. An empty list gives 0 for both, because value()
    // returns an invalid variant that converts to 0.
    FQuantidadeTotal = valores.value(0).toInt();
    // Without a filter both counts are the same: the register is counted once.
    FQuantidadeFiltro = valores.size() > 1 ? valores.value(1).toInt() : FQuantidadeTotal;
    // Set before the call below, because Tentar ends in Mostrar, which prints the counts or "…"
    // according to this flag.
    FContado = true;
    // A read under way takes it when it ends.
    Tentar([this] { FPagina->DefinirTotal(FQuantidadeFiltro); });
    if (FEsperaUltima) {
        // The last page waited for the count.
        FEsperaUltima.reset();
        // The total was handed to FPagina above, which is what this move was waiting for. The wait
        // window is gone by now, so it does not overlap the progress window this read may open.
        Tentar([this] { FPagina->Ultima(); });
    }
    emit Lida();
}

bool TBeneficiarioListView::ContagemPendente() const { return FContagem->Pendente(); }

bool TBeneficiarioListView::Lendo() const { return FPagina->Lendo(); }

void TBeneficiarioListView::AbrirLista(const TBeneficiarioFiltroDTO& filtro, bool manterTotal)
{
    // The filter and the count flag are saved for the callback, because both members are
    // overwritten below, before the read has ended.
    const TBeneficiarioFiltroDTO anterior = FFiltro;
    const bool contado = FContado;
    FFiltro = filtro;
    // The counts of the list shown no longer hold for the new one, and the page first, alone:
    // a count running beside it would slow the rows the user waits for.
    FContagem->Cancelar();
    FContado = false;
    // Numbers this opening so that its callback can tell whether a later one replaced it: if
    // openings 1 and 2 follow each other, the callback of 1 finds FAbertura at 2 and leaves
    // everything to the second.
    const quint64 abertura = ++FAbertura;
    FPagina->AbrirSemTotal(MontarConsulta(), [this, anterior, contado, manterTotal, abertura](const TKVPaginaKeyset::TFim& fim) {
        // Another opening took over: it decides the filter and the counts.
        if (abertura != FAbertura)
            return;
        if (!fim.Ok()) {
            // Cancelled or failed: the list and its filter stay as they were, and so do their
            // counts (counted again when they were on their way).
            FFiltro = anterior;
            // Restoring the flag is enough to bring the old counts back, because this opening has
            // not written FQuantidadeTotal or FQuantidadeFiltro.
            FContado = contado;
            if (!FContado)
                IniciarContagem();
            return;
        }
        // The count is skipped when the caller vouches for the register's total, that total had
        // really been counted, and the page knows its number of rows. With 1,200 in the register
        // and a filter read as 35 rows, the total stays 1,200 and the filter's count becomes 35.
        // If the earlier count had not arrived, the total is unknown and both must be counted.
        if (manterTotal && contado && FPagina->TotalConhecido()) {
            // The filter's rows were counted by the read itself (its sort, or a short list).
            FQuantidadeFiltro = FPagina->Total();
            FContado = true;
            return;
        }
        IniciarContagem();
    });
}

void TBeneficiarioListView::Carregar()
{
    const TKVCursorEspera cursor;
    // Must come before AbrirLista, because MontarConsulta puts this flag into the sort key on the
    // name.
    FNomeSemCaixa = KVColuna::SemCaixa(TBeneficiarioDAO(FPar, FOrigem).GetNomeTabela(), QStringLiteral("NOME"));
    // The rows are read meanwhile.
    AbrirLista(FFiltro);
    // The option is looked up for the ANS register alone; the other origin may always be altered.
    // Without permission Novo and Excluir disappear, while the edit action remains as
    // "Visualizar".
    FPermiteAlterarBaseANS = FOrigem != obANS || TOpcaoDAL(FPar).PodeAlterarArquivoConferencia();
    QAction* editar = FAcoes[TAcao::Editar];
    FAcoes[TAcao::Novo]->setVisible(FPermiteAlterarBaseANS);
    FAcoes[TAcao::Excluir]->setVisible(FPermiteAlterarBaseANS);
    editar->setText(FPermiteAlterarBaseANS ? QStringLiteral("Editar") : QStringLiteral("Visualizar"));
    editar->setIcon(TLWIcones::Icone(FPermiteAlterarBaseANS ? QStringLiteral("KV_RECORDEDIT16")
                                                            : QStringLiteral("KV_ZOOM16")));
    // Applies the permission just read to the actions at once, without waiting for the rows.
    Mostrar();
}

// Copies the state of FPagina, FModelo and the counts into the widgets. It runs after successes,
// failures and cancels alike, so it has to cope with an empty model and with counts that are still
// unknown.
void TBeneficiarioListView::Mostrar()
{
    const TKVPaginaKeyset::TBotoes botoes = FPagina->Botoes();
    FbtnPrimeira->setEnabled(botoes.Primeira);
    FbtnAnterior->setEnabled(botoes.Anterior);
    FbtnProxima->setEnabled(botoes.Proxima);
    FbtnUltima->setEnabled(botoes.Ultima);
    FlblPagina->setText(FPagina->DescricaoPagina());
    const QString pendente = QStringLiteral("…");
    FlblContadores->setText(QStringLiteral("Registros Filtrados %1 de um Total de %2")
                                .arg(FContado ? Quantidade(FQuantidadeFiltro) : pendente,
                                     FContado ? Quantidade(FQuantidadeTotal) : pendente));
    // -1 means that no row is waiting. The row is limited to what the page holds: a waiting 40 on
    // a page of 12 rows selects index 11, and on an empty page the limit is -1, which Selecionar
    // ignores.
    if (FLinhaPosicionada >= 0) {
        Selecionar(std::min(FLinhaPosicionada, FModelo->rowCount() - 1));
        FLinhaPosicionada = -1;
    }
    // Rows without a current one get the first selected, so that the commands enabled by the
    // presence of rows have a row to work on.
    if (FModelo->rowCount() > 0 && !FGrade->currentIndex().isValid())
        Selecionar(0);
    AtualizarNavegador();
    AtualizarAcoes();
}

void TBeneficiarioListView::AtualizarNavegador()
{
    const int n = FModelo->rowCount();
    // The position counts from 1 within the rows in the model, not within the register: index 4 of
    // 12 rows shows "5 de 12". Rows without a current one show "1 de 12", and an empty page "0 de
    // 0".
    const int atual = n > 0 ? std::max(0, LinhaAtual()) + 1 : 0;
    FlblNavegador->setText(QStringLiteral("%1 de %2").arg(Quantidade(atual), Quantidade(n)));
}

void TBeneficiarioListView::AtualizarAcoes()
{
    const bool temLinhas = FModelo->rowCount() > 0;
    // While the register is being counted, the rows shown say it is not empty.
    const bool temRegistro = FContado ? FQuantidadeTotal > 0 : temLinhas || FPagina->Total() > 0;
    using A = TAcao;
    FAcoes[A::Novo]->setEnabled(FPermiteAlterarBaseANS);
    FAcoes[A::Importar]->setEnabled(true);
    // Exporting and printing depend on the register, not on the rows shown: with 1,200 registered
    // and a filter that finds none, both stay enabled while the row commands below are disabled.
    for (const A a : {A::Exportar, A::Imprimir})
        FAcoes[a]->setEnabled(temRegistro);
    for (const A a : {A::Editar, A::Excluir, A::Localizar, A::ValidarBeneficiario, A::DivergenciaCampos,
                      A::DivergenciaSituacao})
        FAcoes[a]->setEnabled(temLinhas);
}

int TBeneficiarioListView::LinhaAtual() const
{
    // The -1 returned when there is no current row is what the row commands test before they act.
    const QModelIndex i = FGrade->currentIndex();
    return i.isValid() ? i.row() : -1;
}

QSqlRecord TBeneficiarioListView::RegistroAtual() const { return FModelo->Record(LinhaAtual()); }

void TBeneficiarioListView::Selecionar(int row)
{
    // Rows outside the model are ignored, so callers may pass a computed position without checking
    // it, such as rowCount() - 1 on an empty page.
    if (row < 0 || row >= FModelo->rowCount())
        return;
    const QModelIndex i = FModelo->index(row, 0);
    FGrade->setCurrentIndex(i);
    // Makes the whole row the one selection, while the call above moves the current index that
    // LinhaAtual and the navigator read.
    FGrade->selectionModel()->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FGrade->scrollTo(i);
}

template <class F>
void TBeneficiarioListView::Tentar(F&& comando)
{
    try {
        // The cursor object lives inside the try block, so an exception destroys it before the
        // handler opens its message box. The try covers the command while it runs; a read that
        // goes on after the command has returned is outside it.
        const TKVCursorEspera cursor;
        comando();
    } catch (const EKVException& e) {
        KVWindows::MessageBox(e.message(), Titulo(), KVMB::MB_ICONWARNING);
    } catch (const std::exception& e) {
        KVWindows::MessageBox(QString::fromUtf8(e.what()), Titulo(), KVMB::MB_ICONWARNING);
    }
    // Reached after a success and after a caught exception, so a failed command also leaves
    // buttons and labels consistent.
    Mostrar();
}

void TBeneficiarioListView::PrimeiraPagina() { Tentar([this] { FPagina->Primeira(); }); }
void TBeneficiarioListView::PaginaAnterior() { Tentar([this] { FPagina->Anterior(); }); }
void TBeneficiarioListView::ProximaPagina() { Tentar([this] { FPagina->Proxima(); }); }

void TBeneficiarioListView::UltimaPagina()
{
    // With no count under way the move is made at once; otherwise ContagemChegou makes it when the
    // count arrives and finds FEsperaUltima set.
    if (!ContagemPendente()) {
        Tentar([this] { FPagina->Ultima(); });
        return;
    }
    // The last page is known by the count: the user waits for the one on its way, and a
    // cancel there leaves the counts unknown and the page where it is.
    FEsperaUltima = KVLista::Espera(*FContagem->Tarefa(), Titulo());
    // The member is typed as a plain QObject, so the cast is needed to reach the Cancelado signal.
    connect(static_cast<TKVEspera*>(FEsperaUltima.get()), &TKVEspera::Cancelado, this, [this] {
        // This slot runs inside a signal of the wait object itself, so deleting it directly would
        // destroy the sender in the middle of its own call; deleteLater postpones that. The
        // release also empties FEsperaUltima, so a later count does not jump to the last page.
        FEsperaUltima.release()->deleteLater();
        FContagem->Cancelar();
        Mostrar();
        emit Lida();
    });
}

void TBeneficiarioListView::AplicarFiltro(const TBeneficiarioFiltroDTO& filtro)
{
    // The true says that the register itself did not change, so its total can be kept; Importar
    // leaves it out because an import changes the register.
    Tentar([&] { AbrirLista(filtro, true); });
}

void TBeneficiarioListView::MostrarFiltro()
{
    auto* filtro = new TBeneficiarioFilterView(this);
    filtro->SetEditValues(FFiltro);
    filtro->adjustSize();
    // Under the button: a window placed at the mouse cannot be placed on every desktop.
    filtro->move(FbtnFiltro->mapToGlobal(QPoint(0, FbtnFiltro->height())));
    if (filtro->exec() != QDialog::Accepted)
        return;
    // The new values go into a separate object, because AbrirLista must still find the old filter
    // in FFiltro to restore it after a cancelled or failed read.
    TBeneficiarioFiltroDTO novo;
    filtro->GetEditValues(novo);
    AplicarFiltro(novo);
}

void TBeneficiarioListView::Localizar()
{
    if (TfrmLocalizaBeneficiario::Executar(this, FGrade))
        FGrade->setFocus();
    // Runs whatever the dialog returned, so that navigator and actions match the row it left
    // current.
    Mostrar();
}

void TBeneficiarioListView::Excluir()
{
    // The record is a copy taken before the question, so the id deleted below belongs to the row
    // whose name the user confirmed.
    const QSqlRecord r = RegistroAtual();
    if (LinhaAtual() < 0)
        return;
    const QString nl = KVEnvironment::NewLine();
    const QString pergunta = QStringLiteral("Deseja excluir o beneficiário:") + KVEnvironment::NewLine(2)
                             + QStringLiteral("Código Beneficiário: ") + r.value(QStringLiteral("ID_BENEFICIARIO")).toString()
                             + nl + QStringLiteral("Nome: ") + r.value(QStringLiteral("NOME")).toString() + nl
                             + QStringLiteral("CPF: ")
                             + KVString::FormatMask(r.value(QStringLiteral("CPF")).toString(), TFormatMask::fmCPF);
    if (KVWindows::MessageBox(pergunta, QStringLiteral("Excluir Beneficiário"), KVMB::MB_ICONQUESTION | KVMB::MB_YESNO)
        != KVMB::IDYES)
        return;
    const int id = r.value(QStringLiteral("BENEFICIARIOID")).toInt();
    Tentar([&] {
        // If this throws, the rest of the block is skipped, so counts and page keep their values
        // and Tentar shows the message.
        TExclusaoBeneficiario(FOrigem).ExcluirBeneficiario(id);
        // The row was one of the list's: the counts lose it, and the page is read again from
        // its first row on (no row before it moved).
        if (FContado) {
            --FQuantidadeTotal;
            --FQuantidadeFiltro;
        } else {
            // A count still on its way may have included the deleted row, so it is started again
            // instead of being corrected by one.
            IniciarContagem();
        }
        // Remembered because the new total can move the page: at 1,000 rows a page, deleting from
        // 2,001 rows while page 3 is shown leaves 2,000 rows and two pages. The page is read again
        // below only if the number is unchanged and FPagina is not already busy, which avoids a
        // second read.
        const int pagina = FPagina->Paginacao().CurrentPage();
        if (FContado)
            FPagina->DefinirTotal(FQuantidadeFiltro);
        // A list that got shorter than the page shows its last page instead.
        if (!FPagina->Ocupada() && FPagina->Paginacao().CurrentPage() == pagina)
            FPagina->Reler();
    });
}

void TBeneficiarioListView::AbrirEdicao(bool editar)
{
    // Repeated here because Editar is a public method and can be called without going through the
    // action.
    if (editar && !FAcoes[TAcao::Editar]->isEnabled())
        return;
    // An id of 0 tells the editor that there is no existing row, as Novo needs.
    const int id = editar ? RegistroAtual().value(QStringLiteral("BENEFICIARIOID")).toInt() : 0;
    const std::optional<TResultadoEdicaoBeneficiario> resultado = TBeneficiarioEditView::Executar(this, {FPar, id, FOrigem});
    if (!resultado)
        return;
    const int salvo = resultado->BeneficiarioID;
    // A fresh count on its way and a fresh read: the saved row is shown on its own page.
    Tentar([&] {
        // Counted again after an edit as well as an insertion, because a changed field can bring a
        // row into the filter or take it out.
        IniciarContagem();
        FPagina->EsquecerTotal();
        // Without a valid id there is no row to look for, so the present page is simply read
        // again.
        if (salvo <= 0) {
            FPagina->Reler();
            return;
        }
        // The saved row may now sort onto another page, so it is looked up by id and not by its
        // old position. The callback gets its row within the page reached, or a negative value.
        FPagina->IrParaRegistro(QStringLiteral("BeneficiarioID"), salvo, [this](int row, const TKVPaginaKeyset::TFim& fim) {
            // A negative row after a successful read means that the saved row is not in the list,
            // for example because the filter excludes it, and the page is read again. After a
            // cancel or failure nothing more is started. The inner Tentar is needed because this
            // may run after the outer one has returned.
            if (row >= 0)
                Selecionar(row);
            else if (fim.Ok())
                Tentar([this] { FPagina->Reler(); });
        });
    });
}

void TBeneficiarioListView::Novo() { AbrirEdicao(false); }

void TBeneficiarioListView::Editar() { AbrirEdicao(true); }

void TBeneficiarioListView::Importar()
{
    const bool importou = FOrigem == obANS ? KVExecutarModal<TfrmImportaArqConferencia>(this, FPar)
                                           : KVExecutarModal<TfrmImportaBeneficiario>(this, FPar);
    if (!importou)
        return;
    // Opens the list from its first page with the same filter and counts everything again, because
    // the import may have changed any part of the register.
    Tentar([this] { AbrirLista(FFiltro); });
}

// Receives the pair and the origin but not the filter, unlike Imprimir, which passes the query of
// the filtered list.
void TBeneficiarioListView::Exportar() { TfrmExportaBeneficiario::Executar(this, FPar, FOrigem); }

void TBeneficiarioListView::Imprimir() { TFrmRelBeneficiario::Executar(this, FPar, FonteDados()); }

void TBeneficiarioListView::MostrarCriticas(int BeneficiarioID)
{
    TfrmErroBeneficiario::Executar(this, {FPar, FOrigem, BeneficiarioID, QString()});
}

void TBeneficiarioListView::ValidarBeneficiario()
{
    const QSqlRecord r = RegistroAtual();
    if (LinhaAtual() < 0)
        return;
    const int id = r.value(QStringLiteral("BENEFICIARIOID")).toInt();
    // The busy cursor while it validates, not over the windows that show the outcome.
    TValidarBeneficiario validar(FPar, FOrigem);
    // Two flags are needed: ok is the validator's answer, while validou tells that it returned at
    // all. After an exception, which Tentar has already shown, the method stops instead of
    // reporting a result.
    bool ok = false;
    bool validou = false;
    Tentar([&] {
        ok = validar.ValidarBeneficiario(id);
        validou = true;
    });
    if (!validou)
        return;
    // A processing error is shown as such. The success message needs both a true answer and an
    // empty alert list; a true answer with two alerts opens the critique list, and so does a false
    // one without alerts.
    if (validar.Resultado() == TKVResultadoProcesso::rpErro)
        KVWindows::MessageBox(validar.MensagemErro(), Titulo(), KVMB::MB_ICONWARNING);
    else if (ok && validar.AlertList().Count() == 0)
        KVWindows::MessageBox(QStringLiteral("O cadastro deste Beneficiário não contém erros."), QStringLiteral("Correto"),
                              KVMB::MB_ICONINFORMATION);
    else
        KVTentar(Titulo(), [&] { MostrarCriticas(id); });
    ReverLinha(id);
}

void TBeneficiarioListView::ReverLinha(int BeneficiarioID)
{
    // A validation rewrites critique rows and marks: what the page shows is read again.
    Tentar([&] {
        // The selection belongs in the callback, because the rows may not have arrived when Reler
        // returns. The row is found by its id, since its position may have changed since the last
        // read.
        FPagina->Reler([this, BeneficiarioID](const TKVPaginaKeyset::TFim&) {
            Selecionar(FPagina->Modelo().IndexOf(QStringLiteral("BENEFICIARIOID"), BeneficiarioID));
        });
    });
}

void TBeneficiarioListView::DivergenciaCampos()
{
    const QSqlRecord r = RegistroAtual();
    if (LinhaAtual() < 0)
        return;
    const int id = r.value(QStringLiteral("BENEFICIARIOID")).toInt();
    const std::optional<TFrmValidaCampoDivergenteParcial::TResultado> resultado =
        TFrmValidaCampoDivergenteParcial::Executar(this, {FPar, id, FOrigem});
    // The message appears only when a counterpart was found and it does not diverge; in the other
    // cases this method adds nothing to what the window showed.
    if (resultado && resultado->BeneficiarioEncontrado && !resultado->Divergente)
        KVWindows::MessageBox(QStringLiteral("O beneficiário não possui divergência de conteúdo campo ")
                                  + KVEnvironment::NewLine(2) + QStringLiteral("Nome: ") + r.value(QStringLiteral("NOME")).toString()
                                  + KVEnvironment::NewLine() + QStringLiteral("CPF: ")
                                  + KVString::FormatMask(r.value(QStringLiteral("CPF")).toString(), TFormatMask::fmCPF),
                              QStringLiteral("Validação Concluída"), KVMB::MB_ICONINFORMATION);
}

void TBeneficiarioListView::DivergenciaSituacao()
{
    const QSqlRecord r = RegistroAtual();
    if (LinhaAtual() < 0)
        return;
    const int id = r.value(QStringLiteral("BENEFICIARIOID")).toInt();
    TBeneficiarioValidaSituacaoDivergente validar(FPar, FOrigem, id);
    validar.campoChave = ccCCO;
    bool validou = false;
    bool divergente = false;
    Tentar([&] {
        // Must run before the lookup below, because the divergence is read from the stored
        // critiques and not from a value returned here. After an rpErro result the && skips that
        // lookup, so an older critique is not taken for a new finding.
        validar.Validar();
        // A divergence is the critique stored for the beneficiary.
        divergente = validar.Resultado() != TKVResultadoProcesso::rpErro
                     && TErroBeneficiario(FPar, FOrigem).TemCritica(id, kCriticaSituacao);
        validou = true;
    });
    if (!validou)
        return;
    // The error is tested first, then the divergence. When the beneficiary was not found and there
    // is no critique, no message is shown and the page is just read again.
    if (validar.Resultado() == TKVResultadoProcesso::rpErro)
        KVWindows::MessageBox(validar.MensagemErro(), Titulo(), KVMB::MB_ICONWARNING);
    else if (divergente)
        KVTentar(Titulo(), [&] { MostrarCriticas(id); });
    else if (validar.BeneficiarioEncontrado())
        KVWindows::MessageBox(QStringLiteral("O beneficiário não possui divergência de situação ") + KVEnvironment::NewLine(2)
                                  + QStringLiteral("Nome: ") + r.value(QStringLiteral("NOME")).toString()
                                  + KVEnvironment::NewLine() + QStringLiteral("CPF: ")
                                  + KVString::FormatMask(r.value(QStringLiteral("CPF")).toString(), TFormatMask::fmCPF),
                              QStringLiteral("Comparação Concluída"), KVMB::MB_ICONINFORMATION);
    ReverLinha(id);
}

// Registers a factory for each class name. The lambdas that need a pair keep a copy of par and
// call it when a window is created, so the window gets the pair in force at that moment and not
// the one at registration.
void TBeneficiarioListView::Registrar(const TParEmVigor& par)
{
    TKVClassRegistry::RegisterClass(QStringLiteral("TBeneficiarioListView"),
                                    [par](QWidget* owner) { return new TBeneficiarioListView(par(), obOPS, owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TBeneficiarioFilterView"),
                                    [](QWidget* owner) { return new TBeneficiarioFilterView(owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmLocalizaBeneficiario"),
                                    [](QWidget* owner) { return new TfrmLocalizaBeneficiario(nullptr, owner); });
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmExcluiBeneficiario"),
                                    [par](QWidget* owner) { return new TfrmExcluiBeneficiario(par(), obOPS, owner); });
}
