/*
 * Lays out the form for a beneficiary's columns and applies the rules that lock, clear and
 * describe its fields. Texto, Data and Lista create the fields and pass them to Adicionar, which
 * places each one and registers it under its upper-case column name, where the other methods find
 * it. When the user chooses an address type, a residence or a dependence, the columns that no
 * longer apply are cleared and AtualizarEstado works out the locks again. CarregarListas must be
 * called separately to fill the dependence list. The functions at the end build combo items,
 * search buttons and a map of stored values.
 */
#include "Frm.GenericForm.h"

#include "Beneficiario_ANS.Entity.h"
#include "DOVRIN.Lib.h"
#include "Edicao.Regras.h"
#include "KV.DateEdit.h"
#include "LW.Icones.h"
#include "Plano.List.View.h"
#include "TB_Municipio.Entity.h"
#include "TB_RELACAO_DEPENDENCIA.Entity.h"
#include "TB_Sexo.Entity.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

TfrmGenericForm::TfrmGenericForm(TParTrabalho par, QWidget* parent) : TKVfrmDialog(parent), FPar(std::move(par))
{
    setObjectName(QStringLiteral("frmGenericForm"));
    setWindowTitle(QStringLiteral("Beneficiário"));
    auto* corpo = new QVBoxLayout(ClientArea());
    corpo->setContentsMargins(0, 0, 0, 0);
    auto* rolagem = new QScrollArea(ClientArea());
    rolagem->setObjectName(QStringLiteral("sbCampos"));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto* campos = new QWidget(rolagem);
    FGrade = new QGridLayout(campos);
    FGrade->setContentsMargins(10, 10, 10, 10);
    FGrade->setHorizontalSpacing(8);
    FGrade->setVerticalSpacing(5);
    // Columns 0 and 1 hold the left labels and fields, 3 and 4 the right ones, and 2 is the gap
    // between them. Only the field columns take spare width.
    FGrade->setColumnMinimumWidth(2, 16);
    FGrade->setColumnStretch(1, 1);
    FGrade->setColumnStretch(4, 1);
    rolagem->setWidget(campos);
    corpo->addWidget(rolagem, 1);

    using P = TPesquisa;
    TCampos& c = FCampos;
    // The order of these calls decides each field's place in the grid, since Adicionar counts the
    // fields made so far. Inserting one moves all that follow, and may push a field from the left
    // side to the right.
    c.NOME = Texto("NOME", "01-Nome");
    c.DATA_NASCIMENTO = Data("DATA_NASCIMENTO", "02-Data de Nascimento");
    c.ID_SEXO = Lista("ID_SEXO", "03-Sexo");
    c.CPF = Texto("CPF", "04-CPF");
    c.PIS_PASEP = Texto("PIS_PASEP", "05-PIS/PASEP ou NIT");
    c.NOME_MAE_BENEFICIARIO = Texto("NOME_MAE_BENEFICIARIO", "06-Nome mãe");
    c.CNS = Texto("CNS", "07-Cartão Nacional Saúde (CNS)");
    c.DECLARACAO_NASCIDO_VIVO = Texto("DECLARACAO_NASCIDO_VIVO", "07-Declaração Nascido Vivo");
    c.ID_BENEFICIARIO = Texto("ID_BENEFICIARIO", "08-Código Beneficiário", P::Beneficiario);
    c.RPS = Texto("RPS", "09-RPS", P::RPS);
    c.SCPA = Texto("SCPA", "10-SCPA", P::SCPA);
    c.RPS_ORIGEM_PORTABILIDADE = Texto("RPS_ORIGEM_PORTABILIDADE", "11-RPS Portabilidade");
    c.DATA_ADESAO = Data("DATA_ADESAO", "12-Data Contratação");
    c.ID_RELACAO_DEPENDENCIA = Lista("ID_RELACAO_DEPENDENCIA", "13-Relação de Dependência");
    c.COBERTURA_PARCIAL = Lista("COBERTURA_PARCIAL", "14-Cobertura Parcial");
    c.ITENS_EXCLUIDO_COBERTURA = Lista("ITENS_EXCLUIDO_COBERTURA", "15-Ítens excluídos Cobertura");
    c.CNPJ_PLANO_COLETIVO = Texto("CNPJ_PLANO_COLETIVO", "16-CNPJ Plano Coletivo");
    c.CEI_PLANO_COLETIVO = Texto("CEI_PLANO_COLETIVO", "17-CEI Plano Coletivo");
    // The lower-case name is kept as the object name, while Adicionar registers the field in upper
    // case, so Campo finds it in either spelling.
    c.CAEPFEMPRESACONTRATANTE = Texto("caepfempresacontratante", "42-CAEPF Plano Coletivo");
    c.ID_BENEFICIARIO_TITULAR = Texto("ID_BENEFICIARIO_TITULAR", "18-Código Titular");
    c.REPAD = Texto("REPAD", "19-Repad");
    c.DATA_REATIVACAO = Data("DATA_REATIVACAO", "20-Data Reativação");
    c.TIPO_ENDERECO = Lista("TIPO_ENDERECO", "21-Indicação Endereço");
    c.ENDERECO = Texto("ENDERECO", "22-Logradouro");
    c.NUMERO_ENDERECO = Texto("NUMERO_ENDERECO", "23-Número Logradouro");
    c.COMPLEMENTO_ENDERECO = Texto("COMPLEMENTO_ENDERECO", "24-Complemento Logradouro");
    c.BAIRRO = Texto("BAIRRO", "25-Bairro");
    // The last argument adds a label beside the code, which MostrarDescricao fills with the
    // municipality's name.
    c.ID_MUNICIPIO = Texto("ID_MUNICIPIO", "26-Código Município", P::Municipio, true);
    c.CEP = Texto("CEP", "27-CEP");
    c.RESIDE_EXTERIOR = Lista("RESIDE_EXTERIOR", "28-Indicação Residência");
    c.ID_MUNICIPIO_RESIDENCIA = Texto("ID_MUNICIPIO_RESIDENCIA", "29-Município Residência", P::Municipio, true);
    c.CCO = Texto("CCO", "30-CCO");
    c.DATA_CANCELAMENTO = Data("DATA_CANCELAMENTO", "31-Data Cancelamento");
    c.ID_MOTIVO_CANCELAMENTO = Lista("ID_MOTIVO_CANCELAMENTO", "32-Motivo Cancelamento");
    // Room to spare goes below the fields.
    FGrade->setRowStretch(FGrade->rowCount(), 1);

    TKVItensCombo sexo;
    TTB_SexoBLL().CarregarComboBox(sexo);
    KVBinderWidget::PreencherCombo(c.ID_SEXO, sexo);
    KVBinderWidget::PreencherCombo(c.COBERTURA_PARCIAL, KVEdicaoRegras::ItensCoberturaParcial(), true);
    KVBinderWidget::PreencherCombo(c.ITENS_EXCLUIDO_COBERTURA, KVEdicaoRegras::ItensItensExcluidos(), true);
    KVBinderWidget::PreencherCombo(c.TIPO_ENDERECO, KVItens({{"1", "Comercial"}, {"2", "Residencial"}}), true);
    KVBinderWidget::PreencherCombo(c.RESIDE_EXTERIOR, KVItens({{"0", "Brasil"}, {"1", "Exterior"}}), true);
    KVBinderWidget::PreencherCombo(c.ID_MOTIVO_CANCELAMENTO,
                                   KVItens({{"41", "41 - Rompimento do contrato por iniciativa do beneficiário"},
                                          {"42", "42 - Desligamento da empresa (Para planos coletivos)"},
                                          {"43", "43 - Inadimplência"},
                                          {"44", "44 - Óbito"},
                                          {"45", "45 - Transferência de carteira"},
                                          {"46", "46 - Inclusão Indevida de beneficiários"},
                                          {"47", "47 - Fraude (Art. 13 da lei 9.656/98)"},
                                          {"48", "48 - Por portabilidade de carência"}}),
                                   true);
    // A portability code is a number: a blank is refused as it is typed.
    c.RPS_ORIGEM_PORTABILIDADE->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\S*")), this));
    // The hidden field keeps its grid row and its entries in the maps, so Campo still finds it.
    // This works only after Adicionar has registered its label.
    MostrarCampo(c.REPAD, false);
    for (const char* coluna : {"ID_MUNICIPIO", "ID_MUNICIPIO_RESIDENCIA"})
        FMascaras.insert(QString::fromLatin1(coluna), QStringLiteral("######;0; "));

    // The situation of the beneficiary, shown by the beneficiary editor only.
    FpnlSituacao = new QWidget(ClientArea());
    FpnlSituacao->setObjectName(QStringLiteral("pnlSituacao"));
    auto* linhaSituacao = new QHBoxLayout(FpnlSituacao);
    linhaSituacao->setContentsMargins(10, 4, 10, 4);
    auto* rotuloSituacao = new QLabel(QStringLiteral("Situação"), FpnlSituacao);
    c.SITUACAO = new QComboBox(FpnlSituacao);
    c.SITUACAO->setObjectName(QStringLiteral("SITUACAO"));
    KVBinderWidget::PreencherCombo(c.SITUACAO, KVItens({{"1", "Ativo"}, {"3", "Cancelado"}, {"0", "Indefinido"}}));
    linhaSituacao->addWidget(rotuloSituacao);
    linhaSituacao->addWidget(c.SITUACAO);
    linhaSituacao->addStretch(1);
    // This box sits outside the grid and doesn't pass through Adicionar, so it is registered by
    // hand; otherwise Campo and SetSomenteLeitura wouldn't reach it. It also counts in FOrdem:
    // after 34 grid fields the list holds 35 names, so a grid field added later would land in row
    // 18 and skip row 17.
    FPorColuna.insert(QStringLiteral("SITUACAO"), c.SITUACAO);
    FRotulos.insert(c.SITUACAO, rotuloSituacao);
    FOrdem << QStringLiteral("SITUACAO");
    FpnlSituacao->setVisible(false);
    corpo->addWidget(FpnlSituacao);

    // Relies on the left panel having a horizontal box layout; with another kind the cast would
    // give null, and the insertions below need the layout.
    auto* barra = qobject_cast<QHBoxLayout*>(pnLeft()->layout());
    FbtnPlanos = new QPushButton(TLWIcones::Icone(QStringLiteral("LW_PLANO16")), QStringLiteral("Planos..."), pnLeft());
    FbtnPlanos->setObjectName(QStringLiteral("btnPlanos"));
    FbtnProximo = new QPushButton(QStringLiteral("Próximo"), pnLeft());
    FbtnProximo->setObjectName(QStringLiteral("btnProximo"));
    FbtnProximo->setVisible(false);
    barra->insertWidget(0, FbtnPlanos);
    barra->insertWidget(1, FbtnProximo);
    barra->setContentsMargins(8, 0, 0, 0);
    connect(FbtnPlanos, &QPushButton::clicked, this, [this] { TPlanoListView::Executar(this, FPar); });
    connect(FbtnProximo, &QPushButton::clicked, this, [this] {
        // Set before the call, so that the flag is already true while btnOKClick runs.
        FProximo = true;
        btnOKClick();
    });

    // activated is sent for a choice by the user and not for a change made in code. Loading a
    // record therefore doesn't clear its stored values, but whoever loads one has to call
    // AtualizarEstado for the locks to follow.
    connect(c.TIPO_ENDERECO, &QComboBox::activated, this, [this] { TipoEnderecoEscolhido(); });
    connect(c.RESIDE_EXTERIOR, &QComboBox::activated, this, [this] { ResideExteriorEscolhido(); });
    connect(c.ID_RELACAO_DEPENDENCIA, &QComboBox::activated, this, [this] { RelacaoEscolhida(); });
    resize(1140, 600);
}

