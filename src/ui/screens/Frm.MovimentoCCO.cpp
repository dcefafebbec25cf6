/*
 * Edits the movements that refer to a beneficiary by CCO: contract change (type 3), cancellation
 * (4) and reactivation (5). The base form holds the CCO, the data shown beside it and the opening
 * and saving; each derived constructor adds its own fields below. Executar opens the record with
 * Abrir, which fills FModel and shows it through FBinder, then runs the window. A CCO typed or
 * picked brings the beneficiary's data from the regulator's copy into FTrazidos, and btnOKClick
 * joins the bound fields and those data in a copy of the model before saving. An FId of 0 means a
 * movement not yet saved.
 */
#include "Frm.MovimentoCCO.h"

#include "DOVRIN.Lib.h"
#include "Frm.GenericForm.h"
#include "Frm.MovimentoInclusaoRetificacao.h"
#include "KV.DateEdit.h"
#include "KV.System.Strings.h"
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

#include <algorithm>

namespace {

// The beneficiary's data a CCO brings from the copy.
const char* const kTrazidos[] = {"ID_BENEFICIARIO", "NOME", "NOME_MAE_BENEFICIARIO", "CPF"};

} // namespace

TfrmMovimentoCCO::TfrmMovimentoCCO(TParTrabalho par, const QString& tipo, const QString& titulo, QWidget* parent)
    : TKVfrmForm(parent), FTipo(tipo), FPar(std::move(par))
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
        // Set before saving, so that Executar can report that the next record was asked for;
        // btnOKClick clears it when the save fails, or a later plain OK would count as a request
        // for the next one.
        FProximo = true;
        btnOKClick();
    });

    // Added in the base constructor, so these four rows stand above those of the derived forms,
    // whose constructors run afterwards.
    FCampos.CCO = Texto("CCO", "CCO", TPesquisa::CCO);
    connect(FCampos.CCO, &QLineEdit::editingFinished, this, [this] { BuscarCCO(); });
    FCampos.ID_BENEFICIARIO = Exibicao("ID_BENEFICIARIO", "Código Beneficiário");
    FCampos.NOME = Exibicao("NOME", "Nome");
    FCampos.CPF = Exibicao("CPF", "CPF");
}

QLineEdit* TfrmMovimentoCCO::Texto(const char* coluna, const char* rotulo)
{
    auto* campo = new QLineEdit;
    Adicionar(campo, coluna, rotulo, nullptr);
    FBinder.Ligar(QString::fromLatin1(coluna).toUpper(), campo);
    return campo;
}

QLineEdit* TfrmMovimentoCCO::Texto(const char* coluna, const char* rotulo, TPesquisa pesquisa)
{
    auto* campo = new QLineEdit;
    // The address stands for an optional argument: Adicionar tests it for null to decide on a
    // button and does not keep it.
    Adicionar(campo, coluna, rotulo, &pesquisa);
    FBinder.Ligar(QString::fromLatin1(coluna).toUpper(), campo);
    // Has to follow Adicionar, which creates the button and registers it in FBotoes.
    connect(FBotoes.value(campo), &QToolButton::clicked, this, [this, campo, pesquisa] { Pesquisar(campo, pesquisa); });
    return campo;
}

// The beneficiary's data beside the CCO: shown, never typed, and not bound to the movement.
QLineEdit* TfrmMovimentoCCO::Exibicao(const char* coluna, const char* rotulo)
{
    auto* campo = new QLineEdit;
    campo->setReadOnly(true);
    campo->setFocusPolicy(Qt::NoFocus);
    campo->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
    Adicionar(campo, coluna, rotulo, nullptr);
    return campo;
}

TKVDateEdit* TfrmMovimentoCCO::Data(const char* coluna, const char* rotulo)
{
    auto* campo = new TKVDateEdit;
    campo->setMaximumWidth(130);
    Adicionar(campo, coluna, rotulo, nullptr, true);
    FBinder.Ligar(QString::fromLatin1(coluna).toUpper(), campo);
    return campo;
}

