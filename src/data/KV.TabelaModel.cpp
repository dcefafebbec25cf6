/*
 * Holds the rows of a list in memory and serves them, formatted by column, to a Qt view. Rows
 * enter through Carregar or Acrescentar and columns through DefinirColunas, in either order;
 * Mapear ties the two together by field name, and data reads through that map. Fields without a
 * column stay in the rows and can still be read by name. Scrolling pulls further rows through
 * fetchMore, and a search that finds nothing in the rows held passes on to the external locator
 * when one is set.
 */
#include "KV.TabelaModel.h"

#include "KV.Data.h"
#include "KV.Mascara.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Numeric.h"

#include <QDate>
#include <QDateTime>
#include <QSqlField>

namespace {

bool EhNumero(TKVFieldType t)
{
    switch (t) {
    case TKVFieldType::ftByte: case TKVFieldType::ftSmallInt: case TKVFieldType::ftInteger:
    case TKVFieldType::ftBigInt: case TKVFieldType::ftDecimal: case TKVFieldType::ftFloat:
        return true;
    default:
        return false;
    }
}

// True only for masks made wholly of digit places and separators: "#,##0.00" passes, while
// "000.000.000-00" fails on its hyphen. An empty mask is no figure, so Formatar then falls back to
// the plain text.
bool EhFiguraNumerica(const QString& mascara)
{
    if (mascara.isEmpty())
        return false;
    for (const QChar c : mascara)
        if (c != QLatin1Char('#') && c != QLatin1Char('0') && c != QLatin1Char(',') && c != QLatin1Char('.'))
            return false;
    return true;
}

// A type not listed becomes a string column, which Formatar shows through the value's own text.
TKVFieldType TipoDe(const QMetaType& tipo)
{
    switch (tipo.id()) {
    case QMetaType::Int: case QMetaType::Short: case QMetaType::UInt: return TKVFieldType::ftInteger;
    case QMetaType::LongLong: case QMetaType::ULongLong: return TKVFieldType::ftBigInt;
    case QMetaType::Double: case QMetaType::Float: return TKVFieldType::ftFloat;
    case QMetaType::QDate: return TKVFieldType::ftDate;
    case QMetaType::QDateTime: return TKVFieldType::ftDateTime;
    case QMetaType::QTime: return TKVFieldType::ftTime;
    case QMetaType::QByteArray: return TKVFieldType::ftBlob;
    default: return TKVFieldType::ftString;
    }
}

} // namespace

// Reads from the query's current row to its end, so the query must be open and any row already
// passed is left out. Values keep the order of Estrutura, which is what lets the model address
// them by field index.
TKVLinhas TKVLinhas::Ler(TKVQuery& query)
{
    TKVLinhas linhas;
    linhas.Estrutura = query.Fields();
    const int colunas = linhas.Estrutura.count();
    for (; !query.Eof(); query.Next()) {
        QList<QVariant> valores;
        valores.reserve(colunas);
        for (int c = 0; c < colunas; ++c)
            valores << query.Value(c);
        linhas.Valores.push_back(std::move(valores));
    }
    return linhas;
}

TKVTabelaModel::TKVTabelaModel(QObject* parent) : QAbstractTableModel(parent)
{
}

TKVTabelaModel::~TKVTabelaModel() = default;

// Replaces the columns and keeps the rows. Images are stored by column number, which the new
// columns may shift, so they are dropped here and DefinirImagens has to be called again
// afterwards.
void TKVTabelaModel::DefinirColunas(const TKVFieldList& campos)
{
    beginResetModel();
    FCampos.Clear();
    for (int i = 0; i < campos.Count(); ++i)
        FCampos.AddField(*campos.GetField(i));
    FImagens.clear();
    Mapear();
    endResetModel();
}

// Derives one column per field of a record, for lists that come without column definitions, and
// hands them to the other overload, which does the reset.
void TKVTabelaModel::DefinirColunas(const QSqlRecord& campos)
{
    TKVFieldList lista;
    for (int i = 0; i < campos.count(); ++i) {
        const QSqlField f = campos.field(i);
        TKVField campo(f.name(), TipoDe(f.metaType()), f.length() > 0 ? int(f.length()) : 0, 0);
        // With the mask empty, Formatar writes a whole number as bare digits, 1234567 and not a
        // grouped figure.
        if (campo.FieldType == TKVFieldType::ftInteger || campo.FieldType == TKVFieldType::ftBigInt)
            campo.Mask.clear();   // codes and ids read as they are
        campo.ColumnLabel = f.name();
        lista.AddField(campo);
    }
    DefinirColunas(lista);
}

