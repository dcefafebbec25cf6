#pragma once

#include "LW.TreeNode.h"

class QTreeWidget;
class QTreeWidgetItem;

// Builds the two-level navigation tree in a tree control from the node list: groups first, then
// pages under the first group of their parent's text, pictures by resource name, groups in
// bold, everything expanded. The nodes are handed to the tree, which keeps them as long as its
// items live; the builder itself may go right after FillTreeview.
class TLWTreeView
{
public:
    TLWTreeView() = default;

    void AddParentToList(const TLWTreeNodePtr& node) { FList.AddParentToList(node); }
    void AddChildToList(const TLWTreeNodePtr& node) { FList.AddChildToList(node); }
    void AddListChildToList(const QList<TLWTreeNodePtr>& list, const QString& filtro)
    {
        FList.AddListChildToList(list, filtro);
    }
    const QList<TLWTreeNodePtr>& GetLWTreeNodeList() const { return FList.GetLWTreeNodeList(); }
    bool BoldParent() const { return FBoldParent; }
    void SetBoldParent(bool value) { FBoldParent = value; }

    // Creates the items; throws EKVException "O node informado não foi encontrado. Informado: "
    // + the parent name for a page whose group is missing (the items made before it stay).
    void FillTreeview(QTreeWidget* treeView);
    static void Clear(QTreeWidget* treeView);

    // The node an item of a tree filled here carries; null for other items.
    static TLWTreeNodePtr NodeOf(const QTreeWidgetItem* item);

private:
    TLWTreeNodeList FList;
    bool FBoldParent = true;
};
