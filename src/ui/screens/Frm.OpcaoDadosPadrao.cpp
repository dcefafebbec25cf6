/*
 * Builds the page of default values and keeps a municipality code in step with its description.
 * The constructor fills the lists, binds the controls to their columns with Ligar, and looks up
 * the stored municipality before connecting any signal. Later, a typed code and one picked in the
 * search both go through ConferirMunicipio, which shows the description or empties the field. The
 * description is display only and is bound to no column.
 */
#include "Frm.OpcaoDadosPadrao.h"

#include "DOVRIN.Lib.h"
#include "Edicao.Regras.h"
#include "Frm.Opcao.h"
#include "KV.Windows.h"
#include "LW.Icones.h"
#include "TB_Municipio.Entity.h"
#include "TB_Sexo.Entity.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// itemVazio is passed on to PreencherCombo: sex and dependency relation ask for no empty item,
// while the other four lists do. The combo gets pai as its Qt parent, which deletes it.
QComboBox* Lista(QWidget* pai, const char* nome, const TKVItensCombo& itens, bool itemVazio)
{
    auto* combo = new QComboBox(pai);
    combo->setObjectName(QString::fromLatin1(nome));
    combo->setMinimumWidth(320);
    KVBinderWidget::PreencherCombo(combo, itens, itemVazio);
    return combo;
}

// Read anew for each page constructed, unlike the dependency relations, which the dialog already
// holds. Nothing is caught here, so an exception would leave through the page's constructor.
TKVItensCombo Sexos()
{
    TKVItensCombo itens;
    TTB_SexoBLL().CarregarComboBox(itens);
    return itens;
}


} // namespace

// The relations combo is filled once, here, so dialogo.Relacoes() must be loaded before the page
// is created. In the fixed lists each pair is the text shown and its code, and codes have meaning
// only within their own list: "1" is Exterior for residence but Comercial for address type.
TFrmOpcaoDadosPadrao::TFrmOpcaoDadosPadrao(TfrmOpcao& dialogo, QWidget* parent)
    : TLWFrmOpcaoPagina(dialogo, parent), FcbSexo(Lista(this, "cbSexo", Sexos(), false)),
      FcbResideExterior(Lista(this, "cbResideExterior",
                              {{QStringLiteral("Brasil"), QStringLiteral("0")}, {QStringLiteral("Exterior"), QStringLiteral("1")}},
                              true)),
      FcbTipoEndereco(Lista(this, "cbTipoEndereco",
                            {{QStringLiteral("Comercial"), QStringLiteral("1")}, {QStringLiteral("Residencial"), QStringLiteral("2")}},
                            true)),
      FcbRelacaoDependencia(Lista(this, "cbRelacaoDependencia", dialogo.Relacoes(), false)),
      FcbCoberturaParcial(Lista(this, "cbCoberturaParcial", KVEdicaoRegras::ItensCoberturaParcial(), true)),
      FcbItensExcluidos(Lista(this, "cbItensExcluidos", KVEdicaoRegras::ItensItensExcluidos(), true)),
      FedtMunicipio(new QLineEdit(this)), FbtnMunicipio(new QToolButton(this)), FedtDescricaoMunicipio(new QLineEdit(this))
{
    setObjectName(QStringLiteral("FrmOpcaoDadosPadrao"));
    FedtMunicipio->setObjectName(QStringLiteral("edtMunicipio"));
    // Restricts the field to whole numbers of up to seven digits, which also keeps the later toInt
    // within the range of an int.
    FedtMunicipio->setValidator(new QIntValidator(0, 9999999, FedtMunicipio));
    FedtMunicipio->setFixedWidth(80);
    FbtnMunicipio->setObjectName(QStringLiteral("btnMunicipio"));
    FbtnMunicipio->setIcon(TLWIcones::Icone(QStringLiteral("KV_FIND16")));
    // A click on the button therefore does not take the focus from the code field, so a half-typed
    // code is not checked just because the user opens the search.
    FbtnMunicipio->setFocusPolicy(Qt::NoFocus);
    FedtDescricaoMunicipio->setObjectName(QStringLiteral("edtDescricaoMunicipio"));
    FedtDescricaoMunicipio->setReadOnly(true);
    FedtDescricaoMunicipio->setFocusPolicy(Qt::NoFocus);
    FedtDescricaoMunicipio->setAlignment(Qt::AlignCenter);
    FedtDescricaoMunicipio->setText(QStringLiteral("?"));

    auto* municipio = new QHBoxLayout;
    municipio->setSpacing(2);
    municipio->addWidget(FedtMunicipio);
    municipio->addWidget(FbtnMunicipio);
    municipio->addSpacing(4);
    municipio->addWidget(FedtDescricaoMunicipio, 1);
    auto* form = new QFormLayout;
    form->setVerticalSpacing(10);
    form->addRow(QStringLiteral("Sexo:"), FcbSexo);
    form->addRow(QStringLiteral("Local Residência:"), FcbResideExterior);
    form->addRow(QStringLiteral("Tipo Endereço:"), FcbTipoEndereco);
    form->addRow(QStringLiteral("Relação Dependência:"), FcbRelacaoDependencia);
    form->addRow(QStringLiteral("Cobertura Parcial:"), FcbCoberturaParcial);
    form->addRow(QStringLiteral("Itens Excluídos:"), FcbItensExcluidos);
    form->addRow(QStringLiteral("Município:"), municipio);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(form);
    layout->addStretch(1);

    // The column names bound from here on are the same ones Colunas returns; a column added to one
    // list belongs in the other too.
    Ligar(QStringLiteral("ID_Sexo"), FcbSexo);
    Ligar(QStringLiteral("Reside_Exterior"), FcbResideExterior);
    Ligar(QStringLiteral("Tipo_Endereco"), FcbTipoEndereco);
    Ligar(QStringLiteral("ID_Relacao_Dependencia"), FcbRelacaoDependencia);
    Ligar(QStringLiteral("Cobertura_Parcial"), FcbCoberturaParcial);
    Ligar(QStringLiteral("Itens_Excluido_Cobertura"), FcbItensExcluidos);
    Ligar(QStringLiteral("ID_Municipio"), FedtMunicipio);
    // A code of 0 is treated as no municipality: the lookup is skipped and the "?" set above
    // stays.
    if (Opcao().ID_Municipio != 0) {
        // Only a name beside the code: one that cannot be read shows as an unknown code does.
        try {
            FedtDescricaoMunicipio->setText(TTB_MunicipioDAL().GetDescricaoComUF(Opcao().ID_Municipio));
        } catch (const std::exception&) {
            FedtDescricaoMunicipio->setText(QStringLiteral("?"));
        }
    }
    // Checked when the field is left, not per keystroke: a code is typed a digit at a time.
    connect(FedtMunicipio, &QLineEdit::editingFinished, this, [this] { ConferirMunicipio(); });
    connect(FbtnMunicipio, &QToolButton::clicked, this, [this] { PesquisarMunicipio(); });
}

