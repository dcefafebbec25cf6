/*
 * Builds the beneficiary filter window in code and moves values between its fields and a
 * TBeneficiarioFiltroDTO. The window keeps no filter object of its own: SetEditValues fills the
 * fields, and after acceptance the caller fetches the result with GetEditValues. AplicarFiltro
 * stands between the two, closing with Accepted only when the single dates and then the DTO's own
 * date check pass. The order of FDatas (adesão, cancelamento, reativação, each initial before
 * final) is shared by the constructor, both transfer methods and the accessors, so it must change
 * in all of them together.
 */
#include "Beneficiario.Filter.View.h"

#include "KV.DateEdit.h"
#include "KV.Mascara.h"
#include "KV.MaskEdit.h"
#include "KV.System.Environment.h"
#include "KV.Windows.h"
#include "beneficiario.filtro.dto.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Each mask is used twice, to set up the field and to read it back in GetEditValues; both uses
// must name the same constant.
const QString kMascaraCCO = QStringLiteral("############;0; ");
const QString kMascaraCPF = QStringLiteral("###.###.###-##;0; ");
const QString kMascaraCNS = QStringLiteral("###############;0; ");

// tamanho counts only without a mask. The masked fields pass 0, which is never applied, since the
// mask itself limits the length.
QLineEdit* Edit(QWidget* pai, const char* nome, const QString& mascara, int tamanho)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (!mascara.isEmpty())
        KVMaskEdit::SetInputMask(e, KVMascara::ParaQt(mascara));
    else
        e->setMaxLength(tamanho);
    return e;
}

QString Valor(const QLineEdit* e, const QString& mascara)
{
    // A masked field is read as displayed, and KVMascara extracts the value according to the mask.
    // An unmasked field gives its text as typed, outer blanks included.
    return mascara.isEmpty() ? e->text() : KVMascara::Valor(e->displayText(), mascara);
}
} // namespace

