#pragma once

#include "LW.TreeNode.h"

#include <QList>
#include <QString>

class QTreeWidget;

// The application's navigation tree: four groups and eleven pages. Each item carries the page it
// stands for in its data (Main.Regras.h: kPapelPagina, kPapelTipoMovimento); the main window
// dispatches on that, not on the captions.
class TDOVRINMenu
{
public:
    explicit TDOVRINMenu(const QString& trimestre = QString());

    // The groups, in order (no parent).
    static QList<TLWTreeNodePtr> Grupos();
    // The page templates, in order.
    const QList<TLWTreeNodePtr>& Quadros() const { return FQuadros; }

    // Fills the tree; with a filter only the pages whose caption holds it (any case) are
    // added, and with DeletarNodeSemFilho the top-level items left without pages go. The
    // first item is selected afterwards.
    void CarregarTreeView(QTreeWidget* treeView, bool DeletarNodeSemFilho = true, const QString& Filtro = QString());
    static void DeletaNodeSemFilho(QTreeWidget* treeView);

private:
    QString FTrimestre;
    QList<TLWTreeNodePtr> FQuadros;
};
