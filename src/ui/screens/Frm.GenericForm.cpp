#include "Frm.GenericForm.h"

#include "Beneficiario_ANS.Entity.h"
#include "DOVRIN.Lib.h"
#include "Edicao.Regras.h"
#include "KV.DateEdit.h"
#include "KV.View.Router.h"
#include "LW.Icones.h"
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

namespace {

const QString kPlanos = QStringLiteral("TPlanoListView");

} // namespace

TfrmGenericForm::TfrmGenericForm(QWidget* parent) : TKVfrmDialog(parent)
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
    FGrade->setColumnMinimumWidth(2, 16);
    FGrade->setColumnStretch(1, 1);
    FGrade->setColumnStretch(4, 1);
    rolagem->setWidget(campos);
    corpo->addWidget(rolagem, 1);

    using T = TTipoCampo;
    Adicionar("NOME", "01-Nome", T::Texto);
    Adicionar("DATA_NASCIMENTO", "02-Data de Nascimento", T::Data);
    Adicionar("ID_SEXO", "03-Sexo", T::Lista);
    Adicionar("CPF", "04-CPF", T::Texto);
    Adicionar("PIS_PASEP", "05-PIS/PASEP ou NIT", T::Texto);
    Adicionar("NOME_MAE_BENEFICIARIO", "06-Nome mãe", T::Texto);
    Adicionar("CNS", "07-Cartão Nacional Saúde (CNS)", T::Texto);
    Adicionar("DECLARACAO_NASCIDO_VIVO", "07-Declaração Nascido Vivo", T::Texto);
    Adicionar("ID_BENEFICIARIO", "08-Código Beneficiário", T::Texto, true);
    Adicionar("RPS", "09-RPS", T::Texto, true);
    Adicionar("SCPA", "10-SCPA", T::Texto, true);
    Adicionar("RPS_ORIGEM_PORTABILIDADE", "11-RPS Portabilidade", T::Texto);
    Adicionar("DATA_ADESAO", "12-Data Contratação", T::Data);
    Adicionar("ID_RELACAO_DEPENDENCIA", "13-Relação de Dependência", T::Lista);
    Adicionar("COBERTURA_PARCIAL", "14-Cobertura Parcial", T::Lista);
    Adicionar("ITENS_EXCLUIDO_COBERTURA", "15-Ítens excluídos Cobertura", T::Lista);
    Adicionar("CNPJ_PLANO_COLETIVO", "16-CNPJ Plano Coletivo", T::Texto);
    Adicionar("CEI_PLANO_COLETIVO", "17-CEI Plano Coletivo", T::Texto);
    Adicionar("caepfempresacontratante", "42-CAEPF Plano Coletivo", T::Texto);
    Adicionar("ID_BENEFICIARIO_TITULAR", "18-Código Titular", T::Texto);
    Adicionar("REPAD", "19-Repad", T::Texto);
    Adicionar("DATA_REATIVACAO", "20-Data Reativação", T::Data);
    Adicionar("TIPO_ENDERECO", "21-Indicação Endereço", T::Lista);
    Adicionar("ENDERECO", "22-Logradouro", T::Texto);
    Adicionar("NUMERO_ENDERECO", "23-Número Logradouro", T::Texto);
    Adicionar("COMPLEMENTO_ENDERECO", "24-Complemento Logradouro", T::Texto);
    Adicionar("BAIRRO", "25-Bairro", T::Texto);
    Adicionar("ID_MUNICIPIO", "26-Código Município", T::Texto, true, true);
    Adicionar("CEP", "27-CEP", T::Texto);
    Adicionar("RESIDE_EXTERIOR", "28-Indicação Residência", T::Lista);
    Adicionar("ID_MUNICIPIO_RESIDENCIA", "29-Município Residência", T::Texto, true, true);
    Adicionar("CCO", "30-CCO", T::Texto);
    Adicionar("DATA_CANCELAMENTO", "31-Data Cancelamento", T::Data);
    Adicionar("ID_MOTIVO_CANCELAMENTO", "32-Motivo Cancelamento", T::Lista);
    // Room to spare goes below the fields.
    FGrade->setRowStretch(FGrade->rowCount(), 1);

    TKVItensCombo sexo;
    TTB_SexoBLL().CarregarComboBox(sexo);
    KVBinderWidget::PreencherCombo(qobject_cast<QComboBox*>(Campo(QStringLiteral("ID_SEXO"))), sexo);
    KVBinderWidget::PreencherCombo(qobject_cast<QComboBox*>(Campo(QStringLiteral("COBERTURA_PARCIAL"))),
                                   KVEdicaoRegras::ItensCoberturaParcial(), true);
    KVBinderWidget::PreencherCombo(qobject_cast<QComboBox*>(Campo(QStringLiteral("ITENS_EXCLUIDO_COBERTURA"))),
                                   KVEdicaoRegras::ItensItensExcluidos(), true);
    KVBinderWidget::PreencherCombo(qobject_cast<QComboBox*>(Campo(QStringLiteral("TIPO_ENDERECO"))),
                                   KVItens({{"1", "Comercial"}, {"2", "Residencial"}}), true);
    KVBinderWidget::PreencherCombo(qobject_cast<QComboBox*>(Campo(QStringLiteral("RESIDE_EXTERIOR"))),
                                   KVItens({{"0", "Brasil"}, {"1", "Exterior"}}), true);
    KVBinderWidget::PreencherCombo(qobject_cast<QComboBox*>(Campo(QStringLiteral("ID_MOTIVO_CANCELAMENTO"))),
                                   KVItens({{"41", "41 - Rompimento do contrato por iniciativa do beneficiário"},
                                          {"42", "42 - Desligamento da empresa (Para planos coletivos)"},
                                          {"43", "43 - Inadimplência"},
                                          {"44", "44 - Óbito"},
                                          {"45", "45 - Transferência de carteira"},
                                          {"46", "46 - Inclusão Indevida de beneficiários"},
                                          {"47", "47 - Fraude (Art. 13 da lei 9.656/98)"},
                                          {"48", "48 - Por portabilidade de carência"}}),
                                   true);
    try {
        TKVItensCombo relacao;
        TTB_RELACAO_DEPENDENCIADAL().CarregarComboBox(relacao);
        KVBinderWidget::PreencherCombo(qobject_cast<QComboBox*>(Campo(QStringLiteral("ID_RELACAO_DEPENDENCIA"))), relacao);
    } catch (const std::exception&) {
        // Without the table the list stays empty; a stored value still shows as it is.
    }
    // A portability code is a number: a blank is refused as it is typed.
    qobject_cast<QLineEdit*>(Campo(QStringLiteral("RPS_ORIGEM_PORTABILIDADE")))
        ->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\S*")), this));
    MostrarCampo(QStringLiteral("REPAD"), false);
    for (const char* c : {"ID_MUNICIPIO", "ID_MUNICIPIO_RESIDENCIA"})
        FMascaras.insert(QString::fromLatin1(c), QStringLiteral("######;0; "));

    // The situation of the beneficiary, shown by the beneficiary editor only.
    FpnlSituacao = new QWidget(ClientArea());
    FpnlSituacao->setObjectName(QStringLiteral("pnlSituacao"));
    auto* linhaSituacao = new QHBoxLayout(FpnlSituacao);
    linhaSituacao->setContentsMargins(10, 4, 10, 4);
    auto* rotuloSituacao = new QLabel(QStringLiteral("Situação"), FpnlSituacao);
    auto* situacao = new QComboBox(FpnlSituacao);
    situacao->setObjectName(QStringLiteral("SITUACAO"));
    KVBinderWidget::PreencherCombo(situacao, KVItens({{"1", "Ativo"}, {"3", "Cancelado"}, {"0", "Indefinido"}}));
    linhaSituacao->addWidget(rotuloSituacao);
    linhaSituacao->addWidget(situacao);
    linhaSituacao->addStretch(1);
    FCampos.insert(QStringLiteral("SITUACAO"), situacao);
    FRotulos.insert(QStringLiteral("SITUACAO"), rotuloSituacao);
    FOrdem << QStringLiteral("SITUACAO");
    FpnlSituacao->setVisible(false);
    corpo->addWidget(FpnlSituacao);

    auto* barra = qobject_cast<QHBoxLayout*>(pnLeft()->layout());
    FbtnPlanos = new QPushButton(TLWIcones::Icone(QStringLiteral("LW_PLANO16")), QStringLiteral("Planos..."), pnLeft());
    FbtnPlanos->setObjectName(QStringLiteral("btnPlanos"));
    FbtnProximo = new QPushButton(QStringLiteral("Próximo"), pnLeft());
    FbtnProximo->setObjectName(QStringLiteral("btnProximo"));
    FbtnProximo->setVisible(false);
    barra->insertWidget(0, FbtnPlanos);
    barra->insertWidget(1, FbtnProximo);
    barra->setContentsMargins(8, 0, 0, 0);
    FbtnPlanos->setEnabled(TKVClassRegistry::IsRegistered(kPlanos));
    if (!FbtnPlanos->isEnabled())
        FbtnPlanos->setToolTip(TKVClassRegistry::MensagemIndisponivel());
    connect(FbtnPlanos, &QPushButton::clicked, this, [this] { TKVClassRegistry::ExecutarModal(kPlanos, this, {}); });
    connect(FbtnProximo, &QPushButton::clicked, this, [this] {
        FProximo = true;
        btnOKClick();
    });

    connect(qobject_cast<QComboBox*>(Campo(QStringLiteral("TIPO_ENDERECO"))), &QComboBox::activated, this,
            [this] { TipoEnderecoEscolhido(); });
    connect(qobject_cast<QComboBox*>(Campo(QStringLiteral("RESIDE_EXTERIOR"))), &QComboBox::activated, this,
            [this] { ResideExteriorEscolhido(); });
    connect(qobject_cast<QComboBox*>(Campo(QStringLiteral("ID_RELACAO_DEPENDENCIA"))), &QComboBox::activated, this,
            [this] { RelacaoEscolhida(); });
    resize(1140, 600);
}

