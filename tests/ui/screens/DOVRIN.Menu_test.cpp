#include "DOVRIN.Menu.h"

#include "KV.System.Exceptions.h"
#include "LW.TreeView.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QStringList shape(const QTreeWidget& tree)
{
    QStringList out;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* group = tree.topLevelItem(i);
        QStringList children;
        for (int c = 0; c < group->childCount(); ++c)
            children << group->child(c)->text(0);
        out << group->text(0) + "[" + children.join(",") + "]";
    }
    return out;
}

int countItems(const QTreeWidget& tree)
{
    int n = 0;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        n += 1 + tree.topLevelItem(i)->childCount();
    return n;
}

TEST(DOVRINMenu, FifteenNodesWithTheStartPageSelected)
{
    QTreeWidget tree;
    TDOVRINMenu menu("202305");
    menu.CarregarTreeView(&tree, false, QString());
    EXPECT_EQ(countItems(tree), 15);
    EXPECT_EQ(shape(tree),
              QStringList({"Página Inicial[]", "Cadastral[Operadora e Competência,Beneficiários na OPS,Planos]",
                           "Movimento[Inclusão,Retificação,Mudança Contratual,Cancelamento,Reativação]",
                           "ANS[Beneficiários na ANS,Arquivo de Resultado,Normativa 55/2014/DIDES]"}));
    ASSERT_NE(tree.currentItem(), nullptr);
    EXPECT_EQ(tree.currentItem()->text(0), "Página Inicial");
    // Groups with pages are bold; the accented start page without children is not.
    EXPECT_TRUE(tree.topLevelItem(1)->font(0).bold());
    EXPECT_FALSE(tree.topLevelItem(0)->font(0).bold());
    EXPECT_FALSE(tree.topLevelItem(1)->child(0)->font(0).bold());
    EXPECT_TRUE(tree.topLevelItem(2)->isExpanded());
    // Each item carries its node.
    ASSERT_NE(TLWTreeView::NodeOf(tree.topLevelItem(2)->child(3)), nullptr);
    EXPECT_EQ(TLWTreeView::NodeOf(tree.topLevelItem(2)->child(3))->ImageResource(), "DOVRIN_MOVIMENTOCANCELAMENTO16");
    EXPECT_EQ(TLWTreeView::NodeOf(tree.topLevelItem(0))->EnumID(), -1);
}

struct FiltroCase
{
    const char* name;
    const char* filtro;
    bool deletar;
    QStringList shape;
    const char* selected;
};

const FiltroCase kFiltros[] = {
    {"CaoWithoutRemoval", "ção", false,
     {"Página Inicial[]", "Cadastral[]", "Movimento[Retificação,Reativação]", "ANS[]"}, "Página Inicial"},
    {"CaoUpperWithRemoval", "ÇÃO", true, {"Movimento[Retificação,Reativação]"}, "Movimento"},
    {"MovInAnyCase", "mov", true, {}, ""},
    {"Blank", "  ", false,
     {"Página Inicial[]", "Cadastral[Operadora e Competência,Beneficiários na OPS,Planos]",
      "Movimento[Inclusão,Retificação,Mudança Contratual,Cancelamento,Reativação]",
      "ANS[Beneficiários na ANS,Arquivo de Resultado,Normativa 55/2014/DIDES]"},
     "Página Inicial"},
    {"Beneficiarios", "beneficiários", true, {"Cadastral[Beneficiários na OPS]", "ANS[Beneficiários na ANS]"},
     "Cadastral"},
};

class DOVRINMenuFiltro : public ::testing::TestWithParam<FiltroCase>
{
};

TEST_P(DOVRINMenuFiltro, FilterAndRemoval)
{
    const FiltroCase& c = GetParam();
    QTreeWidget tree;
    TDOVRINMenu menu;
    menu.CarregarTreeView(&tree, c.deletar, QString::fromUtf8(c.filtro));
    EXPECT_EQ(shape(tree), c.shape);
    EXPECT_EQ(tree.currentItem() ? tree.currentItem()->text(0) : QString(), QString::fromUtf8(c.selected));
}

INSTANTIATE_TEST_SUITE_P(Filtros, DOVRINMenuFiltro, ::testing::ValuesIn(kFiltros),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LWTreeView, PageWithoutItsGroupStopsTheFill)
{
    QTreeWidget tree;
    TLWTreeView builder;
    builder.AddChildToList(std::make_shared<TLWTreeNode>("Página", "", 0, "grupo", false));
    builder.AddParentToList(std::make_shared<TLWTreeNode>("Grupo", "", -1, "", false));
    try {
        builder.FillTreeview(&tree);
        FAIL() << "no error";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), "O node informado não foi encontrado. Informado: grupo");
    }
    EXPECT_EQ(tree.topLevelItemCount(), 1);
}

} // namespace
