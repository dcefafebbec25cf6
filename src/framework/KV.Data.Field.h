#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

// Field descriptors: for one column of a table or one field of a text file, everything the
// screens and importers need (name, type, size, mask, captions, flags). Plain descriptors: no
// database access.

enum class TKVFieldType {
    ftString,
    ftByte,
    ftSmallInt,
    ftInteger,
    ftDecimal,
    ftFloat,
    ftDateTime,
    ftDate,
    ftTime,
    ftBoolean,
    ftMemo,
    ftImage,
    ftBlob,
    ftBigInt,
    ftUnknown,
};

enum class TKVControlType {
    ctCalcEdit,
    ctCheckBox,
    ctTimeEdit,
    ctDateEdit,
    ctDateTimeEdit,
    ctImageEdit,
    ctMemoEdit,
    ctTextEdit,
    ctMaskEdit,
    ctEditSearch,
    ctCombobox,
};

// The kind of a dataset column a descriptor gives.
enum class TKVDatasetFieldType { String, Integer, Float, Date, Boolean, WideMemo, Unknown };

class TKVField
{
public:
    TKVField();
    TKVField(const QString& fieldName, TKVFieldType fieldType, int fieldLength, int fieldDecimals);
    TKVField(const QString& fieldName, TKVFieldType fieldType, int fieldLength, int fieldDecimals,
             const QVariant& fieldValue);

    // Copies the texts, integers and Booleans of source; the field type, the control type,
    // Value and DefaultValue keep what they had.
    void Assign(const TKVField& source);
    TKVDatasetFieldType GetTFieldType() const;

    QString FieldName;
    TKVFieldType FieldType = TKVFieldType::ftString;
    int Length = 0;
    int Decimals = 0;
    QString Mask;
    QVariant Value;
    QVariant DefaultValue;
    QString ColumnLabel;   // a "|" starts a new header line
    int ColumnWidth = 0;
    bool Visible = true;
    QString RowLabel;
    bool IsVirtual = false;
    bool IsRequired = false;
    bool IsPrimaryKey = false;
    bool IsUnique = false;
    bool IsReadOnly = false;
    bool IsAutoIncrement = false;
    bool IsBoolean = false;
    bool OnlyNumeric = false;
    bool TruncateIfExceedLength = false;
    bool IsForeignKey = false;
    TKVControlType KVControlType = TKVControlType::ctCalcEdit;
    QString Hint;
    bool ShowHint = false;
    bool ColumnVisible = true;
    QString PasswordChar;
    bool Enable = true;

private:
    void ApplyDefaults();
};

// An owning, ordered list of descriptors (the order of a model's columns).
class TKVFieldList
{
public:
    TKVFieldList() = default;
    TKVFieldList(const TKVFieldList&) = delete;
    TKVFieldList& operator=(const TKVFieldList&) = delete;

    // Appends; the list takes ownership. Returns the descriptor for further settings.
    TKVField* AddField(std::unique_ptr<TKVField> field);
    TKVField* AddField(const TKVField& field);
    // Raises EKVException "Chamada com Indice <i> está fora do intervalo (classe TKVField)".
    TKVField* GetField(int index) const;
    int Count() const { return static_cast<int>(FFields.size()); }
    void Clear() { FFields.clear(); }
    // A copy of the descriptor of that name (trimmed, case ignored), owned by the caller;
    // nullptr for an empty name; raises EKVException "Método FindField(). Nome de Campo
    // informado não foi encontrado: <name>" for any other name not in the list.
    std::unique_ptr<TKVField> FindField(const QString& fieldName) const;
    std::unique_ptr<TKVField> FieldByName(const QString& fieldName) const { return FindField(fieldName); }
    void SetAllVisible(bool isVisible);

private:
    std::vector<std::unique_ptr<TKVField>> FFields;
};

// One in-memory table: its columns and rows of values.
class TKVMemTable
{
public:
    struct TColumn
    {
        QString Name;
        QMetaType Type;
        int Size = 0;
        bool Required = false;
    };

    void Clear();   // removes columns and rows
    void ClearRows() { m_rows.clear(); }
    void AddField(const QString& name, QMetaType type, int size, bool required = false);
    const QList<TColumn>& Columns() const { return m_columns; }
    int IndexOf(const QString& name) const;   // case ignored; -1 when none

    // Appends an empty row (all NULL) and returns its number.
    int Append();
    void SetValue(int row, int column, const QVariant& value);
    QVariant Value(int row, int column) const;
    int RowCount() const { return static_cast<int>(m_rows.size()); }

private:
    QList<TColumn> m_columns;
    QList<QList<QVariant>> m_rows;
};

// What the browse dialog shows: a title, a SELECT text and the columns to show.
class TKVBrowse
{
public:
    QString Title = QStringLiteral("Não informado");
    QStringList Sql;
    TKVFieldList FieldList;
    TKVMemTable dataset;
};
