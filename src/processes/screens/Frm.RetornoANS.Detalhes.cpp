/*
 * Builds the modal lists that show one protocol of a return: its included records, its rejected
 * records with their errors, and a summary by error code. A common frame makes the toolbar, the
 * grid and the total line, and each derived constructor then puts its own model and columns on
 * that grid. Nothing is read during construction: the first show event calls Carregar, which calls
 * the derived Ler and uses the row count it returns for the total and the actions. In the rejected
 * list a change of record refills the error grid, and a change of error refills the detail fields.
 */
#include "Frm.RetornoANS.Detalhes.h"

#include "Frm.Processos.Comum.h"
#include "KV.ExecutarProcesso.h"
#include "KV.FrmDBLocate.h"
#include "KV.Gravador.Modelo.h"
#include "KV.MemTableModel.h"
#include "KV.ScreenImages.h"
#include "KV.TabelaModel.h"
#include "KV.Windows.h"
#include "RetornoANS.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

// The frame.

TfrmRetornoANSDetalhe::TfrmRetornoANSDetalhe(const QString& titulo, TfrmRelatoriosRpx::TSecao secao, TParTrabalho par,
                                             QString protocolo, QWidget* parent)
    : TKVfrmForm(parent), FTitulo(titulo), FSecao(secao), FPar(std::move(par)), FProtocolo(std::move(protocolo))
{
    setWindowTitle(titulo);
    resize(760, 480);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    auto* barra = new QToolBar(this);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    KVWindows::SetDefaultBarManagerConfigure(barra);
    FactLocalizar = barra->addAction(KVScreenIcon(QStringLiteral("KV_FIND16"), 16), QStringLiteral("Localizar"));
    FactLocalizar->setObjectName(QStringLiteral("actLocalizar"));
    FactImprimir = barra->addAction(KVScreenIcon(QStringLiteral("KV_PRINT16"), 16), QStringLiteral("Imprimir"));
    FactImprimir->setObjectName(QStringLiteral("actImprimir"));
    FactFechar = barra->addAction(KVScreenIcon(QStringLiteral("KV_EXIT16"), 16), QStringLiteral("Fechar"));
    FactFechar->setObjectName(QStringLiteral("actFechar"));
    l->addWidget(barra);
    // Derived constructors reach this layout through Corpo(), so whatever they add lands between
    // the toolbar and the total line, below the grid.
    FCorpo = new QVBoxLayout;
    FCorpo->setContentsMargins(4, 4, 4, 4);
    FGrade = new QTableView(this);
    FGrade->setObjectName(QStringLiteral("Grade"));
    KVWindows::SetListGridLayout(FGrade);
    // With ActionsContextMenu the grid's own action list becomes its context menu. The same three
    // QAction objects serve the toolbar too, so disabling one in Carregar disables it in both
    // places.
    FGrade->setContextMenuPolicy(Qt::ActionsContextMenu);
    FGrade->addActions({FactLocalizar, FactImprimir, FactFechar});
    FCorpo->addWidget(FGrade, 1);
    l->addLayout(FCorpo, 1);
    FlblTotal = new QLabel(this);
    FlblTotal->setObjectName(QStringLiteral("lblTotal"));
    FlblTotal->setContentsMargins(6, 2, 6, 2);
    l->addWidget(FlblTotal);
    connect(FactFechar, &QAction::triggered, this, &QWidget::close);
    // FGrade is read when the action fires, not here, so the search works on the model that the
    // derived constructor sets later.
    connect(FactLocalizar, &QAction::triggered, this, [this] {
        auto* localizar = new TKVFrmDBLocate(FGrade, this);
        localizar->exec();
    });
    connect(FactImprimir, &QAction::triggered, this, [this] {
        TfrmRelatoriosRpx::Executar(this, TfrmRelatoriosRpx::TPedido::DaSecao(FPar, FProtocolo, FSecao));
    });
}

// Reading waits for the first show because Ler is pure virtual here and the derived part does not
// exist yet while this constructor runs. Spontaneous events come from the window system, such as a
// restore after minimising, and must not start a read.
void TfrmRetornoANSDetalhe::showEvent(QShowEvent* event)
{
    TKVfrmForm::showEvent(event);
    if (!FCarregado && !event->spontaneous()) {
        // Set before the read, so a show event arriving during it cannot start a second one. A
        // read that fails is not repeated by a later show either; Carregar would have to be called
        // directly.
        FCarregado = true;
        CenterForm();
        KVTentar(FTitulo, [this] { Carregar(); });
    }
}