void TfrmGenericForm::CarregarListas()
{
    // Read into a local list first, so the combo box is left as it was when the read throws.
    TKVItensCombo relacao;
    TTB_RELACAO_DEPENDENCIADAL().CarregarComboBox(relacao);
    KVBinderWidget::PreencherCombo(FCampos.ID_RELACAO_DEPENDENCIA, relacao);
}

QLineEdit* TfrmGenericForm::Texto(const char* coluna, const char* rotulo)
{
    // Created without a parent: Adicionar puts it in a layout, which gives it its parent and so
    // its owner.
    auto* campo = new QLineEdit;
    Adicionar(campo, coluna, rotulo, nullptr, false);
    return campo;
}

QLineEdit* TfrmGenericForm::Texto(const char* coluna, const char* rotulo, TPesquisa pesquisa, bool descricao)
{
    auto* campo = new QLineEdit;
    // Adicionar only tests this pointer for null to decide on a button, so the address of a
    // parameter is enough. It must run before the connection below, because it puts the button in
    // FBotoes.
    Adicionar(campo, coluna, rotulo, &pesquisa, descricao);
    connect(FBotoes.value(campo), &QToolButton::clicked, this, [this, campo, pesquisa] { Pesquisar(campo, pesquisa); });
    // editingFinished comes on Enter or when the field loses focus, so the name is looked up once
    // per edit and not at each key.
    if (descricao)
        connect(campo, &QLineEdit::editingFinished, this, [this, campo] { MostrarDescricao(campo); });
    return campo;
}

