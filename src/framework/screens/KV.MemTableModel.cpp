/*
 * Serves a borrowed table to Qt views by resolving each model column to a table field by name and
 * reading the value afresh on every request. data() then answers each role from the column's
 * settings, with Formatar producing the text. A tick takes the opposite path through setData(),
 * which writes the table and then signals. Since no rows are copied, a change made directly in the
 * table stays unannounced until Recarregar() resets the model.
 */
#include "KV.MemTableModel.h"

#include "KV.Data.Field.h"
#include "KV.Localizador.h"
#include "KV.Mascara.h"
#include "KV.System.Numeric.h"

#include <QDate>
#include <QDateTime>
#include <QFont>

namespace {
bool ehNumero(const QVariant& v)
{
    // Decides by stored type, not content: a text "123" is no number, so it gets neither the
    // number format nor right alignment.
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}
} // namespace

TKVMemTableModel::TKVMemTableModel(TKVMemTable* tabela, QObject* parent) : QAbstractTableModel(parent), FTabela(tabela)
{
}

void TKVMemTableModel::SetTabela(TKVMemTable* tabela)
{
    // The row count comes from the table, so the swap must happen inside a reset. A null table
    // simply gives zero rows.
    beginResetModel();
    FTabela = tabela;
    endResetModel();
}

int TKVMemTableModel::AdicionarColuna(const TKVColunaMemTable& coluna)
{
    // First and last inserted positions are both the old size: with 3 columns, 3 is announced here
    // and 3 is returned below.
    beginInsertColumns(QModelIndex(), int(FColunas.size()), int(FColunas.size()));
    FColunas.append(coluna);
    endInsertColumns();
    return int(FColunas.size()) - 1;
}

