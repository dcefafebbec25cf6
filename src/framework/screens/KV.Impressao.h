#pragma once

#include <QString>
#include <QVariantMap>
#include <functional>

class QAction;
class QWidget;
class TKVMemTable;

// One print request of a list window: its owner, the report's parameters and, for reports of an
// in-memory table (the critique summary), that table.
struct TKVPedidoImpressao
{
    QWidget* Dono = nullptr;
    QVariantMap Parametros;
    const TKVMemTable* Tabela = nullptr;
};

// The printed reports by name ("TrptErroMovimento.Imprimir", "TrptErroImportacao"...), installed
// by the report modules at start-up; the list windows, which sit below them, print through here.
// A window's "Imprimir" is enabled only while its report is installed.
class TKVImpressao
{
public:
    TKVImpressao() = delete;
    using TImprimir = std::function<void(const TKVPedidoImpressao& pedido)>;

    static void Registrar(const QString& relatorio, TImprimir imprimir);
    static void Remover(const QString& relatorio);
    static bool Registrado(const QString& relatorio);
    // Prints through the installed report; false (nothing printed) when there is none.
    static bool Imprimir(const QString& relatorio, const TKVPedidoImpressao& pedido);
    // Enables the command by its own rule only while the report is installed; until then its
    // tooltip says it comes in a later version.
    static void HabilitarAcao(QAction* acao, const QString& relatorio, bool regra = true);
};
