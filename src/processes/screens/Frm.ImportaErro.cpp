/*
 * Lists the lines an import rejected and, for the focused one, its original text and critiques.
 * Montar builds the widgets without reading data; the first showEvent calls Carregar, which reads
 * the totals, the first part of the list and the first line's details in a job behind a wait
 * window. After that each change of row goes through LinhaMudou, Ler and MostrarDetalhe on the
 * window's thread. FCriticas is both the table behind the critiques grid and the column pattern
 * for new reads, so its columns must survive. A close asked for during the load waits in
 * FFimPedido until the load has ended.
 */
#include "Frm.ImportaErro.h"

#include "ImportaErro.Leitura.h"
#include "KV.Espera.h"
#include "KV.ExecutarProcesso.h"
#include "KV.FrmProgress.h"
#include "KV.Impressao.h"
#include "KV.MemTableModel.h"
#include "KV.PaginaKeyset.h"
#include "KV.ScreenImages.h"
#include "KV.System.Numeric.h"
#include "KV.TabelaModel.h"
#include "KV.Windows.h"

#include <QAction>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <optional>
#include <utility>

// Carries one line's details from the reading code to the panels. A default one has a table
// without columns, which MostrarDetalhe takes as "clear the panels".
struct TfrmImportaErro::TDetalhe
{
    QString Conteudo;
    TKVMemTable Criticas;
    int Erros = 0;
    int Avisos = 0;
};

namespace {
// The final 0 of the mask keeps a count of zero visible as "0".
QString numero(int n) { return KVNumeric::Format(QStringLiteral("###,##0"), n); }

// A caption and its number, side by side in a status bar.
QLabel* contagem(QStatusBar* barra, const QString& texto, const QString& nome)
{
    barra->addWidget(new QLabel(texto, barra));
    // The bar owns the label. The "0" is what the totals go on showing when the load fails.
    auto* valor = new QLabel(QStringLiteral("0"), barra);
    valor->setObjectName(nome);
    valor->setMinimumWidth(50);
    QFont negrito = valor->font();
    negrito.setBold(true);
    valor->setFont(negrito);
    barra->addWidget(valor);
    return valor;
}

QString NomeDaEntidade(TEntidade entidade)
{
    switch (entidade) {
    case etBeneficiario: return QStringLiteral("Beneficiários");
    case etPlano: return QStringLiteral("Planos");
    default: return QStringLiteral("Movimento");
    }
}

TKVField campo(const char* nome, const char* titulo, int largura, const QString& mascara = {})
{
    // Titles hold accents and must be read as UTF-8; field names are plain ASCII, for which
    // Latin-1 is enough.
    return TKVField::Coluna(QString::fromLatin1(nome), QString::fromUtf8(titulo), largura, mascara);
}

TfrmImportaErro::TAntesDeCarregar& AntesDeCarregar()
{
    // One hook for the whole program, created on first use. Carregar copies it into its job, so
    // replacing it later does not touch a job already made.
    static TfrmImportaErro::TAntesDeCarregar antes;
    return antes;
}
} // namespace

void TfrmImportaErro::SetAntesDeCarregar(TAntesDeCarregar antes) { AntesDeCarregar() = std::move(antes); }

// Montar uses neither the entity nor the file kind. They take effect in Carregar, so the setters
// can still change them before the first show; afterwards the list's columns stay as they were
// built.
TfrmImportaErro::TfrmImportaErro(TParTrabalho par, TEntidade entidade, TTipoImportacao tipo, QWidget* parent)
    : TKVfrmDialogWH(parent), FPar(std::move(par)), FEntidade(entidade), FTipoImportacao(tipo)
{
    Montar();
}

void TfrmImportaErro::Executar(QWidget* dono, const TParTrabalho& par, TEntidade entidade, TTipoImportacao tipo)
{
    auto* lista = new TfrmImportaErro(par, entidade, tipo, dono);
    lista->exec();
}

// The table goes before the grids: they must not read it while the window is torn down.
TfrmImportaErro::~TfrmImportaErro() { FModeloCriticas->SetTabela(nullptr); }

