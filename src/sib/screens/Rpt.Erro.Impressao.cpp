#include "Rpt.Erro.Impressao.h"

#include "Dominio.Types.h"
#include "Frm.ErroBeneficiario.h"
#include "Frm.ErroMovimento.h"
#include "Frm.ResumoProcess.h"
#include "KV.Impressao.h"
#include "Rpt.Erro.h"
#include "Rpt.Imprimir.h"

namespace {
// The rejected-line list lives in the imports' library, above this one: its name is repeated here.
const QString kErroImportacao = QStringLiteral("TrptErroImportacao");

QString TabelaBeneficiario(const QVariantMap& parametros)
{
    const QString nome = parametros.value(QStringLiteral("NomeTabelaBeneficiario")).toString();
    if (!nome.isEmpty())
        return nome;
    return parametros.value(QStringLiteral("Origem")).toInt() == int(obANS) ? QStringLiteral("Beneficiario_ANS")
                                                                           : QStringLiteral("Beneficiario");
}
} // namespace

QStringList TRptErroImpressao::Relatorios()
{
    return {TfrmErroMovimento::RelatorioMovimentos(), TfrmErroMovimento::RelatorioPorErro(),
            TfrmErroBeneficiario::Relatorio(), TfrmResumoProcess::Relatorio(), kErroImportacao};
}

void TRptErroImpressao::Registrar()
{
    TKVImpressao::Registrar(TfrmErroMovimento::RelatorioMovimentos(), [](const TKVPedidoImpressao&) {
        TRptImpressao::Imprimir(TrptErroMovimento(TrptErroMovimento::agMovimento));
    });
    TKVImpressao::Registrar(TfrmErroMovimento::RelatorioPorErro(), [](const TKVPedidoImpressao&) {
        TRptImpressao::Imprimir(TrptErroMovimento(TrptErroMovimento::agErro));
    });
    TKVImpressao::Registrar(TfrmErroBeneficiario::Relatorio(), [](const TKVPedidoImpressao& pedido) {
        TRptImpressao::Imprimir(TrptErroBeneficiario(TabelaBeneficiario(pedido.Parametros)));
    });
    TKVImpressao::Registrar(TfrmResumoProcess::Relatorio(), [](const TKVPedidoImpressao& pedido) {
        // The summary prints the window's own table; a request without one has nothing to print.
        if (pedido.Tabela)
            TRptImpressao::Imprimir(TrptResumoProcess(*pedido.Tabela));
    });
    TKVImpressao::Registrar(kErroImportacao, [](const TKVPedidoImpressao& pedido) {
        const bool beneficiarios = pedido.Parametros.value(QStringLiteral("Entidade")).toInt() == int(etBeneficiario);
        TRptImpressao::Imprimir(TrptErroImportacao(beneficiarios ? etBeneficiario : etMovimento));
    });
}