QStringList TFrmOpcaoDadosPadrao::Colunas()
{
    // Static, so TfrmOpcao::ColunasEditadas can collect the names without this page having been
    // built.
    return {QStringLiteral("ID_Sexo"),           QStringLiteral("Reside_Exterior"),
            QStringLiteral("Tipo_Endereco"),     QStringLiteral("ID_Relacao_Dependencia"),
            QStringLiteral("Cobertura_Parcial"), QStringLiteral("Itens_Excluido_Cobertura"),
            QStringLiteral("ID_Municipio")};
}

QWidget* TFrmOpcaoDadosPadrao::ControleInicial() const { return FcbSexo; }

void TFrmOpcaoDadosPadrao::PesquisarMunicipio()
{
    // No record means nothing was chosen, and both the code and its description stay as they were.
    const std::optional<QSqlRecord> escolhido = TDOVRINLib::PesquisaMunicipioShowView();
    if (!escolhido)
        return;
    FedtMunicipio->setText(escolhido->value(QStringLiteral("id_municipio")).toString());
    // Needed because setText does not emit editingFinished; without this call the description
    // would still belong to the previous code.
    ConferirMunicipio();
}

void TFrmOpcaoDadosPadrao::ConferirMunicipio()
{
    const QString codigo = FedtMunicipio->text().trimmed();
    // Without this exit an empty text would become 0 in toInt and be looked up as a code.
    if (codigo.isEmpty()) {
        FedtDescricaoMunicipio->setText(QStringLiteral("?"));
        return;
    }
    QString descricao;
    try {
        // The result goes to a local first, so a failed lookup leaves the typed code and the shown
        // description untouched. Unlike the constructor, which falls back to "?" silently, this
        // path shows the error.
        descricao = TTB_MunicipioDAL().GetDescricaoComUF(codigo.toInt());
    } catch (const std::exception& e) {
        KVWindows::MessageBox(QString::fromUtf8(e.what()), QStringLiteral("Município"), KVMB::MB_ICONWARNING);
        return;
    }
    FedtDescricaoMunicipio->setText(descricao);
    // "?" is the lookup's answer for an unknown code. If 9999999 gives "?", the description shows
    // "?" and the code is removed. Neither setText nor clear emits editingFinished, so this does
    // not start a second check.
    if (descricao == QLatin1String("?"))
        FedtMunicipio->clear();
}
