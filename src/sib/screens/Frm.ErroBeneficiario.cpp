/*
 * Lists the beneficiaries with critiques in one of the two registers, with the critiques of the
 * focused row, and lets the user correct one. CarregarLista rebuilds title, columns and rows from
 * the current origin, situation and beneficiary, so a change to these takes effect at the next
 * load. Corrigir goes through the registered editor and loads the list again after a saved change.
 * Queries and the report take the working pair and the origin from the base window.
 */
#include "Frm.ErroBeneficiario.h"

#include "ErroBeneficiario.h"
#include "KV.Impressao.h"
#include "KV.Mascara.h"
#include "KV.TabelaModel.h"
#include "KV.View.Router.h"
#include "KV.Windows.h"
#include "SIB.Telas.h"

#include <QAction>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <algorithm>

// A negative ID is raised to 0, which means every beneficiary: -5 lists the same as 0.
TfrmErroBeneficiario::TfrmErroBeneficiario(const TPedido& pedido, QWidget* parent)
    : TfrmGenericErro(pedido.Par, parent), FBeneficiarioID(std::max(0, pedido.BeneficiarioID)), FSituacao(pedido.Situacao)
{
    setObjectName(QStringLiteral("frmErroBeneficiario"));
    setWindowTitle(QStringLiteral("Resultado da Validação dos Beneficiários"));
    SetEntidade(etBeneficiario);
    SetOrigemBase(pedido.Origem);
    // Only the first tab: the codes tab belongs to the movements.
    Abas()->tabBar()->hide();
    connect(grdLista(), &QTableView::doubleClicked, this, [this] { Corrigir(); });
}

QString TfrmErroBeneficiario::TabelaBeneficiario() const
{
    return Origem() == obANS ? QStringLiteral("Beneficiario_ANS") : QStringLiteral("Beneficiario");
}

// The title is set again because SetOrigem can change the register after construction. The summary
// action shows only for the complete list, not for a single beneficiary. The columns are defined
// before the query opens.
void TfrmErroBeneficiario::CarregarLista()
{
    setWindowTitle(Origem() == obANS ? QStringLiteral("Validação Arquivo de Conferência")
                                     : QStringLiteral("Resultado da Validação dos Beneficiários"));
    actResumo()->setVisible(FBeneficiarioID <= 0);
    grdLista()->setToolTip(TKVClassRegistry::Instalado<IEdicaoBeneficiario>() ? QString()
                                                                             : TKVClassRegistry::MensagemIndisponivel());
    TKVFieldList campos;
    ColunasMovimento(campos, false);
    DefinirColunasLista(campos);
    Tentar([this] { AbrirLista(TErroBeneficiario(Par(), Origem()).ConsultaBeneficiarios(FSituacao, FBeneficiarioID)); });
}

void TfrmErroBeneficiario::CarregarDescricao(int linha, int& qtdErro, int& qtdAviso)
{
    TErroBeneficiario(Par(), Origem()).CarregarErros(ModeloLista()->Valor(linha, QStringLiteral("BeneficiarioID")).toInt(),
                                                     TabelaDescricao(), qtdErro, qtdAviso);
}

// Does nothing without a focused row or an installed editor.
void TfrmErroBeneficiario::Corrigir()
{
    const int linha = LinhaAtual();
    IEdicaoBeneficiario* editor = TKVClassRegistry::Instalado<IEdicaoBeneficiario>();
    if (linha < 0 || !editor)
        return;
    const TKVTabelaModel* m = ModeloLista();
    // Copied out before the editor opens, so the confirmation shows the values as listed before
    // the correction.
    const int id = m->Valor(linha, QStringLiteral("BeneficiarioID")).toInt();
    const QString codigo = m->Valor(linha, QStringLiteral("id_beneficiario")).toString();
    const QString nome = m->Valor(linha, QStringLiteral("nome")).toString();
    const QString cpf = m->Valor(linha, QStringLiteral("cpf")).toString();
    if (!editor->Editar(this, {Par(), id, Origem()}))
        return;
    KVWindows::MessageBox(QStringLiteral("Beneficiário corrigido com sucesso") + QStringLiteral("\r\n\r\n")
                              + QStringLiteral("Código Beneficiário: ") + codigo + QStringLiteral("\r\n")
                              + QStringLiteral("Nome: ") + nome + QStringLiteral("\r\n") + QStringLiteral("CPF: ")
                              + KVMascara::Exibir(cpf, QStringLiteral("###.###.###-##;0; ")),
                          QStringLiteral("Beneficiário Corrigido"), KVMB::MB_ICONINFORMATION);
    // A beneficiary whose critiques are gone leaves the list.
    CarregarLista();
}

void TfrmErroBeneficiario::Executar(QWidget* dono, const TPedido& pedido)
{
    auto* lista = new TfrmErroBeneficiario(pedido, dono);
    lista->exec();
}

// The flag is ignored, as the codes tab is hidden in this window.
void TfrmErroBeneficiario::Imprimir(bool)
{
    TKVPedidoImpressao pedido;
    pedido.Dono = this;
    pedido.Parametros = {{QStringLiteral("NomeTabelaBeneficiario"), TabelaBeneficiario()},
                         {QStringLiteral("Origem"), int(Origem())}};
    // Comes after the assignment above, which replaces the whole parameter set and would discard
    // the pair's values if they were written first.
    Par().GravarEm(pedido.Parametros);
    TKVImpressao::Imprimir(Relatorio(), pedido);
}