QComboBox* TfrmMovimentoCCO::Lista(const char* coluna, const char* rotulo)
{
    auto* campo = new QComboBox;
    Adicionar(campo, coluna, rotulo, nullptr);
    FBinder.Ligar(QString::fromLatin1(coluna).toUpper(), campo);
    return campo;
}

void TfrmMovimentoCCO::Adicionar(QWidget* campo, const char* coluna, const char* rotulo, const TPesquisa* pesquisa,
                                 bool data)
{
    campo->setObjectName(QString::fromLatin1(coluna));
    // An empty QGridLayout already counts one row, so the first field goes to row 1 and row 0
    // stays empty. Each later field takes the row after the last, which is why the order of the
    // calls is the order on the screen.
    const int linha = FGrade->rowCount();
    auto* label = new QLabel(QString::fromUtf8(rotulo));
    label->setBuddy(campo);
    FGrade->addWidget(label, linha, 0);
    auto* caixa = new QHBoxLayout;
    caixa->setSpacing(2);
    // A date keeps its own width, with the free space after it; other fields stretch over the
    // column.
    caixa->addWidget(campo, data ? 0 : 1);
    if (data)
        caixa->addStretch(1);
    if (pesquisa) {
        QToolButton* botao = KVBotaoPesquisa(this, coluna);
        caixa->addWidget(botao);
        FBotoes.insert(campo, botao);
    }
    // The widgets were made without a parent; adding their box to the grid hands them to the
    // widget that holds the grid, which then owns them.
    FGrade->addLayout(caixa, linha, 1);
}

template <class F>
void TfrmMovimentoCCO::Tentar(F&& comando)
{
    KVTentar(windowTitle(), std::forward<F>(comando));
}

// Prepares the form for a new movement (0 or less) or loads an existing one. It throws when the
// record cannot be read, so it is meant to run inside KVAbrirJanela, which shows the failure and
// releases the window. FAberto is set as the last step, so a failed opening does not count as
// open.
void TfrmMovimentoCCO::Abrir(int MovimentoID)
{
    const bool inserir = MovimentoID <= 0;
    FAction = inserir ? QStringLiteral("Incluir") : QStringLiteral("Editar");
    FId = inserir ? 0 : MovimentoID;
    FMovimentoID = FId;
    // Model and brought data start afresh, or those of an earlier opening would be saved with this
    // movement.
    FModel = TMovimentoModel();
    FTrazidos.clear();
    // Read at each opening: the options may have changed since the form was made.
    FVerificarCopia = FgrpCopia && TMovimentoCopiaANS::Verificar(FPar);
    // The box exists just in a form that called AdicionarCopia; elsewhere FVerificarCopia is false
    // and the copy's plan data are left alone. It is emptied here and filled by
    // MostrarBeneficiario below.
    if (FgrpCopia) {
        FgrpCopia->setVisible(FVerificarCopia);
        MostrarCopia(nullptr);
    }
    if (inserir) {
        // The defaults go into the model before the binder loads it, so the user sees them and can
        // change them. An existing movement keeps its own values.
        if (FTipo == QLatin1String("3"))
            KVAplicarPadroesOpcao(FPar, FModel, {QStringLiteral("ID_RELACAO_DEPENDENCIA"), QStringLiteral("COBERTURA_PARCIAL"),
                                           QStringLiteral("ITENS_EXCLUIDO_COBERTURA")});
        FModel.ID_TIPO_MOVIMENTO = FTipo;
    } else if (!TMovimentoDAL(FPar).Find(FModel, MovimentoID)) {
        throw EKVDatabaseError(QStringLiteral("O movimento não foi encontrado."));
    }
    // The fields are filled first, because MostrarMotivo reads the reason code back through the
    // binder.
    FBinder.Carregar(FModel);
    // With trazer false the data are shown without entering FTrazidos, so saving an opened
    // movement does not overwrite its stored name or CPF with those of the copy.
    MostrarBeneficiario(FModel.CCO, false);
    MostrarMotivo();
    AtualizarEstado();
    FbtnProximo->setVisible(!inserir);
    FAberto = true;
}