// Ler has to come first, since the total, the two enabled states and the first focus all follow
// from its count. With 0 rows Localizar and Imprimir go grey while Fechar stays usable.
void TfrmRetornoANSDetalhe::Carregar()
{
    setWindowTitle(FTitulo + QStringLiteral(" - Protocolo: ") + FProtocolo);
    const int linhas = Ler();
    FlblTotal->setText(QStringLiteral("Total de Registros: ") + KVFormatarContagem(linhas));
    FactLocalizar->setEnabled(linhas > 0);
    FactImprimir->setEnabled(linhas > 0);
    // Focusing row 0 is not only cosmetic: in the rejected list the row change it causes runs
    // RegistroMudou, which brings up the first record's errors.
    if (linhas > 0)
        FGrade->setCurrentIndex(FGrade->model()->index(0, 0));
}

// Included.

TfrmRetornoANSIncluidos::TfrmRetornoANSIncluidos(TParTrabalho par, QString protocolo, QWidget* parent)
    : TfrmRetornoANSDetalhe(QStringLiteral("Incluídos"), TfrmRelatoriosRpx::TSecao::Incluidos, std::move(par),
                            std::move(protocolo), parent),
      FModelo(new TKVTabelaModel(this))
{
    setObjectName(QStringLiteral("frmRetornoANSIncluidos"));
    // One field list feeds both the model's columns and the grid's configuration, which keeps the
    // two in the same order. A QTableView has no columns until it has a model, so setModel comes
    // before the configuration.
    TKVFieldList campos;
    campos.AddField(KVTelaProcesso::Coluna("ID_BENEFICIARIO", "Beneficiário", 20));
    campos.AddField(KVTelaProcesso::Coluna("CCO", "CCO", 14));
    campos.AddField(KVTelaProcesso::Coluna("NOME_BENEFICIARIO", "Nome Beneficiário", 50));
    FModelo->DefinirColunas(campos);
    Grade()->setModel(FModelo);
    KVWindows::ConfGridFromFieldList(Grade(), campos);
}

int TfrmRetornoANSIncluidos::Ler()
{
    FModelo->Carregar(TConsultaRetornoRPX(Par()).Incluidos(Protocolo()));
    return FModelo->rowCount();
}

// Rejected.

TfrmRetornoANSRejeitado::TfrmRetornoANSRejeitado(TParTrabalho par, QString protocolo, QWidget* parent)
    : TfrmRetornoANSDetalhe(QStringLiteral("Rejeitados"), TfrmRelatoriosRpx::TSecao::Rejeitados, std::move(par),
                            std::move(protocolo), parent),
      FModelo(new TKVTabelaModel(this)), FModeloErros(new TKVMemTableModel(&FErros, this))
{
    setObjectName(QStringLiteral("frmRetornoANSRejeitado"));
    // ID is not among these columns, yet RegistroMudou and ErroMudou read it from the model by
    // name. The query must therefore go on returning it, although the grid does not show it.
    TKVFieldList campos;
    campos.AddField(KVTelaProcesso::Coluna("DESCRICAO_MOVIMENTO", "Movimento", 14));
    campos.AddField(KVTelaProcesso::Coluna("ID_BENEFICIARIO", "Beneficiário", 20));
    campos.AddField(KVTelaProcesso::Coluna("CCO", "CCO", 14));
    campos.AddField(KVTelaProcesso::Coluna("NOME", "Nome", 50));
    FModelo->DefinirColunas(campos);
    Grade()->setModel(FModelo);
    KVWindows::ConfGridFromFieldList(Grade(), campos);

    // RegistroMudou fills these fields by position, 0 for the code and 1 for the description, so a
    // change of order here has to be made there as well.
    FErros.AddField(QStringLiteral("CODIGO_CAMPO"), QMetaType(QMetaType::Int), 0);
    FErros.AddField(QStringLiteral("DESCRICAO_CAMPO"), QMetaType(QMetaType::QString), 150);
    FModeloErros->AdicionarColuna({QStringLiteral("CODIGO_CAMPO"), QStringLiteral("Campo")});
    FModeloErros->AdicionarColuna({QStringLiteral("DESCRICAO_CAMPO"), QStringLiteral("Descrição Campo")});
    auto* grupo = new QGroupBox(QStringLiteral("Erros"), this);
    grupo->setObjectName(QStringLiteral("grpErros"));
    // Bold is meant for the group's caption, but Qt passes a widget's font on to its children.
    // That is why the grid and the three fields below get the form's own font set back explicitly;
    // the row labels are left bold.
    QFont negrito = grupo->font();
    negrito.setBold(true);
    grupo->setFont(negrito);
    auto* gl = new QHBoxLayout(grupo);
    FgrdErros = new QTableView(grupo);
    FgrdErros->setObjectName(QStringLiteral("grdErros"));
    FgrdErros->setModel(FModeloErros);
    KVWindows::SetListGridLayout(FgrdErros);
    FgrdErros->setFont(font());
    gl->addWidget(FgrdErros, 1);
    auto* detalhe = new QFormLayout;
    FedtCodigoErro = new QLineEdit(grupo);
    FedtCodigoErro->setObjectName(QStringLiteral("edtCodigoErro"));
    FedtConteudo = new QLineEdit(grupo);
    FedtConteudo->setObjectName(QStringLiteral("edtConteudo"));
    FmmErro = new QPlainTextEdit(grupo);
    FmmErro->setObjectName(QStringLiteral("mmErro"));
    for (QWidget* w : {static_cast<QWidget*>(FedtCodigoErro), static_cast<QWidget*>(FedtConteudo),
                       static_cast<QWidget*>(FmmErro)})
        w->setFont(font());
    FedtCodigoErro->setReadOnly(true);
    FedtConteudo->setReadOnly(true);
    FmmErro->setReadOnly(true);
    detalhe->addRow(QStringLiteral("Código de Erro:"), FedtCodigoErro);
    detalhe->addRow(QStringLiteral("Conteúdo Enviado:"), FedtConteudo);
    detalhe->addRow(QStringLiteral("Erro Reportado: "), FmmErro);
    gl->addLayout(detalhe, 1);
    // The records' list takes three quarters of the height it is given, the error detail the
    // rest: a message of four lines, the record's errors scrolling.
    FmmErro->setMaximumHeight(FmmErro->fontMetrics().lineSpacing() * 4 + 12);
    // Ignored drops the error grid's own height hint, so a long list of errors cannot push the
    // group beyond its share.
    FgrdErros->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    Corpo()->addWidget(grupo, 1);
    // The frame added the grid with stretch 1; raising it to 3 against the group's 1 gives, for
    // 600 pixels to share, about 450 to the records and 150 to the errors.
    Corpo()->setStretchFactor(Grade(), 3);
    resize(860, 640);
    // A view makes a new selection model each time setModel is called, so both connections must
    // come after it, and a later setModel would leave them on the old object.
    connect(Grade()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { RegistroMudou(); });
    connect(FgrdErros->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { ErroMudou(); });
}

