/*
 * Shows a table of critique counts in a grid whose columns are set up once in the constructor,
 * while the rows are read at the first show. The grid, its model and the print request all work on
 * the one table the window owns. Entity and origin must therefore be set before the window is
 * shown, because the load takes them from the fields; a later change does not reload anything.
 */
#include "Frm.ResumoProcess.h"

#include "KV.ExecutarProcesso.h"
#include "KV.Impressao.h"
#include "KV.MemTableModel.h"
#include "KV.ScreenImages.h"
#include "KV.Windows.h"
#include "ResumoErros.h"

#include <QAction>
#include <QHeaderView>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

TfrmResumoProcess::TfrmResumoProcess(TParTrabalho par, QWidget* parent)
    : TKVfrmForm(parent), FPar(std::move(par)), FModelo(new TKVMemTableModel(&FTabela, this)), FcxGrid(new QTableView(this))
{
    setObjectName(QStringLiteral("frmResumoProcess"));
    setWindowTitle(QStringLiteral("Resumo dos Erros"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* barra = new QToolBar(this);
    KVWindows::SetDefaultBarManagerConfigure(barra);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra->setIconSize(QSize(16, 16));
    FactImprimir = barra->addAction(KVScreenIcon(QStringLiteral("KV_PRINT16"), 16), QStringLiteral("Imprimir"));
    connect(FactImprimir, &QAction::triggered, this, &TfrmResumoProcess::Imprimir);
    layout->addWidget(barra);

    TKVColunaMemTable alerta{QStringLiteral("TipoAlerta"), QString()};
    // The keys are the cell texts that pick an icon, so they have to match what the load writes
    // into TipoAlerta.
    alerta.Icones = {{QStringLiteral("Erro"), KVScreenIcon(QStringLiteral("KV_TICKERROR16"), 16)},
                     {QStringLiteral("Aviso"), KVScreenIcon(QStringLiteral("KV_TICKWARNING16"), 16)}};
    FModelo->AdicionarColuna(alerta);
    TKVColunaMemTable erro{QStringLiteral("ErroID"), QStringLiteral("Erro")};
    erro.Alinhamento = Qt::AlignRight | Qt::AlignVCenter;
    FModelo->AdicionarColuna(erro);
    FModelo->AdicionarColuna({QStringLiteral("Descricao"), QStringLiteral("Descrição")});
    TKVColunaMemTable quantidade{QStringLiteral("Quantidade"), QStringLiteral("Quantidade")};
    quantidade.Formato = QStringLiteral("###,###,###0;0; ");
    FModelo->AdicionarColuna(quantidade);
    TKVColunaMemTable percentual{QStringLiteral("percentual"), QStringLiteral("%")};
    percentual.Formato = QStringLiteral("##0.00;0; ");
    FModelo->AdicionarColuna(percentual);
    FModelo->SetLinhaNegrito(&TResumoErros::LinhaTotal);

    FcxGrid->setObjectName(QStringLiteral("cxGrid"));
    FcxGrid->setModel(FModelo);
    KVWindows::SetListGridLayout(FcxGrid);
    // Row numbers would count the "Total" row too.
    FcxGrid->verticalHeader()->hide();
    // The widths add up to 690, which fits the 760 the window opens with.
    FcxGrid->setColumnWidth(0, 30);
    FcxGrid->setColumnWidth(1, 60);
    FcxGrid->setColumnWidth(2, 440);
    FcxGrid->setColumnWidth(3, 90);
    FcxGrid->setColumnWidth(4, 70);
    layout->addWidget(FcxGrid, 1);
    resize(760, 440);
}

// The table goes before the grids: they must not read it while the window is torn down.
TfrmResumoProcess::~TfrmResumoProcess() { FModelo->SetTabela(nullptr); }

void TfrmResumoProcess::Executar(QWidget* dono, const TParTrabalho& par, TEntidade entidade, TOrigemBeneficiario origem)
{
    auto* resumo = new TfrmResumoProcess(par, dono);
    // Both setters come before exec(), since the first show already loads with these values.
    resumo->SetEntidade(entidade);
    resumo->SetOrigemBeneficiario(origem);
    resumo->exec();
}

void TfrmResumoProcess::showEvent(QShowEvent* event)
{
    TKVfrmForm::showEvent(event);
    if (FCarregado)
        return;
    // Set before the load runs, so a load that fails is not tried again when the window is shown
    // once more.
    FCarregado = true;
    KVTentar(windowTitle(), [this] { TResumoErros(FPar).Carregar(FTabela, FEntidade, FOrigem); });
    // The load fills the table without going through the model, so the model has to be told to
    // read it again.
    FModelo->Recarregar();
    // An empty table, after a failed load too, leaves nothing to print.
    TKVImpressao::HabilitarAcao(FactImprimir, Relatorio(), FTabela.RowCount() > 0);
}

void TfrmResumoProcess::Imprimir()
{
    TKVPedidoImpressao pedido;
    pedido.Dono = this;
    pedido.Tabela = &FTabela;
    pedido.Parametros = {{QStringLiteral("Entidade"), int(FEntidade)}, {QStringLiteral("Origem"), int(FOrigem)}};
    // Adds the pair to the same map, so it has to follow the assignment above, which replaces the
    // whole map.
    FPar.GravarEm(pedido.Parametros);
    TKVImpressao::Imprimir(Relatorio(), pedido);
}