void TfrmImportaErro::Montar()
{
    setObjectName(QStringLiteral("frmImportaErro"));
    SetTextHeader(QStringLiteral("Foram encontrados erros durante o processo de Importação."));
    SetTextHeader(QString());
    SetTextHeader(QStringLiteral("Você deverá realizar as devidas correções no arquivo, e executar o processo de "
                                 "importação novamente."));
    SetHeaderHeight(64);
    SetImageHeader(QStringLiteral("KV_WARNING32"));
    // The commands are on the bar; the dialog's own buttons are not used.
    pnLeft()->hide();

    FModeloLinhas = new TKVTabelaModel(this);
    // The list works on the model by reference. As a member it is destroyed before the base class
    // deletes its child objects, the model among them.
    FLinhas = std::make_unique<TKVListaContinua>(*FModeloLinhas);
    // These columns are defined once, before the model gets the table and before any read copies
    // them.
    FCriticas.AddField(QStringLiteral("TipoAlerta"), QMetaType(QMetaType::QString), 5);
    FCriticas.AddField(QStringLiteral("ErroID"), QMetaType(QMetaType::QString), 4);
    FCriticas.AddField(QStringLiteral("DescricaoErro"), QMetaType(QMetaType::QString), 400);
    FModeloCriticas = new TKVMemTableModel(&FCriticas, this);
    TKVColunaMemTable alerta{QStringLiteral("TipoAlerta"), QString()};
    // The icons are keyed by the field's text, so the critiques must carry exactly these two
    // words. The column has no caption and is kept narrow.
    alerta.Icones = {{QStringLiteral("Erro"), KVScreenIcon(QStringLiteral("KV_TICKERROR16"), 16)},
                     {QStringLiteral("Aviso"), KVScreenIcon(QStringLiteral("KV_TICKWARNING16"), 16)}};
    FModeloCriticas->AdicionarColuna(alerta);
    TKVColunaMemTable erro{QStringLiteral("ErroID"), QStringLiteral("Erro")};
    // The point belongs to the mask and not to the four-character field: "1234" is shown as
    // "12.34".
    erro.Mascara = QStringLiteral("##.##;0; ");
    FModeloCriticas->AdicionarColuna(erro);
    FModeloCriticas->AdicionarColuna({QStringLiteral("DescricaoErro"), QStringLiteral("Descrição")});

    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* barra = new QToolBar(ClientArea());
    KVWindows::SetDefaultBarManagerConfigure(barra);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra->setIconSize(QSize(16, 16));
    FactImprimir = barra->addAction(KVScreenIcon(QStringLiteral("KV_PRINT16"), 16), QStringLiteral("Imprimir"));
    FactFechar = barra->addAction(KVScreenIcon(QStringLiteral("KV_CLOSE16"), 16), QStringLiteral("Fechar"));
    connect(FactImprimir, &QAction::triggered, this, &TfrmImportaErro::Imprimir);
    // Goes through the done override, so "Fechar" pressed during the load is put off like any
    // other close.
    connect(FactFechar, &QAction::triggered, this, [this] { done(QDialog::Accepted); });
    layout->addWidget(barra);

    auto* divisor = new QSplitter(Qt::Vertical, ClientArea());
    FgrdLinhas = new QTableView(divisor);
    FgrdLinhas->setObjectName(QStringLiteral("grdLinhas"));
    FgrdLinhas->setModel(FModeloLinhas);
    KVWindows::SetListGridLayout(FgrdLinhas);
    auto* totais = new QStatusBar(divisor);
    totais->setSizeGripEnabled(false);
    FlblTotalLinhas = contagem(totais, QStringLiteral("Total de lançamentos:"), QStringLiteral("lblTotalLinhas"));
    FlblTotalErros = contagem(totais, QStringLiteral("Total de erros:"), QStringLiteral("lblTotalErros"));
    FlblTotalAvisos = contagem(totais, QStringLiteral("Total de avisos:"), QStringLiteral("lblTotalAvisos"));
    auto* topo = new QWidget(divisor);
    auto* colunaTopo = new QVBoxLayout(topo);
    colunaTopo->setContentsMargins(0, 0, 0, 0);
    colunaTopo->setSpacing(0);
    // The grid and the status bar were created as children of the splitter; adding them to this
    // layout moves them into topo, so they stop being panes of their own.
    colunaTopo->addWidget(FgrdLinhas, 1);
    colunaTopo->addWidget(totais);
    divisor->addWidget(topo);

    FpnConteudo = new QWidget(divisor);
    FpnConteudo->setObjectName(QStringLiteral("pnConteudo"));
    auto* colunaConteudo = new QVBoxLayout(FpnConteudo);
    colunaConteudo->setContentsMargins(4, 4, 4, 0);
    colunaConteudo->addWidget(new QLabel(QStringLiteral("Conteúdo original na linha do arquivo:"), FpnConteudo));
    FmmConteudo = new QPlainTextEdit(FpnConteudo);
    FmmConteudo->setObjectName(QStringLiteral("mmConteudo"));
    FmmConteudo->setReadOnly(true);
    // Without wrapping, a long record stays on one line, as in the file, and is read by scrolling
    // sideways.
    FmmConteudo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FmmConteudo->setFixedHeight(52);
    colunaConteudo->addWidget(FmmConteudo);
    divisor->addWidget(FpnConteudo);

    auto* baixo = new QWidget(divisor);
    auto* colunaBaixo = new QVBoxLayout(baixo);
    colunaBaixo->setContentsMargins(0, 0, 0, 0);
    colunaBaixo->setSpacing(0);
    FgrdCriticas = new QTableView(baixo);
    FgrdCriticas->setObjectName(QStringLiteral("grdCriticas"));
    FgrdCriticas->setModel(FModeloCriticas);
    KVWindows::SetListGridLayout(FgrdCriticas);
    // A description can have up to 400 characters, so row heights follow the text.
    FgrdCriticas->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    FgrdCriticas->verticalHeader()->setVisible(false);
    FgrdCriticas->setColumnWidth(0, 30);
    FgrdCriticas->setColumnWidth(1, 60);
    colunaBaixo->addWidget(FgrdCriticas, 1);
    auto* rodape = new QStatusBar(baixo);
    rodape->setSizeGripEnabled(false);
    FlblErros = contagem(rodape, QStringLiteral("Erros: "), QStringLiteral("lblErros"));
    FlblAvisos = contagem(rodape, QStringLiteral("Avisos: "), QStringLiteral("lblAvisos"));
    colunaBaixo->addWidget(rodape);
    divisor->addWidget(baixo);
    // Pane 0 is the list with its totals, 1 the original text and 2 the critiques. Extra height
    // goes to the list and the critiques at about 3 to 2; a pane added in between would shift
    // these indexes.
    divisor->setStretchFactor(0, 3);
    divisor->setStretchFactor(2, 2);
    layout->addWidget(divisor, 1);

    // Connected after setModel, which gives the view a new selection model; an earlier connection
    // would be left on the old one.
    connect(FgrdLinhas->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TfrmImportaErro::LinhaMudou);
    // Parts of the list read after the opening are outside Carregar's error handling, so their
    // failures are reported from here.
    connect(FModeloLinhas, &TKVTabelaModel::ErroLeitura, this,
            [this](const QString& mensagem) { KVWindows::MessageBox(mensagem, windowTitle(), KVMB::MB_ICONWARNING); });
    resize(940, 620);
}