TfrmRetornoANSRejeitado::~TfrmRetornoANSRejeitado() = default;

// The errors are read before the records, so that the hash already belongs to this protocol when a
// row change looks into it. RegistroMudou is called explicitly because a model reset drops the
// current row without emitting currentRowChanged, and an empty list never emits it.
int TfrmRetornoANSRejeitado::Ler()
{
    FErrosPorID = TConsultaRetornoRPX(Par()).ErrosRejeitados(Protocolo());
    FModelo->Carregar(TConsultaRetornoRPX(Par()).Rejeitados(Protocolo()));
    RegistroMudou();
    return FModelo->rowCount();
}

// Rebuilds the error grid for the focused record. No focused record, or an ID without an entry in
// the hash, gives an empty list, and then the grid and the detail fields are left blank.
void TfrmRetornoANSRejeitado::RegistroMudou()
{
    FErros.ClearRows();
    const QModelIndex i = Grade()->currentIndex();
    const QList<TErroRejeitadoRPX> erros =
        i.isValid() ? FErrosPorID.value(FModelo->Valor(i.row(), QStringLiteral("ID")).toInt()) : QList<TErroRejeitadoRPX>();
    for (const TErroRejeitadoRPX& erro : erros) {
        // Rows are appended in the order of the list, so row n of the grid is error n of the
        // record. ErroMudou indexes the list by grid row and depends on this; sorting the error
        // table would break it.
        const int r = FErros.Append();
        FErros.SetValue(r, 0, erro.Campo);
        FErros.SetValue(r, 1, erro.Descricao);
    }
    // The rows were written straight into the table, behind the model's back, so the model has to
    // be reloaded before one of its indexes is used as the current one.
    FModeloErros->Recarregar();
    if (!erros.isEmpty())
        FgrdErros->setCurrentIndex(FModeloErros->index(0, 0));
    // Needed when the record has no errors, as no row change would then clear the fields.
    // Otherwise it just writes the same texts again.
    ErroMudou();
}

// Goes back to the hash instead of the error table, because the table holds only the field's code
// and description, not the error code, the content sent or the message.
void TfrmRetornoANSRejeitado::ErroMudou()
{
    const QModelIndex r = Grade()->currentIndex();
    const QModelIndex e = FgrdErros->currentIndex();
    const QList<TErroRejeitadoRPX> erros =
        r.isValid() ? FErrosPorID.value(FModelo->Valor(r.row(), QStringLiteral("ID")).toInt()) : QList<TErroRejeitadoRPX>();
    // The row may be left over from a longer list: with row 4 focused and a new record of 2
    // errors, 4 < 2 fails and the fields are cleared instead of reading past the end.
    const bool tem = e.isValid() && e.row() < erros.size();
    FedtCodigoErro->setText(tem ? QString::number(erros.at(e.row()).Codigo) : QString());
    FedtConteudo->setText(tem ? erros.at(e.row()).Valor : QString());
    FmmErro->setPlainText(tem ? erros.at(e.row()).Mensagem : QString());
}

