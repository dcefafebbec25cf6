#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TKVReflectable;

// The files of a folder with one extension (matched anywhere in the name and without regard to
// case, so "x.CNX" and "x.cnx.old" are listed; folders never are), for an import wizard's page:
// the user ticks the files to import, and the caller's list always holds the full paths of the
// ticked files in list order. After ValidFiles, the files whose header does not match the
// caller's reference are red and cannot be ticked; the reason is the row's tooltip.
class TKVFrmListFilesByExt : public QWidget
{
    Q_OBJECT
public:
    // Reads the header of one file into a new object (the caller's XML header reader); may
    // throw for a file that cannot be read.
    using TLeitorCabecalho = std::function<std::unique_ptr<TKVReflectable>(const QString& arquivo)>;

    // Lists the folder's files with the extension (a "." is put in front when it has none).
    // The selection list is borrowed and emptied now; it must outlive the window.
    TKVFrmListFilesByExt(const QString& pasta, const QString& ext, QStringList* selecionados, QWidget* parent = nullptr);

    // Reads each listed file's header and compares every property of the reference with the
    // one of the same name read from the file. Nothing happens for a null reference.
    void ValidFiles(const TKVReflectable* referencia, const TLeitorCabecalho& leitor);

    const QString& Pasta() const { return FPasta; }
    const QString& Ext() const { return FExt; }
    int CountActive() const { return FCountActive; }
    int Count() const;
    bool Valido(int linha) const;
    QString Motivo(int linha) const;
    QString Caminho(int linha) const;
    // Ticks or unticks a row as the user's click does (refused for an invalid row).
    void Marcar(int linha, bool marcado);
    // Ticks or unticks every valid row, as "(Todos)" does.
    void MarcarTodos(bool marcado);

    QCheckBox* cbxTodos() const { return FcbxTodos; }
    QTreeWidget* TreeList() const { return FTreeList; }
    QWidget* StatusBar() const { return FStatusBar; }

    static QString MensagemInvalido()
    {
        return QStringLiteral("O arquivo não pertence a operadora ativa ou não é um arquivo válido");
    }

signals:
    // The caller's list changed.
    void SelecaoAlterada();

private:
    void Listar();
    void Marcou(QTreeWidgetItem* item, int coluna);
    void Reunir();
    void MarcarInvalido(QTreeWidgetItem* item, const QString& motivo);

    QString FPasta;
    QString FExt;
    QStringList* FSelecionados;
    int FCountActive = 0;
    QCheckBox* FcbxTodos;
    QTreeWidget* FTreeList;
    QWidget* FStatusBar;
};