void TfrmImportaErro::done(int resultado)
{
    // Carregar is still running further down the stack and will use the window when its wait ends.
    // The result is kept for it, and a second request replaces the first.
    if (FCarregando) {
        FFimPedido = resultado;
        return;
    }
    TKVfrmDialogWH::done(resultado);
}

bool TfrmImportaErro::Tentar(const std::function<void()>& acao) { return KVTentar(windowTitle(), acao); }

void TfrmImportaErro::showEvent(QShowEvent* event)
{
    TKVfrmDialogWH::showEvent(event);
    if (FCarregado)
        return;
    // Set before the call because the wait inside Carregar handles events: another show event
    // arriving meanwhile would start a second load. Showing the window again later does not reload
    // it either.
    FCarregado = true;
    Carregar();
}

void TfrmImportaErro::Carregar()
{
    // The title comes first, as the wait window and the message boxes below take theirs from it.
    setWindowTitle(QStringLiteral("Erros de Importação - ") + NomeDaEntidade(FEntidade));
    // The columns depend on both choices. A CSV of beneficiaries gets the line number and the four
    // beneficiary columns, a CSV of plans the line number alone, and an XML of movements
    // "Procedimento" and the four, without a line number.
    TKVFieldList campos;
    if (FTipoImportacao != tiXML)
        campos.AddField(campo("LINHA", "Linha", 6));
    if (FEntidade == etMovimento)
        campos.AddField(campo("Procedimento", "Procedimento", 18));
    // A plan's line names no beneficiary: its text below says what it holds.
    if (FEntidade != etPlano) {
        campos.AddField(campo("ID_BENEFICIARIO", "Código Beneficiário", 16));
        campos.AddField(campo("CCO", "CCO", 12));
        campos.AddField(campo("NOME", "Nome ", 36));
        campos.AddField(campo("CPF", "CPF", 14, QStringLiteral("###.###.###-##;0; ")));
    }
    FModeloLinhas->DefinirColunas(campos);
    KVWindows::ConfGridFromFieldList(FgrdLinhas, campos);
    // An SBX record has no line of text: its panel goes.
    FpnConteudo->setVisible(FTipoImportacao != tiXML);

    // Read as a job while the window goes on being painted: right after a large import the
    // engine may still be writing out and collecting what the run left, and the first reader
    // pays for it.
    struct TAbertura
    {
        TImportaErroLeitura::TTotais Totais;
        TKVListaContinua::TAbertura Lista;
        std::optional<TDetalhe> Primeira;
    };
    // Shared by this method and the job, so the results stay valid for whichever of the two lets
    // go last.
    auto lido = std::make_shared<TAbertura>();
    // The job gets copies of all it needs, made here on the window's thread, and does not capture
    // the window. Anything added to it should come in the same way, since members may change or
    // vanish while it runs.
    TKVTarefa tarefa(TKVTarefa::NoAnexo([lido, consulta = TImportaErroLeitura::ConsultaLinhas(), parte = FLinhas->Parte(),
                                         comConteudo = FTipoImportacao != tiXML, colunas = FCriticas,
                                         antes = AntesDeCarregar()](TKVTarefa::TExecucao& execucao) {
        if (antes)
            antes(execucao);
        lido->Totais = TImportaErroLeitura::Totais();
        // A cancel made during the totals takes effect here, before the list is read.
        execucao.PararSeCancelada();
        lido->Lista = TKVListaContinua::LerAbertura(consulta, parte, nullptr);
        const TKVLinhas& linhas = lido->Lista.Linhas;
        // An empty list or a result without this field leaves Primeira unset, and the panels then
        // open blank.
        const int id = linhas.Estrutura.indexOf(QStringLiteral("IMPORTAID"));
        if (!linhas.Valores.empty() && id >= 0)
            lido->Primeira = Ler(linhas.Valores.front().value(id).toInt(), comConteudo, colunas);
    }));
    TKVOpcoesEspera espera;
    espera.Titulo = windowTitle();
    espera.PerguntaCancelar = QStringLiteral("Deseja cancelar a operação?");
    espera.AvisoCancelamento = TKVAvisoCancelamento::acSempre;
    espera.Preparar = [](TKVFrmProgress& janela) { janela.SetTextoAguarde(TextoCarregando()); };
    // The wait handles events, so the window may be deleted before it returns. In that case no
    // member may be touched, not even FCarregando.
    const QPointer<TfrmImportaErro> self(this);
    FCarregando = true;
    const TKVTarefa::TFim fim = TKVEspera::Executar(tarefa, espera);
    if (!self)
        return;
    // Cleared before anything below can close the window; otherwise done would just store the
    // request again.
    FCarregando = false;
    TKVImpressao::HabilitarAcao(FactImprimir, Relatorio());
    // Cancelled there is nothing to show. The window is still being shown: it goes once its own
    // loop runs (closed now, a modal loop would start after it and never end).
    if (fim.Cancelada && !FFimPedido)
        FFimPedido = QDialog::Rejected;
    // A pending close wins over the outcome: the data is dropped even when the reads succeeded.
    // Taking the value also empties FFimPedido, so it is acted on once.
    if (const std::optional<int> pedido = std::exchange(FFimPedido, std::nullopt)) {
        // With the window as context, the queued call is discarded if the window is destroyed
        // first.
        QMetaObject::invokeMethod(this, [this, r = *pedido] { done(r); }, Qt::QueuedConnection);
        return;
    }
    // After a failure the list has no rows and the totals keep their initial zeros; the panels are
    // cleared to match.
    if (!fim.Ok()) {
        KVWindows::MessageBox(fim.Erro, windowTitle(), KVMB::MB_ICONWARNING);
        MostrarDetalhe(TDetalhe{});
        return;
    }
    FlblTotalLinhas->setText(numero(lido->Totais.Linhas));
    FlblTotalErros->setText(numero(lido->Totais.Erros));
    FlblTotalAvisos->setText(numero(lido->Totais.Avisos));
    // The query is the one the job used, so the parts read later continue the same list. Just
    // Lista is moved out; Primeira is still needed below.
    FLinhas->Abrir(TImportaErroLeitura::ConsultaLinhas(), std::move(lido->Lista));
    if (FModeloLinhas->rowCount() > 0) {
        // The first line's panels were read with the list.
        const QSignalBlocker quieto(FgrdLinhas->selectionModel());
        FgrdLinhas->setCurrentIndex(FModeloLinhas->index(0, 0));
    }
    MostrarDetalhe(lido->Primeira ? *lido->Primeira : TDetalhe{});
}

