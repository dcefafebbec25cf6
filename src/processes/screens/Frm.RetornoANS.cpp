/*
 * Runs the page of imported returns for one pair, with a grid of protocols above the consolidated
 * result of the focused one. Criar builds the page and reads it; Montar has to run first, since
 * the other methods use the grids, models and actions it makes. A change of focus goes through
 * ProtocoloMudou, which reloads the result and then updates the commands. Every command but
 * Importar first checks that a protocol is focused, and Importar and Excluir finish by calling
 * Carregar so that the list follows the data.
 */
#include "Frm.RetornoANS.h"

#include "Frm.Exporta.h"
#include "Frm.ImportaArquivoRPX.h"
#include "Frm.Processos.Comum.h"
#include "Frm.RetornoANS.Detalhes.h"
#include "Frm.RpxFazerApontamento.h"
#include "KV.ExecutarProcesso.h"
#include "KV.ScreenImages.h"
#include "KV.TabelaModel.h"
#include "KV.Windows.h"
#include "RetornoANS.h"

#include <QAction>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// The consolidated result, whose line "Total" (that text exactly) stands out.
class TModeloConsolidado : public TKVTabelaModel
{
public:
    using TKVTabelaModel::TKVTabelaModel;
    // The row's description is looked up by field name whatever column is asked for, so the whole
    // line turns bold and not just its first cell. Everything else is left to the base model.
    QVariant data(const QModelIndex& index, int role) const override
    {
        // The role is tested first, which spares the text lookup on the many calls a view makes
        // for other roles.
        if (role == Qt::FontRole && index.isValid()
            && Valor(index.row(), QStringLiteral("DESCRICAO_MOVIMENTO")).toString() == QLatin1String("Total")) {
            // A default QFont with only bold set lets the view's delegate take family and size
            // from the grid's own font.
            QFont negrito;
            negrito.setBold(true);
            return negrito;
        }
        return TKVTabelaModel::data(index, role);
    }
};

} // namespace

// Leaves a page without data: the protocol model has no rows yet, so HabilitarAcoes disables
// everything but Importar until Carregar has run.
TfrmRetornoANS::TfrmRetornoANS(TParTrabalho par, QWidget* parent) : TKVfrmForm(parent), FPar(std::move(par))
{
    setObjectName(QStringLiteral("frmRetornoANS"));
    setWindowTitle(QStringLiteral("Arquivos de Resultados"));
    Montar();
    // Read by Carregar, which the opener calls: a failing read is the opener's to show.
    HabilitarAcoes();
}

TfrmRetornoANS::~TfrmRetornoANS() = default;

// The unique_ptr owns the page while it is being read, so a read that throws destroys it instead
// of leaving an empty page under dono.
TfrmRetornoANS* TfrmRetornoANS::Criar(QWidget* dono, const TParTrabalho& par)
{
    auto pagina = std::make_unique<TfrmRetornoANS>(par, dono);
    try {
        pagina->Carregar();
    } catch (const std::exception& e) {
        // The page still exists at this point, which is why its title can be used; it is destroyed
        // when null is returned.
        KVWindows::MessageBox(QString::fromUtf8(e.what()), pagina->windowTitle(), KVMB::MB_ICONWARNING);
        return nullptr;
    }
    // Ownership passes to dono as the Qt parent, or to the caller if dono is null. Without the
    // release the page would be destroyed on return.
    return pagina.release();
}

