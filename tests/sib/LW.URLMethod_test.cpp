#include "DOVRIN.Lib.h"
#include "LW.URLMethod.h"

#include <gtest/gtest.h>

TEST(LWURLMethod, GetURL)
{
    const TURLMethod urls;
    EXPECT_EQ(urls.GetURL(306), "https://www.ans.gov.br/padroes/sib/schemas/sib.xsd");
    EXPECT_EQ(urls.GetURL(306), urls.GetURL(306));
    for (int id : {2, 301, 302, 303, 304, 305}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(urls.GetURL(id).startsWith("https://www.vortale.com.br/"));
    }
    EXPECT_EQ(urls.GetURL(999), "");
    EXPECT_EQ(urls.GetURL(1), "");
    EXPECT_EQ(urls.GetURL(-1), "");
    // The application library answers from the same table, for the layers below the shell.
    for (int id : {2, 301, 302, 303, 304, 305, 306, 999}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(TDOVRINLib::GetURL(id), urls.GetURL(id));
    }
}
