#include <gtest/gtest.h>

#include "KVTestPrint.h"

#include "KV.System.h"

namespace {

// The umbrella include gives every value helper at once.
TEST(KVSystem, UmbrellaNamesEveryHelper)
{
    const TDate d = KVString::ToDate("05/01/2024");
    EXPECT_EQ(KVDate::ToXMLDate(d), "2024-01-05");
    EXPECT_EQ(KVNumeric::StrZero(KVDate::Month(d), 2), "01");
    EXPECT_EQ(KVBoolean::ToString(KVArray::MatchStr("a", {"A"})), "S");
    EXPECT_EQ(KVTime::ToString(0.25), "06:00:00");
}

} // namespace