// Arrow keys carry no text and Tab's is a control character, so neither moves the focus and the
// error side can still be walked by keyboard. The base handler gets the key in both cases and
// decides the result.
bool TfrmRetornoANSRejeitado::FormKeyDown(QKeyEvent* event)
{
    // Typing goes to the list, whatever has the focus.
    if (!Grade()->hasFocus() && !event->text().isEmpty() && event->text().at(0).isPrint())
        Grade()->setFocus();
    return TfrmRetornoANSDetalhe::FormKeyDown(event);
}

// Error summary.

TfrmRetornoANSErro::TfrmRetornoANSErro(TParTrabalho par, QString protocolo, QWidget* parent)
    : TfrmRetornoANSDetalhe(QStringLiteral("Resumo de Erros"), TfrmRelatoriosRpx::TSecao::Erros, std::move(par),
                            std::move(protocolo), parent),
      FModelo(new TKVMemTableModel(&FTabela, this))
{
    setObjectName(QStringLiteral("frmRetornoANSErro"));
    // Ler writes these four fields by position, 0 to 3, so their order is part of its contract.
    FTabela.AddField(QStringLiteral("CodigoErro"), QMetaType(QMetaType::Int), 0);
    FTabela.AddField(QStringLiteral("msgErro"), QMetaType(QMetaType::QString), 255);
    FTabela.AddField(QStringLiteral("qtdErro"), QMetaType(QMetaType::Int), 0);
    FTabela.AddField(QStringLiteral("percentual"), QMetaType(QMetaType::Double), 0);
    FModelo->AdicionarColuna({QStringLiteral("CodigoErro"), QStringLiteral("Erro")});
    FModelo->AdicionarColuna({QStringLiteral("msgErro"), QStringLiteral("Mensagem de Erro")});
    TKVColunaMemTable qtd{QStringLiteral("qtdErro"), QStringLiteral("Quantidade")};
    qtd.Formato = QStringLiteral("###,###,##0;0; ");
    FModelo->AdicionarColuna(qtd);
    TKVColunaMemTable percentual{QStringLiteral("percentual"), QStringLiteral("%")};
    percentual.Formato = QStringLiteral("##0.00");
    FModelo->AdicionarColuna(percentual);
    Grade()->setModel(FModelo);
    // Added without stretch, so the grid keeps all the spare height; the leading stretch pushes
    // the totals to the right. Their texts stay empty until Ler runs.
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    FlblSomaQuantidade = new QLabel(this);
    FlblSomaQuantidade->setObjectName(QStringLiteral("lblSomaQuantidade"));
    FlblSomaPercentual = new QLabel(this);
    FlblSomaPercentual->setObjectName(QStringLiteral("lblSomaPercentual"));
    rodape->addWidget(new QLabel(QStringLiteral("Total:"), this));
    rodape->addWidget(FlblSomaQuantidade);
    rodape->addSpacing(16);
    rodape->addWidget(FlblSomaPercentual);
    Corpo()->addLayout(rodape);
}

// Fills the table and adds up both totals in one pass, so the footer agrees with the rows shown.
// The result counts error codes, not occurrences: two codes with 30 and 10 occurrences, at 75 and
// 25 percent, give 2 for the frame's total, and 40 and 100 for the footer.
int TfrmRetornoANSErro::Ler()
{
    // Cleared first: a second reading must not add to the first.
    FTabela.ClearRows();
    FTotalErro = 0;
    double soma = 0;
    for (const TLinhaResumoErroRPX& l : TResumoErroRPX::Ler(Par(), Protocolo())) {
        const int r = FTabela.Append();
        FTabela.SetValue(r, 0, l.CodigoErro);
        FTabela.SetValue(r, 1, l.MsgErro);
        FTabela.SetValue(r, 2, l.QtdErro);
        FTabela.SetValue(r, 3, l.Percentual);
        FTotalErro += l.QtdErro;
        soma += l.Percentual;
    }
    FModelo->Recarregar();
    // The message takes the width the code, count and percentage leave.
    KVWindows::AjustarColunas(Grade(), 1);
    FlblSomaQuantidade->setText(KVFormatarContagem(FTotalErro));
    // The column passed here exists only to carry the format, the same one the percentage column
    // uses, so that the sum reads like the rows above it.
    FlblSomaPercentual->setText(TKVMemTableModel::Formatar(soma, {QStringLiteral("percentual"), QString(), QStringLiteral("##0.00")}));
    return FTabela.RowCount();
}