int TKVTabelaModel::Coluna(const QString& campo) const
{
    const QString n = campo.trimmed();
    for (int i = 0; i < FCampos.Count(); ++i)
        if (FCampos.GetField(i)->FieldName.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Turns a column into an icon column, keyed by the text of its values. The column must exist by
// now, as an unknown name is ignored. With no rows there is no valid index range to announce,
// hence the check before the signal.
void TKVTabelaModel::DefinirImagens(const QString& campo, const QHash<QString, TKVImagemValor>& imagens)
{
    const int c = Coluna(campo);
    if (c < 0)
        return;
    FImagens.insert(c, imagens);
    if (!FLinhas.empty())
        emit dataChanged(index(0, c), index(rowCount() - 1, c));
}

// Gives each column the position of its field in the rows, or -1 when they lack it: columns Nome,
// Id over rows of Id, Nome give 1, 0. It must run again whenever columns or row structure change,
// inside the model reset, or data would read the wrong field.
void TKVTabelaModel::Mapear()
{
    FMapa.clear();
    for (int i = 0; i < FCampos.Count(); ++i)
        FMapa << (FEstrutura.isEmpty() ? -1 : FEstrutura.indexOf(FCampos.GetField(i)->FieldName));
}

void TKVTabelaModel::Carregar(TKVLinhas linhas)
{
    beginResetModel();
    FEstrutura = std::move(linhas.Estrutura);
    FLinhas = std::move(linhas.Valores);
    Mapear();
    endResetModel();
}

// Adds rows below those held without a reset, so the view keeps its selection and scroll position.
// The new rows must have the same fields in the same order, because their own Estrutura is not
// looked at once the model has one.
void TKVTabelaModel::Acrescentar(TKVLinhas linhas)
{
    if (linhas.Valores.empty())
        return;
    if (FEstrutura.isEmpty()) {
        Carregar(std::move(linhas));
        return;
    }
    const int primeira = rowCount();
    // The last row is inclusive: 100 rows added to 200 are announced as 200 to 299. An empty batch
    // would give an inverted range, which is why it returned earlier.
    beginInsertRows(QModelIndex(), primeira, primeira + linhas.Count() - 1);
    for (auto& l : linhas.Valores)
        FLinhas.push_back(std::move(l));
    endInsertRows();
}

// The row structure and the column map survive, so Record still lists the fields and Acrescentar
// can go on from an empty list.
void TKVTabelaModel::Limpar()
{
    beginResetModel();
    FLinhas.clear();
    endResetModel();
}

// A row out of range gives the fields alone, without any row's values, so callers can still look
// at the structure.
QSqlRecord TKVTabelaModel::Record(int row) const
{
    QSqlRecord r = FEstrutura;
    if (row < 0 || row >= rowCount())
        return r;
    const QList<QVariant>& valores = FLinhas[static_cast<size_t>(row)];
    for (int i = 0; i < r.count() && i < valores.size(); ++i)
        r.setValue(i, valores.at(i));
    return r;
}

QVariant TKVTabelaModel::Valor(int row, const QString& campo) const
{
    if (row < 0 || row >= rowCount())
        return QVariant();
    const int i = FEstrutura.indexOf(campo.trimmed());
    return i < 0 ? QVariant() : FLinhas[static_cast<size_t>(row)].value(i);
}

// Changes only the copy held here; nothing goes to the database. The field may be hidden, and the
// whole row is announced as changed rather than one cell.
void TKVTabelaModel::DefinirValor(int row, const QString& campo, const QVariant& valor)
{
    const int i = FEstrutura.indexOf(campo.trimmed());
    if (row < 0 || row >= rowCount() || i < 0)
        return;
    QList<QVariant>& valores = FLinhas[static_cast<size_t>(row)];
    if (i >= valores.size())
        return;
    valores[i] = valor;
    if (columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// Compares as text, so an id held as a number matches the same id given as a string. A null never
// matches, not even an empty value. Hidden fields can be searched too, and with duplicates the
// first row wins.
int TKVTabelaModel::IndexOf(const QString& campo, const QVariant& valor) const
{
    const int i = FEstrutura.indexOf(campo.trimmed());
    if (i < 0)
        return -1;
    const QString procurado = valor.toString();
    for (int r = 0; r < rowCount(); ++r) {
        const QVariant& v = FLinhas[static_cast<size_t>(r)].at(i);
        if (!v.isNull() && v.toString() == procurado)
            return r;
    }
    return -1;
}

// Unlike IndexOf, this demands that the field be a shown column as well as present in the rows; an
// empty text finds nothing.
int TKVTabelaModel::LocalizarNasLinhas(const QString& campo, const QString& texto,
                                       const TKVOpcoesLocalizar& opcoes) const
{
    if (Coluna(campo) < 0 || texto.isEmpty())
        return -1;
    const int i = FEstrutura.indexOf(campo.trimmed());
    if (i < 0)
        return -1;
    for (int r = 0; r < rowCount(); ++r)
        if (KVLocalizar::Corresponde(FLinhas[static_cast<size_t>(r)].at(i), texto, opcoes))
            return r;
    return -1;
}

int TKVTabelaModel::Localizar(const QString& campo, const QString& texto, const TKVOpcoesLocalizar& opcoes)
{
    const int r = LocalizarNasLinhas(campo, texto, opcoes);
    // The external locator is asked only after a miss on a field that is a column. It may replace
    // the rows held, so row numbers taken before the call may no longer fit.
    if (r >= 0 || !FExterno || Coluna(campo) < 0)
        return r;
    return FExterno->Localizar(campo, texto, opcoes);
}

void TKVTabelaModel::Localizar(const QString& campo, const QString& texto, const TKVOpcoesLocalizar& opcoes,
                               TAchou achou)
{
    const int r = LocalizarNasLinhas(campo, texto, opcoes);
    if (r >= 0 || !FExterno || Coluna(campo) < 0) {
        // A result settled in memory, found or not, reaches achou before this method returns;
        // callers must be ready for that as well as for a later call.
        if (achou)
            achou(TAchado{r, QString(), false});
        return;
    }
    FExterno->Localizar(campo, texto, opcoes, std::move(achou));
}

void TKVTabelaModel::SetBuscarMais(std::function<bool()> buscarMais, bool haMais)
{
    FBuscarMais = std::move(buscarMais);
    // Never true without a function to call, which lets fetchMore call FBuscarMais unchecked.
    FHaMais = haMais && FBuscarMais;
}

bool TKVTabelaModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && FHaMais;
}

void TKVTabelaModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !FHaMais)
        return;
    // Called by the view while it scrolls: a failure must not leave through the event loop.
    FHaMais = false;
    // With the flag already down, a nested request during the read returns at once. After a
    // failure it stays down, so the view does not repeat the failing read until SetBuscarMais sets
    // it again.
    try {
        FHaMais = FBuscarMais();
    } catch (const EKVException& e) {
        emit ErroLeitura(e.message());
    } catch (const std::exception& e) {
        emit ErroLeitura(QString::fromUtf8(e.what()));
    }
}

// A valid parent means a cell, and cells of a table have no children; Qt expects 0 for them.
int TKVTabelaModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FLinhas.size());
}

int TKVTabelaModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FCampos.Count();
}

// The value's own type decides first, so dates ignore the mask; then the column's type decides
// between a numeric figure and a text mask. Null gives an empty text, not a zero.
QString TKVTabelaModel::Formatar(const QVariant& valor, const TKVField& campo)
{
    if (valor.isNull())
        return QString();
    switch (valor.typeId()) {
    case QMetaType::QDate: return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        // A date column whose driver delivers a timestamp shows the day without its time.
        if (campo.FieldType == TKVFieldType::ftDate)
            return valor.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
        return valor.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::QTime: return valor.toTime().toString(QStringLiteral("HH:mm:ss"));
    default: break;
    }
    if (EhNumero(campo.FieldType)) {
        QString figura = campo.Mask;
        // Only decimals and floats get a default figure; integers without a mask fall through to
        // their plain text.
        if (figura.isEmpty() && (campo.FieldType == TKVFieldType::ftDecimal || campo.FieldType == TKVFieldType::ftFloat))
            figura = QStringLiteral("###,###,###,###,###,##0.00");
        if (EhFiguraNumerica(figura)) {
            bool ok = false;
            const double d = valor.toDouble(&ok);
            // Text that does not convert to a number is shown as it is instead of as zero.
            if (ok)
                return KVNumeric::Format(figura, d);
        }
        return valor.toString();
    }
    if (!campo.Mask.isEmpty())
        return KVMascara::Exibir(valor.toString(), campo.Mask);
    return valor.toString();
}

QVariant TKVTabelaModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    // Both lookups tolerate a gap: a column without a field, or a row shorter than its structure,
    // yields an empty value.
    const int origem = FMapa.value(index.column(), -1);
    const QVariant valor = origem < 0 ? QVariant() : FLinhas[static_cast<size_t>(index.row())].value(origem);
    const auto imagens = FImagens.constFind(index.column());
    // An icon column shows no text; its wording moves to the tooltip. A value without an entry
    // gets a default-constructed image.
    const bool soImagem = imagens != FImagens.constEnd();
    switch (role) {
    case Qt::DisplayRole:
        return soImagem ? QVariant() : QVariant(Formatar(valor, *FCampos.GetField(index.column())));
    case Qt::DecorationRole:
        if (soImagem)
            return imagens->value(valor.toString()).Icone;
        return QVariant();
    case Qt::ToolTipRole:
        if (soImagem)
            return imagens->value(valor.toString()).Texto;
        return QVariant();
    case Qt::TextAlignmentRole:
        if (soImagem)
            return int(Qt::AlignCenter);
        if (EhNumero(FCampos.GetField(index.column())->FieldType))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case KVRoles::ValorBruto:
        return valor;
    default:
        return QVariant();
    }
}

QVariant TKVTabelaModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const TKVField& campo = *FCampos.GetField(section);
    switch (role) {
    // A bar in the label marks a line break: "Valor|Total" shows on two lines, and such a heading
    // is centred.
    case Qt::DisplayRole: return QString(campo.ColumnLabel).replace(QLatin1Char('|'), QLatin1Char('\n'));
    case Qt::TextAlignmentRole:
        return int((campo.ColumnLabel.contains(QLatin1Char('|')) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    case KVRoles::NomeCampo: return campo.FieldName;
    case KVRoles::TamanhoCampo: return campo.Length;
    default: return QVariant();
    }
}
