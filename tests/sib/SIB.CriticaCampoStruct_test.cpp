/*
 * Checks that GetList appends its 223 semicolon-separated entries after the line the caller's list
 * already holds, starting with 0101, and that the version string is 1.0.0.
 */
#include <gtest/gtest.h>

#include "SIB.CriticaCampoStruct.h"

namespace {

TEST(CriticaCampoStruct, AppendsTheCatalogueAfterWhatTheListHolds)
{
    QStringList sl{QStringLiteral("antes")};
    TCriticaCampoStruct().GetList(sl);
    ASSERT_EQ(sl.size(), 224);
    EXPECT_EQ(sl.first(), QStringLiteral("antes"));
    EXPECT_EQ(sl.at(1), QStringLiteral("0101;Nome;Nome de beneficiário é obrigatório"));
    EXPECT_TRUE(sl.contains(QStringLiteral("0000;Genérico;Genérico")));
    EXPECT_EQ(TCriticaCampoStruct().GetVersion(), QStringLiteral("1.0.0"));
}

} // namespace