QWidget* TfrmGenericForm::Adicionar(const char* coluna, const char* rotulo, TTipoCampo tipo, bool pesquisa,
                                    bool descricao)
{
    const QString nome = QString::fromLatin1(coluna).toUpper();
    QWidget* campo = nullptr;
    switch (tipo) {
    case TTipoCampo::Texto:
        campo = new QLineEdit;
        break;
    case TTipoCampo::Data:
        campo = new TKVDateEdit;
        campo->setMaximumWidth(130);
        break;
    case TTipoCampo::Lista:
        campo = new QComboBox;
        break;
    }
    campo->setObjectName(QString::fromLatin1(coluna));
    auto* label = new QLabel(QString::fromUtf8(rotulo));
    label->setBuddy(campo);
    // Two columns of fields: the person and the plan on the left, the address and the
    // cancellation on the right.
    const int n = FOrdem.size();
    const int lado = n < 17 ? 0 : 3;
    const int linha = n < 17 ? n : n - 17;
    FGrade->addWidget(label, linha, lado);
    if (pesquisa || descricao) {
        auto* caixa = new QWidget;
        caixa->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto* h = new QHBoxLayout(caixa);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        h->addWidget(campo, descricao ? 0 : 1);
        if (descricao)
            campo->setFixedWidth(80);
        if (pesquisa) {
            QToolButton* botao = KVBotaoPesquisa(caixa, coluna);
            h->addWidget(botao);
            FBotoes.insert(nome, botao);
            connect(botao, &QToolButton::clicked, this, [this, nome] { Pesquisar(nome); });
        }
        if (descricao) {
            auto* texto = new QLabel(caixa);
            texto->setObjectName(QStringLiteral("lblDescricao") + QString::fromLatin1(coluna));
            texto->setFrameShape(QFrame::StyledPanel);
            texto->setMinimumWidth(160);
            texto->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            h->addWidget(texto, 1);
            FDescricoes.insert(nome, texto);
            connect(qobject_cast<QLineEdit*>(campo), &QLineEdit::editingFinished, this,
                    [this, nome] { MostrarDescricao(nome); });
        }
        FGrade->addWidget(caixa, linha, lado + 1);
    } else {
        FGrade->addWidget(campo, linha, lado + 1);
    }
    FCampos.insert(nome, campo);
    FRotulos.insert(nome, label);
    FOrdem << nome;
    return campo;
}

