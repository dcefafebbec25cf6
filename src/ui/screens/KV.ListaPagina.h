#pragma once

#include <QAbstractItemView>
#include <QHash>
#include <QString>
#include <initializer_list>

class QAction;
class QAbstractItemModel;
class QTableView;
class QToolBar;
class TKVFieldList;

// The parts the list pages of the main window share: their commands, tool bar, pop-up menu and
// grid, so that every list looks and behaves alike.
namespace KVListaPagina {

// A command with its object name, caption and picture, owned by dono.
QAction* Acao(QObject* dono, const char* nome, const char* texto, const char* imagem);
// Adds the commands of those names ("-" for a separator) to a tool bar or a menu.
void Acrescentar(QWidget* barraOuMenu, std::initializer_list<const char*> nomes, const QHash<QString, QAction*>& acoes);
// The tool bar: captions beside pictures of 16 pixels, holding those commands.
QToolBar* Barra(QWidget* dono, const QString& nome, std::initializer_list<const char*> nomes,
                const QHash<QString, QAction*>& acoes);
// The grid: whole rows chosen, a line under each row, columns from the fields, the header 28
// and the rows 24 pixels high, no row numbers, the pop-up menu asked of the owner.
QTableView* Grade(QWidget* dono, const QString& nome, QAbstractItemModel* modelo, const TKVFieldList& campos,
                  QAbstractItemView::SelectionMode selecao, bool esticarUltima);

} // namespace KVListaPagina
