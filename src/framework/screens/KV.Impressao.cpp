/*
 * Holds one table, shared by the whole program, from report name to print callback. Printing looks
 * the name up and calls what it finds, and a command's availability depends on the same lookup.
 */
#include "KV.Impressao.h"

#include "KV.View.Router.h"

#include <QHash>

namespace {
QHash<QString, TKVImpressao::TImprimir>& relatorios()
{
    // Built on first use, so a registration made during static initialisation already finds the
    // table.
    static QHash<QString, TKVImpressao::TImprimir> r;
    return r;
}
} // namespace

void TKVImpressao::Registrar(const QString& relatorio, TImprimir imprimir)
{
    // An empty function removes the entry, so Imprimir can call whatever it finds.
    if (imprimir)
        relatorios().insert(relatorio, std::move(imprimir));
    else
        relatorios().remove(relatorio);
}

void TKVImpressao::Remover(const QString& relatorio) { relatorios().remove(relatorio); }

bool TKVImpressao::Registrado(const QString& relatorio) { return relatorios().contains(relatorio); }

bool TKVImpressao::Imprimir(const QString& relatorio, const TKVPedidoImpressao& pedido)
{
    const auto it = relatorios().constFind(relatorio);
    if (it == relatorios().constEnd())
        return false;
    (*it)(pedido);
    return true;
}

void TKVImpressao::HabilitarAcao(QAction* acao, const QString& relatorio, bool regra)
{
    TKVClassRegistry::HabilitarDisponivel(acao, Registrado(relatorio), regra);
}