TBeneficiarioFilterView::TBeneficiarioFilterView(QWidget* parent) : TKVfrmForm(parent)
{
    setObjectName(QStringLiteral("BeneficiarioFilterView"));
    setWindowTitle(QStringLiteral("Filtrar Beneficiário"));
    // Without the system frame there is no title bar or close button; the header panel and the "X"
    // built below take their place.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    SetKeyArrow(false);

    auto* moldura = new QFrame(this);
    moldura->setObjectName(QStringLiteral("pnlFiltro"));
    moldura->setFrameShape(QFrame::Box);
    // The selector names this one frame. A plain QFrame rule would also reach the child frames and
    // the labels, since QLabel derives from QFrame.
    moldura->setStyleSheet(QStringLiteral("QFrame#pnlFiltro { border: 1px solid #7a96bf; background: white; }"));
    auto* externo = new QVBoxLayout(this);
    // No outer margins, so the frame's border forms the edge of the window.
    externo->setContentsMargins(0, 0, 0, 0);
    externo->addWidget(moldura);
    auto* layout = new QVBoxLayout(moldura);
    layout->setContentsMargins(0, 0, 0, 8);

    auto* cabecalho = new QFrame(moldura);
    cabecalho->setObjectName(QStringLiteral("pnlCabecalho"));
    cabecalho->setStyleSheet(QStringLiteral("QFrame#pnlCabecalho { background: #dfe8f5; border: none; }"));
    auto* linhaCabecalho = new QHBoxLayout(cabecalho);
    linhaCabecalho->setContentsMargins(8, 4, 4, 4);
    auto* titulo = new QLabel(QStringLiteral("Filtrar Beneficiário"), cabecalho);
    titulo->setObjectName(QStringLiteral("lblCabecalho"));
    QFont negrito = titulo->font();
    negrito.setBold(true);
    titulo->setFont(negrito);
    FbtnFechar = new QToolButton(cabecalho);
    FbtnFechar->setObjectName(QStringLiteral("btnFechar"));
    FbtnFechar->setText(QStringLiteral("X"));
    FbtnFechar->setToolTip(QStringLiteral("Fechar"));
    FbtnFechar->setAutoRaise(true);
    // The stretch goes to the title, which pushes the "X" to the right end.
    linhaCabecalho->addWidget(titulo, 1);
    linhaCabecalho->addWidget(FbtnFechar);
    layout->addWidget(cabecalho);

    auto* campos = new QGridLayout;
    campos->setContentsMargins(10, 6, 10, 6);
    campos->setHorizontalSpacing(8);
    FedtCodigo = Edit(moldura, "edtCodigo", QString(), 30);
    FedtCCO = Edit(moldura, "edtCCO", kMascaraCCO, 0);
    FedtNome = Edit(moldura, "edtNome", QString(), 70);
    FedtNomeMae = Edit(moldura, "edtNomeMae", QString(), 70);
    FedtCPF = Edit(moldura, "edtCPF", kMascaraCPF, 0);
    FedtCNS = Edit(moldura, "edtCNS", kMascaraCNS, 0);
    FcbSituacao = new QComboBox(moldura);
    FcbSituacao->setObjectName(QStringLiteral("cbSituacao"));
    // The positions matter: SetEditValues selects by index 0, 1 or 2, while GetEditValues hands
    // out the text.
    FcbSituacao->addItems({QStringLiteral("Todos"), QStringLiteral("Ativo"), QStringLiteral("Inativo")});
    int linha = 0;
    // Lays out one grid row of two label and field pairs in columns 0 to 3. linha is captured by
    // reference, so these calls and the rows placed by hand below advance the same counter.
    auto par = [&](const QString& a, QWidget* wa, const QString& b, QWidget* wb) {
        campos->addWidget(new QLabel(a, moldura), linha, 0);
        campos->addWidget(wa, linha, 1);
        // A null second widget leaves the right half of the row empty, as for "Situação".
        if (wb) {
            campos->addWidget(new QLabel(b, moldura), linha, 2);
            campos->addWidget(wb, linha, 3);
        }
        ++linha;
    };
    par(QStringLiteral("Código do Beneficiario"), FedtCodigo, QStringLiteral("CCO"), FedtCCO);
    campos->addWidget(new QLabel(QStringLiteral("Nome"), moldura), linha, 0);
    // The field spans columns 1 to 3. linha advances only here, after the label has used the same
    // row number.
    campos->addWidget(FedtNome, linha++, 1, 1, 3);
    campos->addWidget(new QLabel(QStringLiteral("Nome da Mãe"), moldura), linha, 0);
    campos->addWidget(FedtNomeMae, linha++, 1, 1, 3);
    par(QStringLiteral("CPF"), FedtCPF, QStringLiteral("Cartão Nacional Saúde"), FedtCNS);
    par(QStringLiteral("Situação"), FcbSituacao, QString(), nullptr);
    // Same order as FDatas: even positions are the start of a period, odd ones its end, so
    // position 2 is dtCancelamentoInicial and 3 dtCancelamentoFinal.
    const char* nomes[6] = {"dtAdesaoInicial", "dtAdesaoFinal", "dtCancelamentoInicial", "dtCancelamentoFinal",
                            "dtReativacaoInicial", "dtReativacaoFinal"};
    for (int i = 0; i < 6; ++i) {
        FDatas[i] = new TKVDateEdit(moldura);
        FDatas[i]->setObjectName(QString::fromLatin1(nomes[i]));
    }
    par(QStringLiteral("Data Adesão"), FDatas[0], QStringLiteral("até"), FDatas[1]);
    par(QStringLiteral("Data Cancelamento"), FDatas[2], QStringLiteral("até"), FDatas[3]);
    par(QStringLiteral("Data Reativação"), FDatas[4], QStringLiteral("até"), FDatas[5]);
    layout->addLayout(campos);

    auto* botoes = new QHBoxLayout;
    botoes->setContentsMargins(10, 4, 10, 0);
    FbtnLimpar = new QPushButton(QStringLiteral("Limpar Filtro"), moldura);
    FbtnLimpar->setObjectName(QStringLiteral("btnLimpar"));
    FbtnAplicar = new QPushButton(QStringLiteral("Aplicar Filtro"), moldura);
    FbtnAplicar->setObjectName(QStringLiteral("btnAplicar"));
    FbtnCancelar = new QPushButton(QStringLiteral("Cancelar"), moldura);
    FbtnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(FbtnLimpar);
    botoes->addStretch(1);
    botoes->addWidget(FbtnAplicar);
    botoes->addWidget(FbtnCancelar);
    layout->addLayout(botoes);

    // This button does not close the window by itself; AplicarFiltro decides that after its
    // checks.
    connect(FbtnAplicar, &QPushButton::clicked, this, &TBeneficiarioFilterView::AplicarFiltro);
    // Rejecting does not restore the fields: they keep what was typed until SetEditValues or
    // LimparFiltro runs.
    connect(FbtnCancelar, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(FbtnFechar, &QToolButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(FbtnLimpar, &QPushButton::clicked, this, &TBeneficiarioFilterView::LimparFiltro);
}

void TBeneficiarioFilterView::showEvent(QShowEvent* event)
{
    TKVfrmForm::showEvent(event);
    // Each showing starts in the code field, wherever the focus was when the window was last
    // closed.
    FedtCodigo->setFocus();
}

void TBeneficiarioFilterView::SetEditValues(const TBeneficiarioFiltroDTO& filtro)
{
    FedtCodigo->setText(filtro.CodigoBeneficiario);
    FedtCCO->setText(filtro.CCO);
    FedtNome->setText(filtro.Nome);
    FedtNomeMae->setText(filtro.NomeMae);
    FedtCPF->setText(filtro.CPF);
    FedtCNS->setText(filtro.CNS);
    const QString s = filtro.Situacao.trimmed().toUpper().left(1);
    FcbSituacao->setCurrentIndex(s == QLatin1String("A") ? 1 : (s == QLatin1String("I") ? 2 : 0));
    // Must list the dates in the order of FDatas, as they are assigned by position.
    const TDate datas[6] = {filtro.DataAdesaoInicial,       filtro.DataAdesaoFinal,     filtro.DataCancelamentoInicial,
                            filtro.DataCancelamentoFinal, filtro.DataReativacaoInicial, filtro.DataReativacaoFinal};
    for (int i = 0; i < 6; ++i)
        FDatas[i]->SetData(datas[i]);
}

void TBeneficiarioFilterView::GetEditValues(TBeneficiarioFiltroDTO& filtro) const
{
    filtro.CodigoBeneficiario = FedtCodigo->text();
    filtro.CCO = Valor(FedtCCO, kMascaraCCO);
    filtro.CPF = Valor(FedtCPF, kMascaraCPF);
    filtro.CNS = Valor(FedtCNS, kMascaraCNS);
    filtro.Nome = FedtNome->text();
    filtro.NomeMae = FedtNomeMae->text();
    // Hands out the whole item text, such as "Ativo"; SetEditValues finds the item again by its
    // first letter.
    filtro.Situacao = FcbSituacao->currentText();
    filtro.DataAdesaoInicial = FDatas[0]->Data();
    filtro.DataAdesaoFinal = FDatas[1]->Data();
    filtro.DataCancelamentoInicial = FDatas[2]->Data();
    filtro.DataCancelamentoFinal = FDatas[3]->Data();
    filtro.DataReativacaoInicial = FDatas[4]->Data();
    filtro.DataReativacaoFinal = FDatas[5]->Data();
}

void TBeneficiarioFilterView::LimparFiltro()
{
    // Only empties the window. No filter is applied and nothing is closed until the user presses
    // another button.
    for (QLineEdit* e : {FedtCodigo, FedtCCO, FedtNome, FedtNomeMae, FedtCPF, FedtCNS})
        e->clear();
    for (TKVDateEdit* d : FDatas)
        d->Limpar();
    FcbSituacao->setCurrentIndex(0);
    FedtCodigo->setFocus();
}

void TBeneficiarioFilterView::AplicarFiltro()
{
    // Stops at the first date field that refuses its content and leaves the window open. This
    // comes before GetEditValues, so the dates are read from fields that have passed.
    for (TKVDateEdit* d : FDatas)
        if (!d->Validar())
            return;
    // A temporary filter used just for the check; it is not handed to the caller, who calls
    // GetEditValues after the window was accepted.
    TBeneficiarioFiltroDTO filtro;
    GetEditValues(filtro);
    // These checks come from the DTO, and all the messages it returns are shown together in one
    // box.
    const QStringList erros = filtro.ValidarDatas();
    if (!erros.isEmpty()) {
        QString texto;
        // The line break goes before each message, so the text begins with an empty line.
        for (const QString& e : erros)
            texto += KVEnvironment::NewLine() + e;
        KVWindows::MessageBox(texto, QStringLiteral("Atenção"), KVMB::MB_OK | KVMB::MB_ICONWARNING);
        return;
    }
    done(QDialog::Accepted);
}