// Runs on the job's thread for the first line and on the window's for the others, so it uses its
// arguments and no member. The pattern table is copied into the result, which gives
// CarregarCriticas its columns and leaves the caller's table untouched.
TfrmImportaErro::TDetalhe TfrmImportaErro::Ler(int importaId, bool comConteudo, const TKVMemTable& colunas)
{
    TDetalhe d;
    d.Criticas = colunas;
    if (comConteudo)
        d.Conteudo = TImportaErroLeitura::ConteudoOriginal(importaId);
    TImportaErroLeitura::CarregarCriticas(importaId, d.Criticas, d.Erros, d.Avisos);
    return d;
}

void TfrmImportaErro::LinhaMudou()
{
    TDetalhe detalhe;
    const QModelIndex atual = FgrdLinhas->currentIndex();
    if (atual.isValid()) {
        // IMPORTAID is not among the grid's columns, so it is asked of the model by field name.
        const int id = FModeloLinhas->Valor(atual.row(), QStringLiteral("IMPORTAID")).toInt();
        // If Ler throws, the assignment does not happen and detalhe stays empty, so the panels are
        // blanked instead of keeping the previous line's text under the new row.
        Tentar([&] { detalhe = Ler(id, FTipoImportacao != tiXML, FCriticas); });
    }
    MostrarDetalhe(detalhe);
}