TKVDateEdit* TfrmGenericForm::Data(const char* coluna, const char* rotulo)
{
    auto* campo = new TKVDateEdit;
    campo->setMaximumWidth(130);
    Adicionar(campo, coluna, rotulo, nullptr, false);
    return campo;
}

QComboBox* TfrmGenericForm::Lista(const char* coluna, const char* rotulo)
{
    auto* campo = new QComboBox;
    Adicionar(campo, coluna, rotulo, nullptr, false);
    return campo;
}

void TfrmGenericForm::Adicionar(QWidget* campo, const char* coluna, const char* rotulo, const TPesquisa* pesquisa,
                                bool descricao)
{
    const QString nome = QString::fromLatin1(coluna).toUpper();
    campo->setObjectName(QString::fromLatin1(coluna));
    auto* label = new QLabel(QString::fromUtf8(rotulo));
    label->setBuddy(campo);
    // Two columns of fields: the person and the plan on the left, the address and the
    // cancellation on the right.
    const int n = FOrdem.size();
    // The first 17 fields go left and the rest right. CNPJ_PLANO_COLETIVO is the 17th, so n is 16
    // and it takes row 16 on the left; CEI_PLANO_COLETIVO has n 17 and starts the right side at
    // row 0.
    const int lado = n < 17 ? 0 : 3;
    const int linha = n < 17 ? n : n - 17;
    FGrade->addWidget(label, linha, lado);
    // A grid cell takes one widget here, so a field with a button or a name label shares a box
    // with them. MostrarCampo relies on this when it hides the field's parent instead of the
    // field.
    if (pesquisa || descricao) {
        auto* caixa = new QWidget;
        caixa->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto* h = new QHBoxLayout(caixa);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        // With a name label the code field keeps a fixed width and the label takes the spare room;
        // without one the field itself stretches.
        h->addWidget(campo, descricao ? 0 : 1);
        if (descricao)
            campo->setFixedWidth(80);
        if (pesquisa) {
            QToolButton* botao = KVBotaoPesquisa(caixa, coluna);
            h->addWidget(botao);
            FBotoes.insert(campo, botao);
        }
        if (descricao) {
            auto* texto = new QLabel(caixa);
            texto->setObjectName(QStringLiteral("lblDescricao") + QString::fromLatin1(coluna));
            texto->setFrameShape(QFrame::StyledPanel);
            texto->setMinimumWidth(160);
            texto->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            h->addWidget(texto, 1);
            FDescricoes.insert(campo, texto);
        }
        FGrade->addWidget(caixa, linha, lado + 1);
    } else {
        FGrade->addWidget(campo, linha, lado + 1);
    }
    FPorColuna.insert(nome, campo);
    FRotulos.insert(campo, label);
    // Appended at the end, because the size of this list on entry is the position of the field
    // being added.
    FOrdem << nome;
}

