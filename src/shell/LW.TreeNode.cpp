/*
 * Keeps the nodes of the navigation tree in one flat list and turns that list into an ordered plan
 * of items to create. The add methods stamp each node as group or page and append it;
 * BuildFillPlan then places the groups and hangs each page under an item found by its text. A page
 * can also be the parent of another page, provided it was added earlier.
 */
#include "LW.TreeNode.h"

#include "KV.System.Strings.h"

#include <functional>

TLWTreeNode::TLWTreeNode(const QString& text, const QString& imageResource, int enumID, const QString& parentName,
                         bool report, const QString& formClass)
{
    Init(text, imageResource, enumID, parentName, report, formClass);
}

TLWTreeNode::TLWTreeNode(const QString& text, const QString& imageResource, const QString& captionForm, int enumID,
                         const QString& parentName, bool report, const QString& formClass)
    : FCaptionForm(captionForm)
{
    // The caption is already in place when Init runs, because Init replaces it with the text only
    // when it is empty.
    Init(text, imageResource, enumID, parentName, report, formClass);
}

void TLWTreeNode::Init(const QString& text, const QString& imageResource, int enumID, const QString& parentName,
                       bool report, const QString& formClass)
{
    FText = text;
    FImageResource = imageResource;
    FEnumID = enumID;
    FParentName = parentName;
    FReport = report;
    FFormClass = formClass;
    FVisible = true;
    if (FCaptionForm.isEmpty())
        FCaptionForm = text;
}

void TLWTreeNodeList::AddParentToList(const TLWTreeNodePtr& node)
{
    // The type is written into the shared node itself, so everyone who holds the pointer sees it.
    node->SetNodeType(TNodeType::tvpParent);
    FLWTreeNodeList.append(node);
}

void TLWTreeNodeList::AddChildToList(const TLWTreeNodePtr& node)
{
    node->SetNodeType(TNodeType::tvpChild);
    FLWTreeNodeList.append(node);
}

void TLWTreeNodeList::AddListChildToList(const QList<TLWTreeNodePtr>& list, const QString& filtro)
{
    // Both sides are put in upper case, so "rel" finds "Relatório".
    const QString filter = filtro.toUpper();
    const bool filtered = !KVString::Empty(filtro);
    for (const TLWTreeNodePtr& source : list) {
        if (!source->Visible())
            continue;
        if (filtered && !source->Text().toUpper().contains(filter))
            continue;
        // The copy leaves the source node untouched. It is marked as a report whatever the source
        // says, and its form caption is its text, since no caption is passed.
        auto copia = std::make_shared<TLWTreeNode>(source->Text(), source->ImageResource(), source->EnumID(),
                                                   source->ParentName(), true, source->FormClass());
        for (auto it = source->Dados().cbegin(); it != source->Dados().cend(); ++it)
            copia->SetDado(it.key(), it.value());
        AddChildToList(copia);
    }
}

TLWTreeFillPlan TLWTreeNodeList::BuildFillPlan() const
{
    TLWTreeFillPlan plan;
    // Runs parallel to plan.Items: each item appended there needs a list appended here, or the
    // indices drift apart.
    QList<QList<int>> children;   // per plan item, its children in creation order
    QList<int> roots;
    for (const TLWTreeNodePtr& node : FLWTreeNodeList) {
        if (node->NodeType() != TNodeType::tvpParent)
            continue;
        // The size before the append is the index the new item gets.
        roots.append(int(plan.Items.size()));
        plan.Items.append({node, -1});
        children.append(QList<int>());
    }
    for (const TLWTreeNodePtr& node : FLWTreeNodeList) {
        if (node->NodeType() != TNodeType::tvpChild)
            continue;
        // The first item in the tree's order (depth first) whose text matches exactly.
        int parent = -1;
        // With equal texts the tree's order decides, not the order of creation. If B got a page X
        // before A did, and A stands first, later pages of X go under A's X.
        std::function<bool(int)> visit = [&](int index) {
            if (plan.Items.at(index).Node->Text() == node->ParentName()) {
                parent = index;
                return true;
            }
            for (int child : children.at(index))
                if (visit(child))
                    return true;
            return false;
        };
        for (int root : roots)
            if (visit(root))
                break;
        if (parent < 0) {
            plan.Error = QStringLiteral("O node informado não foi encontrado. Informado: ") + node->ParentName();
            return plan;
        }
        children[parent].append(int(plan.Items.size()));
        plan.Items.append({node, parent});
        children.append(QList<int>());
    }
    return plan;
}

bool TLWTreeNodeList::IsBoldItem(const QString& text, bool hasChildren)
{
    // The page count decides, so a group without pages is not bold.
    return hasChildren || KVString::Equals(text, QStringLiteral("Pagina Inicial"));
}