// Shows the beneficiary of a CCO. With trazer true the user has just given the CCO, and the data
// found are also kept for the movement; with false a record is being opened, and for a CCO absent
// from the copy the movement's own data are shown.
void TfrmMovimentoCCO::MostrarBeneficiario(const QString& cco, bool trazer)
{
    const std::optional<TBeneficiario_ANSModel> ans = TMovimentoCopiaANS::Buscar(cco, FPar);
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
    // Kept as the copy has them; the CPF is formatted further down for the screen alone.
    if (achou && trazer)
        FTrazidos = valores;
    // A CCO not found leaves what the fields showed.
    if (!achou && trazer)
        return;
    FCampos.ID_BENEFICIARIO->setText(valores.value(QStringLiteral("ID_BENEFICIARIO")).toString());
    FCampos.NOME->setText(valores.value(QStringLiteral("NOME")).toString());
    const QString cpf = valores.value(QStringLiteral("CPF")).toString().trimmed();
    FCampos.CPF->setText(cpf.isEmpty() ? QString() : KVString::FormatMask(cpf, TFormatMask::fmCPF));
}

void TfrmMovimentoCCO::MostrarCopia(const TBeneficiario_ANSModel* linha)
{
    // A null row is passed on when the copy has no such CCO. A column without a text in the map
    // gets an empty string, which clears what an earlier CCO left in its field.
    const QMap<QString, QString> textos = TMovimentoCopiaANS::Textos(linha);
    for (auto it = FCopia.cbegin(); it != FCopia.cend(); ++it)
        it.value()->setText(textos.value(it.key()));
}

