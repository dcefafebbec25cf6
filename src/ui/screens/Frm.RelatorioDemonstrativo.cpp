#include "Frm.RelatorioDemonstrativo.h"

#include "KV.Report.Definition.h"
#include "KV.Windows.h"
#include "Rpt.Demonstrativo.h"
#include "Rpt.Imprimir.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

TfrmRelatorioDemonstrativo::TfrmRelatorioDemonstrativo(TParTrabalho par, QWidget* parent)
    : TRptfrmDialogo(parent), FPar(std::move(par)), FMarcar(new QCheckBox(QStringLiteral("(Todos)"))),
      FProcedimentoNome(new QRadioButton(QStringLiteral("Procedimento + Nome"))),
      FNome(new QRadioButton(QStringLiteral("Nome")))
{
    setWindowTitle(QStringLiteral("Relatório - Demonstrativo do Período"));
    auto* procedimentos = new QGroupBox(QStringLiteral(" Procedimentos para Mostrar "), ClientArea());
    auto* grade = new QGridLayout(procedimentos);
    // The position in this table is the index in FTipos that the accessors and Imprimir use;
    // reordering the rows would tie captions to the wrong report flags.
    const char* const nomes[5][2] = {{"chkInclusao", "Inclusão"},
                                     {"chkRetificacao", "Retificação"},
                                     {"chkMudancaContratual", "Mudança Contratual"},
                                     {"chkCancelamento", "Cancelamento"},
                                     {"chkReativacao", "Reativação"}};
    for (int i = 0; i < 5; ++i) {
        FTipos[i] = new QCheckBox(QString::fromUtf8(nomes[i][1]), procedimentos);
        FTipos[i]->setObjectName(QString::fromLatin1(nomes[i][0]));
        // Ticked before the connect below: the handler reads all five pointers, and the later ones
        // are not set until the loop ends.
        FTipos[i]->setChecked(true);
        grade->addWidget(FTipos[i], i % 3, i / 3);
        // "(Todos)" shows whether every kind is ticked.
        connect(FTipos[i], &QCheckBox::toggled, this, [this] {
            const QSignalBlocker semEco(FMarcar);
            FMarcar->setChecked(
                std::all_of(std::begin(FTipos), std::end(FTipos), [](const QCheckBox* c) { return c->isChecked(); }));
        });
    }
    FMarcar->setObjectName(QStringLiteral("chbMarcar"));
    FMarcar->setChecked(true);
    grade->addWidget(FMarcar, 2, 1);
    connect(FMarcar, &QCheckBox::toggled, this, [this](bool marcado) {
        for (QCheckBox* c : FTipos)
            c->setChecked(marcado);
    });
    auto* ordem = new QGroupBox(QStringLiteral(" Classificar Por"), ClientArea());
    auto* linhas = new QVBoxLayout(ordem);
    FProcedimentoNome->setObjectName(QStringLiteral("rbnProcedimentoNome"));
    FNome->setObjectName(QStringLiteral("rbnNome"));
    FProcedimentoNome->setChecked(true);
    linhas->addWidget(FProcedimentoNome);
    linhas->addWidget(FNome);
    auto* area = new QVBoxLayout(ClientArea());
    area->addWidget(procedimentos);
    area->addWidget(ordem);
    resize(380, 260);
}

bool TfrmRelatorioDemonstrativo::ValidarParametros()
{
    for (QCheckBox* c : FTipos)
        if (c->isChecked())
            return true;
    KVWindows::MessageBox(QStringLiteral("Selecione o(s) Tipo(s) de Procedimento(s)."), QStringLiteral("Atenção"),
                          KVMB::MB_ICONWARNING);
    return false;
}

void TfrmRelatorioDemonstrativo::Imprimir()
{
    TrptDemonstrativoPeriodo rpt(FPar);
    rpt.FInclusao = FTipos[0]->isChecked();
    rpt.FRetificacao = FTipos[1]->isChecked();
    rpt.FMudancaContratual = FTipos[2]->isChecked();
    rpt.FCancelamento = FTipos[3]->isChecked();
    rpt.FReativacao = FTipos[4]->isChecked();
    // 1 sorts by name, 0 by procedure and then name.
    rpt.FClassificacao = FNome->isChecked() ? 1 : 0;
    const auto definicao = rpt.CriarDefinicao();
    TRptImpressao::Imprimir(*definicao, QStringLiteral("Demonstrativo do Período"), false);
}
