/*
 * Server errors and failed HTTP responses are passed to TKVHttpClientUI::MessageBox, and the
 * recorded box is compared with the exact caption, flags or text expected.
 */
#include <gtest/gtest.h>

#include "KVTestPrint.h"

#include "KV.APIServerClient.h"
#include "KV.HttpClientUI.h"
#include "KVScreenTestSupport.h"

TEST(KVHttpClientUI, ResponseErrorBoxShowsStatusCodeAndDetailWithRealLineBreaks)
{
    kvtest::TMessageRecorder boxes;
    TKVAPIServerResponseError e;
    e.StatusErro = 403;
    e.Code = QStringLiteral("Firewall");
    // The doubled backslashes put the characters \r\n into the text, not a line break; the box
    // must turn them into real ones, in capitals too.
    e.Message = QStringLiteral("linha 1\\r\\nlinha 2\\R\\Nfim");
    TKVHttpClientUI::MessageBox(e);
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("Erro ao acessar o servidor"));
    EXPECT_EQ(boxes.requests[0].flags, KVMB::MB_ICONERROR);
    EXPECT_EQ(boxes.requests[0].text,
              QStringLiteral("Status: 403 - Firewall\r\nDetalhe: \r\nlinha 1\r\nlinha 2\r\nfim"));
}

TEST(KVHttpClientUI, HttpResponseBoxAddsTheCategory)
{
    kvtest::TMessageRecorder boxes;
    TKVHttpResponse r;
    // Only the detail is given; status 500 and its texts come from the response itself.
    r.SetError(QStringLiteral("a\\r\\nb"));
    TKVHttpClientUI::MessageBox(r);
    ASSERT_EQ(boxes.requests.size(), 1);
    EXPECT_EQ(boxes.requests[0].text, QStringLiteral("Status: 500 - Serviço indisponível\r\nCategoria: Service "
                                                     "Unavaliable\r\n\r\nDetalhe: \r\na\r\nb"));
    EXPECT_EQ(TKVHttpClientUI::GetMsgTituloErroComunicacao(), QStringLiteral("Erro ao tentar acessar o API"));
}