// Called once, by the constructor. The actions are made first because the toolbar, the Visualizar
// menu and the popup all share them, so one setEnabled reaches every place where a command
// appears.
void TfrmRetornoANS::Montar()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FBarra = new QToolBar(QStringLiteral("Barra de Ferramentas"), this);
    FBarra->setObjectName(QStringLiteral("BarraFerramentas"));
    FBarra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    KVWindows::SetDefaultBarManagerConfigure(FBarra);
    layout->addWidget(FBarra);

    using A = TAcao;
    using S = TfrmRelatoriosRpx::TSecao;
    // Makes one command: the action, its connection and its entry in FAcoes. HabilitarAcoes and
    // Acao find actions by that entry, so an id they use must have been registered here.
    const auto acao = [this](A id, const char* nome, const QString& texto, const char* imagem, auto&& executar) {
        auto* a = new QAction(KVScreenIcon(QString::fromLatin1(imagem), 16), texto, this);
        a->setObjectName(QString::fromLatin1(nome));
        // The handler is captured by copy, because the lambda given to this helper is gone long
        // before the action is triggered. Running it through KVTentar gives every command the same
        // handling, under the page's title.
        connect(a, &QAction::triggered, this, [this, executar] { KVTentar(windowTitle(), executar); });
        FAcoes.Definir(id, a);
        return a;
    };
    QAction* importar = acao(A::Importar, "actImportar", QStringLiteral("Importar"), "KV_FILEIMPORT16", [this] { Importar(); });
    QAction* exportar =
        acao(A::ExportarCCO, "actExportarCCO", QStringLiteral("Exportar CCO"), "KV_FILEEXPORT16", [this] { ExportarCCO(); });
    QAction* excluir = acao(A::Excluir, "actExcluir", QStringLiteral("Excluir"), "KV_TRASH16", [this] { Excluir(); });
    QAction* imprimir = acao(A::Imprimir, "actImprimir", QStringLiteral("Imprimir"), "KV_PRINT16", [this] { Imprimir(); });
    QAction* apontar = acao(A::FazerApontamentos, "actFazerApontamentos", QStringLiteral("Fazer Apontamentos"),
                            "DOVRIN_APONTAMENTO16", [this] { FazerApontamentos(); });
    QAction* incluidos = acao(A::VisualizarIncluidos, "actVisualizarIncluidos", QStringLiteral("Visualizar Incluídos"),
                              "KV_VIEW16", [this] { Visualizar(S::Incluidos); });
    QAction* rejeitados = acao(A::VisualizarRejeitados, "actVisualizarRejeitados", QStringLiteral("Visualizar Rejeitados"),
                               "KV_VIEW16", [this] { Visualizar(S::Rejeitados); });
    QAction* erros = acao(A::VisualizarErros, "actVisualizarErros", QStringLiteral("Visualizar Erros"), "KV_VIEW16",
                          [this] { Visualizar(S::Erros); });
    auto* visualizar = new QMenu(QStringLiteral("Visualizar"), this);
    visualizar->setObjectName(QStringLiteral("mnuVisualizar"));
    visualizar->setIcon(KVScreenIcon(QStringLiteral("KV_VIEW16"), 16));
    visualizar->addActions({incluidos, rejeitados, erros});
    FBarra->addActions({importar, exportar, excluir, imprimir, apontar});
    FBarra->addAction(visualizar->menuAction());
    // The menu's action has no command of its own, so a click anywhere on the button should open
    // the menu. The toolbar creates the button when the action is added, hence the lookup after
    // that.
    if (auto* botao = qobject_cast<QToolButton*>(FBarra->widgetForAction(visualizar->menuAction())))
        botao->setPopupMode(QToolButton::InstantPopup);
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("popupProtocolo"));
    popup->addActions({importar, exportar, excluir, imprimir, apontar});
    popup->addMenu(visualizar);

    auto* divisor = new QSplitter(Qt::Vertical, this);
    divisor->setObjectName(QStringLiteral("Splitter"));
    layout->addWidget(divisor, 1);

    FModeloProtocolo = new TKVTabelaModel(this);
    TKVFieldList protocolo;
    protocolo.AddField(KVTelaProcesso::Coluna("ID_PROTOCOLO", "Protocolo", 18));
    protocolo.AddField(KVTelaProcesso::Coluna("NOME_ARQUIVO", "Nome Arquivo", 30));
    protocolo.AddField(KVTelaProcesso::Coluna("DATA", "Data", 12, {}, TKVFieldType::ftDate));
    protocolo.AddField(KVTelaProcesso::Coluna("HORA", "Hora", 9, QStringLiteral("##:##:##;0; ")));
    FModeloProtocolo->DefinirColunas(protocolo);
    FgrdProtocolo = new QTableView(divisor);
    FgrdProtocolo->setObjectName(QStringLiteral("cxGridProtocoloANS"));
    FgrdProtocolo->setModel(FModeloProtocolo);
    KVWindows::SetListGridLayout(FgrdProtocolo);
    KVWindows::ConfGridFromFieldList(FgrdProtocolo, protocolo);
    FgrdProtocolo->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area the requested point is in viewport coordinates. Mapping it from the grid
    // itself would shift the menu by the size of the headers.
    connect(FgrdProtocolo, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& p) { popup->popup(FgrdProtocolo->viewport()->mapToGlobal(p)); });
    // Reading the result can fail, and here nobody up the stack could show it, so the call goes
    // through KVTentar. Carregar calls ProtocoloMudou directly instead, and its failures reach
    // whoever called Carregar.
    connect(FgrdProtocolo->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { KVTentar(windowTitle(), [this] { ProtocoloMudou(); }); });

    FgrpConsolidado = new QGroupBox(QStringLiteral(" Resultado do Processamento (Consolidado)"), divisor);
    FgrpConsolidado->setObjectName(QStringLiteral("grpConsolidado"));
    auto* gl = new QVBoxLayout(FgrpConsolidado);
    FModeloConsolidado = new TModeloConsolidado(this);
    TKVFieldList consolidado;
    const QString quantidade = QStringLiteral("###,###,##0;0 ");
    consolidado.AddField(KVTelaProcesso::Coluna("DESCRICAO_MOVIMENTO", "Descrição", 24));
    consolidado.AddField(KVTelaProcesso::Coluna("QUANTIDADE_REGISTROS", "Quantidade", 12, quantidade, TKVFieldType::ftInteger));
    consolidado.AddField(KVTelaProcesso::Coluna("QUANTIDADE_PROCESSADOS", "Processados", 12, quantidade, TKVFieldType::ftInteger));
    consolidado.AddField(KVTelaProcesso::Coluna("QUANTIDADE_REJEITADOS", "Rejeitados", 12, quantidade, TKVFieldType::ftInteger));
    consolidado.AddField(KVTelaProcesso::Coluna("PERCENTUAL_ACERTO", "Percentual Aceito", 14, QStringLiteral("##0.00"), TKVFieldType::ftFloat));
    FModeloConsolidado->DefinirColunas(consolidado);
    FgrdConsolidado = new QTableView(FgrpConsolidado);
    FgrdConsolidado->setObjectName(QStringLiteral("cxGridConsolidado"));
    FgrdConsolidado->setModel(FModeloConsolidado);
    KVWindows::SetListGridLayout(FgrdConsolidado);
    KVWindows::ConfGridFromFieldList(FgrdConsolidado, consolidado);
    gl->addWidget(FgrdConsolidado);
    // The indexes follow the order in which the widgets were created with the splitter as parent:
    // 0 is the protocol grid, which gets the larger share, and 1 the consolidated group.
    divisor->setStretchFactor(0, 3);
    divisor->setStretchFactor(1, 2);
}

