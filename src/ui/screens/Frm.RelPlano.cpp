/*
 * Asks which plan types to print and turns two check boxes into the single filter text of the
 * report. ValidarParametros refuses the state with neither box ticked, and Imprimir relies on
 * that. The filter stays in FTipoPlano, where it can be read after printing.
 */
#include "Frm.RelPlano.h"

#include "KV.Report.Definition.h"
#include "KV.View.Router.h"
#include "KV.Windows.h"
#include "Rpt.Imprimir.h"
#include "Rpt.Plano.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

TfrmRelPlano::TfrmRelPlano(TParTrabalho par, QWidget* parent)
    : TRptfrmDialogo(parent), FPar(std::move(par)), FRPS(new QCheckBox(QStringLiteral("RPS"))), FSCPA(new QCheckBox(QStringLiteral("SCPA")))
{
    setWindowTitle(QStringLiteral("Relatório Plano"));
    FRPS->setObjectName(QStringLiteral("chkRPS"));
    FSCPA->setObjectName(QStringLiteral("chkSCPA"));
    FRPS->setChecked(true);
    FSCPA->setChecked(true);
    auto* grupo = new QGroupBox(QStringLiteral(" Tipo do plano "), ClientArea());
    auto* linha = new QHBoxLayout(grupo);
    linha->addWidget(FRPS);
    linha->addWidget(FSCPA);
    auto* area = new QVBoxLayout(ClientArea());
    area->addWidget(grupo);
    resize(280, 130);
}

bool TfrmRelPlano::ValidarParametros()
{
    // One ticked box is enough; with none, the notice appears and the result is false.
    if (FRPS->isChecked() || FSCPA->isChecked())
        return true;
    KVWindows::MessageBox(QStringLiteral("Você deve marcar ao menos uma opção."), QStringLiteral("Atenção"),
                          KVMB::MB_ICONWARNING);
    return false;
}

void TfrmRelPlano::Imprimir()
{
    // Both ticked gives a blank text, meaning no restriction; RPS alone gives "RPS". The last
    // branch tests nothing, so neither ticked would also end as "SCPA", which ValidarParametros
    // has to rule out beforehand.
    FTipoPlano = FRPS->isChecked() && FSCPA->isChecked() ? QString()
                 : FRPS->isChecked()                      ? QStringLiteral("RPS")
                                                          : QStringLiteral("SCPA");
    TRptPlano rpt(FPar);
    rpt.FTipoPlano = FTipoPlano;
    const auto definicao = rpt.CriarDefinicao();
    TRptImpressao::Imprimir(*definicao, TRptPlano::NomeArquivo(), true);
}

void TfrmRelPlano::Registrar(const TParEmVigor& par)
{
    // The pair is asked for when the window is made, so a change after registration is respected.
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmRelPlano"),
                                    [par](QWidget* owner) { return new TfrmRelPlano(par(), owner); });
}
