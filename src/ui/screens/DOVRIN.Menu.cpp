#include "DOVRIN.Menu.h"

#include "LW.TreeView.h"

#include <QTreeWidget>

namespace {
TLWTreeNodePtr node(const char* text, const char* image, int enumID, const char* parent)
{
    return std::make_shared<TLWTreeNode>(QString::fromUtf8(text), QString::fromUtf8(image), enumID,
                                         QString::fromUtf8(parent), false);
}
} // namespace

TDOVRINMenu::TDOVRINMenu(const QString& trimestre) : FTrimestre(trimestre)
{
    FQuadros = {
        node("Operadora e Competência", "LW_OPERADORA16", 0, "Cadastral"),
        node("Beneficiários na OPS", "DOVRIN_BENEFICIARIOOPS16", 0, "Cadastral"),
        node("Planos", "LW_PLANO16", 0, "Cadastral"),
        node("Inclusão", "DOVRIN_MOVIMENTOINCLUSAO16", 0, "Movimento"),
        node("Retificação", "DOVRIN_MOVIMENTORETIFICACAO16", 0, "Movimento"),
        node("Mudança Contratual", "DOVRIN_MOVIMENTOMCONTRATUAL16", 0, "Movimento"),
        node("Cancelamento", "DOVRIN_MOVIMENTOCANCELAMENTO16", 0, "Movimento"),
        node("Reativação", "DOVRIN_MOVIMENTOREATIVACAO16", 0, "Movimento"),
        node("Beneficiários na ANS", "LW_BENEFICIARIO16", 0, "ANS"),
        node("Arquivo de Resultado", "DOVRIN_ARQUIVORESULTADO16", 0, "ANS"),
        node("Normativa 55/2014/DIDES", "DOVRIN_IN5516", 0, "ANS"),
    };
}

QList<TLWTreeNodePtr> TDOVRINMenu::Grupos()
{
    return {node("Página Inicial", "KV_Home16", -1, ""), node("Cadastral", "DOVRIN_CADASTRAL16", -1, ""),
            node("Movimento", "LW_MOVIMENTO16", -1, ""), node("ANS", "LW_LOGOANS16", -1, "")};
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
    if (DeletarNodeSemFilho)
        DeletaNodeSemFilho(treeView);
    if (treeView->topLevelItemCount() > 0)
        treeView->setCurrentItem(treeView->topLevelItem(0));
}

void TDOVRINMenu::DeletaNodeSemFilho(QTreeWidget* treeView)
{
    int i = 0;
    while (i < treeView->topLevelItemCount()) {
        if (treeView->topLevelItem(i)->childCount() > 0)
            ++i;
        else
            delete treeView->takeTopLevelItem(i);
    }
}
