#include "Frm.Lista.h"

#include "KV.Espera.h"
#include "KV.PaginaKeyset.h"
#include "KV.TabelaModel.h"
#include "KV.Windows.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>
#include <algorithm>
#include <memory>
#include <utility>

namespace KVLista {

QToolBar* Barra(QWidget* pai, const QString& nome, const QList<QAction*>& acoes)
{
    auto* barra = new QToolBar(pai);
    barra->setObjectName(nome);
    KVWindows::SetDefaultBarManagerConfigure(barra);
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    barra->setIconSize(QSize(16, 16));
    for (QAction* a : acoes) {
        if (!a)
            barra->addSeparator();
        else
            barra->addAction(a);
    }
    return barra;
}

QTableView* Grade(QWidget* pai, const QString& nome, TKVTabelaModel* modelo, QAbstractItemView::SelectionMode modo,
                  int alturaCabecalho)
{
    return Grade(pai, nome, modelo, modelo->Campos(), modo, alturaCabecalho, false);
}

QTableView* Grade(QWidget* pai, const QString& nome, QAbstractItemModel* modelo, const TKVFieldList& campos,
                  QAbstractItemView::SelectionMode modo, int alturaCabecalho, bool esticarUltima)
{
    auto* grade = new QTableView(pai);
    grade->setObjectName(nome);
    grade->setModel(modelo);
    KVWindows::SetDefaultGridLayout(grade);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(modo);
    grade->setShowGrid(false);
    grade->setStyleSheet(QStringLiteral("QTableView::item { border-bottom: 1px solid #dfe3e8; }"));
    KVWindows::ConfGridFromFieldList(grade, campos);
    grade->horizontalHeader()->setFixedHeight(alturaCabecalho);
    grade->verticalHeader()->setDefaultSectionSize(24);
    grade->verticalHeader()->setVisible(false);
    grade->horizontalHeader()->setStretchLastSection(esticarUltima);
    grade->setContextMenuPolicy(Qt::CustomContextMenu);
    return grade;
}

void Menu(QWidget* pai, QTableView* grade, const QList<QAction*>& acoes, const QPoint& p)
{
    QMenu menu(pai);
    for (QAction* a : acoes) {
        if (!a)
            menu.addSeparator();
        else if (a->isVisible())
            menu.addAction(a);
    }
    menu.exec(grade->viewport()->mapToGlobal(p));
}

TKVField Coluna(const char* campo, const char* titulo, TKVFieldType tipo, int largura, const QString& mascara)
{
    TKVField f(QString::fromLatin1(campo), tipo, 0, 0);
    f.ColumnLabel = QString::fromUtf8(titulo);
    f.ColumnWidth = largura;
    f.Mask = mascara;
    return f;
}

QIcon Padrao(QStyle::StandardPixmap p) { return QApplication::style()->standardIcon(p); }

std::unique_ptr<QObject> Espera(TKVTarefa& tarefa, const QString& titulo)
{
    TKVOpcoesEspera opcoes;
    opcoes.Titulo = titulo;
    opcoes.PerguntaCancelar = QStringLiteral("Deseja cancelar a operação?");
    // A read cancelled is never shown, even one that was over when the cancel came.
    opcoes.AvisoCancelamento = TKVAvisoCancelamento::acSempre;
    return std::make_unique<TKVEspera>(tarefa, opcoes);
}

void LerEmTarefas(QWidget* pagina, TKVPaginaKeyset& lista, std::function<QString()> titulo,
                  std::function<void()> mostrar, int& linhaPosicionada, QTableView* grade)
{
    // Where the grid stood before the rows it shows were replaced: a page placed after it was
    // shown puts its rows back where the user saw them (the current row on the same line of the
    // view), rather than scrolling the current row into view at the bottom.
    struct TLugar
    {
        int Linha = -1;
        int Vertical = 0;
        int Horizontal = 0;
        int Alvo = -1;    // the current row in the rows placed
        int Topo = 0;     // the vertical scroll that keeps it on its line
        bool Repor = false;
    };
    auto lugar = std::make_shared<TLugar>();
    const auto passo = [grade] {
        return grade->verticalScrollMode() == QAbstractItemView::ScrollPerItem ? 1 : grade->verticalHeader()->defaultSectionSize();
    };
    QObject::connect(&lista.Modelo(), &QAbstractItemModel::modelAboutToBeReset, grade, [grade, lugar] {
        const QModelIndex atual = grade->currentIndex();
        lugar->Linha = atual.isValid() ? atual.row() : -1;
        lugar->Vertical = grade->verticalScrollBar()->value();
        lugar->Horizontal = grade->horizontalScrollBar()->value();
    });
    lista.LerEmTarefas(
        pagina, [titulo](TKVTarefa& tarefa) { return Espera(tarefa, titulo()); },
        [titulo, mostrar, grade, lugar, passo, &lista, &linhaPosicionada](const TKVPaginaKeyset::TFim& fim) {
            if (!fim.Cancelada && !fim.Erro.isEmpty())
                KVWindows::MessageBox(fim.Erro, titulo(), KVMB::MB_ICONWARNING);
            mostrar();
            if (!fim.Ok() || !std::exchange(lugar->Repor, false))
                return;
            const int linhas = lista.Modelo().rowCount();
            if (lugar->Alvo >= linhas && lista.Botoes().Proxima) {
                // The row the user moved to meanwhile lies past the page placed: its own page,
                // the row selected there.
                lugar->Alvo -= linhas;
                lugar->Topo -= linhas * passo();
                lugar->Repor = true;
                linhaPosicionada = lugar->Alvo;
                lista.Proxima();
                return;
            }
            // The scroll range of the new rows, before the view is moved within it.
            grade->doItemsLayout();
            grade->verticalScrollBar()->setValue(lugar->Topo);
            grade->horizontalScrollBar()->setValue(lugar->Horizontal);
        },
        [&linhaPosicionada, lugar, passo](int deslocamento) {
            lugar->Alvo = std::max(0, lugar->Linha) + deslocamento;
            lugar->Topo = lugar->Vertical + deslocamento * passo();
            lugar->Repor = true;
            linhaPosicionada = lugar->Alvo;
        });
}

} // namespace KVLista
