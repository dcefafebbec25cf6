/*
 * Builds the commands, bars, menus and grids of the list pages from names and field lists. A page
 * makes its commands with Acao, files them in a hash by name, and passes names in display order to
 * Barra or Acrescentar. The same QAction can therefore sit in a bar and a menu and share its
 * state. Grade sets up a view over a model that the caller owns.
 */
#include "KV.ListaPagina.h"

#include "KV.Windows.h"
#include "LW.Icones.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolBar>

namespace KVListaPagina {

QAction* Acao(QObject* dono, const char* nome, const char* texto, const char* imagem)
{
    auto* a = new QAction(TLWIcones::Icone(QString::fromLatin1(imagem)), QString::fromUtf8(texto), dono);
    a->setObjectName(QString::fromLatin1(nome));
    return a;
}

void Acrescentar(QWidget* barraOuMenu, std::initializer_list<const char*> nomes, const QHash<QString, QAction*>& acoes)
{
    for (const char* n : nomes) {
        if (QLatin1String(n) != QLatin1String("-")) {
            // The names must be keys of the hash; value gives a null action for one that is
            // missing.
            barraOuMenu->addAction(acoes.value(QString::fromLatin1(n)));
            continue;
        }
        // QWidget has no addSeparator, hence the casts; in another kind of widget a "-" adds
        // nothing.
        if (auto* barra = qobject_cast<QToolBar*>(barraOuMenu))
            barra->addSeparator();
        else if (auto* menu = qobject_cast<QMenu*>(barraOuMenu))
            menu->addSeparator();
    }
}

QToolBar* Barra(QWidget* dono, const QString& nome, std::initializer_list<const char*> nomes,
                const QHash<QString, QAction*>& acoes)
{
    auto* barra = new QToolBar(dono);
    barra->setObjectName(nome);
    KVWindows::SetDefaultBarManagerConfigure(barra);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra->setIconSize(QSize(16, 16));
    Acrescentar(barra, nomes, acoes);
    return barra;
}

QTableView* Grade(QWidget* dono, const QString& nome, QAbstractItemModel* modelo, const TKVFieldList& campos,
                  QAbstractItemView::SelectionMode selecao, bool esticarUltima)
{
    auto* grade = new QTableView(dono);
    grade->setObjectName(nome);
    // The view does not take ownership of the model. It is set before the columns are configured,
    // since the header has no sections without it.
    grade->setModel(modelo);
    KVWindows::SetDefaultGridLayout(grade);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(selecao);
    // Qt's full grid is switched off so that the style sheet's bottom border is the one line
    // drawn.
    grade->setShowGrid(false);
    grade->setStyleSheet(QStringLiteral("QTableView::item { border-bottom: 1px solid #dfe3e8; }"));
    KVWindows::ConfGridFromFieldList(grade, campos);
    grade->horizontalHeader()->setFixedHeight(28);
    grade->verticalHeader()->setDefaultSectionSize(24);
    grade->verticalHeader()->setVisible(false);
    grade->horizontalHeader()->setStretchLastSection(esticarUltima);
    // The view then emits customContextMenuRequested; no menu opens until the page connects to it.
    grade->setContextMenuPolicy(Qt::CustomContextMenu);
    return grade;
}

} // namespace KVListaPagina