QWidget* TfrmGenericForm::Campo(const QString& coluna) const { return FCampos.value(coluna.toUpper()); }
QLabel* TfrmGenericForm::Rotulo(const QString& coluna) const { return FRotulos.value(coluna.toUpper()); }
QToolButton* TfrmGenericForm::BotaoPesquisa(const QString& coluna) const { return FBotoes.value(coluna.toUpper()); }
QLabel* TfrmGenericForm::Descricao(const QString& coluna) const { return FDescricoes.value(coluna.toUpper()); }

void TfrmGenericForm::MostrarCampo(const QString& coluna, bool visivel)
{
    QWidget* campo = Campo(coluna);
    if (!campo)
        return;
    Rotulo(coluna)->setVisible(visivel);
    // A field with a button or a name sits in a box of its own.
    QWidget* caixa = FBotoes.contains(coluna.toUpper()) || FDescricoes.contains(coluna.toUpper()) ? campo->parentWidget() : campo;
    caixa->setVisible(visivel);
}

void TfrmGenericForm::SetBtnProximoVisible(bool visivel) { FbtnProximo->setVisible(visivel && !FSomenteLeitura); }

void TfrmGenericForm::SetSomenteLeitura(bool value)
{
    FSomenteLeitura = value;
    for (QWidget* w : std::as_const(FCampos))
        KVBinderWidget::SomenteLeitura(w, value);
    for (QToolButton* b : std::as_const(FBotoes))
        b->setVisible(!value);
    btnOK()->setVisible(!value);
    if (value)
        FbtnProximo->setVisible(false);
    if (!value)
        AtualizarEstado();
}

