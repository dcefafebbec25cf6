#include "KV.FrmListFilesByExt.h"

#include "KV.System.Exceptions.h"
#include "KV.System.Reflection.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The order must match the header labels set in the constructor, and colValido must stay last
// because MarcarInvalido colours the range from colMarca to colCaminho.
enum TColuna { colMarca, colNome, colCaminho, colValido };

// Header values are compared as text, so a number 5 and a string "5" count as equal even though
// their types differ.
QString texto(const QVariant& valor) { return valor.toString(); }
} // namespace

TKVFrmListFilesByExt::TKVFrmListFilesByExt(const QString& pasta, const QString& ext, QStringList* selecionados,
                                           QWidget* parent)
    : QWidget(parent), FPasta(pasta), FExt(ext), FSelecionados(selecionados),
      FcbxTodos(new QCheckBox(QStringLiteral("(Todos)"), this)), FTreeList(new QTreeWidget(this)),
      FStatusBar(new QWidget(this))
{
    setObjectName(QStringLiteral("KVFrmListFilesByExt"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    FcbxTodos->setObjectName(QStringLiteral("cbxTodos"));
    layout->addWidget(FcbxTodos);

    FTreeList->setObjectName(QStringLiteral("TreeList"));
    FTreeList->setColumnCount(4);
    FTreeList->setHeaderLabels({QString(), QStringLiteral("Nome"), QStringLiteral("Caminho"), QStringLiteral("valid")});
    FTreeList->setRootIsDecorated(false);
    FTreeList->setItemsExpandable(false);
    FTreeList->setUniformRowHeights(true);
    FTreeList->setSortingEnabled(false);
    FTreeList->header()->setSectionsMovable(false);
    FTreeList->setColumnWidth(colMarca, 34);
    FTreeList->setColumnWidth(colNome, 200);
    FTreeList->setColumnHidden(colValido, true);
    layout->addWidget(FTreeList, 1);

    FStatusBar->setObjectName(QStringLiteral("StatusBar"));
    auto* barra = new QHBoxLayout(FStatusBar);
    barra->setContentsMargins(4, 2, 4, 2);
    auto* quadrado = new QLabel(FStatusBar);
    quadrado->setFixedSize(12, 12);
    quadrado->setStyleSheet(QStringLiteral("background-color: red; border: 1px solid #800000;"));
    auto* aviso = new QLabel(MensagemInvalido(), FStatusBar);
    aviso->setObjectName(QStringLiteral("lblInvalido"));
    aviso->setStyleSheet(QStringLiteral("color: red;"));
    barra->addWidget(quadrado);
    barra->addWidget(aviso, 1);
    // Stays hidden until MarcarInvalido rejects the first row.
    FStatusBar->hide();
    layout->addWidget(FStatusBar);

    if (FSelecionados)
        FSelecionados->clear();
    Listar();
    connect(FTreeList, &QTreeWidget::itemChanged, this, &TKVFrmListFilesByExt::Marcou);
    connect(FcbxTodos, &QCheckBox::toggled, this, &TKVFrmListFilesByExt::MarcarTodos);
}

void TKVFrmListFilesByExt::Listar()
{
    // A dot anywhere is enough: "cnx" becomes ".cnx", while "tar.gz" is kept as it is.
    if (!FExt.contains(QLatin1Char('.')))
        FExt.prepend(QLatin1Char('.'));
    // Filling a row changes its data, which would otherwise emit itemChanged; only the tree
    // widget's own signals are blocked, so its view still updates.
    const QSignalBlocker bloqueio(FTreeList);
    FTreeList->clear();
    FCountActive = 0;
    QDir pasta(FPasta);
    // The extension ".cnx" gives the pattern "*.cnx*". Case is ignored because the filter set
    // below does not include QDir::CaseSensitive.
    pasta.setNameFilters({QLatin1Char('*') + FExt + QLatin1Char('*')});
    // Files only: a folder named "x.cnx" (a link to one included) is not an import file.
    pasta.setFilter(QDir::Files | QDir::Hidden);
    // This order fixes the row numbers used by the public methods and the order of the paths
    // handed to the caller.
    pasta.setSorting(QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : pasta.entryInfoList()) {
        if (info.isDir())
            continue;
        auto* item = new QTreeWidgetItem(FTreeList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // An explicit state is needed even for an unticked row, since an item without one shows no
        // box.
        item->setCheckState(colMarca, Qt::Unchecked);
        item->setText(colNome, info.fileName());
        item->setText(colCaminho, QDir::toNativeSeparators(pasta.filePath(info.fileName())));
        item->setData(colValido, Qt::DisplayRole, true);
        ++FCountActive;
    }
}

int TKVFrmListFilesByExt::Count() const { return FTreeList->topLevelItemCount(); }

// A row number out of range yields a null item and so counts as not valid; Motivo and Caminho
// return an empty string for it.
bool TKVFrmListFilesByExt::Valido(int linha) const
{
    const QTreeWidgetItem* item = FTreeList->topLevelItem(linha);
    return item && item->data(colValido, Qt::DisplayRole).toBool();
}

QString TKVFrmListFilesByExt::Motivo(int linha) const
{
    const QTreeWidgetItem* item = FTreeList->topLevelItem(linha);
    return item ? item->toolTip(colNome) : QString();
}

QString TKVFrmListFilesByExt::Caminho(int linha) const
{
    const QTreeWidgetItem* item = FTreeList->topLevelItem(linha);
    return item ? item->text(colCaminho) : QString();
}

// Expects a row that is still valid, as a second call for the same row would lower FCountActive
// twice. The caller blocks the tree's signals and runs Reunir afterwards, since the path of a
// ticked row must leave the caller's list.
void TKVFrmListFilesByExt::MarcarInvalido(QTreeWidgetItem* item, const QString& motivo)
{
    item->setData(colValido, Qt::DisplayRole, false);
    item->setCheckState(colMarca, Qt::Unchecked);
    // Not tickable; still selectable, so the tooltip with the reason can be read.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    for (int c = colMarca; c <= colCaminho; ++c) {
        item->setForeground(c, Qt::red);
        item->setToolTip(c, motivo);
    }
    --FCountActive;
    FStatusBar->show();
}

void TKVFrmListFilesByExt::ValidFiles(const TKVReflectable* referencia, const TLeitorCabecalho& leitor)
{
    if (!referencia || !leitor)
        return;
    {
        const QSignalBlocker bloqueio(FTreeList);
        for (int i = 0; i < FTreeList->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = FTreeList->topLevelItem(i);
            // Rows rejected by an earlier run are skipped: they keep their first reason and are
            // not counted down again.
            if (!item->data(colValido, Qt::DisplayRole).toBool())
                continue;
            QStringList linhas;
            // A file that cannot be read is marked as such; the others are still checked.
            try {
                // If something throws midway, the differences already gathered stay in linhas and
                // the exception's text is added to them.
                const std::unique_ptr<TKVReflectable> lido = leitor(item->text(colCaminho));
                if (!lido) {
                    linhas << QStringLiteral("O cabeçalho do arquivo não pôde ser lido");
                } else {
                    // The reference decides what is compared; properties found only in the file
                    // are ignored.
                    for (const TKVPropertyInfo& p : referencia->ClassInfo().Properties()) {
                        const TKVPropertyInfo* doArquivo = lido->ClassInfo().Find(p.Name);
                        if (!doArquivo) {
                            linhas << QStringLiteral("O campo ") + p.Name + QStringLiteral(" não foi encontrado");
                            continue;
                        }
                        const QString informado = texto(p.Get(*referencia));
                        const QString arquivo = texto(doArquivo->Get(*lido));
                        if (informado != arquivo)
                            linhas << QStringLiteral("O campo ") + p.Name
                                          + QStringLiteral(" é diferente do informado no arquivo: Informado: ")
                                          + informado + QStringLiteral("     Arquivo: ") + arquivo;
                    }
                }
            } catch (const EKVException& e) {
                linhas << e.message();
            } catch (const std::exception& e) {
                linhas << QString::fromUtf8(e.what());
            }
            if (!linhas.isEmpty())
                MarcarInvalido(item, linhas.join(QLatin1Char('\n')));
        }
    }
    // Runs once for the whole pass and drops the paths of rows that were ticked before being
    // rejected.
    Reunir();
}

// The change of state emits itemChanged, which leads through Marcou to Reunir, so the caller's
// list is up to date on return. Rejected rows have lost the checkable flag and are left alone.
void TKVFrmListFilesByExt::Marcar(int linha, bool marcado)
{
    QTreeWidgetItem* item = FTreeList->topLevelItem(linha);
    if (item && (item->flags() & Qt::ItemIsUserCheckable))
        item->setCheckState(colMarca, marcado ? Qt::Checked : Qt::Unchecked);
}

void TKVFrmListFilesByExt::Marcou(QTreeWidgetItem* item, int coluna)
{
    if (coluna != colMarca || !item)
        return;
    // A rejected row ticked from code is unticked again; the blocker keeps this correction from
    // calling Marcou a second time.
    if (!item->data(colValido, Qt::DisplayRole).toBool() && item->checkState(colMarca) != Qt::Unchecked) {
        const QSignalBlocker bloqueio(FTreeList);
        item->setCheckState(colMarca, Qt::Unchecked);
    }
    Reunir();
}

void TKVFrmListFilesByExt::MarcarTodos(bool marcado)
{
    {
        const QSignalBlocker bloqueio(FTreeList);
        for (int i = 0; i < FTreeList->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = FTreeList->topLevelItem(i);
            if (item->data(colValido, Qt::DisplayRole).toBool())
                item->setCheckState(colMarca, marcado ? Qt::Checked : Qt::Unchecked);
        }
    }
    Reunir();
}

void TKVFrmListFilesByExt::Reunir()
{
    int marcados = 0;
    QStringList caminhos;
    for (int i = 0; i < FTreeList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = FTreeList->topLevelItem(i);
        if (item->checkState(colMarca) == Qt::Checked) {
            ++marcados;
            caminhos << item->text(colCaminho);
        }
    }
    if (FSelecionados)
        *FSelecionados = caminhos;
    {
        const QSignalBlocker bloqueio(FcbxTodos);
        FcbxTodos->setChecked(FCountActive > 0 && marcados == FCountActive);
    }
    emit SelecaoAlterada();
}