int TKVMemTableModel::Coluna(const QString& campo) const
{
    // When two columns show the same field, the first one added is found.
    for (int i = 0; i < FColunas.size(); ++i)
        if (FColunas.at(i).Campo.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TKVMemTableModel::SetLinhaNegrito(std::function<bool(const TKVMemTable&, int)> regra)
{
    // The rule can change any row's font, hence the full reset; views drop their selection and
    // current cell with it.
    FNegrito = std::move(regra);
    Recarregar();
}

void TKVMemTableModel::SetColunaMarcacao(const QString& campo)
{
    FCampoMarcacao = campo;
    Recarregar();
}

// A bad row, a missing field or no check column yields an invalid value, which reads as false.
bool TKVMemTableModel::Marcado(int linha) const { return Valor(linha, FCampoMarcacao).toBool(); }

void TKVMemTableModel::SetMarcado(int linha, bool marcado)
{
    // The field must be one of the model's columns, not just a field of the table. Going through
    // setData() means a change made by code emits MarcacaoAlterada too.
    const int coluna = Coluna(FCampoMarcacao);
    if (coluna >= 0)
        setData(index(linha, coluna), marcado ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void TKVMemTableModel::Recarregar()
{
    beginResetModel();
    endResetModel();
}

int TKVMemTableModel::CampoDe(int coluna) const
{
    // Model column order is independent of the table's field order, so the name is the only link
    // between them. The result is -1 without a table, for a column out of range or for an unknown
    // field.
    return FTabela && coluna >= 0 && coluna < FColunas.size() ? FTabela->IndexOf(FColunas.at(coluna).Campo) : -1;
}

QVariant TKVMemTableModel::Valor(int linha, const QString& campo) const
{
    // Callers pass plain row numbers rather than checked indexes, so the range is tested before
    // the table is read.
    if (!FTabela || campo.isEmpty() || linha < 0 || linha >= FTabela->RowCount())
        return QVariant();
    const int c = FTabela->IndexOf(campo);
    return c < 0 ? QVariant() : FTabela->Value(linha, c);
}

QString TKVMemTableModel::Formatar(const QVariant& valor, const TKVColunaMemTable& coluna)
{
    // Null ends here, before the lookup, so an item keyed by an empty text never applies to it.
    if (valor.isNull())
        return QString();
    const QString texto = valor.toString();
    // A listed text wins over date, number and mask rules. The stored value is trimmed first, so "
    // 1 " finds the key "1", while a key with outer spaces would never match.
    if (const auto item = coluna.Itens.constFind(texto.trimmed()); item != coluna.Itens.constEnd())
        return *item;
    switch (valor.typeId()) {
    case QMetaType::QDate: return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    default: break;
    }
    if (!coluna.Formato.isEmpty() && ehNumero(valor))
        return KVNumeric::Format(coluna.Formato, valor.toDouble());
    // Also reached by numbers whose column has no Formato; the mask is then laid over their plain
    // text.
    if (!coluna.Mascara.isEmpty())
        return KVMascara::Exibir(texto, coluna.Mascara);
    // Memo texts keep their lines; a lone CR would show as a stray mark.
    return QString(texto).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

int TKVMemTableModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent must report zero rows or the model would look like
    // a tree.
    return parent.isValid() || !FTabela ? 0 : FTabela->RowCount();
}

int TKVMemTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(FColunas.size()); }

QVariant TKVMemTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    const TKVColunaMemTable& coluna = FColunas.at(index.column());
    const int campo = CampoDe(index.column());
    // A column whose field is not in the table shows blank cells instead of failing.
    const QVariant valor = campo < 0 ? QVariant() : FTabela->Value(index.row(), campo);
    const bool marcacao = !FCampoMarcacao.isEmpty() && coluna.Campo.compare(FCampoMarcacao, Qt::CaseInsensitive) == 0;
    const bool imagem = !coluna.Icones.isEmpty();
    switch (role) {
    case Qt::DisplayRole:
        // Picture and check columns return no text, otherwise the view would draw it beside the
        // icon or box.
        return imagem || marcacao ? QVariant() : QVariant(Formatar(valor, coluna));
    case Qt::DecorationRole:
        return imagem ? QVariant(coluna.Icones.value(valor.toString().trimmed())) : QVariant();
    case Qt::ToolTipRole:
        // Without a hint for the value, the tooltip falls back to the value as stored, untrimmed.
        return imagem ? QVariant(coluna.Dicas.value(valor.toString().trimmed(), valor.toString())) : QVariant();
    case Qt::CheckStateRole:
        return marcacao ? QVariant(valor.toBool() ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::TextAlignmentRole:
        if (coluna.Alinhamento)
            return int(coluna.Alinhamento);
        if (imagem || marcacao)
            return int(Qt::AlignCenter);
        // Chosen cell by cell from the value's type, so one column can mix both alignments.
        return int((ehNumero(valor) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::FontRole:
        // FTabela cannot be null here: without a table rowCount() is 0 and the check at the top
        // has already returned.
        if (FNegrito && FNegrito(*FTabela, index.row())) {
            QFont negrito;
            negrito.setBold(true);
            return negrito;
        }
        return QVariant();
    case Qt::BackgroundRole:
        return coluna.Fundo.isValid() ? QVariant(coluna.Fundo) : QVariant();
    case KVRoles::ValorBruto:
        return valor;
    default:
        return QVariant();
    }
}

bool TKVMemTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The index is tested before FColunas.at() uses its column, so the order of these conditions
    // matters.
    if (role != Qt::CheckStateRole || !index.isValid() || FCampoMarcacao.isEmpty()
        || FColunas.at(index.column()).Campo.compare(FCampoMarcacao, Qt::CaseInsensitive) != 0)
        return false;
    const int campo = CampoDe(index.column());
    if (campo < 0)
        return false;
    // Only Qt::Checked (2) counts as ticked; a partial state (1) is stored as false.
    const bool marcado = value.toInt() == Qt::Checked;
    // The table is written before the signals go out, so a listener reading the row sees the new
    // state.
    FTabela->SetValue(index.row(), campo, marcado);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit MarcacaoAlterada(index.row(), marcado);
    return true;
}

Qt::ItemFlags TKVMemTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!FCampoMarcacao.isEmpty() && FColunas.at(index.column()).Campo.compare(FCampoMarcacao, Qt::CaseInsensitive) == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TKVMemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers are left to the base class, which numbers the rows from 1.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole: return FColunas.at(section).Titulo;
    case KVRoles::NomeCampo: return FColunas.at(section).Campo;
    default: return QVariant();
    }
}