void TfrmMovimentoCCO::AdicionarCopia()
{
    // Builds the read-only box with the copy's plan data. Its presence is what makes Abrir ask
    // whether the copy is to be checked, so a form without this call never checks it.
    FgrpCopia = new QGroupBox(QStringLiteral("Arquivo de Conferência"), this);
    FgrpCopia->setObjectName(QStringLiteral("grpArquivoConferencia"));
    auto* grade = new QGridLayout(FgrpCopia);
    grade->setContentsMargins(6, 6, 6, 6);
    grade->setVerticalSpacing(5);
    grade->setColumnStretch(1, 1);
    for (const TCopiaCampo& campo : TMovimentoCopiaANS::Campos()) {
        auto* edit = new QLineEdit(FgrpCopia);
        // The prefix keeps these names apart from the form's own fields, which are named after
        // their columns.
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
    // Hidden until Abrir knows whether the option is on.
    FgrpCopia->hide();
}

void TfrmMovimentoCCO::BuscarCCO()
{
    const QString cco = FCampos.CCO->displayText().trimmed();
    if (cco.isEmpty())
        return;
    Tentar([&] { MostrarBeneficiario(cco, true); });
}

void TfrmMovimentoCCO::MostrarMotivo()
{
    // Just the cancellation has this label, yet Abrir and Pesquisar call here for all three forms.
    if (!FlblMotivo)
        return;
    // Read from the field, not from FModel, so the description follows the code while it is typed.
    // An empty field or one that is not a number gives 0 and clears the label.
    const int id = FBinder.Valor(QStringLiteral("ID_MOTIVO_CANCELAMENTO")).toInt();
    if (id == 0) {
        FlblMotivo->clear();
        return;
    }
    Tentar([&] { FlblMotivo->setText(TTB_Motivo_CancelamentoDAL().GetDescricaoMotivoCancelamento(id)); });
    // The whole reason shows: the box widens for a longer one (the form with it) and keeps
    // that width, so the form does not jump back and forth as codes are typed.
    FlblMotivo->setMinimumWidth(std::max(FlblMotivo->minimumWidth(), FlblMotivo->sizeHint().width()));
}

// Opens the look-up view of a field and copies the key of the chosen row into it. Everything runs
// inside Tentar, so a database error is shown and the form stays as it is.
void TfrmMovimentoCCO::Pesquisar(QLineEdit* edit, TPesquisa pesquisa)
{
    Tentar([&] {
        std::optional<QSqlRecord> r;
        QString campo;
        switch (pesquisa) {
        case TPesquisa::CCO:
            // A reactivation picks from the inactive beneficiaries; the other two types pick from
            // the active ones.
            r = FTipo == QLatin1String("5") ? TDOVRINLib::PesquisaBeneficiariosInativosShowView(FPar)
                                             : TDOVRINLib::PesquisaBeneficiariosAtivosShowView(FPar);
            campo = QStringLiteral("cco");
            break;
        case TPesquisa::Motivo:
            r = TDOVRINLib::PesquisaMotivoCancelamentoShowView();
            campo = QStringLiteral("id_motivo_cancelamento");
            break;
        case TPesquisa::RPS:
        case TPesquisa::SCPA:
            // RPS and SCPA share one look-up, told apart by the plan type, and both take the key
            // from id_plano.
            r = TDOVRINLib::PesquisaTipoPlanoShowView(
                pesquisa == TPesquisa::RPS ? QStringLiteral("RPS") : QStringLiteral("SCPA"), FPar);
            campo = QStringLiteral("id_plano");
            break;
        }
        // Closed without a choice: field and focus stay as they were.
        if (!r)
            return;
        edit->setText(r->value(campo).toString().trimmed());
        if (pesquisa == TPesquisa::CCO) {
            // Text set by code emits neither textEdited nor editingFinished, so the data of the
            // CCO are fetched here explicitly, as is the reason's description in the other branch.
            MostrarBeneficiario(edit->displayText().trimmed(), true);
            if (FCampoAposCCO)
                FCampoAposCCO->setFocus();
        } else {
            MostrarMotivo();
            edit->setFocus();
        }
    });
}

// Opens, runs and reports. No result comes back both when the record could not be opened, with the
// failure already shown, and when the user cancelled. The id in the result is that of the saved
// movement, new or old.
std::optional<TResultadoMovimento> TfrmMovimentoCCO::Executar(TfrmMovimentoCCO* form, const TPedidoMovimento& pedido)
{
    if (!KVAbrirJanela(form, [&] { form->Abrir(pedido.MovimentoID); }))
        return std::nullopt;
    if (form->exec() != QDialog::Accepted)
        return std::nullopt;
    return TResultadoMovimento{form->GetMovimentoID(), form->FProximo};
}

int TfrmMovimentoCCO::exec()
{
    // A form run directly, without Executar, opens here as a new movement; one already opened
    // keeps its record.
    if (!FAberto && !KVAbrirJanela(this, [&] { Abrir(0); }))
        return QDialog::Rejected;
    FCampos.CCO->setFocus();
    CenterForm();
    return TKVfrmForm::exec();
}

void TfrmMovimentoCCO::btnOKClick()
{
    bool salvo = false;
    Tentar([&] {
        // The work is done on a copy, so a save that is refused or fails leaves FModel as it was
        // loaded.
        TMovimentoModel model = FModel;
        FBinder.Gravar(model);
        // The beneficiary's fields are not bound, so this is how their data reach the movement.
        // The map is empty when no CCO was looked up, and the stored values then remain.
        for (auto it = FTrazidos.cbegin(); it != FTrazidos.cend(); ++it)
            KVEntityGenerico<TMovimentoModel>::Atribuir(model, it.key(), it.value());
        model.ID_TIPO_MOVIMENTO = FTipo;
        // Checked against the copy, a cancellation is judged with the plan of its CCO there, as
        // the validation of the competence judges it; the movement keeps only the form's fields.
        std::function<TMovimentoModel(const TMovimentoModel&)> avaliar;
        if (FVerificarCopia)
            avaliar = [this](const TMovimentoModel& m) {
                // Looked up again by the CCO being saved, so the check does not depend on what the
                // box shows. A CCO absent from the copy is passed on as null.
                const std::optional<TBeneficiario_ANSModel> linha = TMovimentoCopiaANS::Buscar(m.CCO, FPar);
                return TMovimentoCopiaANS::Completar(m, linha ? &*linha : nullptr);
            };
        // An empty avaliar stands for no check against the copy. FId decides between insert and
        // update: 0 inserts, 25 updates movement 25.
        salvo = KVGravarMovimento(FPar, model, FTipo, FId <= 0, TKVRegraGravacao::ErrosImpedem, avaliar);
        // The saved state replaces the old one, including the id a new movement received, so a
        // further save would update that row.
        if (salvo) {
            FModel = model;
            FId = model.MovimentoID;
            FMovimentoID = model.MovimentoID;
        }
    });
    // Reached when the rules refused the record and when Tentar caught an error, since salvo then
    // keeps its first value. The window stays open with what was typed.
    if (!salvo) {
        FProximo = false;
        return;
    }
    done(QDialog::Accepted);
}

TfrmMovimentoMudancaContratual::TfrmMovimentoMudancaContratual(TParTrabalho par, QWidget* parent)
    : TfrmMovimentoCCO(std::move(par), QStringLiteral("3"), QStringLiteral("Mudança Contratual"), parent)
{
    setObjectName(QStringLiteral("frmMovimentoMudancaContratual"));
    TCamposMudanca& c = FCamposMudanca;
    c.RPS = Texto("RPS", "RPS", TPesquisa::RPS);
    // After a CCO is picked in the look-up, the focus jumps here.
    FCampoAposCCO = c.RPS;
    c.SCPA = Texto("SCPA", "SCPA", TPesquisa::SCPA);
    c.RPS_ORIGEM_PORTABILIDADE = Texto("RPS_ORIGEM_PORTABILIDADE", "RPS (Portabilidade)");
    c.DATA_ADESAO = Data("DATA_ADESAO", "Data Contratação Plano");
    c.COBERTURA_PARCIAL = Lista("COBERTURA_PARCIAL", "Cobertura Parcial");
    // The three lists of this form get their items in the constructor, so they are ready when
    // Abrir loads the record's values into them.
    KVBinderWidget::PreencherCombo(c.COBERTURA_PARCIAL, KVEdicaoRegras::ItensCoberturaParcial(), true);
    c.ITENS_EXCLUIDO_COBERTURA = Lista("ITENS_EXCLUIDO_COBERTURA", "Ítens excluídos da Cobertura");
    KVBinderWidget::PreencherCombo(c.ITENS_EXCLUIDO_COBERTURA, KVEdicaoRegras::ItensItensExcluidos(), true);
    c.CNPJ_PLANO_COLETIVO = Texto("CNPJ_PLANO_COLETIVO", "CNPJ Plano Coletivo");
    c.CEI_PLANO_COLETIVO = Texto("CEI_PLANO_COLETIVO", "CEI Plano Coletivo");
    c.ID_RELACAO_DEPENDENCIA = Lista("ID_RELACAO_DEPENDENCIA", "Relação de Dependência");
    KVBinderWidget::PreencherCombo(c.ID_RELACAO_DEPENDENCIA, KVEdicaoRegras::ItensRelacaoDependencia(), true);
    // The activated signal comes from the user's picks alone. Loading a record does not emit it,
    // so the holder's code stored there is not cleared.
    connect(c.ID_RELACAO_DEPENDENCIA, &QComboBox::activated, this, [this] { RelacaoEscolhida(); });
    c.ID_BENEFICIARIO_TITULAR = Texto("ID_BENEFICIARIO_TITULAR", "Código Beneficiário Titular");
    // The widget keeps this lower-case name, while Texto binds the field to the upper-case
    // CAEPFEMPRESACONTRATANTE.
    c.CAEPFEMPRESACONTRATANTE = Texto("caepfempresacontratante", "CAEPF Plano Coletivo");
    resize(560, 0);
}

std::optional<TResultadoMovimento> TfrmMovimentoMudancaContratual::Executar(QWidget* dono, const TPedidoMovimento& pedido)
{
    return TfrmMovimentoCCO::Executar(new TfrmMovimentoMudancaContratual(pedido.Par, dono), pedido);
}

void TfrmMovimentoMudancaContratual::AtualizarEstado()
{
    const bool ehTitular =
        KVEdicaoRegras::Titular(KVBinderWidget::ValorDoCombo(FCamposMudanca.ID_RELACAO_DEPENDENCIA).toInt());
    // For a holder the code can be neither typed nor reached with the keyboard. The value is left
    // alone, as this also runs for a record just loaded.
    FCamposMudanca.ID_BENEFICIARIO_TITULAR->setReadOnly(ehTitular);
    FCamposMudanca.ID_BENEFICIARIO_TITULAR->setFocusPolicy(ehTitular ? Qt::NoFocus : Qt::StrongFocus);
}

void TfrmMovimentoMudancaContratual::RelacaoEscolhida()
{
    // A holder has no other holder, so the code goes when the user picks that relation; for other
    // relations it stays and becomes editable.
    if (KVEdicaoRegras::Titular(KVBinderWidget::ValorDoCombo(FCamposMudanca.ID_RELACAO_DEPENDENCIA).toInt()))
        FCamposMudanca.ID_BENEFICIARIO_TITULAR->clear();
    AtualizarEstado();
}

TfrmMovimentoCancelamento::TfrmMovimentoCancelamento(TParTrabalho par, QWidget* parent)
    : TfrmMovimentoCCO(std::move(par), QStringLiteral("4"), QStringLiteral("Cancelamento"), parent)
{
    setObjectName(QStringLiteral("frmMovimentoCancelamento"));
    FCamposCancelamento.DATA_CANCELAMENTO = Data("DATA_CANCELAMENTO", "Data Cancelamento");
    FCampoAposCCO = FCamposCancelamento.DATA_CANCELAMENTO;
    // This must be the last row added when the label below is placed, because the label finds the
    // row as rowCount() - 1; AdicionarCopia adds another one and so comes after.
    QLineEdit* motivo = Texto("ID_MOTIVO_CANCELAMENTO", "Motivo Cancelamento", TPesquisa::Motivo);
    FCamposCancelamento.ID_MOTIVO_CANCELAMENTO = motivo;
    motivo->setMaximumWidth(60);
    FlblMotivo = new QLabel(this);
    FlblMotivo->setObjectName(QStringLiteral("lblMotivo"));
    FlblMotivo->setFrameShape(QFrame::StyledPanel);
    // A starting width that MostrarMotivo can raise but not lower: a reason needing 310 makes it
    // 310, and one needing 200 afterwards leaves it there.
    FlblMotivo->setMinimumWidth(260);
    // The description beside the code, in the code's row.
    if (auto* caixa = qobject_cast<QHBoxLayout*>(FGrade->itemAtPosition(FGrade->rowCount() - 1, 1)->layout()))
        caixa->addWidget(FlblMotivo, 1);
    connect(motivo, &QLineEdit::editingFinished, this, [this] { MostrarMotivo(); });
    // Updates the description at each keystroke, where editingFinished waits for Enter or for the
    // focus to leave.
    connect(motivo, &QLineEdit::textEdited, this, [this] { MostrarMotivo(); });
    AdicionarCopia();
    // Wide enough for the longest reason beside its code.
    resize(660, 0);
}

std::optional<TResultadoMovimento> TfrmMovimentoCancelamento::Executar(QWidget* dono, const TPedidoMovimento& pedido)
{
    return TfrmMovimentoCCO::Executar(new TfrmMovimentoCancelamento(pedido.Par, dono), pedido);
}

TfrmMovimentoReativacao::TfrmMovimentoReativacao(TParTrabalho par, QWidget* parent)
    : TfrmMovimentoCCO(std::move(par), QStringLiteral("5"), QStringLiteral("Reativação"), parent)
{
    setObjectName(QStringLiteral("frmMovimentoReativacao"));
    // The date is the one field this form adds; it is bound by Data and needs no pointer beyond
    // its role as the stop after the CCO.
    FCampoAposCCO = Data("DATA_REATIVACAO", "Data Reativação");
    resize(560, 0);
}

std::optional<TResultadoMovimento> TfrmMovimentoReativacao::Executar(QWidget* dono, const TPedidoMovimento& pedido)
{
    return TfrmMovimentoCCO::Executar(new TfrmMovimentoReativacao(pedido.Par, dono), pedido);
}
