/*
 * Hands the request to the form of its kind and returns that form's answer unchanged; kinds other
 * than "3", "4" and "5" open the inclusion and rectification form.
 */
#include "Movimento.Edicao.h"

#include "Frm.MovimentoCCO.h"
#include "Frm.MovimentoInclusaoRetificacao.h"

std::optional<TResultadoMovimento> KVEditarMovimento(QWidget* dono, const TPedidoMovimento& pedido)
{
    if (pedido.TipoMovimento == QLatin1String("3"))
        return TfrmMovimentoMudancaContratual::Executar(dono, pedido);
    if (pedido.TipoMovimento == QLatin1String("4"))
        return TfrmMovimentoCancelamento::Executar(dono, pedido);
    if (pedido.TipoMovimento == QLatin1String("5"))
        return TfrmMovimentoReativacao::Executar(dono, pedido);
    return TfrmMovimentoInclusaoRetificacao::Executar(dono, pedido);
}