// Goes by the current row, not by the selection. An empty text stands for "none" in all the
// callers, including a row whose ID_PROTOCOLO is itself empty.
QString TfrmRetornoANS::ProtocoloAtual() const
{
    const QModelIndex i = FgrdProtocolo->currentIndex();
    return i.isValid() ? FModeloProtocolo->Valor(i.row(), QStringLiteral("ID_PROTOCOLO")).toString() : QString();
}

void TfrmRetornoANS::Carregar()
{
    // Taken before the load, which replaces the rows and with them the focus.
    const QString antes = ProtocoloAtual();
    FModeloProtocolo->Carregar(TConsultaRetornoRPX(FPar).Protocolos());
    // Row to focus, or -1 for none. A protocol that is gone, as after Excluir, is not found and
    // row 0 takes its place; in an empty list the value stays -1 and no row is focused.
    int linha = antes.isEmpty() ? -1 : FModeloProtocolo->IndexOf(QStringLiteral("ID_PROTOCOLO"), antes);
    if (linha < 0 && FModeloProtocolo->rowCount() > 0)
        linha = 0;
    if (linha >= 0)
        FgrdProtocolo->setCurrentIndex(FModeloProtocolo->index(linha, 0));
    // Called even though focusing a row may already have done it: an empty list causes no row
    // change, and the old result and the enabled commands would otherwise remain.
    ProtocoloMudou();
}

void TfrmRetornoANS::ProtocoloMudou()
{
    const QString protocolo = ProtocoloAtual();
    if (protocolo.isEmpty()) {
        // Without this the result of the protocol focused before would stay on screen under an
        // empty list.
        FModeloConsolidado->Limpar();
    } else {
        FModeloConsolidado->Carregar(TConsultaRetornoRPX(FPar).Consolidado(protocolo));
    }
    HabilitarAcoes();
}

// Goes by the number of rows, not by the focus, so a command can be enabled with no row focused;
// TemProtocolo covers that case. Importar is left out on purpose of the list, and a new command
// that needs a protocol has to be added to it.
void TfrmRetornoANS::HabilitarAcoes()
{
    const bool tem = FModeloProtocolo->rowCount() > 0;
    using A = TAcao;
    for (const A a : {A::Excluir, A::ExportarCCO, A::Imprimir, A::FazerApontamentos, A::VisualizarIncluidos,
                      A::VisualizarRejeitados, A::VisualizarErros})
        FAcoes[a]->setEnabled(tem);
}

