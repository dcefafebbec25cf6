/*
 * Builds a three-page wizard and, on its last page, runs one of two comparisons and shows what it
 * found. Executar sets the type, the register and the beneficiary between construction and exec(),
 * since PaginaMostrada and the runs read them later. Concluir picks the run from the radio
 * buttons. Each run configures its comparison object first, hands it to ExecutarProcesso, stores
 * FResultado, shows the critique list or a message box, and calls accept() last. A run that is not
 * Ok returns before FResultado is touched, so the wizard stays open.
 */
#include "Frm.Compara.h"

#include "BeneficiarioValidaCampoDivergente.h"
#include "BeneficiarioValidaSituacaoDivergente.h"
#include "Combo.CampoChave.h"
#include "Frm.ErroBeneficiario.h"
#include "Grupo.Situacao.h"
#include "KV.ExecutarProcesso.h"
#include "KV.ScreenImages.h"
#include "KV.Windows.h"
#include "Tela.Controles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString kFormatoTotal = QStringLiteral("###,###,###,##0");

// Adds one radio button with its explanation below it. The text sits in a separate label because a
// radio button does not wrap its caption, and the left margin of 22 sets it in from the button.
// Buttons created with the same parent exclude each other through Qt's auto-exclusive default, so
// no button group is made; a choice given another parent would drop out of that exclusion.
QRadioButton* escolha(QVBoxLayout* coluna, QWidget* parent, const char* nome, const QString& titulo,
                      const QString& texto)
{
    auto* botao = new QRadioButton(titulo, parent);
    botao->setObjectName(QString::fromLatin1(nome));
    QFont negrito = botao->font();
    negrito.setBold(true);
    botao->setFont(negrito);
    auto* explicacao = new QLabel(texto, parent);
    explicacao->setWordWrap(true);
    explicacao->setContentsMargins(22, 0, 0, 0);
    coluna->addWidget(botao);
    coluna->addWidget(explicacao);
    coluna->addSpacing(14);
    return botao;
}

} // namespace

// The pages are added in the order the user walks through them. The parameter par is moved into
// FPar, so the body must use FPar. The type, register and beneficiary still have their defaults
// here, so nothing that depends on them can be decided in the constructor.
TfrmCompara::TfrmCompara(TParTrabalho par, QWidget* parent) : TKVfrmWizard(parent), FPar(std::move(par))
{
    setObjectName(QStringLiteral("frmCompara"));
    setWindowTitle(QStringLiteral("Comparar Beneficiários x Arquivo de Conferência"));

    QWidget* inicio = AdicionarPagina(QStringLiteral("pagBemVindo"), QStringLiteral("Bem Vindo"),
                                      QStringLiteral("Este assistente permite Comparar os Beneficiários com o Arquivo de "
                                                     "Conferência, identificando divergências entre os dois"),
                                      QStringLiteral("DOVRIN_COMPARA32"));
    auto* colunaInicio = new QVBoxLayout(inicio);
    colunaInicio->setContentsMargins(24, 20, 24, 8);
    FrbCampos = escolha(colunaInicio, inicio, "rbCampos", QStringLiteral("Divergência de conteúdo de Campos"),
                        QStringLiteral("Compara o Cadastro do Beneficiário com o Arquivo de Conferência, e reporta todos os "
                                       "campos que apresentarem divergência"));
    FrbSituacao = escolha(colunaInicio, inicio, "rbSituacao", QStringLiteral("Divergência de Situação"),
                          QStringLiteral("Compara a Situação de Beneficiário com o Arquivo de Conferência, e reporta todas "
                                         "as situações que apresentarem divergência"));
    colunaInicio->addStretch(1);
    // One choice is set from the start, so Concluir finds a button checked even when the user goes
    // straight through the pages.
    FrbCampos->setChecked(true);

    QWidget* opcoes = AdicionarPagina(QStringLiteral("pagOpcoes"), QStringLiteral("Opções Adicionais"),
                                      QStringLiteral("Informe as opções adicionais para personalizar o processo"),
                                      QStringLiteral("KV_CHECKOPTIONS32"));
    auto* colunaOpcoes = new QVBoxLayout(opcoes);
    colunaOpcoes->setContentsMargins(24, 20, 24, 8);
    colunaOpcoes->setSpacing(14);
    // The group is created for every kind of comparison; PaginaMostrada decides whether it shows,
    // because the type is set only after construction.
    FgrpSituacao = new TGrupoSituacao(opcoes);
    FgrpSituacao->setObjectName(QStringLiteral("grpSituacao"));
    colunaOpcoes->addWidget(FgrpSituacao);

    auto* linhaChave = new QHBoxLayout;
    auto* lblCampoChave = new QLabel(QStringLiteral("Campo Chave: "), opcoes);
    FcbxCampoChave = new TComboCampoChave(opcoes);
    FcbxCampoChave->setMinimumWidth(200);
    lblCampoChave->setBuddy(FcbxCampoChave);
    FimgDica = new QLabel(opcoes);
    FimgDica->setObjectName(QStringLiteral("imgDica"));
    FimgDica->setPixmap(KVScreenImage(QStringLiteral("KV_FASTINFO16"), 16));
    FimgDica->setToolTip(QStringLiteral("Campo Chave|Selecione o campo chave que deverá ser utilizado <br>para identificar o "
                                        "Beneficiário tanto em Beneficiários <br>quanto no Arquivo de Conferência"));
    linhaChave->addWidget(lblCampoChave);
    linhaChave->addWidget(FcbxCampoChave);
    linhaChave->addWidget(FimgDica);
    linhaChave->addStretch(1);
    colunaOpcoes->addLayout(linhaChave);
    colunaOpcoes->addStretch(1);

    AdicionarPagina(QStringLiteral("pagConcluir"), QStringLiteral("Concluir"),
                    QStringLiteral("Clique em Concluir para iniciar o processo"), QStringLiteral("KV_fINISH32"));
}

