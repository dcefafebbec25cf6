#pragma once

#include "KV.Data.Field.h"
#include "LW.Icones.h"

#include <QAction>

#include <QAbstractItemView>
#include <QHash>
#include <QIcon>
#include <QString>
#include <QStyle>
#include <initializer_list>

class QAbstractItemModel;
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
// The same over any model (a sorting view of the page's model) with the page's fields.
QTableView* Grade(QWidget* pai, const QString& nome, QAbstractItemModel* modelo, const TKVFieldList& campos,
                  QAbstractItemView::SelectionMode modo, int alturaCabecalho, bool esticarUltima);
// The grid's pop-up menu of the visible actions, at p of the grid's viewport.
void Menu(QWidget* pai, QTableView* grade, const QHash<QString, QAction*>& acoes, std::initializer_list<const char*> itens,
          const QPoint& p);
// One command of a page: its name, caption, picture and the page's method it runs.
template <class T>
struct TAcao
{
    const char* nome;
    const char* texto;
    const char* imagem;
    void (T::*comando)();
};

template <class T>
void CriarAcoes(T* pagina, std::initializer_list<TAcao<T>> defs, QHash<QString, QAction*>& acoes)
{
    for (const TAcao<T>& d : defs) {
        auto* a = new QAction(TLWIcones::Icone(QString::fromLatin1(d.imagem)), QString::fromUtf8(d.texto), pagina);
        a->setObjectName(QString::fromLatin1(d.nome));
        QObject::connect(a, &QAction::triggered, pagina, d.comando);
        acoes.insert(a->objectName(), a);
    }
}

TKVField Coluna(const char* campo, const char* titulo, TKVFieldType tipo, int largura, const QString& mascara = {});
QIcon Padrao(QStyle::StandardPixmap p);

} // namespace KVLista
