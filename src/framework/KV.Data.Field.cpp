/*
 * Implements field descriptors, the list that owns them and a small in-memory table of variants. A
 * descriptor gets its captions from its name and its mask from its type; the list gives out its
 * own descriptor by index but a separate copy by name. In the table, AddField and Append keep each
 * row as wide as the column list, so a column number found by name fits every row.
 */
#include "KV.Data.Field.h"

#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"

TKVField::TKVField()
{
    ApplyDefaults();
}

TKVField::TKVField(const QString& fieldName, TKVFieldType fieldType, int fieldLength, int fieldDecimals)
    : TKVField(fieldName, fieldType, fieldLength, fieldDecimals, QVariant())
{
}

TKVField TKVField::Coluna(const QString& campo, const QString& titulo, int largura, const QString& mascara,
                          TKVFieldType tipo)
{
    TKVField f(campo, tipo, 0, 0);
    f.ColumnLabel = titulo;
    f.ColumnWidth = largura;
    // Replaces the mask the constructor chose for the type, even when mascara is empty.
    f.Mask = mascara;
    return f;
}

TKVField::TKVField(const QString& fieldName, TKVFieldType fieldType, int fieldLength, int fieldDecimals,
                   const QVariant& fieldValue)
    : FieldName(fieldName), FieldType(fieldType), Length(fieldLength), Decimals(fieldDecimals), Value(fieldValue),
      ColumnLabel(fieldName), ColumnWidth(static_cast<int>(fieldName.size())), RowLabel(fieldName)
{
    // Must follow the initialisers, since the mask depends on FieldType. Both captions start as
    // the name and the width as its length: CODIGO gives 6.
    ApplyDefaults();
}

void TKVField::ApplyDefaults()
{
    IsVirtual = false;
    IsRequired = false;
    IsPrimaryKey = false;
    Visible = true;
    ColumnVisible = true;
    Enable = true;
    PasswordChar.clear();
    // Other types, ftFloat among them, leave Mask as it is. A later change of FieldType does not
    // bring a new mask.
    if (FieldType == TKVFieldType::ftInteger)
        Mask = QStringLiteral("#,###,##0");
    else if (FieldType == TKVFieldType::ftDecimal)
        Mask = QStringLiteral("###,###,###0.00");
}

void TKVField::Assign(const TKVField& source)
{
    if (&source == this)
        return;
    // These four are put back after the whole-object copy. A member added to the class is
    // therefore copied by default and needs saving here if it should stay.
    const TKVFieldType type = FieldType;
    const TKVControlType control = KVControlType;
    const QVariant value = Value;
    const QVariant defaultValue = DefaultValue;
    *this = source;
    FieldType = type;
    KVControlType = control;
    Value = value;
    DefaultValue = defaultValue;
}

TKVDatasetFieldType TKVField::GetTFieldType() const
{
    switch (FieldType) {
    case TKVFieldType::ftString: return TKVDatasetFieldType::String;
    case TKVFieldType::ftInteger: return TKVDatasetFieldType::Integer;
    case TKVFieldType::ftDecimal:
    case TKVFieldType::ftFloat: return TKVDatasetFieldType::Float;
    case TKVFieldType::ftDate: return TKVDatasetFieldType::Date;
    case TKVFieldType::ftBoolean: return TKVDatasetFieldType::Boolean;
    case TKVFieldType::ftMemo: return TKVDatasetFieldType::WideMemo;
    // Types without a case, such as ftBigInt, ftSmallInt and ftDateTime, end here.
    default: return TKVDatasetFieldType::Unknown;
    }
}

TKVField* TKVFieldList::AddField(std::unique_ptr<TKVField> field)
{
    FFields.push_back(std::move(field));
    // The descriptor lives on the heap, so this pointer survives later growth of the list; it ends
    // with Clear or the list itself.
    return FFields.back().get();
}

TKVField* TKVFieldList::AddField(const TKVField& field)
{
    // Copies everything, values and control type included, unlike Assign.
    return AddField(std::make_unique<TKVField>(field));
}

TKVField* TKVFieldList::GetField(int index) const
{
    // Tested while still signed: a negative index would become a huge one in the cast below.
    if (index < 0 || index >= Count())
        throw EKVException(
            QStringLiteral("Chamada com Indice %1 está fora do intervalo (classe TKVField)").arg(index));
    return FFields[static_cast<size_t>(index)].get();
}

std::unique_ptr<TKVField> TKVFieldList::FindField(const QString& fieldName) const
{
    const QString name = KVString::Trim(fieldName);
    // The first match wins, as AddField accepts repeated names. Changes to the returned copy do
    // not reach the list.
    for (const auto& field : FFields) {
        if (KVString::Equals(field->FieldName, name)) {
            // The copy takes texts, numbers and flags by name; the variants and the control
            // type stay at their defaults, the field type is set from the entry.
            auto copy = std::make_unique<TKVField>();
            copy->Assign(*field);
            copy->FieldType = field->FieldType;
            return copy;
        }
    }
    if (name.isEmpty())
        return nullptr;
    throw EKVException(QStringLiteral("Método FindField(). Nome de Campo informado não foi encontrado: ") + name);
}

void TKVFieldList::SetAllVisible(bool isVisible)
{
    // ColumnVisible is a separate flag and stays as it was.
    for (auto& field : FFields)
        field->Visible = isVisible;
}

void TKVMemTable::Clear()
{
    m_columns.clear();
    m_rows.clear();
}

void TKVMemTable::AddField(const QString& name, QMetaType type, int size, bool required)
{
    // The column goes last and existing rows get a null at the end, so column numbers already
    // handed out stay valid.
    m_columns.append(TColumn{name, type, size, required});
    for (auto& row : m_rows)
        row.append(QVariant());
}

int TKVMemTable::IndexOfOrAdd(const QString& name, int size)
{
    // The size counts only for a new column; an existing one keeps its size and type.
    if (IndexOf(name) < 0)
        AddField(name, QMetaType(QMetaType::QString), size);
    return IndexOf(name);
}

int TKVMemTable::IndexOf(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TKVMemTable::Append()
{
    m_rows.append(QList<QVariant>(m_columns.size()));
    return static_cast<int>(m_rows.size()) - 1;
}

void TKVMemTable::SetValue(int row, int column, const QVariant& value)
{
    // Row and column must exist already, from Append and AddField; the -1 of a failed IndexOf is
    // not a usable column.
    m_rows[row][column] = value;
}

QVariant TKVMemTable::Value(int row, int column) const
{
    return m_rows.at(row).at(column);
}
