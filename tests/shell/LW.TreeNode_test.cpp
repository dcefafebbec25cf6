/*
 * Checks how a flat list of menu nodes becomes a fill plan for a tree, and how nodes are filtered,
 * captioned and marked bold. Groups and children are added in any order; BuildFillPlan then lists
 * the groups first and the children after them, each child pointing to its group by an index into
 * the same plan. A parent is looked up by its text, so the plan can stop with an error when there
 * is no match.
 */
#include "LW.TreeNode.h"

#include <gtest/gtest.h>

namespace {
TLWTreeNodePtr node(const QString& text, const QString& parent = QString())
{
    return std::make_shared<TLWTreeNode>(text, QString(), parent.isEmpty() ? -1 : 0, parent, false);
}

// Writes each item as its own text, or as parent>child when ParentIndex is not negative, so that
// order and nesting can be compared in one go.
QStringList describe(const TLWTreeFillPlan& plan)
{
    QStringList out;
    for (const TLWTreeItemPlan& item : plan.Items)
        out << (item.ParentIndex < 0 ? item.Node->Text()
                                     : plan.Items.at(item.ParentIndex).Node->Text() + ">" + item.Node->Text());
    return out;
}

TEST(LWTreeNode, ConstructorsFillTheCaption)
{
    const TLWTreeNode plain("Beneficiários", "LW_BENEF", 0, "Cadastros", true, "TfrmBeneficiario");
    EXPECT_EQ(plain.CaptionForm(), "Beneficiários");
    EXPECT_TRUE(plain.Visible());
    EXPECT_TRUE(plain.Report());
    EXPECT_EQ(plain.FormClass(), "TfrmBeneficiario");
    const TLWTreeNode captioned("Planos", "", "Cadastro de Planos", 0, "Cadastros", false);
    EXPECT_EQ(captioned.CaptionForm(), "Cadastro de Planos");
    // An empty caption falls back to the text of the node.
    const TLWTreeNode emptyCaption("Planos", "", "", 0, "Cadastros", false);
    EXPECT_EQ(emptyCaption.CaptionForm(), "Planos");
}

TEST(LWTreeNode, ParentsComeBeforeChildrenWhateverTheOrder)
{
    TLWTreeNodeList list;
    list.AddChildToList(node("Movimentos", "Processos"));
    list.AddParentToList(node("Cadastros"));
    list.AddChildToList(node("Planos", "Cadastros"));
    list.AddParentToList(node("Processos"));
    const TLWTreeFillPlan plan = list.BuildFillPlan();
    EXPECT_TRUE(plan.Error.isEmpty());
    EXPECT_EQ(describe(plan), QStringList({"Cadastros", "Processos", "Processos>Movimentos", "Cadastros>Planos"}));
    // The plan reorders, the list does not: the child added first is still its first node.
    EXPECT_EQ(list.GetLWTreeNodeList().first()->NodeType(), TNodeType::tvpChild);
}

TEST(LWTreeNode, ChildrenGoUnderTheFirstGroupOfTheirText)
{
    TLWTreeNodeList list;
    list.AddParentToList(node("Relatórios"));
    list.AddParentToList(node("Relatórios"));
    list.AddChildToList(node("Críticas", "Relatórios"));
    const TLWTreeFillPlan plan = list.BuildFillPlan();
    ASSERT_EQ(plan.Items.size(), 3);
    // Both groups of the same name stay in the plan, at 0 and 1, and the child at 2 belongs to the
    // first.
    EXPECT_EQ(plan.Items.at(2).ParentIndex, 0);
}

TEST(LWTreeNode, AParentNameDifferingInCaseIsNotFound)
{
    TLWTreeNodeList list;
    list.AddParentToList(node("Cadastros"));
    list.AddChildToList(node("Planos", "Cadastros"));
    list.AddChildToList(node("Operadoras", "cadastros"));
    list.AddChildToList(node("Usuários", "Cadastros"));
    const TLWTreeFillPlan plan = list.BuildFillPlan();
    EXPECT_EQ(plan.Error, "O node informado não foi encontrado. Informado: cadastros");
    // Building stops at the first child without a parent. What came before stays in the plan, and
    // Usuários is left out although its group exists.
    EXPECT_EQ(describe(plan), QStringList({"Cadastros", "Cadastros>Planos"}));
}

TEST(LWTreeNode, AddListChildToListFiltersInUpperCaseAndSkipsInvisible)
{
    QList<TLWTreeNodePtr> pages{node("Movimentos", "Processos"), node("Importar movimentação", "Processos"),
                                node("Planos", "Cadastros"), node("Remover MOV", "Processos")};
    // Its text matches the filter mov, so only its being invisible keeps it out.
    pages[3]->SetVisible(false);
    // A filter that is empty or all blanks lets every visible page through, while one that matches
    // nothing gives an empty list.
    const struct
    {
        const char* filter;
        QStringList texts;
    } cases[] = {
        {"mov", {"Movimentos", "Importar movimentação"}},
        {"", {"Movimentos", "Importar movimentação", "Planos"}},
        {"   ", {"Movimentos", "Importar movimentação", "Planos"}},
        {"xyz", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        TLWTreeNodeList list;
        list.AddListChildToList(pages, c.filter);
        QStringList texts;
        for (const TLWTreeNodePtr& n : list.GetLWTreeNodeList()) {
            texts << n->Text();
            EXPECT_EQ(n->NodeType(), TNodeType::tvpChild);
            // The pages were made with the report flag off, so it is the adding that turns it on.
            EXPECT_TRUE(n->Report());
            EXPECT_NE(n.get(), pages.first().get());
        }
        EXPECT_EQ(texts, c.texts);
    }
}

TEST(LWTreeNode, BoldItems)
{
    EXPECT_TRUE(TLWTreeNodeList::IsBoldItem("Cadastros", true));
    EXPECT_FALSE(TLWTreeNodeList::IsBoldItem("Planos", false));
    // Without the flag only this caption is bold, compared without regard to case or outer blanks
    // but with accents counting.
    EXPECT_TRUE(TLWTreeNodeList::IsBoldItem("Pagina Inicial", false));
    EXPECT_TRUE(TLWTreeNodeList::IsBoldItem(" PAGINA inicial ", false));
    EXPECT_FALSE(TLWTreeNodeList::IsBoldItem("Página Inicial", false));
    EXPECT_TRUE(TLWTreeNodeList::IsBoldItem("Página Inicial", true));
}
} // namespace
