/*
 * Asks which sections of a return's report to print, and prints them. FRelatorio holds the
 * request: SetPedido fills it, showEvent copies its flags into the check boxes, and
 * ValidarParametros copies the boxes back. Imprimir works on a copy, so the dialog can print again
 * with the same ticks.
 */
#include "Frm.RelatoriosRpx.h"

#include "KV.Report.Definition.h"
#include "KV.View.Router.h"
#include "KV.Windows.h"
#include "Rpt.Imprimir.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

// The label and the boxes are created without a parent; adding them to the layouts of the two
// groups gives them one.
TfrmRelatoriosRpx::TfrmRelatoriosRpx(const TPedido& pedido, QWidget* parent)
    : TRptfrmDialogo(parent), FRelatorio(pedido.Par), FProtocolo(new QLabel), FConsolidado(new QCheckBox(QStringLiteral("Consolidado"))),
      FRejeitados(new QCheckBox(QStringLiteral("Registros Rejeitados"))),
      FIncluidos(new QCheckBox(QStringLiteral("Registros Incluídos"))), FResumo(new QCheckBox(QStringLiteral("Resumo")))
{
    setWindowTitle(QStringLiteral("Relatórios Retorno ANS"));
    FProtocolo->setObjectName(QStringLiteral("PProtocolo"));
    FConsolidado->setObjectName(QStringLiteral("chkConsolidado"));
    FRejeitados->setObjectName(QStringLiteral("chkRejeitados"));
    FIncluidos->setObjectName(QStringLiteral("chkIncluidos"));
    FResumo->setObjectName(QStringLiteral("chkResumo"));
    auto* topo = new QGroupBox(ClientArea());
    (new QVBoxLayout(topo))->addWidget(FProtocolo);
    auto* escolha = new QGroupBox(QStringLiteral("Escolha os Relatórios"), ClientArea());
    auto* grade = new QGridLayout(escolha);
    grade->addWidget(FConsolidado, 0, 0);
    grade->addWidget(FRejeitados, 0, 1);
    grade->addWidget(FIncluidos, 1, 0);
    grade->addWidget(FResumo, 1, 1);
    auto* area = new QVBoxLayout(ClientArea());
    area->addWidget(topo);
    area->addWidget(escolha);
    resize(460, 200);
    SetPedido(pedido);
}

// Starts from a fresh TRptRpx, so nothing of an earlier request survives. The boxes are not
// touched here: a request set while the dialog is visible reaches them at the next show.
void TfrmRelatoriosRpx::SetPedido(const TPedido& pedido)
{
    FRelatorio = TRptRpx(pedido.Par);
    FRelatorio.FId_Protocolo = pedido.Protocolo;
    FRelatorio.FImprimirConsolidado = pedido.Consolidado;
    FRelatorio.FImprimirRejeitado = pedido.Rejeitados;
    FRelatorio.FImprimirIncluido = pedido.Incluidos;
    FRelatorio.FImprimirResumo = pedido.Resumo;
}

void TfrmRelatoriosRpx::Executar(QWidget* dono, const TPedido& pedido)
{
    auto* dialogo = new TfrmRelatoriosRpx(pedido, dono);
    dialogo->exec();
}

void TfrmRelatoriosRpx::showEvent(QShowEvent* event)
{
    FProtocolo->setText(FRelatorio.TextoProtocolo());
    FConsolidado->setChecked(FRelatorio.FImprimirConsolidado);
    FRejeitados->setChecked(FRelatorio.FImprimirRejeitado);
    FIncluidos->setChecked(FRelatorio.FImprimirIncluido);
    FResumo->setChecked(FRelatorio.FImprimirResumo);
    TRptfrmDialogo::showEvent(event);
}

// The ticks are stored in FRelatorio before the test, because AlgumaSecao belongs to the report
// and knows nothing of the boxes. When it finds no section chosen, the user is told and false is
// returned.
bool TfrmRelatoriosRpx::ValidarParametros()
{
    FRelatorio.FImprimirConsolidado = FConsolidado->isChecked();
    FRelatorio.FImprimirRejeitado = FRejeitados->isChecked();
    FRelatorio.FImprimirIncluido = FIncluidos->isChecked();
    FRelatorio.FImprimirResumo = FResumo->isChecked();
    if (FRelatorio.AlgumaSecao())
        return true;
    KVWindows::MessageBox(QStringLiteral("Selecione uma opção de Relatório!"), QStringLiteral("Atenção"),
                          KVMB::MB_ICONWARNING);
    return false;
}

void TfrmRelatoriosRpx::Imprimir()
{
    // The probes may clear the flags of empty sections; the boxes keep the user's choice.
    TRptRpx rpt = FRelatorio;
    const auto definicao = rpt.CriarDefinicao();
    TRptImpressao::Imprimir(*definicao, QStringLiteral("Relatório Arquivo RPX"), true);
}

// par is kept as a callable and invoked when a dialog is made, so each one gets the pair in force
// at that moment rather than at registration. The protocol starts empty and all four sections
// ticked; SetPedido can replace them.
void TfrmRelatoriosRpx::Registrar(const TParEmVigor& par)
{
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmRelatoriosRpx"), [par](QWidget* owner) {
        return new TfrmRelatoriosRpx(TPedido::DoProtocolo(par(), QString()), owner);
    });
}
