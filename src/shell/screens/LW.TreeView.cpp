/*
 * Turns the fill plan built by the node list into tree items and remembers which node each item
 * stands for. That memory is a hash in a helper object parented to the tree, so it is destroyed
 * with the tree and not with the builder. Filling writes the hash, NodeOf reads it, and Clear
 * empties it together with the items.
 */
#include "LW.TreeView.h"

#include "KV.System.Exceptions.h"
#include "KV.Windows.h"
#include "LW.Icones.h"

#include <QHash>
#include <QPointer>
#include <QTreeWidget>

namespace {
// Keeps the nodes of a tree's items alive for as long as the tree control exists.
class TNodeHolder : public QObject
{
public:
    explicit TNodeHolder(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("LWTreeNodeHolder")); }
    QHash<const QTreeWidgetItem*, TLWTreeNodePtr> Nodes;
};

TNodeHolder* holderOf(const QTreeWidget* tree, bool create)
{
    // The holder class declares no meta object of its own, so the type alone would admit any
    // direct QObject child; the object name is what singles the holder out.
    auto* holder = tree->findChild<TNodeHolder*>(QStringLiteral("LWTreeNodeHolder"), Qt::FindDirectChildrenOnly);
    if (!holder && create)
        holder = new TNodeHolder(const_cast<QTreeWidget*>(tree));
    return holder;
}

void applyBold(QTreeWidgetItem* item)
{
    QFont font = item->font(0);
    font.setBold(TLWTreeNodeList::IsBoldItem(item->text(0), item->childCount() > 0));
    item->setFont(0, font);
    for (int i = 0; i < item->childCount(); ++i)
        applyBold(item->child(i));
}
} // namespace

void TLWTreeView::FillTreeview(QTreeWidget* treeView)
{
    KVWindows::ConfigureMainTreeView(treeView);
    treeView->setHeaderHidden(true);
    TNodeHolder* holder = holderOf(treeView, true);
    const TLWTreeFillPlan plan = FList.BuildFillPlan();
    QList<QTreeWidgetItem*> made;
    treeView->setUpdatesEnabled(false);
    // ParentIndex is a position in made, so a parent has to come earlier in the plan than its
    // pages; a negative index makes a top-level item.
    for (const TLWTreeItemPlan& p : plan.Items) {
        QTreeWidgetItem* item = p.ParentIndex < 0 ? new QTreeWidgetItem(treeView)
                                                  : new QTreeWidgetItem(made.at(p.ParentIndex));
        item->setText(0, p.Node->Text());
        if (!p.Node->ImageResource().isEmpty())
            item->setIcon(0, TLWIcones::Icone(p.Node->ImageResource()));
        for (auto it = p.Node->Dados().cbegin(); it != p.Node->Dados().cend(); ++it)
            item->setData(0, it.key(), it.value());
        holder->Nodes.insert(item, p.Node);
        made.append(item);
    }
    // Runs after all items exist, because the bold rule asks whether an item has children.
    if (FBoldParent)
        for (int i = 0; i < treeView->topLevelItemCount(); ++i)
            applyBold(treeView->topLevelItem(i));
    treeView->expandAll();
    treeView->setUpdatesEnabled(true);
    // Raised last, with painting on again, so the items made before the error are shown.
    if (!plan.Error.isEmpty())
        throw EKVException(plan.Error);
}

void TLWTreeView::Clear(QTreeWidget* treeView)
{
    treeView->clear();
    if (TNodeHolder* holder = holderOf(treeView, false))
        holder->Nodes.clear();
}

TLWTreeNodePtr TLWTreeView::NodeOf(const QTreeWidgetItem* item)
{
    if (!item || !item->treeWidget())
        return nullptr;
    TNodeHolder* holder = holderOf(item->treeWidget(), false);
    return holder ? holder->Nodes.value(item) : nullptr;
}
