/*
 * Checks that an address template gets the product key and the action filled in, both in lower
 * case, and that a template without placeholders comes back unchanged.
 */
#include <gtest/gtest.h>

#include "KVTestPrint.h"

#include "KV.Windows.Application.h"
#include "LW.Res.h"

namespace {

TEST(LWRES, FillsBothPlaceholdersIgnoringCase)
{
    TKVApplication* app = TKVApplication::GetInstance();
    // The key belongs to the shared application object, so it is put back at the end for other
    // tests.
    const QString saved = app->ProductKey();
    app->SetProductKey("DOVRIN");
    EXPECT_EQ(TLWRES::GetURLByAppKeyAndAction("https://loja/{{AppKey}}/%action%?k={{appkey}}", "Comprar"),
              "https://loja/dovrin/comprar?k=dovrin");
    EXPECT_EQ(TLWRES::GetURLByAppKeyAndAction("https://loja/fixa", "X"), "https://loja/fixa");
    app->SetProductKey(saved);
}

} // namespace
