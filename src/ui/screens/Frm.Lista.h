#pragma once

#include "KV.Acoes.h"
#include "KV.Data.Field.h"
#include "LW.Icones.h"

#include <QAction>

#include <QAbstractItemView>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStyle>
#include <array>
#include <functional>
#include <memory>
#include <type_traits>

class QAbstractItemModel;
class QPoint;
class QTableView;
class QToolBar;
class QWidget;
class TKVPaginaKeyset;
class TKVTarefa;
class TKVTabelaModel;

// The pieces the list pages of the content panel share: their tool bar, their grid, their
// pop-up menu and their columns.
namespace KVLista {

// The bar and the grid's pop-up menu of a list of actions in order; a null action is a separator.
QToolBar* Barra(QWidget* pai, const QString& nome, const QList<QAction*>& acoes);
void Menu(QWidget* pai, QTableView* grade, const QList<QAction*>& acoes, const QPoint& p);

// A page's commands of a bar or menu, in order.
template <class E>
QList<QAction*> Itens(const TKVAcoes<E>& acoes, std::type_identity_t<TKVItensAcao<E>> itens)
{
    QList<QAction*> out;
    for (const TKVItemAcao<E>& i : itens)
        out << (i.Separador ? nullptr : acoes[i.Acao]);
    return out;
}

template <class E>
QToolBar* Barra(QWidget* pai, const QString& nome, const TKVAcoes<E>& acoes, std::type_identity_t<TKVItensAcao<E>> itens)
{
    return Barra(pai, nome, Itens(acoes, itens));
}

// Whole rows selected; a line under each row, rows 24 pixels; columns from the model's fields.
QTableView* Grade(QWidget* pai, const QString& nome, TKVTabelaModel* modelo, QAbstractItemView::SelectionMode modo,
                  int alturaCabecalho);
// The same over any model (a sorting view of the page's model) with the page's fields.
QTableView* Grade(QWidget* pai, const QString& nome, QAbstractItemModel* modelo, const TKVFieldList& campos,
                  QAbstractItemView::SelectionMode modo, int alturaCabecalho, bool esticarUltima);

// The grid's pop-up menu of the visible actions, at p of the grid's viewport.
template <class E>
void Menu(QWidget* pai, QTableView* grade, const TKVAcoes<E>& acoes, std::type_identity_t<TKVItensAcao<E>> itens,
          const QPoint& p)
{
    Menu(pai, grade, Itens(acoes, itens), p);
}

// One command of a page: its identity, action name, caption, picture and the page's method it
// runs.
template <class T, class E>
struct TAcao
{
    E Id;
    const char* nome;
    const char* texto;
    const char* imagem;
    void (T::*comando)();
};

// The page's actions from its table (checked complete with KVAcoesCompletas).
template <class T, class E, std::size_t N>
void CriarAcoes(T* pagina, const std::array<TAcao<T, E>, N>& defs, TKVAcoes<E>& acoes)
{
    for (const TAcao<T, E>& d : defs) {
        auto* a = new QAction(TLWIcones::Icone(QString::fromLatin1(d.imagem)), QString::fromUtf8(d.texto), pagina);
        a->setObjectName(QString::fromLatin1(d.nome));
        QObject::connect(a, &QAction::triggered, pagina, d.comando);
        acoes.Definir(d.Id, a);
    }
}

TKVField Coluna(const char* campo, const char* titulo, TKVFieldType tipo, int largura, const QString& mascara = {});
QIcon Padrao(QStyle::StandardPixmap p);

// The user's wait for a read of a page (the progress window titled as the page).
std::unique_ptr<QObject> Espera(TKVTarefa& tarefa, const QString& titulo);
// A page's reads of its list off the window's thread: the user waits for each (the progress
// window, titled as the page, after a while); after each the failure is shown and then mostrar
// runs; a page placed after it was shown keeps its current row, which linhaPosicionada gets for
// mostrar to select.
void LerEmTarefas(QWidget* pagina, TKVPaginaKeyset& lista, std::function<QString()> titulo,
                  std::function<void()> mostrar, int& linhaPosicionada, QTableView* grade);

} // namespace KVLista