QString TfrmGenericForm::ValorLista(const QString& coluna) const
{
    const auto* combo = qobject_cast<const QComboBox*>(Campo(coluna));
    return combo ? KVBinderWidget::ValorDoCombo(combo) : QString();
}

void TfrmGenericForm::AtualizarEstado()
{
    for (const QString& c : {QStringLiteral("ID_MUNICIPIO"), QStringLiteral("ID_MUNICIPIO_RESIDENCIA")})
        MostrarDescricao(c);
    if (FSomenteLeitura)
        return;
    const QString tipoEndereco = ValorLista(QStringLiteral("TIPO_ENDERECO"));
    const QString reside = ValorLista(QStringLiteral("RESIDE_EXTERIOR"));
    const bool brasil = KVEdicaoRegras::ResideNoBrasil(reside);
    auto travar = [this](const QString& c, bool travado) {
        if (QWidget* w = Campo(c)) {
            KVBinderWidget::SomenteLeitura(w, travado);
            w->setFocusPolicy(travado ? Qt::NoFocus : Qt::StrongFocus);
        }
        if (QToolButton* b = BotaoPesquisa(c))
            b->setEnabled(!travado);
    };
    for (const QString& c : KVEdicaoRegras::ColunasEndereco() + KVEdicaoRegras::ColunasMunicipio())
        travar(c, !brasil);
    travar(QStringLiteral("ID_MUNICIPIO_RESIDENCIA"), !KVEdicaoRegras::MunicipioResidenciaEditavel(tipoEndereco, reside));
    travar(QStringLiteral("ID_BENEFICIARIO_TITULAR"),
           KVEdicaoRegras::Titular(ValorLista(QStringLiteral("ID_RELACAO_DEPENDENCIA")).toInt()));
}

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
        MostrarDescricao(c);
    }
}

