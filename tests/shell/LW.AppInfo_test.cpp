/*
 * Checks that TLWAppInfo derives names, extensions and file dialog filters from one application
 * key, and that an unknown key yields empty values.
 */
#include "LW.AppInfo.h"

#include "LW.AppDBInfo.h"

#include <gtest/gtest.h>

TEST(LWAppInfo, IdentityAndFiltersOfSIB)
{
    const TLWAppInfo info(TLWAppKey::lwkSIB);
    EXPECT_EQ(info.AppKey(), TLWAppKey::lwkSIB);
    EXPECT_EQ(info.AppKeySTR(), "dovrin");
    EXPECT_EQ(info.AppName(), "SIB");
    EXPECT_EQ(info.CompetenciaTexto(), "Competência");
    EXPECT_EQ(info.DBInfo().DBDefaultExtension(), "dovd");
    EXPECT_EQ(info.DBInfo().BKDefaultExtension(), "dovk");
    EXPECT_EQ(info.DBInfo().DBExtensionList(), QStringList({"dovd"}));
    EXPECT_EQ(info.GetFilterDBDialog(), "SIB (*.dovd)|*.dovd");
    EXPECT_EQ(info.GetFilterDBDefault(), "SIB (*.dovd)|*.dovd");
    // The dialog filter for backups is labelled with the bare extension, unlike the default filter
    // below, which shows the pattern in brackets.
    EXPECT_EQ(info.GetFilterBKDialog(), "SIB dovk|*.dovk");
    EXPECT_EQ(info.GetFilterBKDefault(), "SIB (*.dovk)|*.dovk");
    EXPECT_EQ(info.GetFilterBK(), "dovk");
    EXPECT_EQ(TLWAppInfo::KeyText(TLWAppKey::lwkSIB), "dovrin");
}

TEST(LWAppInfo, UnknownKeyHasNoIdentity)
{
    TLWAppInfo info(TLWAppKey::lwkUnknow);
    EXPECT_EQ(info.AppKeySTR(), "");
    EXPECT_EQ(info.GetFilterBK(), "");
    EXPECT_EQ(TLWAppInfo::KeyText(TLWAppKey::lwkUnknow), "");
    EXPECT_TRUE(info.DBInfo().DBExtensionList().isEmpty());
    // Loading a key into an existing object refreshes the identity and also the filters built from
    // it.
    info.LoadForAppKey(TLWAppKey::lwkSIB);
    EXPECT_EQ(info.AppName(), "SIB");
    EXPECT_EQ(info.GetFilterBKDialog(), "SIB dovk|*.dovk");
}
