/*
 * Fills tree widgets through TDOVRINMenu, and once through TLWTreeView directly, then judges the
 * result by what the widget holds. The helpers flatten a filled tree into strings or a count, so
 * that a whole menu can be compared in one expectation. The tests cover the full menu, the data
 * stored on the items, filtering with and without removal of groups, and a fill that stops on an
 * error. Each fill gets a new tree, so no selection or item carries over.
 */
#include "DOVRIN.Menu.h"

#include "KV.System.Exceptions.h"
#include "LW.TreeView.h"
#include "Main.Regras.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <tuple>

#include <gtest/gtest.h>

namespace {

// One string per top-level item, its children's captions in brackets: "ANS[]" is a group left
// without children. Two levels are read, so an item placed deeper would not appear here.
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

// Groups and their direct children both count: the full menu has 4 groups with 0, 3, 5 and 3
// children, 4 + 11 = 15.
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
    // A fatal check, because the next line dereferences the current item.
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

// Each item says what it shows in its data, whatever its caption: the page, and the kind of a
// movement entry. Copies made for a filtered tree carry it too.
TEST(DOVRINMenu, EveryItemCarriesItsPageInItsData)
{
    using P = TMainPagina;
    const QList<std::tuple<const char*, P, const char*>> esperado = {
        {"Página Inicial", P::Inicial, ""},
        {"Cadastral", P::Inicial, ""},
        {"Operadora e Competência", P::Operadora, ""},
        {"Beneficiários na OPS", P::BeneficiariosOPS, ""},
        {"Planos", P::Planos, ""},
        {"Movimento", P::Inicial, ""},
        {"Inclusão", P::Movimento, "1"},
        {"Retificação", P::Movimento, "2"},
        {"Mudança Contratual", P::Movimento, "3"},
        {"Cancelamento", P::Movimento, "4"},
        {"Reativação", P::Movimento, "5"},
        {"ANS", P::Inicial, ""},
        {"Beneficiários na ANS", P::BeneficiariosANS, ""},
        {"Arquivo de Resultado", P::ArquivoResultado, ""},
        {"Normativa 55/2014/DIDES", P::Normativa55, ""},
    };
    // The empty filter yields the 15 items. "ção" without removal keeps the 4 groups and only
    // Retificação and Reativação below them, 6 items; Inclusão ends in "são" and does not match.
    for (const QString& filtro : {QString(), QStringLiteral("ção")}) {
        SCOPED_TRACE(filtro.toStdString());
        QTreeWidget tree;
        TDOVRINMenu().CarregarTreeView(&tree, false, filtro);
        int visto = 0;
        // The iterator visits groups and pages alike, at whatever depth, so the table above needs
        // a row for the groups too.
        for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
            const QTreeWidgetItem* item = *it;
            SCOPED_TRACE(item->text(0).toStdString());
            const auto linha = std::find_if(esperado.cbegin(), esperado.cend(),
                                            [&](const auto& e) { return QString::fromUtf8(std::get<0>(e)) == item->text(0); });
            // The row is found by caption. A caption missing from the table has to end the test
            // here, before linha is dereferenced.
            ASSERT_NE(linha, esperado.cend());
            // Checked apart from the value: value<TMainPagina>() on data that cannot be converted
            // gives a default-constructed page, which could pass for a real one.
            ASSERT_TRUE(item->data(0, kPapelPagina).canConvert<TMainPagina>());
            EXPECT_EQ(item->data(0, kPapelPagina).value<TMainPagina>(), std::get<1>(*linha));
            EXPECT_EQ(item->data(0, kPapelTipoMovimento).toString(), QString::fromLatin1(std::get<2>(*linha)));
            ++visto;
        }
        EXPECT_EQ(visto, filtro.isEmpty() ? 15 : 6);
    }
}

// One filter run. With deletar the groups left without a matching child go as well; an empty
// selected means that the tree has no current item.
struct FiltroCase
{
    const char* name;
    const char* filtro;
    bool deletar;
    QStringList shape;
    const char* selected;
};

// The filter ignores case, accented letters included, and is matched against the pages: "mov" is
// in the caption Movimento, yet the group goes because no child matches. A filter of blanks counts
// as none. When the start page is removed, the selection falls on the first group left.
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
    // Without a current item this compares a null string with an empty one, which QString treats
    // as equal.
    EXPECT_EQ(tree.currentItem() ? tree.currentItem()->text(0) : QString(), QString::fromUtf8(c.selected));
}

INSTANTIATE_TEST_SUITE_P(Filtros, DOVRINMenuFiltro, ::testing::ValuesIn(kFiltros),
                         [](const auto& info) { return std::string(info.param.name); });

// The page is added before its group, yet one top-level item exists when the error comes: groups
// are placed before pages are attached. The exception does not undo that part of the fill.
TEST(LWTreeView, PageWithoutItsGroupStopsTheFill)
{
    QTreeWidget tree;
    TLWTreeView builder;
    builder.AddChildToList(std::make_shared<TLWTreeNode>("Página", "", 0, "grupo", false));
    builder.AddParentToList(std::make_shared<TLWTreeNode>("Grupo", "", -1, "", false));
    try {
        builder.FillTreeview(&tree);
        // Reached only if nothing was thrown; FAIL() then leaves the test.
        FAIL() << "no error";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), "O node informado não foi encontrado. Informado: grupo");
    }
    EXPECT_EQ(tree.topLevelItemCount(), 1);
}

} // namespace
