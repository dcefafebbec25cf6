#include "Frm.ErroBeneficiario.h"

#include "ErroBeneficiario.h"
#include "KV.Impressao.h"
#include "KV.Mascara.h"
#include "KV.TabelaModel.h"
#include "KV.View.Router.h"
#include "KV.Windows.h"

#include <QAction>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

TfrmErroBeneficiario::TfrmErroBeneficiario(QWidget* parent) : TfrmErroBeneficiario(0, parent) {}

TfrmErroBeneficiario::TfrmErroBeneficiario(int BeneficiarioID, QWidget* parent)
    : TfrmGenericErro(parent), FBeneficiarioID(BeneficiarioID)
{
    setObjectName(QStringLiteral("frmErroBeneficiario"));
    setWindowTitle(QStringLiteral("Resultado da Validação dos Beneficiários"));
    SetEntidade(etBeneficiario);
    // Only the first tab: the codes tab belongs to the movements.
    Abas()->tabBar()->hide();
    connect(grdLista(), &QTableView::doubleClicked, this, [this] { Corrigir(); });
}

QString TfrmErroBeneficiario::TabelaBeneficiario() const
{
    return Origem() == obANS ? QStringLiteral("Beneficiario_ANS") : QStringLiteral("Beneficiario");
}

void TfrmErroBeneficiario::CarregarLista()
{
    SetOrigemBase(OrigemDe(property("Origem"), Origem()));
    if (const QVariant id = property("BeneficiarioID"); id.isValid() && id.toInt() > 0)
        FBeneficiarioID = id.toInt();
    if (const QVariant s = property("Situacao"); s.isValid())
        FSituacao = s.toString();
    setWindowTitle(Origem() == obANS ? QStringLiteral("Validação Arquivo de Conferência")
                                     : QStringLiteral("Resultado da Validação dos Beneficiários"));
    actResumo()->setVisible(FBeneficiarioID <= 0);
    grdLista()->setToolTip(TKVClassRegistry::IsRegistered(ClasseEditor()) ? QString()
                                                                          : TKVClassRegistry::MensagemIndisponivel());
    TKVFieldList campos;
    ColunasMovimento(campos, false);
    DefinirColunasLista(campos);
    Tentar([this] { AbrirLista(TErroBeneficiario(Origem()).ConsultaBeneficiarios(FSituacao, FBeneficiarioID)); });
}

void TfrmErroBeneficiario::CarregarDescricao(int linha, int& qtdErro, int& qtdAviso)
{
    TErroBeneficiario(Origem()).CarregarErros(ModeloLista()->Valor(linha, QStringLiteral("BeneficiarioID")).toInt(),
                                              TabelaDescricao(), qtdErro, qtdAviso);
}

void TfrmErroBeneficiario::Corrigir()
{
    const int linha = LinhaAtual();
    if (linha < 0 || !TKVClassRegistry::IsRegistered(ClasseEditor()))
        return;
    const TKVTabelaModel* m = ModeloLista();
    const int id = m->Valor(linha, QStringLiteral("BeneficiarioID")).toInt();
    const QString codigo = m->Valor(linha, QStringLiteral("id_beneficiario")).toString();
    const QString nome = m->Valor(linha, QStringLiteral("nome")).toString();
    const QString cpf = m->Valor(linha, QStringLiteral("cpf")).toString();
    const int resultado = TKVClassRegistry::ExecutarModal(
        ClasseEditor(), this,
        {{QStringLiteral("Acao"), QStringLiteral("Editar")}, {QStringLiteral("BeneficiarioID"), id},
         {QStringLiteral("Origem"), int(Origem())}});
    if (resultado != QDialog::Accepted)
        return;
    KVWindows::MessageBox(QStringLiteral("Beneficiário corrigido com sucesso") + QStringLiteral("\r\n\r\n")
                              + QStringLiteral("Código Beneficiário: ") + codigo + QStringLiteral("\r\n")
                              + QStringLiteral("Nome: ") + nome + QStringLiteral("\r\n") + QStringLiteral("CPF: ")
                              + KVMascara::Exibir(cpf, QStringLiteral("###.###.###-##;0; ")),
                          QStringLiteral("Beneficiário Corrigido"), KVMB::MB_ICONINFORMATION);
    // A beneficiary whose critiques are gone leaves the list.
    CarregarLista();
}

void TfrmErroBeneficiario::Imprimir(bool)
{
    TKVPedidoImpressao pedido;
    pedido.Dono = this;
    pedido.Parametros = {{QStringLiteral("NomeTabelaBeneficiario"), TabelaBeneficiario()},
                         {QStringLiteral("Origem"), int(Origem())}};
    TKVImpressao::Imprimir(Relatorio(), pedido);
}
