#pragma once

#include "KV.Data.Field.h"

#include <QAbstractItemView>
#include <QHash>
#include <QIcon>
#include <QString>
#include <QStyle>
#include <initializer_list>

class QAction;
class QPoint;
class QTableView;
class QToolBar;
class QWidget;
class TKVTabelaModel;

// The pieces the list pages of the content panel share: their tool bar, their grid, their
// pop-up menu and their columns. "-" in a list of actions is a separator.
namespace KVLista {

QToolBar* Barra(QWidget* pai, const QString& nome, const QHash<QString, QAction*>& acoes,
                std::initializer_list<const char*> itens);
// Whole rows selected; a line under each row, rows 24 pixels; columns from the model's fields.
QTableView* Grade(QWidget* pai, const QString& nome, TKVTabelaModel* modelo, QAbstractItemView::SelectionMode modo,
                  int alturaCabecalho);
// The grid's pop-up menu of the visible actions, at p of the grid's viewport.
void Menu(QWidget* pai, QTableView* grade, const QHash<QString, QAction*>& acoes, std::initializer_list<const char*> itens,
          const QPoint& p);
TKVField Coluna(const char* campo, const char* titulo, TKVFieldType tipo, int largura, const QString& mascara = {});
QIcon Padrao(QStyle::StandardPixmap p);

} // namespace KVLista
