/*
 * Pins down the defaults of a field description, how a list of them is searched and changed, and
 * the exact wording of its errors. AddField() returns the stored field, so settings made through
 * that pointer change the list, while FindField() returns a copy owned by the caller. Errors are
 * compared as full text through MessageOf().
 */
#include <gtest/gtest.h>

#include "KV.Data.Field.h"
#include "KV.System.Exceptions.h"

namespace {

// Returns the text of the EKVException that fn raises. If fn returns normally, the fixed text at
// the end makes the comparison fail in a readable way; an exception of another type passes
// through.
std::string MessageOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const EKVException& e) {
        return e.what();
    }
    return "no exception";
}

} // namespace

TEST(TKVField, ConstructorDefaults)
{
    const TKVField f(QStringLiteral("NOME"), TKVFieldType::ftString, 70, 0);
    EXPECT_EQ(f.ColumnLabel, QStringLiteral("NOME"));
    EXPECT_EQ(f.RowLabel, QStringLiteral("NOME"));
    EXPECT_EQ(f.ColumnWidth, 4);
    EXPECT_EQ(f.Length, 70);
    EXPECT_TRUE(f.Visible);
    EXPECT_TRUE(f.ColumnVisible);
    EXPECT_TRUE(f.Enable);
    EXPECT_FALSE(f.IsRequired);
    EXPECT_TRUE(f.Mask.isEmpty());
    // The default mask follows the type: none for text, grouped digits for an integer, and two
    // decimal places for this decimal.
    EXPECT_EQ(TKVField(QStringLiteral("N"), TKVFieldType::ftInteger, 0, 0).Mask, QStringLiteral("#,###,##0"));
    EXPECT_EQ(TKVField(QStringLiteral("V"), TKVFieldType::ftDecimal, 0, 2).Mask, QStringLiteral("###,###,###0.00"));
    EXPECT_EQ(TKVField().FieldType, TKVFieldType::ftString);
}

// ftDecimal and ftFloat share one dataset type. ftDateTime and ftBigInt have no counterpart and
// give Unknown, so callers must be ready for it.
TEST(TKVField, DatasetTypes)
{
    const struct { TKVFieldType type; TKVDatasetFieldType expected; } cases[] = {
        {TKVFieldType::ftString, TKVDatasetFieldType::String},   {TKVFieldType::ftInteger, TKVDatasetFieldType::Integer},
        {TKVFieldType::ftDecimal, TKVDatasetFieldType::Float},   {TKVFieldType::ftFloat, TKVDatasetFieldType::Float},
        {TKVFieldType::ftDate, TKVDatasetFieldType::Date},       {TKVFieldType::ftBoolean, TKVDatasetFieldType::Boolean},
        {TKVFieldType::ftMemo, TKVDatasetFieldType::WideMemo},   {TKVFieldType::ftDateTime, TKVDatasetFieldType::Unknown},
        {TKVFieldType::ftBigInt, TKVDatasetFieldType::Unknown},
    };
    for (const auto& c : cases) {
        // Identifies the failing row by the number of its enum value.
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(TKVField(QStringLiteral("X"), c.type, 0, 0).GetTFieldType(), c.expected);
    }
}

TEST(TKVFieldList, FindFieldIsTrimmedCaseInsensitiveAndReturnsACopy)
{
    TKVFieldList list;
    TKVField* nome = list.AddField(TKVField(QStringLiteral("NOME"), TKVFieldType::ftString, 70, 0));
    nome->Mask = QStringLiteral(">;0; ");
    nome->IsRequired = true;
    nome->OnlyNumeric = true;
    nome->TruncateIfExceedLength = true;
    // Set to a value other than the default, so the check on the copy can show that it was not
    // carried over.
    nome->KVControlType = TKVControlType::ctMaskEdit;
    list.AddField(TKVField(QStringLiteral("IDADE"), TKVFieldType::ftInteger, 0, 0));

    std::unique_ptr<TKVField> copy = list.FindField(QStringLiteral("  nome "));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->FieldName, QStringLiteral("NOME"));
    EXPECT_EQ(copy->FieldType, TKVFieldType::ftString);
    EXPECT_EQ(copy->Length, 70);
    EXPECT_EQ(copy->Mask, QStringLiteral(">;0; "));
    EXPECT_TRUE(copy->IsRequired);
    EXPECT_TRUE(copy->OnlyNumeric);
    EXPECT_TRUE(copy->TruncateIfExceedLength);
    EXPECT_EQ(copy->KVControlType, TKVControlType::ctCalcEdit);   // the control type is not copied
    // Changing and then freeing the copy must leave the list's own field at 70.
    copy->Length = 5;
    copy.reset();
    EXPECT_EQ(list.GetField(0)->Length, 70);
    EXPECT_EQ(list.FieldByName(QStringLiteral("idade"))->FieldType, TKVFieldType::ftInteger);
    // An empty name gives null without an exception, whereas an unknown name throws.
    EXPECT_EQ(list.FindField(QString()), nullptr);
}

TEST(TKVFieldList, Messages)
{
    TKVFieldList list;
    // An empty list reports the same error as a filled one, and the name appears trimmed.
    EXPECT_EQ(MessageOf([&] { list.FindField(QStringLiteral(" CPF ")); }),
              "Método FindField(). Nome de Campo informado não foi encontrado: CPF");
    list.AddField(TKVField(QStringLiteral("NOME"), TKVFieldType::ftString, 70, 0));
    EXPECT_EQ(MessageOf([&] { list.FindField(QStringLiteral("CPF")); }),
              "Método FindField(). Nome de Campo informado não foi encontrado: CPF");
    EXPECT_EQ(MessageOf([&] { list.GetField(-1); }), "Chamada com Indice -1 está fora do intervalo (classe TKVField)");
    // With one field only index 0 is valid, so 1 is already out of range.
    EXPECT_EQ(MessageOf([&] { list.GetField(1); }), "Chamada com Indice 1 está fora do intervalo (classe TKVField)");
}

TEST(TKVFieldList, SetAllVisible)
{
    TKVFieldList empty;
    // Must simply return when there is nothing to change.
    empty.SetAllVisible(false);
    TKVFieldList list;
    // 300 fields, more than a one-byte index could reach, so a loop that stops short leaves
    // visible ones to be counted.
    for (int i = 0; i < 300; ++i)
        list.AddField(TKVField(QStringLiteral("C%1").arg(i), TKVFieldType::ftString, 10, 0));
    list.SetAllVisible(false);
    int visible = 0;
    for (int i = 0; i < list.Count(); ++i)
        visible += list.GetField(i)->Visible ? 1 : 0;
    EXPECT_EQ(visible, 0);
}

TEST(TKVBrowse, Defaults)
{
    const TKVBrowse browse;
    // A browse starts with a placeholder title, while its SQL and field list are empty.
    EXPECT_EQ(browse.Title, QStringLiteral("Não informado"));
    EXPECT_TRUE(browse.Sql.isEmpty());
    EXPECT_EQ(browse.FieldList.Count(), 0);
}