// The search ignores case, and an unknown column gives null. The three lookups below likewise give
// null for a field without a label, button or description.
QWidget* TfrmGenericForm::Campo(const QString& coluna) const { return FPorColuna.value(coluna.toUpper()); }
QLabel* TfrmGenericForm::Rotulo(const QWidget* campo) const { return FRotulos.value(campo); }
QToolButton* TfrmGenericForm::BotaoPesquisa(const QWidget* campo) const { return FBotoes.value(campo); }
QLabel* TfrmGenericForm::Descricao(const QWidget* campo) const { return FDescricoes.value(campo); }

void TfrmGenericForm::MostrarCampo(QWidget* campo, bool visivel)
{
    // The field must have been registered with its label, since the label is used without a test.
    Rotulo(campo)->setVisible(visivel);
    // A field with a button or a name sits in a box of its own.
    QWidget* caixa = FBotoes.contains(campo) || FDescricoes.contains(campo) ? campo->parentWidget() : campo;
    caixa->setVisible(visivel);
}

// View mode wins over the request. Leaving view mode doesn't bring the button back by itself, so
// it has to be asked for again.
void TfrmGenericForm::SetBtnProximoVisible(bool visivel) { FbtnProximo->setVisible(visivel && !FSomenteLeitura); }

// Turning view mode off first unlocks every registered field; AtualizarEstado then locks again
// those that the current address, residence and dependence rule out.
void TfrmGenericForm::SetSomenteLeitura(bool value)
{
    FSomenteLeitura = value;
    for (QWidget* w : std::as_const(FPorColuna))
        KVBinderWidget::SomenteLeitura(w, value);
    for (QToolButton* b : std::as_const(FBotoes))
        b->setVisible(!value);
    btnOK()->setVisible(!value);
    if (value)
        FbtnProximo->setVisible(false);
    if (!value)
        AtualizarEstado();
}

