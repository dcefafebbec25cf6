/*
 * Ties the names of the error reports to the code that prints them. Registrar hands TKVImpressao
 * one function per name; when a request comes, that function rebuilds the working pair from the
 * parameters, creates the report and passes it to TRptImpressao. The functions capture nothing, so
 * whatever a report needs must travel in the request.
 */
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

// A table name given in the request wins; only without one does Origem decide, and any value but
// obANS, or none at all, ends in the table without the suffix unless obANS is itself 0.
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
    // Must name the same reports that Registrar registers, so a new report goes into both.
    return {TfrmErroMovimento::RelatorioMovimentos(), TfrmErroMovimento::RelatorioPorErro(),
            TfrmErroBeneficiario::Relatorio(), TfrmResumoProcess::Relatorio(), kErroImportacao};
}

void TRptErroImpressao::Registrar()
{
    // Every request carries the pair of the window that prints (TParTrabalho::GravarEm).
    TKVImpressao::Registrar(TfrmErroMovimento::RelatorioMovimentos(), [](const TKVPedidoImpressao& pedido) {
        // The two movement reports share one class and differ only in the grouping passed here.
        TRptImpressao::Imprimir(TrptErroMovimento(TParTrabalho::De(pedido.Parametros), TrptErroMovimento::agMovimento));
    });
    TKVImpressao::Registrar(TfrmErroMovimento::RelatorioPorErro(), [](const TKVPedidoImpressao& pedido) {
        TRptImpressao::Imprimir(TrptErroMovimento(TParTrabalho::De(pedido.Parametros), TrptErroMovimento::agErro));
    });
    TKVImpressao::Registrar(TfrmErroBeneficiario::Relatorio(), [](const TKVPedidoImpressao& pedido) {
        TRptImpressao::Imprimir(
            TrptErroBeneficiario(TParTrabalho::De(pedido.Parametros), TabelaBeneficiario(pedido.Parametros)));
    });
    TKVImpressao::Registrar(TfrmResumoProcess::Relatorio(), [](const TKVPedidoImpressao& pedido) {
        // The summary prints the window's own table; a request without one has nothing to print.
        if (pedido.Tabela)
            TRptImpressao::Imprimir(TrptResumoProcess(TParTrabalho::De(pedido.Parametros), *pedido.Tabela));
    });
    TKVImpressao::Registrar(kErroImportacao, [](const TKVPedidoImpressao& pedido) {
        // The entity travels as a number. Values other than those of etBeneficiario and etPlano
        // print as etMovimento, so an unknown one still gives a report.
        const int entidade = pedido.Parametros.value(QStringLiteral("Entidade")).toInt();
        TRptImpressao::Imprimir(TrptErroImportacao(
            TParTrabalho::De(pedido.Parametros),
            entidade == int(etBeneficiario) ? etBeneficiario : entidade == int(etPlano) ? etPlano : etMovimento));
    });
}
