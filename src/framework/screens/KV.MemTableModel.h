#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QIcon>
#include <functional>

class TKVMemTable;

// How one column of a TKVMemTableModel shows its table field.
struct TKVColunaMemTable
{
    QString Campo;        // the table's field (case ignored)
    QString Titulo;       // the header
    // A number's display format with optional sections ("###,###,##0", "##0.00;0; ").
    QString Formato{};
    // An edit mask laid over a text ("##.##", "###.###.###-##;0; ").
    QString Mascara{};
    // Texts shown in place of stored values ("1" shows "Inclusão"); others show as stored.
    QHash<QString, QString> Itens{};
    // A picture per stored value: such a column shows only the picture, its tooltip the text.
    QHash<QString, QIcon> Icones{};
    QHash<QString, QString> Dicas{};
    // Zero: numbers to the right, pictures centred, the rest to the left.
    Qt::Alignment Alinhamento{};
    int Largura = 0;      // pixels for the view; 0 leaves the view's own
    QColor Fundo{};       // the cells' background; invalid leaves the view's own
};

// A read-only table model over a borrowed in-memory table: per column a display format, an edit
// mask, texts or pictures per value; rows in bold by a rule; optionally one column of the table
// (a Boolean field) shown as a check box the user may tick, the only thing written back. Multi-line
// texts (CR LF) show as lines. After the table changes, Recarregar() tells the views.
class TKVMemTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TKVMemTableModel(TKVMemTable* tabela = nullptr, QObject* parent = nullptr);

    void SetTabela(TKVMemTable* tabela);
    TKVMemTable* Tabela() const { return FTabela; }
    // Appends a column; its index in the model.
    int AdicionarColuna(const TKVColunaMemTable& coluna);
    const QList<TKVColunaMemTable>& Colunas() const { return FColunas; }
    // The model column of a field, -1 when none.
    int Coluna(const QString& campo) const;
    // Rows for which the rule answers true show in bold (a "Total" row).
    void SetLinhaNegrito(std::function<bool(const TKVMemTable&, int linha)> regra);
    // The column of this Boolean field becomes a check box (one column at most; empty: none).
    void SetColunaMarcacao(const QString& campo);
    bool Marcado(int linha) const;
    void SetMarcado(int linha, bool marcado);

    // The table changed (rows filled or cleared): the views read it again.
    void Recarregar();

    // The stored value of a cell (also under KVRoles::ValorBruto).
    QVariant Valor(int linha, const QString& campo) const;
    // The text a value shows under a column's rules.
    static QString Formatar(const QVariant& valor, const TKVColunaMemTable& coluna);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The user ticked or unticked a row.
    void MarcacaoAlterada(int linha, bool marcado);

private:
    int CampoDe(int coluna) const;

    TKVMemTable* FTabela;
    QList<TKVColunaMemTable> FColunas;
    std::function<bool(const TKVMemTable&, int)> FNegrito;
    QString FCampoMarcacao;
};
