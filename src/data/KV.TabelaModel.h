#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QSqlRecord>
#include <QVariant>
#include <functional>
#include <vector>

#include "KV.Data.Field.h"
#include "KV.Localizador.h"

// The picture (and its tooltip) an image-only column shows for one stored value.
struct TKVImagemValor
{
    QIcon Icone;
    QString Texto;
};

class TKVQuery;

// Rows read from the database: the result's columns and a copy of each row's values.
struct TKVLinhas
{
    QSqlRecord Estrutura;
    std::vector<QList<QVariant>> Valores;
    // How many rows the whole list holds, when the read learnt it on its way; -1 otherwise.
    int Total = -1;

    int Count() const { return static_cast<int>(Valores.size()); }
    // Copies the rows of an open query from its current row to its end.
    static TKVLinhas Ler(TKVQuery& query);
};

// A read-only table model over rows copied out of a query (never an open cursor). Its columns
// come from a field list: the label ("|" starts a new header line; such headers are centred),
// the mask (an edit mask on text, a number picture on numbers), the width and visibility.
// Dates show as dd/MM/yyyy and an empty date blank; image-only columns show a picture per
// value. Every field of the rows stays readable through Record and Valor, shown or not.
class TKVTabelaModel : public QAbstractTableModel, public IKVLocalizador
{
    Q_OBJECT
public:
    explicit TKVTabelaModel(QObject* parent = nullptr);
    ~TKVTabelaModel() override;

    // The columns, copied from the descriptors, in their order.
    void DefinirColunas(const TKVFieldList& campos);
    // One text column per field of a result.
    void DefinirColunas(const QSqlRecord& campos);
    const TKVFieldList& Campos() const { return FCampos; }
    // The model column of a field (case ignored), -1 when none.
    int Coluna(const QString& campo) const;
    // Makes the column image-only: its value picks a picture.
    void DefinirImagens(const QString& campo, const QHash<QString, TKVImagemValor>& imagens);

    // Replaces the rows.
    void Carregar(TKVLinhas linhas);
    // Appends rows of the same structure (a list read a part at a time).
    void Acrescentar(TKVLinhas linhas);
    void Limpar();

    QSqlRecord Record(int row) const;
    QVariant Valor(int row, const QString& campo) const;
    // Replaces a value held for display (nothing is written anywhere); ignored for a row or a
    // field the rows lack.
    void DefinirValor(int row, const QString& campo, const QVariant& valor);
    // The first row whose field equals the value (compared as text), -1 when none.
    int IndexOf(const QString& campo, const QVariant& valor) const;
    const QSqlRecord& Estrutura() const { return FEstrutura; }

    // The rows it holds first; then the locator of the whole list, when one is set.
    int Localizar(const QString& campo, const QString& texto, const TKVOpcoesLocalizar& opcoes) override;
    void Localizar(const QString& campo, const QString& texto, const TKVOpcoesLocalizar& opcoes,
                   TAchou achou) override;
    // Only the rows it holds.
    int LocalizarNasLinhas(const QString& campo, const QString& texto, const TKVOpcoesLocalizar& opcoes) const;
    void SetLocalizadorExterno(IKVLocalizador* localizador) { FExterno = localizador; }

    // A list read a part at a time: the view asks for more rows as it scrolls. The function
    // reads and appends the next part and answers whether more remain.
    void SetBuscarMais(std::function<bool()> buscarMais, bool haMais);
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The displayed text of a value under a descriptor.
    static QString Formatar(const QVariant& valor, const TKVField& campo);

signals:
    // Reading more rows failed; the text is the engine's.
    void ErroLeitura(const QString& mensagem);

private:
    void Mapear();

    TKVFieldList FCampos;
    QSqlRecord FEstrutura;
    std::vector<QList<QVariant>> FLinhas;
    QList<int> FMapa;   // model column -> index in the rows, -1 when the rows lack it
    QHash<int, QHash<QString, TKVImagemValor>> FImagens;
    IKVLocalizador* FExterno = nullptr;
    std::function<bool()> FBuscarMais;
    bool FHaMais = false;
};
