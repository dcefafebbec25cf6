/*
 * Checks the start page's built-in HTML and local file name, the address built for the service
 * page, and which links may be opened outside the program. GetStartPageURL with arguments works on
 * those alone, while its form without arguments and GetStartPageName depend on the shared
 * TKVApplication, which the tests prepare first.
 */
#include "LW.PaginaInicial.h"

#include "KV.Windows.Application.h"
#include "LW.Settings.h"

#include <gtest/gtest.h>

TEST(LWPaginaInicial, TheBuiltInPageAndTheLocalFile)
{
    EXPECT_EQ(TLWPaginaInicial::GetHTMLDEfault(), QString::fromUtf8("<html>\r\n<body>\r\n<h1>Não foi possível exibir a "
                                                                    "página</h1>\r\n</body>\r\n</html>\r\n"));
    // The upper-case key shows that the file name is put in lower case. The key is set back at the
    // end because later tests share the application object.
    TKVApplication::GetInstance()->SetProductKey("DOVRIN");
    EXPECT_EQ(TLWPaginaInicial::GetStartPageName(), TKVApplication::DataDirectory() + "/dovrin-startpage.html");
    TKVApplication::GetInstance()->SetProductKey("dovrin");
}

TEST(LWPaginaInicial, TheAddressOfTheServicePage)
{
    // The base is trimmed and given a final slash if it lacks one, so both spellings of /sib lead
    // to the same address. Schemes other than http and https, or none at all, yield no address.
    const struct
    {
        const char* base;
        const char* url; // empty: no address
    } cases[] = {
        {"https://inicio.example/sib/", "https://inicio.example/sib/index.php?app_key=dovrin&app_version=1.7.0.1"},
        {"https://inicio.example/sib", "https://inicio.example/sib/index.php?app_key=dovrin&app_version=1.7.0.1"},
        {" http://127.0.0.1:8080/ ", "http://127.0.0.1:8080/index.php?app_key=dovrin&app_version=1.7.0.1"},
        {"ftp://inicio.example/", ""},
        {"file:///tmp/", ""},
        {"", ""},
        {"inicio.example", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        const QUrl url = TLWPaginaInicial::GetStartPageURL(QString::fromUtf8(c.base), "DOVRIN", "1.7.0.1");
        // FullyEncoded keeps escapes visible, so the comparison sees exactly what would be sent.
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromUtf8(c.url));
    }
    // A version with characters of the query's own is carried as a value.
    EXPECT_EQ(TLWPaginaInicial::GetStartPageURL("https://a.example/", "dovrin", "1.0&x=1").toString(QUrl::FullyEncoded),
              "https://a.example/index.php?app_key=dovrin&app_version=1.0%26x%3D1");

    TKVApplication::GetInstance()->SetVar("StartPage", "");
    EXPECT_TRUE(TLWPaginaInicial::GetStartPageURL().toString().startsWith(TLWSettings::StartPagePadrao() + "index.php?"));
}

TEST(LWPaginaInicial, OnlyWebLinksLeaveTheProgram)
{
    const struct
    {
        const char* url;
        bool permitido;
    } cases[] = {
        {"https://www.example.com/a", true}, {"http://www.example.com/a", true}, {"HTTPS://WWW.EXAMPLE.COM", true},
        {"mailto:suporte@example.com", false}, {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
        {"ftp://example.com/x", false},      {"vnc://host", false},        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(TLWPaginaInicial::LinkPermitido(QUrl(QString::fromUtf8(c.url))), c.permitido);
    }
}