// More than a test: it shows the warning itself, so callers just return on false. The commands are
// public and can be called without passing through an enabled action.
bool TfrmRetornoANS::TemProtocolo()
{
    if (!ProtocoloAtual().isEmpty())
        return true;
    KVWindows::MessageBox(MensagemSemProtocolos(), QStringLiteral("Atenção"), KVMB::MB_ICONWARNING);
    return false;
}

void TfrmRetornoANS::Importar()
{
    auto* janela = new TfrmImportaArquivoRPX(FPar, this);
    if (janela->exec() == QDialog::Accepted)
        Carregar();
}

void TfrmRetornoANS::ExportarCCO()
{
    // The focused protocol is only a condition here; the export window receives the pair and not
    // the protocol.
    if (TemProtocolo())
        KVExecutarModal<TfrmExportaRPXCCO>(this, FPar);
}

QString TfrmRetornoANS::PerguntaExcluir(const QString& protocolo, const QString& data, const QString& arquivo)
{
    return QStringLiteral("Deseja excluir  \r\n\r\nProtocolo : ") + protocolo + QStringLiteral("\r\nData        : ") + data
           + QStringLiteral("\r\nArquivo    : ") + arquivo + QStringLiteral(" ?");
}

// Protocol, date and file name are copied before the question, so the text confirmed and the
// protocol deleted are the same even if the focus moves meanwhile.
void TfrmRetornoANS::Excluir()
{
    if (!TemProtocolo())
        return;
    const int linha = FgrdProtocolo->currentIndex().row();
    const QString protocolo = ProtocoloAtual();
    // The date comes through data(), that is, as the text the grid displays, while Valor gives the
    // file name's stored value.
    const QString data = FModeloProtocolo->data(FModeloProtocolo->index(linha, FModeloProtocolo->Coluna(QStringLiteral("DATA")))).toString();
    const QString arquivo = FModeloProtocolo->Valor(linha, QStringLiteral("NOME_ARQUIVO")).toString();
    // Any answer other than yes, closing the box included, leaves the protocol alone.
    if (KVWindows::MessageBox(PerguntaExcluir(protocolo, data, arquivo), QStringLiteral("Excluir"),
                              KVMB::MB_YESNO | KVMB::MB_ICONQUESTION)
        != KVMB::IDYES)
        return;
    TExcluiProtocoloRPX processo(FPar);
    TKVOpcoesExecucao opcoes;
    opcoes.Titulo = QStringLiteral("Excluindo Protocolo");
    opcoes.Texto = QStringLiteral("Registros Excluídos:");
    opcoes.PodeCancelar = false;
    // The lambda holds processo and protocolo by reference, so both must outlive the run. The list
    // is read again whatever the run returns; an exception skips that and goes to the caller.
    KVExecutarProcesso(processo, opcoes, [&] { return processo.Executar(protocolo); });
    Carregar();
}

void TfrmRetornoANS::Imprimir()
{
    // Asks for the whole protocol, whereas the detail lists print only their own section through
    // DaSecao.
    if (TemProtocolo())
        TfrmRelatoriosRpx::Executar(this, TfrmRelatoriosRpx::TPedido::DoProtocolo(FPar, ProtocoloAtual()));
}

void TfrmRetornoANS::FazerApontamentos()
{
    if (TemProtocolo())
        KVExecutarModal<TfrmRpxFazerApontamento>(this, FPar);
}

// Maps the section to the window class whose constructor carries that same section, so the list
// shown and the one it prints agree. The window keeps its own copy of the protocol.
void TfrmRetornoANS::Visualizar(TfrmRelatoriosRpx::TSecao secao)
{
    if (!TemProtocolo())
        return;
    // With no default, a compiler can warn when a section is added to the enum and not handled
    // here; until then such a value opens nothing.
    switch (secao) {
    case TfrmRelatoriosRpx::TSecao::Incluidos:
        TfrmRetornoANSDetalhe::Executar<TfrmRetornoANSIncluidos>(this, FPar, ProtocoloAtual());
        break;
    case TfrmRelatoriosRpx::TSecao::Rejeitados:
        TfrmRetornoANSDetalhe::Executar<TfrmRetornoANSRejeitado>(this, FPar, ProtocoloAtual());
        break;
    case TfrmRelatoriosRpx::TSecao::Erros:
        TfrmRetornoANSDetalhe::Executar<TfrmRetornoANSErro>(this, FPar, ProtocoloAtual());
        break;
    }
}