void TfrmGenericForm::TipoEnderecoEscolhido()
{
    if (KVEdicaoRegras::EnderecoResidencial(ValorLista(QStringLiteral("TIPO_ENDERECO"))))
        Limpar({QStringLiteral("ID_MUNICIPIO_RESIDENCIA")});
    AtualizarEstado();
}

void TfrmGenericForm::ResideExteriorEscolhido()
{
    if (!KVEdicaoRegras::ResideNoBrasil(ValorLista(QStringLiteral("RESIDE_EXTERIOR"))))
        Limpar(KVEdicaoRegras::ColunasEndereco() + KVEdicaoRegras::ColunasMunicipio());
    AtualizarEstado();
}

void TfrmGenericForm::RelacaoEscolhida()
{
    if (KVEdicaoRegras::Titular(ValorLista(QStringLiteral("ID_RELACAO_DEPENDENCIA")).toInt()))
        Limpar({QStringLiteral("ID_BENEFICIARIO_TITULAR")});
    AtualizarEstado();
}

void TfrmGenericForm::MostrarDescricao(const QString& coluna)
{
    QLabel* texto = Descricao(coluna);
    const auto* edit = qobject_cast<const QLineEdit*>(Campo(coluna));
    if (!texto || !edit)
        return;
    const int id = edit->displayText().trimmed().toInt();
    if (id == 0) {
        texto->clear();
        return;
    }
    try {
        texto->setText(TTB_MunicipioDAL().GetDescricaoComUF(id));
    } catch (const std::exception&) {
        texto->setText(QStringLiteral("?"));
    }
}

void TfrmGenericForm::Pesquisar(const QString& coluna)
{
    auto* edit = qobject_cast<QLineEdit*>(Campo(coluna));
    if (!edit)
        return;
    Tentar([&] {
        std::optional<QSqlRecord> r;
        QString campo;
        if (coluna == QLatin1String("ID_BENEFICIARIO")) {
            r = TDOVRINLib::PesquisaBeneficiariosShowView();
            campo = QStringLiteral("id_beneficiario");
        } else if (coluna == QLatin1String("RPS") || coluna == QLatin1String("SCPA")) {
            r = TDOVRINLib::PesquisaTipoPlanoShowView(coluna);
            campo = QStringLiteral("id_plano");
        } else {
            r = TDOVRINLib::PesquisaMunicipioShowView();
            campo = QStringLiteral("id_municipio");
        }
        if (!r)
            return;
        const QString valor = r->value(campo).toString().trimmed();
        if (coluna == QLatin1String("ID_BENEFICIARIO")) {
            BeneficiarioEscolhido(valor);
            return;
        }
        edit->setText(valor);
        edit->setFocus();
        MostrarDescricao(coluna);
    });
}

QVariantMap KVValoresBeneficiarioANS(const QString& idBeneficiario)
{
    TBeneficiario_ANSModel ans;
    if (idBeneficiario.trimmed().isEmpty() || !TBeneficiario_ANSDAL().FindByID(ans, idBeneficiario))
        return {};
    QVariantMap out;
    for (const auto& c : TBeneficiario_ANSModel::Colunas()) {
        const QString nome = c.Name().toUpper();
        if (c.Propriedade && nome != QLatin1String("BENEFICIARIOID") && nome != QLatin1String("ID_OPERADORA")
            && nome != QLatin1String("TEMERRO"))
            out.insert(nome, KVEntityGenerico<TBeneficiario_ANSModel>::Valor(ans, c.Name()));
    }
    return out;
}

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
    botao->setObjectName(QStringLiteral("btnPesquisa") + QString::fromLatin1(coluna));
    botao->setIcon(TLWIcones::Icone(QStringLiteral("KV_FIND16")));
    botao->setToolTip(QStringLiteral("Pesquisar"));
    // The button is for the mouse: the keyboard goes from field to field.
    botao->setFocusPolicy(Qt::NoFocus);
    return botao;
}
