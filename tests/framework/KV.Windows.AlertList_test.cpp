/*
 * Exercises TKVAlertList as a container of errors and warnings: alerts go in as text, as owned
 * objects or copied from another list, and come out by index, as counters or as one message.
 * HasError follows the errors alone, so warnings can be present without raising it. The tests also
 * fix the exact text built for competence errors, including spacing and number format.
 */
#include <gtest/gtest.h>

#include "KV.Windows.AlertList.h"

TEST(KVAlertList, TextAlertsAreErrorsWithoutCode)
{
    TKVAlertList list;
    list.AddAlert(QStringLiteral("a"));
    list.AddError(QStringLiteral("b"));
    // The optional second text lands in Moviment, and the alert is still an error like the others.
    list.AddAlert(QStringLiteral("c"), QStringLiteral("mov 7"));
    ASSERT_EQ(list.Count(), 3);
    for (int i = 0; i < list.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.GetAlert(i).AlertType, TAlertType::atError);
        EXPECT_EQ(list.GetAlert(i).AlertID, QStringLiteral("0"));
        EXPECT_TRUE(list.GetAlert(i).Field.isEmpty());
        EXPECT_TRUE(list.GetAlert(i).Solution.isEmpty());
    }
    EXPECT_EQ(list.GetAlert(2).Moviment, QStringLiteral("mov 7"));
    EXPECT_EQ(list.GetErrorsCount(), 3);
    EXPECT_TRUE(list.HasError());
}

TEST(KVAlertList, CountersFollowAddsAndClear)
{
    TKVAlertList list;
    EXPECT_FALSE(list.HasError());
    list.AddError(QStringLiteral("erro"));
    list.AddWarning(QStringLiteral("aviso 1"));
    list.AddWarning(QStringLiteral("aviso 2"), QStringLiteral("12"));
    // A null pointer is ignored: one error and two warnings keep the count at 3, so GetAlert never
    // meets an empty entry.
    list.AddAlert(std::unique_ptr<TKVAlert>());
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetErrorsCount(), 1);
    EXPECT_EQ(list.GetWarningsCount(), 2);
    EXPECT_TRUE(list.HasError());
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.GetErrorsCount(), 0);
    EXPECT_EQ(list.GetWarningsCount(), 0);
    EXPECT_FALSE(list.HasError());
}

TEST(KVAlertList, WarningsAloneDoNotBlock)
{
    TKVAlertList list;
    list.AddWarning(QStringLiteral("aviso"));
    EXPECT_FALSE(list.HasError());
    EXPECT_EQ(list.GetAlert(0).AlertType, TAlertType::atWarning);
}

TEST(KVAlertList, AddAlertListCopiesEveryField)
{
    TKVAlertList source;
    for (int i = 0; i < 2; ++i) {
        // A new object is needed on each pass, since the move below hands ownership to the list
        // and leaves alert null.
        auto alert = std::make_unique<TKVAlert>();
        alert->AlertID = QString::number(1000 + i);
        alert->AlertType = TAlertType::atWarning;
        alert->Text = QStringLiteral("texto %1").arg(i);
        alert->Field = QStringLiteral("campo");
        alert->Solution = QStringLiteral("solução");
        alert->Content = QStringLiteral("conteúdo");
        alert->Moviment = QStringLiteral("mov");
        source.AddAlert(std::move(alert));
    }
    TKVAlertList target;
    target.AddAlertList(&source);
    // A null source adds nothing and is not an error.
    target.AddAlertList(nullptr);
    ASSERT_EQ(source.Count(), 2);
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(target.GetWarningsCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TKVAlert& a = source.GetAlert(i);
        const TKVAlert& b = target.GetAlert(i);
        // Different addresses prove that target holds its own objects, so clearing one list cannot
        // invalidate the other's alerts.
        EXPECT_NE(&a, &b);
        EXPECT_EQ(a.AlertID, b.AlertID);
        EXPECT_EQ(a.AlertType, b.AlertType);
        EXPECT_EQ(a.Text, b.Text);
        EXPECT_EQ(a.Field, b.Field);
        EXPECT_EQ(a.Solution, b.Solution);
        EXPECT_EQ(a.Content, b.Content);
        EXPECT_EQ(a.Moviment, b.Moviment);
    }
    // Copying a list into itself doubles it once.
    target.AddAlertList(&target);
    // The 2 alerts become 4, so the copy has to stop at the count it started with; a loop that
    // kept checking the growing list would not end.
    EXPECT_EQ(target.Count(), 4);
    EXPECT_EQ(target.GetWarningsCount(), 4);
}

TEST(KVAlertList, ToStringMessageEndsEveryTextWithCrLf)
{
    TKVAlertList list;
    EXPECT_EQ(list.ToStringMessage(), QString());
    list.AddError(QStringLiteral("a"));
    list.AddWarning(QStringLiteral("b"));
    // Texts come in insertion order with no mark of their type, and the last one also gets its
    // line ending.
    EXPECT_EQ(list.ToStringMessage(), QStringLiteral("a\r\nb\r\n"));
}

TEST(KVAlertList, CompetenceErrorCarriesTheValues)
{
    TKVAlertList list;
    // Labels and values are paired by position. The competence 202403 is shown as 2024/03, and
    // 1234.5 becomes 1.234,50, with a point for thousands, a comma for decimals and two places.
    // Five spaces precede the first pair and three separate the pairs.
    list.AddError(QStringLiteral("Total divergente"), QStringLiteral("202403"),
                  {QStringLiteral("Valor informado"), QStringLiteral("Valor calculado")}, {1234.5, 10});
    // With no pairs the text stops right after the competence, without the five spaces.
    list.AddError(QStringLiteral("Sem valores"), QStringLiteral("202401"), {}, {});
    list.AddError(QStringLiteral("Um par"), QStringLiteral("202402"), {QStringLiteral("Valor")}, {7});
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetErrorsCount(), 3);
    EXPECT_EQ(list.GetAlert(0).Text, QStringLiteral("Total divergente\r\nCompetência: 2024/03     Valor informado: "
                                                    "1.234,50   Valor calculado: 10,00"));
    EXPECT_EQ(list.GetAlert(1).Text, QStringLiteral("Sem valores\r\nCompetência: 2024/01"));
    EXPECT_EQ(list.GetAlert(2).Text, QStringLiteral("Um par\r\nCompetência: 2024/02     Valor: 7,00"));
}