void TfrmGenericForm::AtualizarEstado()
{
    // Done before the return below, so that the municipality names appear in view mode too.
    for (QLineEdit* municipio : {FCampos.ID_MUNICIPIO, FCampos.ID_MUNICIPIO_RESIDENCIA})
        MostrarDescricao(municipio);
    // In view mode every field is already locked, and going on would unlock those that the rules
    // leave open.
    if (FSomenteLeitura)
        return;
    const QString tipoEndereco = KVBinderWidget::ValorDoCombo(FCampos.TIPO_ENDERECO);
    const QString reside = KVBinderWidget::ValorDoCombo(FCampos.RESIDE_EXTERIOR);
    const bool brasil = KVEdicaoRegras::ResideNoBrasil(reside);
    // A locked field also leaves the tab order and has its search button disabled, since a search
    // would otherwise still write into it. A column with no field on this form is skipped.
    auto travar = [this](QWidget* w, bool travado) {
        if (!w)
            return;
        KVBinderWidget::SomenteLeitura(w, travado);
        w->setFocusPolicy(travado ? Qt::NoFocus : Qt::StrongFocus);
        if (QToolButton* b = BotaoPesquisa(w))
            b->setEnabled(!travado);
    };
    // The residence rule covers the whole address first; the calls after it come later so that
    // they have the last word on their own fields.
    for (const QString& c : KVEdicaoRegras::ColunasEndereco() + KVEdicaoRegras::ColunasMunicipio())
        travar(Campo(c), !brasil);
    travar(FCampos.ID_MUNICIPIO_RESIDENCIA, !KVEdicaoRegras::MunicipioResidenciaEditavel(tipoEndereco, reside));
    // A value that isn't a number, or an empty one, reaches the rule as 0.
    travar(FCampos.ID_BENEFICIARIO_TITULAR,
           KVEdicaoRegras::Titular(KVBinderWidget::ValorDoCombo(FCampos.ID_RELACAO_DEPENDENCIA).toInt()));
}

// Empties each named column according to its kind of widget. Names without a field are skipped,
// because every cast of a null pointer gives null.
void TfrmGenericForm::Limpar(const QStringList& colunas)
{
    for (const QString& c : colunas) {
        QWidget* w = Campo(c);
        if (auto* data = qobject_cast<TKVDateEdit*>(w))
            data->Limpar();
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->clear();
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->setCurrentIndex(KVBinderWidget::IndiceDoValor(combo, QString(), TKVColunaTipo::String));
        // Clearing in code doesn't send editingFinished, so the name beside a code is refreshed
        // here; otherwise the old municipality would stay on show.
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            MostrarDescricao(edit);
    }
}

void TfrmGenericForm::TipoEnderecoEscolhido()
{
    // Cleared before the locks are worked out, so that the field isn't locked with a municipality
    // the user can no longer remove.
    if (KVEdicaoRegras::EnderecoResidencial(KVBinderWidget::ValorDoCombo(FCampos.TIPO_ENDERECO)))
        Limpar({QStringLiteral("ID_MUNICIPIO_RESIDENCIA")});
    AtualizarEstado();
}

void TfrmGenericForm::ResideExteriorEscolhido()
{
    // Leaving Brazil empties the same two groups of columns that AtualizarEstado then locks. Going
    // back to Brazil unlocks them but doesn't restore their contents.
    if (!KVEdicaoRegras::ResideNoBrasil(KVBinderWidget::ValorDoCombo(FCampos.RESIDE_EXTERIOR)))
        Limpar(KVEdicaoRegras::ColunasEndereco() + KVEdicaoRegras::ColunasMunicipio());
    AtualizarEstado();
}

void TfrmGenericForm::RelacaoEscolhida()
{
    // The holder's code is emptied when the chosen relation is itself the holder, the same test by
    // which AtualizarEstado locks the field.
    if (KVEdicaoRegras::Titular(KVBinderWidget::ValorDoCombo(FCampos.ID_RELACAO_DEPENDENCIA).toInt()))
        Limpar({QStringLiteral("ID_BENEFICIARIO_TITULAR")});
    AtualizarEstado();
}

