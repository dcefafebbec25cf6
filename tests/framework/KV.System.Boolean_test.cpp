/*
 * Shows by example how booleans become text or integers, and how string and integer arrays are
 * searched, joined and sorted. The two tests are independent of each other.
 */
#include <gtest/gtest.h>

#include "KVTestPrint.h"

#include "KV.System.Arrays.h"
#include "KV.System.Boolean.h"

namespace {

TEST(KVBoolean, Values)
{
    EXPECT_EQ(KVBoolean::ToString(true), "S");
    EXPECT_EQ(KVBoolean::ToString(false), "N");
    // A single text replaces just the true side; false keeps "N" until a second text is given.
    EXPECT_EQ(KVBoolean::ToString(false, "Sim"), "N");
    EXPECT_EQ(KVBoolean::ToString(true, "Sim"), "Sim");
    EXPECT_EQ(KVBoolean::ToString(false, "Sim", "Não"), "Não");
    EXPECT_EQ(KVBoolean::ToInteger(true), 1);
    EXPECT_EQ(KVBoolean::ToInteger(false), 0);
    EXPECT_EQ(KVBoolean::IIF(true, 1, 2), 1);
    EXPECT_EQ(KVBoolean::IIF(false, "S", "N"), "N");
    // The condition may be a variant too: 0 counts as false, so the last value is picked.
    EXPECT_EQ(KVBoolean::IIF(QVariant(0), QVariant("a"), QVariant(2)), QVariant(2));
}

TEST(KVArray, Values)
{
    const TArrayString names{"Ana", " bia "};
    EXPECT_TRUE(KVArray::MatchStr("BIA", names));
    EXPECT_FALSE(KVArray::MatchStr("Carla", names));
    // The prefix is put before each item, so "PRE_" and "Ana" match "pre_ana" without regard to
    // case.
    EXPECT_TRUE(KVArray::MatchStr("pre_ana", names, "PRE_"));
    EXPECT_TRUE(KVArray::MatchInteger(3, {1, 3}));
    EXPECT_FALSE(KVArray::MatchInteger(2, {}));
    EXPECT_TRUE(KVArray::InString("Arquivo TXT", {"", "txt"}));
    // An empty item must not match, although every text contains the empty string.
    EXPECT_FALSE(KVArray::InString("Arquivo", {""}));
    TArrayString a;
    KVArray::AddString(a, "x");
    KVArray::AddString(a, "y");
    EXPECT_EQ(KVArray::GetMessage(a), "x, y");
    TArrayInteger n{5, 1, 4, 1, 3};
    KVArray::Sort(n);
    EXPECT_EQ(n, TArrayInteger({1, 1, 3, 4, 5}));
}

} // namespace