// Both runs store FResultado before they call accept(), so after Accepted the outcome is there to
// be copied to the caller. Leaving the wizard in another way gives nullopt, which a caller must
// tell apart from a result with Divergente false: the first means no comparison finished, the
// second that one finished without divergence.
std::optional<TfrmCompara::TResultado> TfrmCompara::Executar(QWidget* dono, const TPedido& pedido)
{
    auto* assistente = new TfrmCompara(pedido.Par, dono);
    assistente->SetTipoValidacao(pedido.TipoValidacao);
    assistente->SetOrigemBeneficiario(pedido.Origem);
    assistente->SetBeneficiarioID(pedido.BeneficiarioID);
    if (assistente->exec() != QDialog::Accepted)
        return std::nullopt;
    return assistente->Resultado();
}

// Decided each time the options page appears, since the user can go back and change the radio
// button. A total comparison by fields shows the group; a partial one, or one by situation, hides
// it. The page is found by its name, so the name here must match the one given in the constructor.
void TfrmCompara::PaginaMostrada(int pagina)
{
    // The situation filter serves the total field comparison only.
    if (pagina == IndiceDe(QStringLiteral("pagOpcoes")))
        FgrpSituacao->setVisible(FTipoValidacao == tvTotal && FrbCampos->isChecked());
}

// A partial comparison answers sbTodos without reading the group, which is hidden then: the one
// beneficiary is compared whatever its situation, and a selection the user cannot see has no
// effect.
TSituacaoBeneficiario TfrmCompara::Situacao() const
{
    return FTipoValidacao == tvParcial ? sbTodos : FgrpSituacao->Situacao();
}

void TfrmCompara::Concluir()
{
    if (FrbSituacao->isChecked())
        CompararSituacao();
    else
        CompararCampos();
}

