/*
 * Builds the navigation tree from two sets of nodes: page templates made once in the constructor,
 * and group nodes made afresh on each fill. Each node carries the page it opens in its data, and a
 * page names its group by the group's caption. CarregarTreeView hands both sets to a tree builder,
 * which fills the widget, then prunes empty groups on request and selects the first item, in that
 * order.
 */
#include "DOVRIN.Menu.h"

#include "LW.TreeView.h"
#include "Main.Regras.h"

#include <QTreeWidget>

namespace {
// A node and the page its item stands for (with the movement kind of a movement entry).
TLWTreeNodePtr node(const char* text, const char* image, int enumID, const char* parent, TMainPagina pagina,
                    const char* tipoMovimento = "")
{
    auto n = std::make_shared<TLWTreeNode>(QString::fromUtf8(text), QString::fromUtf8(image), enumID,
                                           QString::fromUtf8(parent), false);
    n->SetDado(kPapelPagina, QVariant::fromValue(pagina));
    // Only movement entries get this role; for the others it is not set at all, rather than set to
    // an empty text.
    if (*tipoMovimento)
        n->SetDado(kPapelTipoMovimento, QString::fromLatin1(tipoMovimento));
    return n;
}
} // namespace

TDOVRINMenu::TDOVRINMenu(const QString& trimestre) : FTrimestre(trimestre)
{
    using P = TMainPagina;
    // The parent text must equal a caption in Grupos, so renaming a group means changing both
    // places. The five movement entries open the same page and differ only in the kind, "1" to
    // "5".
    FQuadros = {
        node("Operadora e Competência", "LW_OPERADORA16", 0, "Cadastral", P::Operadora),
        node("Beneficiários na OPS", "DOVRIN_BENEFICIARIOOPS16", 0, "Cadastral", P::BeneficiariosOPS),
        node("Planos", "LW_PLANO16", 0, "Cadastral", P::Planos),
        node("Inclusão", "DOVRIN_MOVIMENTOINCLUSAO16", 0, "Movimento", P::Movimento, "1"),
        node("Retificação", "DOVRIN_MOVIMENTORETIFICACAO16", 0, "Movimento", P::Movimento, "2"),
        node("Mudança Contratual", "DOVRIN_MOVIMENTOMCONTRATUAL16", 0, "Movimento", P::Movimento, "3"),
        node("Cancelamento", "DOVRIN_MOVIMENTOCANCELAMENTO16", 0, "Movimento", P::Movimento, "4"),
        node("Reativação", "DOVRIN_MOVIMENTOREATIVACAO16", 0, "Movimento", P::Movimento, "5"),
        node("Beneficiários na ANS", "LW_BENEFICIARIO16", 0, "ANS", P::BeneficiariosANS),
        node("Arquivo de Resultado", "DOVRIN_ARQUIVORESULTADO16", 0, "ANS", P::ArquivoResultado),
        node("Normativa 55/2014/DIDES", "DOVRIN_IN5516", 0, "ANS", P::Normativa55),
    };
}

QList<TLWTreeNodePtr> TDOVRINMenu::Grupos()
{
    // The groups show the start page.
    using P = TMainPagina;
    return {node("Página Inicial", "KV_Home16", -1, "", P::Inicial), node("Cadastral", "DOVRIN_CADASTRAL16", -1, "", P::Inicial),
            node("Movimento", "LW_MOVIMENTO16", -1, "", P::Inicial), node("ANS", "LW_LOGOANS16", -1, "", P::Inicial)};
}

void TDOVRINMenu::CarregarTreeView(QTreeWidget* treeView, bool DeletarNodeSemFilho, const QString& Filtro)
{
    {
        TLWTreeView builder;
        for (const TLWTreeNodePtr& g : Grupos())
            builder.AddParentToList(g);
        builder.AddListChildToList(FQuadros, Filtro);
        builder.SetBoldParent(true);
        builder.FillTreeview(treeView);
    }
    // Pruning has to follow the fill, since only then is it known which groups received pages.
    // With the filter "plan" only "Planos" matches, so Cadastral stays and the other top-level
    // items go.
    if (DeletarNodeSemFilho)
        DeletaNodeSemFilho(treeView);
    // Selected last, so that pruning can't delete the current item; a tree left empty gets no
    // selection.
    if (treeView->topLevelItemCount() > 0)
        treeView->setCurrentItem(treeView->topLevelItem(0));
}

void TDOVRINMenu::DeletaNodeSemFilho(QTreeWidget* treeView)
{
    int i = 0;
    // The index moves only past an item that stays, because taking one out shifts the next into
    // its place. With two empty groups before a full one, i stays 0 for both removals and then
    // becomes 1. takeTopLevelItem gives up ownership, hence the delete.
    while (i < treeView->topLevelItemCount()) {
        if (treeView->topLevelItem(i)->childCount() > 0)
            ++i;
        else
            delete treeView->takeTopLevelItem(i);
    }
}
