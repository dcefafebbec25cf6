/*
 * Lets the user tick movement kinds, validates those and shows the outcome. The first show loads
 * the grid of kinds and the stored option about the ANS base. OK runs three checks on the grid,
 * then disables the controls and hands the ticked kinds to the validation, which runs under a
 * progress window. With critiques the dialog closes and the list opens on its parent; without them
 * a box appears and the dialog stays open.
 */
#include "Frm.ValidaMovimento.h"

#include "Frm.ErroMovimento.h"
#include "Grade.TiposMovimento.h"
#include "KV.ExecutarProcesso.h"
#include "KV.Windows.h"
#include "OperadoraOpcao.Entity.h"
#include "ResumoMovimento.h"
#include "Tela.Controles.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QHeaderView>
#include <QVBoxLayout>

TfrmValidaMovimento::TfrmValidaMovimento(TParTrabalho par, QWidget* parent)
    : TKVfrmDialogWH(parent), FPar(std::move(par)), FTipos(new TGradeTiposMovimento(ClientArea())),
      FlblTotal(new QLabel(QStringLiteral("Total de Apontamentos"), ClientArea())), FedtTotal(new QLineEdit(ClientArea())),
      FcbxVerificarBaseANS(new QCheckBox(QStringLiteral("Utilizar a base de Beneficiários da ANS (Arquivo de "
                                                        "Conferência) para aprimorar validações"),
                                         ClientArea()))
{
    setObjectName(QStringLiteral("frmValidaMovimento"));
    setWindowTitle(QStringLiteral("Validar o Movimento"));
    SetTextHeader(QStringLiteral("Esta opção valida os lançamentos de movimento e reporta os erros encontrados."));
    SetImageHeader(QStringLiteral("LW_VALIDADADOS32"));

    FTipos->Grade()->horizontalHeader()->setVisible(false);
    FlblTotal->setObjectName(QStringLiteral("lblTotal"));
    FlblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FedtTotal->setObjectName(QStringLiteral("edtTotal"));
    FedtTotal->setReadOnly(true);
    FedtTotal->setAlignment(Qt::AlignRight);
    FedtTotal->setFocusPolicy(Qt::NoFocus);
    FcbxVerificarBaseANS->setObjectName(QStringLiteral("cbxVerificarBaseANS"));

    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(6);
    layout->addWidget(FTipos, 1);
    // The total stands under the quantities: after the first three columns.
    auto* total = new QHBoxLayout;
    total->setSpacing(4);
    const QTableView* grade = FTipos->Grade();
    // Adds up where the fourth column begins. With columns of 24, 200 and 60 this gives 297; the
    // label gets 293 and the layout spacing of 4 brings the field to 297. The widths are read
    // once, so a column resized later does not move the field.
    int antes = 13;
    for (int c = 0; c < 3; ++c)
        antes += grade->columnWidth(c);
    FlblTotal->setFixedWidth(antes - 4);
    FedtTotal->setFixedWidth(grade->columnWidth(3));
    total->addWidget(FlblTotal);
    total->addWidget(FedtTotal);
    total->addStretch(1);
    layout->addLayout(total);
    layout->addWidget(FcbxVerificarBaseANS);
    resize(520, 400);

    // The total field is written nowhere else, so it follows the grid only through this signal.
    // Connecting in the constructor puts it in place before the first show loads the kinds.
    connect(FTipos, &TGradeTiposMovimento::MarcacaoAlterada, this, [this] {
        FedtTotal->setText(KVTela::Numero(FTipos->Total(), QStringLiteral("###,###,##0;0; ")));
    });
}

void TfrmValidaMovimento::showEvent(QShowEvent* event)
{
    TKVfrmDialogWH::showEvent(event);
    if (!FCarregado) {
        // Set before loading, so showing the window again keeps the user's ticks and does not read
        // the kinds anew.
        FCarregado = true;
        Carregar();
    }
}

void TfrmValidaMovimento::Carregar()
{
    KVTentar(QStringLiteral("Validar Movimento"), [this] {
        FcbxVerificarBaseANS->setChecked(TOperadoraOpcaoDAL(FPar).GetVerificarBaseANS());
        FTipos->Carregar(FPar);
    });
}

void TfrmValidaMovimento::btnOKClick()
{
    // The checks go from the general to the particular: no movement at all, no kind ticked, ticked
    // kinds without records. With a total of 12 and a tick only on a kind with quantity 0, the
    // first two pass and the third stops the run.
    if (FTipos->Total() == 0) {
        KVWindows::MessageBox(QStringLiteral("Você não possui nenhum movimento para validar"),
                              QStringLiteral("Validar Movimento"), KVMB::MB_ICONWARNING);
        return;
    }
    // Kinds are told by their code: a description spelt otherwise still validates its kind.
    const TArrayOfMovimento tipos = TResumoMovimento::Tipos(FTipos->CodigosMarcados());
    if (tipos.isEmpty()) {
        KVWindows::AlertBox(QStringLiteral("Deve ser marcado ao menos uma opção"));
        return;
    }
    if (FTipos->QuantidadeMarcada() == 0) {
        KVWindows::AlertBox(QStringLiteral("Os Movimentos selecionados nao possuem registros para serem validados"));
        return;
    }
    // OK stays off for the run, so a queued second click cannot start another one.
    const KVTela::TDesabilitados desabilitados({btnOK(), btnCancel(), FTipos, FcbxVerificarBaseANS});
    Validar(tipos);
}

void TfrmValidaMovimento::Validar(const TArrayOfMovimento& tipos)
{
    TValidaMovimento validacao(FPar, FFabrica);
    // The kinds must be marked on the object before the run starts, since Validar() is called
    // without arguments.
    TResumoMovimento::MarcarTipos(validacao, tipos);
    TKVOpcoesExecucao opcoes;
    opcoes.Titulo = QStringLiteral("Validando Movimento");
    opcoes.Texto = QStringLiteral("Apontamentos Validados:");
    // Read before the run, so the lambda works with a plain value and a copy of the pair and
    // touches no widget. The stored option changes only when a run is started; ticking the box and
    // cancelling the dialog leaves it as it was.
    const bool baseANS = FcbxVerificarBaseANS->isChecked();
    const TKVExecucao r = KVExecutarProcesso(validacao, opcoes, [&validacao, baseANS, par = FPar] {
        // The run reads the option itself.
        TOperadoraOpcaoDAL(par).SetVerificarBaseANS(baseANS);
        return validacao.Validar();
    });
    // A run that was cancelled or failed leaves the dialog open and FValidou unchanged.
    if (!r.Ok())
        return;
    FValidou = true;
    if (validacao.OcorreuErro()) {
        // The list is where the clerk goes on (it corrects and prints): the dialog has done its
        // part and gives way to it, so that closing the list leads back to the main window and
        // its refreshed page, not to a dialog waiting underneath.
        QWidget* dono = parentWidget();
        // Parent and title are taken before accept(), and the lambda captures them with a copy of
        // the pair instead of this, so opening the list needs nothing more from the closed dialog.
        const QString titulo = windowTitle();
        accept();
        KVTentar(titulo, [dono, par = FPar] { TfrmErroMovimento::Executar(dono, {par}); });
    } else
        KVWindows::MessageBox(QStringLiteral("Validação do movimento concluída com sucesso."),
                              QStringLiteral("Validação Concluída"), KVMB::MB_ICONWARNING);
}