// Compares field by field, for one beneficiary or for the register in FOrigem. On divergence the
// totals come first, then the critique list; without it, a single box says so.
void TfrmCompara::CompararCampos()
{
    const bool parcial = FTipoValidacao == tvParcial;
    // The constructor sets the scope: with an ID one beneficiary, without it all that pass the
    // situation filter. A partial comparison therefore needs SetBeneficiarioID beforehand, as
    // FBeneficiarioID starts at 0.
    const auto processo = parcial ? std::make_unique<TBeneficiarioValidaCampoDivergente>(FPar, FBeneficiarioID)
                                  : std::make_unique<TBeneficiarioValidaCampoDivergente>(FPar);
    TBeneficiarioValidaCampoDivergente& comparacao = *processo;
    // Register, key field and filter must be in place before ExecutarProcesso, which calls
    // Executar() through the lambda. The lambda holds references only, so the comparison object
    // has to outlive that call.
    comparacao.OrigemBeneficiario = FOrigem;
    comparacao.CampoChave = FcbxCampoChave->Valor();
    comparacao.SituacaoBeneficiario = Situacao();
    TKVOpcoesExecucao opcoes;
    opcoes.Titulo = QStringLiteral("Validando Campos Divergentes");
    opcoes.Texto = QStringLiteral("Beneficiários Validados");
    // A cancel honoured or a failure changed nothing: the wizard stays for another try.
    if (!ExecutarProcesso(comparacao, opcoes, [&] { return comparacao.Executar(); }).Ok())
        return;
    FResultado = TResultado{comparacao.HasError()};
    if (comparacao.HasError()) {
        KVWindows::MessageBox(QStringLiteral("Total Beneficiários: ")
                                  + KVTela::Numero(comparacao.TotalBeneficiario(), kFormatoTotal) + QStringLiteral("\r\n")
                                  + QStringLiteral("Total com erro: ")
                                  + KVTela::Numero(comparacao.TotalBeneficiarioComErro(), kFormatoTotal)
                                  + QStringLiteral("\r\n") + QStringLiteral("Total sem erro: ")
                                  + KVTela::Numero(comparacao.TotalSemErro(), kFormatoTotal) + QStringLiteral("\r\n")
                                  + QStringLiteral("Total não encontrado: ")
                                  + KVTela::Numero(comparacao.TotalBeneficiarioNaoEncontrado(), kFormatoTotal)
                                  + QStringLiteral("\r\n\r\n")
                                  + QStringLiteral("Será aberta uma janela para a verificação das divergências"),
                              QStringLiteral("Resultado da validação de divergências de campos"), KVMB::MB_ICONWARNING);
        // The list gets the scope of the run: a partial comparison of beneficiary 42 passes 42 and
        // lists that one, a total comparison passes 0 and lists every beneficiary with critiques
        // in the register.
        ListarCriticas(FOrigem, parcial ? FBeneficiarioID : 0);
    } else {
        KVWindows::MessageBox(QStringLiteral("Não foi encontrada nenhuma divergência de campo entre a Operadora e o Arquivo "
                                             "de Conferência"),
                              QStringLiteral("Comparação Concluída"), KVMB::MB_ICONINFORMATION);
    }
    // Reached with or without divergence, once the box or the modal list has been closed, so the
    // wizard stays behind them until then.
    accept();
}

// FOrigem, FBeneficiarioID and the situation filter are not read here; of the options page only
// the key field counts. No totals are shown: a divergence opens the list at once.
void TfrmCompara::CompararSituacao()
{
    // Always the whole operator register: the list page compares one beneficiary itself.
    TBeneficiarioValidaSituacaoDivergente comparacao(FPar, obOPS);
    // This comparison takes the key field as an enum value, where the field comparison takes the
    // text "0" or "1".
    comparacao.campoChave = FcbxCampoChave->CampoChave();
    TKVOpcoesExecucao opcoes;
    opcoes.Titulo = QStringLiteral("Validando Situação Divergente");
    opcoes.Texto = QStringLiteral("Beneficiários Validados");
    // A cancel honoured left the critiques as they were: no list over a half-done comparison.
    if (!ExecutarProcesso(comparacao, opcoes, [&] { return comparacao.Validar(); }).Ok())
        return;
    FResultado = TResultado{comparacao.HasError()};
    if (comparacao.HasError())
        ListarCriticas(obOPS, 0);
    else
        KVWindows::MessageBox(QStringLiteral("Não foi encontrada nenhuma divergência de situação entre a Operadora e o "
                                             "Arquivo de Conferência"),
                              QStringLiteral("Comparação Concluída"), KVMB::MB_ICONINFORMATION);
    accept();
}

// The braces fill TPedido by position, so a new or moved field there changes what is passed here.
// The situation is left blank, so the wizard's filter does not narrow the list. The call returns
// when the list closes, and only then do the callers accept the wizard.
void TfrmCompara::ListarCriticas(TOrigemBeneficiario origem, int beneficiarioID)
{
    KVTentar(windowTitle(), [&] {
        TfrmErroBeneficiario::Executar(this, {FPar, origem, beneficiarioID, QString()});
    });
}
