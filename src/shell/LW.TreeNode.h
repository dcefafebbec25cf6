#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <memory>

// The kind of a navigation-tree item: a top-level group or a page under a group.
enum class TNodeType { tvpParent, tvpChild };

// One item of the navigation tree as the menu class describes it. What the item stands for
// travels in its data (item roles the menu class sets), never in its text; the form class is a
// name of the window-class registry.
class TLWTreeNode
{
public:
    TLWTreeNode(const QString& text, const QString& imageResource, int enumID, const QString& parentName,
                bool report, const QString& formClass = QString());
    TLWTreeNode(const QString& text, const QString& imageResource, const QString& captionForm, int enumID,
                const QString& parentName, bool report, const QString& formClass = QString());

    const QString& Text() const { return FText; }
    const QString& ImageResource() const { return FImageResource; }
    const QString& CaptionForm() const { return FCaptionForm; }
    const QString& ParentName() const { return FParentName; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    TNodeType NodeType() const { return FNodeType; }
    void SetNodeType(TNodeType value) { FNodeType = value; }
    int EnumID() const { return FEnumID; }
    bool Report() const { return FReport; }
    const QString& FormClass() const { return FFormClass; }
    // The item's data of that role (Qt::UserRole and after), copied with the node.
    void SetDado(int papel, const QVariant& valor) { FDados.insert(papel, valor); }
    const QMap<int, QVariant>& Dados() const { return FDados; }

private:
    void Init(const QString& text, const QString& imageResource, int enumID, const QString& parentName, bool report,
              const QString& formClass);

    QString FText;
    QString FImageResource;
    QString FCaptionForm;
    QString FParentName;
    bool FVisible = true;
    TNodeType FNodeType = TNodeType::tvpParent;
    int FEnumID = 0;
    bool FReport = false;
    QString FFormClass;
    QMap<int, QVariant> FDados;
};

// Tree items keep their node as data and outlive the builder, so nodes are shared.
using TLWTreeNodePtr = std::shared_ptr<TLWTreeNode>;

// One tree item to create, in creation order: its node and the plan index of its parent
// (-1 for a top-level item).
struct TLWTreeItemPlan
{
    TLWTreeNodePtr Node;
    int ParentIndex = -1;
};

// The items of a fill, in creation order, and the error that stopped it (empty when none);
// the items before the error are still created.
struct TLWTreeFillPlan
{
    QList<TLWTreeItemPlan> Items;
    QString Error;
};

// The navigation tree's node list and the rules of filling the tree from it: groups first,
// then pages under the first item of their parent's text.
class TLWTreeNodeList
{
public:
    void AddParentToList(const TLWTreeNodePtr& node);
    void AddChildToList(const TLWTreeNodePtr& node);
    // Copies of the visible nodes of list whose text contains filtro (upper case; a blank
    // filter keeps all), added as pages.
    void AddListChildToList(const QList<TLWTreeNodePtr>& list, const QString& filtro);
    const QList<TLWTreeNodePtr>& GetLWTreeNodeList() const { return FLWTreeNodeList; }
    void Clear() { FLWTreeNodeList.clear(); }

    TLWTreeFillPlan BuildFillPlan() const;
    // Group items, and "Pagina Inicial" in any case, are drawn in bold.
    static bool IsBoldItem(const QString& text, bool hasChildren);

private:
    QList<TLWTreeNodePtr> FLWTreeNodeList;
};