void TfrmGenericForm::MostrarDescricao(QLineEdit* campo)
{
    QLabel* texto = Descricao(campo);
    if (!texto)
        return;
    // Text that is blank or not a whole number converts to 0, so "12 " looks up 12, while "12a"
    // just clears the label without a query.
    const int id = campo->displayText().trimmed().toInt();
    if (id == 0) {
        texto->clear();
        return;
    }
    // This runs from signal handlers, and an exception must not escape through Qt's event
    // handling, so a failed lookup shows a question mark instead.
    try {
        texto->setText(TTB_MunicipioDAL().GetDescricaoComUF(id));
    } catch (const std::exception&) {
        texto->setText(QStringLiteral("?"));
    }
}

// Opens the search that belongs to the field and takes one column from the chosen row. The two
// plan searches share a view and a column and differ only in the plan type passed.
void TfrmGenericForm::Pesquisar(QLineEdit* campo, TPesquisa pesquisa)
{
    Tentar([&] {
        std::optional<QSqlRecord> r;
        QString coluna;
        switch (pesquisa) {
        case TPesquisa::Beneficiario:
            r = TDOVRINLib::PesquisaBeneficiariosShowView(FPar);
            coluna = QStringLiteral("id_beneficiario");
            break;
        case TPesquisa::RPS:
        case TPesquisa::SCPA:
            r = TDOVRINLib::PesquisaTipoPlanoShowView(
                pesquisa == TPesquisa::RPS ? QStringLiteral("RPS") : QStringLiteral("SCPA"), FPar);
            coluna = QStringLiteral("id_plano");
            break;
        case TPesquisa::Municipio:
            r = TDOVRINLib::PesquisaMunicipioShowView();
            coluna = QStringLiteral("id_municipio");
            break;
        }
        // Without a chosen row the field keeps its present value.
        if (!r)
            return;
        const QString valor = r->value(coluna).toString().trimmed();
        // A chosen beneficiary is handed to BeneficiarioEscolhido, and this method leaves the
        // field itself untouched.
        if (pesquisa == TPesquisa::Beneficiario) {
            BeneficiarioEscolhido(valor);
            return;
        }
        campo->setText(valor);
        campo->setFocus();
        // setText doesn't send editingFinished, so the name has to be refreshed here; for a field
        // without a name label the call does nothing.
        MostrarDescricao(campo);
    });
}

// Returns the stored values of one beneficiary by upper-case column name, the form of key that the
// form's own map uses. A blank code is refused before any search, and it gives an empty map just
// as a code that isn't found does.
QVariantMap KVValoresBeneficiarioANS(const TParTrabalho& par, const QString& idBeneficiario)
{
    TBeneficiario_ANSModel ans;
    if (idBeneficiario.trimmed().isEmpty() || !TBeneficiario_ANSDAL(par).FindByID(ans, idBeneficiario))
        return {};
    QVariantMap out;
    for (const auto& c : TBeneficiario_ANSModel::Colunas()) {
        const QString nome = c.Name().toUpper();
        // The three columns named here are left out, so a caller that copies the map over another
        // record doesn't overwrite them. They are compared in upper case, while the value is read
        // by the column's own spelling.
        if (c.Propriedade && nome != QLatin1String("BENEFICIARIOID") && nome != QLatin1String("ID_OPERADORA")
            && nome != QLatin1String("TEMERRO"))
            out.insert(nome, KVEntityGenerico<TBeneficiario_ANSModel>::Valor(ans, c.Name()));
    }
    return out;
}

// Callers write the value first and the text second, and the order is swapped here: {"1",
// "Comercial"} becomes an item with the text "Comercial" and the value "1". The text is read as
// UTF-8 because the captions have accents.
TKVItensCombo KVItens(std::initializer_list<std::pair<QVariant, const char*>> itens)
{
    TKVItensCombo out;
    for (const auto& [valor, texto] : itens)
        out.append({QString::fromUtf8(texto), valor});
    return out;
}

QToolButton* KVBotaoPesquisa(QWidget* pai, const char* coluna)
{
    auto* botao = new QToolButton(pai);
    // The column makes the name distinct within a form, as in "btnPesquisaRPS". The button belongs
    // to pai; placing it in a layout and connecting its click are left to the caller.
    botao->setObjectName(QStringLiteral("btnPesquisa") + QString::fromLatin1(coluna));
    botao->setIcon(TLWIcones::Icone(QStringLiteral("KV_FIND16")));
    botao->setToolTip(QStringLiteral("Pesquisar"));
    // The button is for the mouse: the keyboard goes from field to field.
    botao->setFocusPolicy(Qt::NoFocus);
    return botao;
}
