#include "Frm.MovimentoCCO.h"

#include "DOVRIN.Lib.h"
#include "Frm.GenericForm.h"
#include "Frm.MovimentoInclusaoRetificacao.h"
#include "KV.DateEdit.h"
#include "KV.System.Strings.h"
#include "KV.Windows.Application.h"
#include "LW.Icones.h"
#include "Movimento.CopiaANS.h"
#include "Movimento.Entity.h"
#include "TB_Motivo_Cancelamento.Entity.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The beneficiary's data a CCO brings from the copy.
const char* const kTrazidos[] = {"ID_BENEFICIARIO", "NOME", "NOME_MAE_BENEFICIARIO", "CPF"};

} // namespace

TfrmMovimentoCCO::TfrmMovimentoCCO(const QString& tipo, const QString& titulo, QWidget* parent)
    : TKVfrmForm(parent), FTipo(tipo)
{
    setWindowTitle(titulo);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* campos = new QWidget(this);
    FGrade = new QGridLayout(campos);
    FGrade->setSizeConstraint(QLayout::SetMinimumSize);
    FGrade->setContentsMargins(6, 6, 6, 6);
    FGrade->setVerticalSpacing(5);
    FGrade->setColumnStretch(1, 1);
    layout->addWidget(campos, 1);
    auto* barra = new QHBoxLayout;
    FbtnProximo = new QPushButton(QStringLiteral("Próximo"), this);
    FbtnProximo->setObjectName(QStringLiteral("btnProximo"));
    FbtnOK = new QPushButton(QStringLiteral("&OK"), this);
    FbtnOK->setObjectName(QStringLiteral("btnOK"));
    FbtnCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    FbtnCancel->setObjectName(QStringLiteral("btnCancel"));
    barra->addWidget(FbtnProximo);
    barra->addStretch(1);
    barra->addWidget(FbtnOK);
    barra->addWidget(FbtnCancel);
    layout->addLayout(barra);
    connect(FbtnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(FbtnCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(FbtnProximo, &QPushButton::clicked, this, [this] {
        FProximo = true;
        btnOKClick();
    });

    auto* cco = qobject_cast<QLineEdit*>(Adicionar("CCO", "CCO", TTipoCampo::Texto, true));
    connect(cco, &QLineEdit::editingFinished, this, [this] { BuscarCCO(); });
    Adicionar("ID_BENEFICIARIO", "Código Beneficiário", TTipoCampo::Exibicao);
    Adicionar("NOME", "Nome", TTipoCampo::Exibicao);
    Adicionar("CPF", "CPF", TTipoCampo::Exibicao);
}

QWidget* TfrmMovimentoCCO::Adicionar(const char* coluna, const char* rotulo, TTipoCampo tipo, bool pesquisa)
{
    const QString nome = QString::fromLatin1(coluna).toUpper();
    QWidget* campo = nullptr;
    if (tipo == TTipoCampo::Data) {
        campo = new TKVDateEdit;
        campo->setMaximumWidth(130);
    } else if (tipo == TTipoCampo::Lista) {
        campo = new QComboBox;
    } else {
        auto* edit = new QLineEdit;
        if (tipo == TTipoCampo::Exibicao) {
            edit->setReadOnly(true);
            edit->setFocusPolicy(Qt::NoFocus);
            edit->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
        }
        campo = edit;
    }
    campo->setObjectName(QString::fromLatin1(coluna));
    const int linha = FGrade->rowCount();
    auto* label = new QLabel(QString::fromUtf8(rotulo));
    label->setBuddy(campo);
    FGrade->addWidget(label, linha, 0);
    auto* caixa = new QHBoxLayout;
    caixa->setSpacing(2);
    caixa->addWidget(campo, tipo == TTipoCampo::Data ? 0 : 1);
    if (tipo == TTipoCampo::Data)
        caixa->addStretch(1);
    if (pesquisa) {
        QToolButton* botao = KVBotaoPesquisa(this, coluna);
        caixa->addWidget(botao);
        FBotoes.insert(nome, botao);
        connect(botao, &QToolButton::clicked, this, [this, nome] { Pesquisar(nome); });
    }
    FGrade->addLayout(caixa, linha, 1);
    FCampos.insert(nome, campo);
    if (tipo != TTipoCampo::Exibicao)
        FBinder.Ligar(nome, campo);
    return campo;
}

template <class F>
void TfrmMovimentoCCO::Tentar(F&& comando)
{
    KVTentar(windowTitle(), std::forward<F>(comando));
}

void TfrmMovimentoCCO::Abrir(int MovimentoID)
{
    const bool inserir = MovimentoID <= 0;
    FAction = inserir ? QStringLiteral("Incluir") : QStringLiteral("Editar");
    FId = inserir ? 0 : MovimentoID;
    FMovimentoID = FId;
    FModel = TMovimentoModel();
    FTrazidos.clear();
    // Read at each opening: the options may have changed since the form was made.
    FVerificarCopia = FgrpCopia && TMovimentoCopiaANS::Verificar();
    if (FgrpCopia) {
        FgrpCopia->setVisible(FVerificarCopia);
        MostrarCopia(nullptr);
    }
    if (inserir) {
        if (FTipo == QLatin1String("3"))
            KVAplicarPadroesOpcao(FModel, {QStringLiteral("ID_RELACAO_DEPENDENCIA"), QStringLiteral("COBERTURA_PARCIAL"),
                                           QStringLiteral("ITENS_EXCLUIDO_COBERTURA")});
        FModel.ID_TIPO_MOVIMENTO = FTipo;
    } else if (!TMovimentoDAL().Find(FModel, MovimentoID)) {
        throw EKVDatabaseError(QStringLiteral("O movimento não foi encontrado."));
    }
    FBinder.Carregar(FModel);
    MostrarBeneficiario(FModel.CCO, false);
    MostrarMotivo();
    AtualizarEstado();
    FbtnProximo->setVisible(!inserir);
    FAberto = true;
}

void TfrmMovimentoCCO::MostrarBeneficiario(const QString& cco, bool trazer)
{
    const std::optional<TBeneficiario_ANSModel> ans = TMovimentoCopiaANS::Buscar(cco);
    const bool achou = ans.has_value();
    // The copy's plan data follow the CCO in the form; a CCO the copy lacks shows none.
    if (FVerificarCopia)
        MostrarCopia(achou ? &*ans : nullptr);
    QVariantMap valores;
    for (const char* c : kTrazidos) {
        const QString nome = QString::fromLatin1(c);
        valores.insert(nome, achou ? KVEntityGenerico<TBeneficiario_ANSModel>::Valor(*ans, nome)
                                   : KVEntityGenerico<TMovimentoModel>::Valor(FModel, nome));
    }
    if (achou && trazer)
        FTrazidos = valores;
    // A CCO not found leaves what the fields showed.
    if (!achou && trazer)
        return;
    for (const char* c : {"ID_BENEFICIARIO", "NOME"})
        qobject_cast<QLineEdit*>(Campo(QString::fromLatin1(c)))->setText(valores.value(QString::fromLatin1(c)).toString());
    const QString cpf = valores.value(QStringLiteral("CPF")).toString().trimmed();
    qobject_cast<QLineEdit*>(Campo(QStringLiteral("CPF")))
        ->setText(cpf.isEmpty() ? QString() : KVString::FormatMask(cpf, TFormatMask::fmCPF));
}

void TfrmMovimentoCCO::MostrarCopia(const TBeneficiario_ANSModel* linha)
{
    const QMap<QString, QString> textos = TMovimentoCopiaANS::Textos(linha);
    for (auto it = FCopia.cbegin(); it != FCopia.cend(); ++it)
        it.value()->setText(textos.value(it.key()));
}

void TfrmMovimentoCCO::AdicionarCopia()
{
    FgrpCopia = new QGroupBox(QStringLiteral("Arquivo de Conferência"), this);
    FgrpCopia->setObjectName(QStringLiteral("grpArquivoConferencia"));
    auto* grade = new QGridLayout(FgrpCopia);
    grade->setContentsMargins(6, 6, 6, 6);
    grade->setVerticalSpacing(5);
    grade->setColumnStretch(1, 1);
    for (const TCopiaCampo& campo : TMovimentoCopiaANS::Campos()) {
        auto* edit = new QLineEdit(FgrpCopia);
        edit->setObjectName(QStringLiteral("copia_") + campo.Coluna);
        edit->setReadOnly(true);
        edit->setFocusPolicy(Qt::NoFocus);
        edit->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
        auto* label = new QLabel(campo.Rotulo, FgrpCopia);
        label->setBuddy(edit);
        const int linha = grade->rowCount();
        grade->addWidget(label, linha, 0);
        grade->addWidget(edit, linha, 1);
        FCopia.insert(campo.Coluna, edit);
    }
    FGrade->addWidget(FgrpCopia, FGrade->rowCount(), 0, 1, 2);
    FgrpCopia->hide();
}

void TfrmMovimentoCCO::BuscarCCO()
{
    const QString cco = qobject_cast<QLineEdit*>(Campo(QStringLiteral("CCO")))->displayText().trimmed();
    if (cco.isEmpty())
        return;
    Tentar([&] { MostrarBeneficiario(cco, true); });
}

void TfrmMovimentoCCO::MostrarMotivo()
{
    if (!FlblMotivo)
        return;
    const int id = FBinder.Valor(QStringLiteral("ID_MOTIVO_CANCELAMENTO")).toInt();
    if (id == 0) {
        FlblMotivo->clear();
        return;
    }
    Tentar([&] { FlblMotivo->setText(TTB_Motivo_CancelamentoDAL().GetDescricaoMotivoCancelamento(id)); });
}

void TfrmMovimentoCCO::AtualizarEstado()
{
    auto* relacao = qobject_cast<QComboBox*>(Campo(QStringLiteral("ID_RELACAO_DEPENDENCIA")));
    auto* titular = qobject_cast<QLineEdit*>(Campo(QStringLiteral("ID_BENEFICIARIO_TITULAR")));
    if (!relacao || !titular)
        return;
    const bool ehTitular = KVEdicaoRegras::Titular(KVBinderWidget::ValorDoCombo(relacao).toInt());
    titular->setReadOnly(ehTitular);
    titular->setFocusPolicy(ehTitular ? Qt::NoFocus : Qt::StrongFocus);
}

void TfrmMovimentoCCO::RelacaoEscolhida()
{
    auto* relacao = qobject_cast<QComboBox*>(Campo(QStringLiteral("ID_RELACAO_DEPENDENCIA")));
    if (KVEdicaoRegras::Titular(KVBinderWidget::ValorDoCombo(relacao).toInt()))
        qobject_cast<QLineEdit*>(Campo(QStringLiteral("ID_BENEFICIARIO_TITULAR")))->clear();
    AtualizarEstado();
}

void TfrmMovimentoCCO::Pesquisar(const QString& coluna)
{
    auto* edit = qobject_cast<QLineEdit*>(Campo(coluna));
    if (!edit)
        return;
    Tentar([&] {
        std::optional<QSqlRecord> r;
        QString campo;
        if (coluna == QLatin1String("CCO")) {
            r = FTipo == QLatin1String("5") ? TDOVRINLib::PesquisaBeneficiariosInativosShowView()
                                             : TDOVRINLib::PesquisaBeneficiariosAtivosShowView();
            campo = QStringLiteral("cco");
        } else if (coluna == QLatin1String("ID_MOTIVO_CANCELAMENTO")) {
            r = TDOVRINLib::PesquisaMotivoCancelamentoShowView();
            campo = QStringLiteral("id_motivo_cancelamento");
        } else {
            r = TDOVRINLib::PesquisaTipoPlanoShowView(coluna);
            campo = QStringLiteral("id_plano");
        }
        if (!r)
            return;
        edit->setText(r->value(campo).toString().trimmed());
        if (coluna == QLatin1String("CCO")) {
            MostrarBeneficiario(edit->displayText().trimmed(), true);
            if (FCampoAposCCO)
                FCampoAposCCO->setFocus();
        } else {
            MostrarMotivo();
            edit->setFocus();
        }
    });
}

int TfrmMovimentoCCO::exec()
{
    if (!FAberto) {
        const bool editar = property("Acao").toString() == QLatin1String("Editar");
        if (!KVAbrirJanela(this, [&] { Abrir(editar ? property("MovimentoID").toInt() : 0); }))
            return QDialog::Rejected;
    }
    Campo(QStringLiteral("CCO"))->setFocus();
    CenterForm();
    return TKVfrmForm::exec();
}

void TfrmMovimentoCCO::btnOKClick()
{
    bool salvo = false;
    Tentar([&] {
        TMovimentoModel model = FModel;
        FBinder.Gravar(model);
        for (auto it = FTrazidos.cbegin(); it != FTrazidos.cend(); ++it)
            KVEntityGenerico<TMovimentoModel>::Atribuir(model, it.key(), it.value());
        model.ID_TIPO_MOVIMENTO = FTipo;
        salvo = KVGravarMovimento(model, FTipo, FId <= 0, TKVRegraGravacao::ErrosImpedem);
        if (salvo) {
            FModel = model;
            FId = model.MovimentoID;
            FMovimentoID = model.MovimentoID;
        }
    });
    if (!salvo) {
        FProximo = false;
        return;
    }
    setProperty("MovimentoID", FMovimentoID);
    setProperty("Proximo", FProximo);
    done(QDialog::Accepted);
}

TfrmMovimentoMudancaContratual::TfrmMovimentoMudancaContratual(QWidget* parent)
    : TfrmMovimentoCCO(QStringLiteral("3"), QStringLiteral("Mudança Contratual"), parent)
{
    setObjectName(QStringLiteral("frmMovimentoMudancaContratual"));
    FCampoAposCCO = Adicionar("RPS", "RPS", TTipoCampo::Texto, true);
    Adicionar("SCPA", "SCPA", TTipoCampo::Texto, true);
    Adicionar("RPS_ORIGEM_PORTABILIDADE", "RPS (Portabilidade)", TTipoCampo::Texto);
    Adicionar("DATA_ADESAO", "Data Contratação Plano", TTipoCampo::Data);
    KVBinderWidget::PreencherCombo(
        qobject_cast<QComboBox*>(Adicionar("COBERTURA_PARCIAL", "Cobertura Parcial", TTipoCampo::Lista)),
        KVEdicaoRegras::ItensCoberturaParcial(), true);
    KVBinderWidget::PreencherCombo(
        qobject_cast<QComboBox*>(Adicionar("ITENS_EXCLUIDO_COBERTURA", "Ítens excluídos da Cobertura", TTipoCampo::Lista)),
        KVEdicaoRegras::ItensItensExcluidos(), true);
    Adicionar("CNPJ_PLANO_COLETIVO", "CNPJ Plano Coletivo", TTipoCampo::Texto);
    Adicionar("CEI_PLANO_COLETIVO", "CEI Plano Coletivo", TTipoCampo::Texto);
    auto* relacao = qobject_cast<QComboBox*>(Adicionar("ID_RELACAO_DEPENDENCIA", "Relação de Dependência", TTipoCampo::Lista));
    KVBinderWidget::PreencherCombo(relacao, KVEdicaoRegras::ItensRelacaoDependencia(), true);
    connect(relacao, &QComboBox::activated, this, [this] { RelacaoEscolhida(); });
    Adicionar("ID_BENEFICIARIO_TITULAR", "Código Beneficiário Titular", TTipoCampo::Texto);
    Adicionar("caepfempresacontratante", "CAEPF Plano Coletivo", TTipoCampo::Texto);
    resize(560, 0);
}

TfrmMovimentoCancelamento::TfrmMovimentoCancelamento(QWidget* parent)
    : TfrmMovimentoCCO(QStringLiteral("4"), QStringLiteral("Cancelamento"), parent)
{
    setObjectName(QStringLiteral("frmMovimentoCancelamento"));
    FCampoAposCCO = Adicionar("DATA_CANCELAMENTO", "Data Cancelamento", TTipoCampo::Data);
    auto* motivo = qobject_cast<QLineEdit*>(Adicionar("ID_MOTIVO_CANCELAMENTO", "Motivo Cancelamento", TTipoCampo::Texto, true));
    motivo->setMaximumWidth(60);
    FlblMotivo = new QLabel(this);
    FlblMotivo->setObjectName(QStringLiteral("lblMotivo"));
    FlblMotivo->setFrameShape(QFrame::StyledPanel);
    FlblMotivo->setMinimumWidth(260);
    // The description beside the code, in the code's row.
    if (auto* caixa = qobject_cast<QHBoxLayout*>(FGrade->itemAtPosition(FGrade->rowCount() - 1, 1)->layout()))
        caixa->addWidget(FlblMotivo, 1);
    connect(motivo, &QLineEdit::editingFinished, this, [this] { MostrarMotivo(); });
    connect(motivo, &QLineEdit::textEdited, this, [this] { MostrarMotivo(); });
    AdicionarCopia();
    // Wide enough for the longest reason beside its code.
    resize(660, 0);
}

TfrmMovimentoReativacao::TfrmMovimentoReativacao(QWidget* parent)
    : TfrmMovimentoCCO(QStringLiteral("5"), QStringLiteral("Reativação"), parent)
{
    setObjectName(QStringLiteral("frmMovimentoReativacao"));
    FCampoAposCCO = Adicionar("DATA_REATIVACAO", "Data Reativação", TTipoCampo::Data);
    resize(560, 0);
}