// An empty detail clears the rows and keeps the columns. Assigning its table would take them away
// from the grid's model and from the next Ler, which copies them from FCriticas.
void TfrmImportaErro::MostrarDetalhe(const TDetalhe& detalhe)
{
    // The model reads this table: it is refilled, never replaced.
    if (detalhe.Criticas.Columns().isEmpty())
        FCriticas.ClearRows();
    else
        FCriticas = detalhe.Criticas;
    FmmConteudo->setPlainText(detalhe.Conteudo);
    // The model must learn of the new rows before the heights are computed and the first row is
    // selected.
    FModeloCriticas->Recarregar();
    FgrdCriticas->resizeRowsToContents();
    if (FModeloCriticas->rowCount() > 0)
        FgrdCriticas->setCurrentIndex(FModeloCriticas->index(0, 0));
    FlblErros->setText(numero(detalhe.Erros));
    FlblAvisos->setText(numero(detalhe.Avisos));
}

void TfrmImportaErro::Imprimir()
{
    // Tests the rows in the grid, so a load that failed or found nothing ends here as well.
    if (FModeloLinhas->rowCount() == 0) {
        KVWindows::MessageBox(QStringLiteral("Não existem informações a serem impressas"), QStringLiteral("Atenção"),
                              KVMB::MB_ICONWARNING);
        return;
    }
    TKVPedidoImpressao pedido;
    pedido.Dono = this;
    // The report is given the entity, the file kind and the pair, not the rows on screen.
    pedido.Parametros = {{QStringLiteral("Entidade"), int(FEntidade)}, {QStringLiteral("TipoImportacao"), int(FTipoImportacao)}};
    // Comes after the assignment above, which replaces the whole set of parameters and would wipe
    // out the pair's.
    FPar.GravarEm(pedido.Parametros);
    TKVImpressao::Imprimir(Relatorio(), pedido);
}
