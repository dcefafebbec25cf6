/*
 * Drives TANS_Operadora end to end over HTTP: a test scripts the local server's replies, makes a
 * call through the client, then checks the JSON body that was sent and what came back. The
 * outcomes stay apart: a row for a good record, null without a reason for an unknown operator,
 * null with a text in Motivo() for a record that does not fit, null with HasError() for a blocked
 * request, and an EKVException for other HTML. A reply has to be queued before the call that uses
 * it. One m_operadora serves a whole test, so later calls also show that nothing lingers from
 * earlier ones.
 */
#include <gtest/gtest.h>

#include "ANS_Operadora.h"
#include "KV.APIServerClient.h"
#include "KV.Data.Field.h"
#include "KV.System.Exceptions.h"
#include "KVTestHttpServer.h"

#include <QDate>

namespace {
class ANSOperadoraTest : public ::testing::Test
{
protected:
    // The client learns the server's address only here, once all the members are built, so no
    // request can be made before SetUp has run.
    void SetUp() override { SiteClientLoadServer(m_client, m_server.BaseUrl()); }

    // Body of the most recent request. Call it only after a request has arrived, because last()
    // needs a list that is not empty.
    QByteArray lastBody() const { return m_server.Requests().last().Body; }

    KVTestHttpServer m_server;
    TKVAPIServerClient m_client;
    // Must stay declared after m_client: members are built in declaration order, and this one
    // takes the client in its initializer.
    TANS_Operadora m_operadora{m_client};
};

// An HTML page with a doctype, a title and an X-Cache header. The client reports it as a
// "Firewall" error, whereas the bare HTML page used in the portal check ends in an exception.
KVTestHttpReply firewallPage()
{
    KVTestHttpReply page;
    page.Headers = {{"X-Cache", "MISS"}};
    page.Body = "<!DOCTYPE html><title>x</title><p>Bloqueado</p>";
    return page;
}
} // namespace

TEST_F(ANSOperadoraTest, LookupGivesOneRowWithTheDateAndTheAccents)
{
    // \xC3\x81 is the UTF-8 form of Á. The escape ends by itself before the G, which is no hex
    // digit.
    m_server.Queue(KVTestHttpReply::Json(
        "{\"result\":{\"OperadoraID\":\"123455\",\"cnpj\":\"12345678000195\",\"RazaoSocial\":\"OPERADORA \xC3\x81GUA\","
        "\"dataregistro\":\"2015-03-01\"}}"));
    const auto row = m_operadora.GetANSOperadora(QStringLiteral("123455"));
    ASSERT_EQ(m_server.RequestCount(), 1);
    EXPECT_EQ(m_server.Requests().first().Path, "/apis/corvi/ans_operadora");
    // 123455 travels as a JSON number although the caller passed text. A number with leading zeros
    // stays a quoted string, as 000019 shows in the next test.
    EXPECT_EQ(lastBody(), "{\"method\":\"getansoperadora\",\"params\":{\"operadoraid\":123455}}");
    ASSERT_TRUE(row);
    ASSERT_EQ(row->RowCount(), 1);
    EXPECT_EQ(row->Value(0, row->IndexOf(QStringLiteral("RazaoSocial"))).toString(), QStringLiteral("OPERADORA ÁGUA"));
    EXPECT_EQ(row->Value(0, row->IndexOf(QStringLiteral("dataregistro"))).toDate(), QDate(2015, 3, 1));
    EXPECT_FALSE(m_operadora.HasError());
}

TEST_F(ANSOperadoraTest, DateInEitherFormOrNone)
{
    // A day-first date is read, while an empty text and a day that does not exist (31 February)
    // both give a null field. The row itself comes back in all three cases.
    const struct
    {
        QByteArray text;
        QDate date;
    } cases[] = {{"01/03/2015", QDate(2015, 3, 1)}, {"", QDate()}, {"31/02/2015", QDate()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        m_server.Queue(KVTestHttpReply::Json("{\"result\":{\"OperadoraID\":\"000019\",\"cnpj\":\"12345678000195\","
                                             "\"RazaoSocial\":\"OPERADORA X\",\"dataregistro\":\"" + c.text + "\"}}"));
        const auto row = m_operadora.GetANSOperadora(QStringLiteral("000019"));
        ASSERT_TRUE(row);
        const QVariant v = row->Value(0, row->IndexOf(QStringLiteral("dataregistro")));
        EXPECT_EQ(v.toDate(), c.date);
        // toDate() alone cannot tell a null field from leftover unreadable text, since both give
        // an invalid date; isNull() settles it.
        EXPECT_EQ(v.isNull(), !c.date.isValid());
        // Sent as a number, 000019 would shrink to 19, so the zeros are kept by quoting it.
        EXPECT_EQ(lastBody(), "{\"method\":\"getansoperadora\",\"params\":{\"operadoraid\":\"000019\"}}");
    }
}

TEST_F(ANSOperadoraTest, UnknownOperatorIsNullAndAnUnreadableAnswerAnError)
{
    m_server.Queue(KVTestHttpReply::Json("{\"result\":null}"));
    EXPECT_EQ(m_operadora.GetANSOperadora(QStringLiteral("999999")), nullptr);
    EXPECT_FALSE(m_operadora.HasError());
    // An answer with no "result" member at all gives null just like an explicit null result.
    m_server.Queue(KVTestHttpReply::Json("{}"));
    EXPECT_EQ(m_operadora.GetANSOperadora(QStringLiteral("999999")), nullptr);

    // A portal page is no "not found".
    KVTestHttpReply portal;
    portal.Body = "<html>Entre na rede</html>";
    m_server.Queue(portal);
    try {
        m_operadora.GetANSOperadora(QStringLiteral("999999"));
        // FAIL() records the failure and returns without throwing an EKVException, so the handler
        // below cannot swallow it.
        FAIL() << "no error";
    } catch (const EKVException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Resposta inválida do servidor"));
    }
}

TEST_F(ANSOperadoraTest, AnswersThatAreNotTheOperatorAskedForGiveNothingAndTheReason)
{
    // Starts with a comma so that it can be spliced in before the closing brace of a record.
    const QByteArray resto = ",\"dataregistro\":\"2015-03-01\"";
    // The cases also fix which reason wins. 123456 is not the operator asked for either, yet its
    // reason is the check digit, so that check comes before the comparison; 000019 passes it and
    // is then reported as another operator.
    const struct
    {
        const char* name;
        // Raw JSON for the "result" member, so a case can also be an array or a bare number.
        QByteArray result;
        // Expected reason in UTF-8. A null name counts as a missing field, a blank one as empty,
        // and a date given as a number is refused although unreadable date text merely gives a
        // null field.
        const char* motivo;
    } cases[] = {
        {"IdObject", "{\"OperadoraID\":{\"x\":1},\"cnpj\":\"12345678000195\",\"RazaoSocial\":\"A B\"}",
         "O campo \"OperadoraID\" da resposta não é um registro ANS."},
        {"IdArray", "{\"OperadoraID\":[123455],\"cnpj\":\"12345678000195\",\"RazaoSocial\":\"A B\"}",
         "O campo \"OperadoraID\" da resposta não é um registro ANS."},
        {"IdTrue", "{\"OperadoraID\":true,\"cnpj\":\"12345678000195\",\"RazaoSocial\":\"A B\"}",
         "O campo \"OperadoraID\" da resposta não é um registro ANS."},
        {"IdDecimal", "{\"OperadoraID\":123455.0,\"cnpj\":\"12345678000195\",\"RazaoSocial\":\"A B\"}",
         "O campo \"OperadoraID\" da resposta não é um registro ANS."},
        {"IdTooLong", "{\"OperadoraID\":\"1234555\",\"cnpj\":\"12345678000195\",\"RazaoSocial\":\"A B\"}",
         "O campo \"OperadoraID\" da resposta não é um registro ANS."},
        {"IdEmpty", "{\"OperadoraID\":\"\",\"cnpj\":\"12345678000195\",\"RazaoSocial\":\"A B\"}",
         "O campo \"OperadoraID\" da resposta não é um registro ANS."},
        {"NameNumber", "{\"OperadoraID\":\"123455\",\"cnpj\":\"12345678000195\",\"RazaoSocial\":12}",
         "O campo \"RazaoSocial\" da resposta não é um texto."},
        {"NameBlank", "{\"OperadoraID\":\"123455\",\"cnpj\":\"12345678000195\",\"RazaoSocial\":\"  \"}",
         "O campo \"RazaoSocial\" da resposta está vazio."},
        {"NoFields", "{\"outro\":1}", "A resposta do servidor não traz o campo \"OperadoraID\"."},
        {"NoCnpj", "{\"OperadoraID\":\"123455\",\"RazaoSocial\":\"A B\"}",
         "A resposta do servidor não traz o campo \"cnpj\"."},
        {"NullName", "{\"OperadoraID\":\"123455\",\"cnpj\":\"12345678000195\",\"RazaoSocial\":null}",
         "A resposta do servidor não traz o campo \"RazaoSocial\"."},
        {"CnpjObject", "{\"OperadoraID\":\"123455\",\"cnpj\":{\"a\":1},\"RazaoSocial\":\"A B\"}",
         "O campo \"cnpj\" da resposta não é um CNPJ."},
        {"CnpjLetters", "{\"OperadoraID\":\"123455\",\"cnpj\":\"12A45678000195\",\"RazaoSocial\":\"A B\"}",
         "O campo \"cnpj\" da resposta não é um CNPJ."},
        {"AnotherOperator", "{\"OperadoraID\":\"000019\",\"cnpj\":\"12345678000195\",\"RazaoSocial\":\"A B\"}",
         "A resposta do servidor é da operadora 00001-9, não da pedida."},
        {"BadCheckDigit", "{\"OperadoraID\":123456,\"cnpj\":\"12345678000195\",\"RazaoSocial\":\"A B\"}",
         "O registro ANS da resposta (12345-6) tem dígito verificador inválido."},
        {"DateNumber", "{\"OperadoraID\":\"123455\",\"cnpj\":\"12345678000195\",\"RazaoSocial\":\"A B\",\"dataregistro\":2015}",
         "O campo \"dataregistro\" da resposta não é uma data."},
        {"ResultArray", "[{\"OperadoraID\":\"123455\"}]", "A resposta do servidor não traz os dados de uma operadora."},
        {"ResultNumber", "123455", "A resposta do servidor não traz os dados de uma operadora."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.Queue(KVTestHttpReply::Json("{\"result\":" + c.result + "}"));
        EXPECT_EQ(m_operadora.GetANSOperadora(QStringLiteral("123455")), nullptr);
        // The exchange itself went well, so a refused record is told through Motivo() and not as
        // an error.
        EXPECT_FALSE(m_operadora.HasError());
        EXPECT_EQ(m_operadora.Motivo(), QString::fromUtf8(c.motivo));
    }
    // The number asked for in its printed form, the CNPJ with its marks or as a number, and the
    // registration as a JSON number all describe the operator.
    for (const QByteArray& record :
         {QByteArray("{\"OperadoraID\":123455,\"cnpj\":1234567000195,\"RazaoSocial\":\"A B\"" + resto + "}"),
          QByteArray("{\"OperadoraID\":\"12345-5\",\"cnpj\":\"12.345.678/0001-95\",\"RazaoSocial\":\"A B\",\"dataregistro\":null}")}) {
        SCOPED_TRACE(record.toStdString());
        m_server.Queue(KVTestHttpReply::Json("{\"result\":" + record + "}"));
        // The first record's CNPJ, 1234567000195, has 13 digits because a JSON number cannot keep
        // the leading zero; it is still accepted.
        EXPECT_NE(m_operadora.GetANSOperadora(QStringLiteral("12345-5")), nullptr);
        // The refused cases before this loop left a reason behind, so an empty text shows that a
        // good answer clears it.
        EXPECT_EQ(m_operadora.Motivo(), QString());
    }
    // No record at all is "not known", without a reason.
    m_server.Queue(KVTestHttpReply::Json("{\"result\":null}"));
    EXPECT_EQ(m_operadora.GetANSOperadora(QStringLiteral("123455")), nullptr);
    EXPECT_EQ(m_operadora.Motivo(), QString());
}

TEST_F(ANSOperadoraTest, FirewallPageGivesNothingAndTheError)
{
    m_server.Queue(firewallPage());
    EXPECT_EQ(m_operadora.GetANSOperadora(QStringLiteral("123455")), nullptr);
    EXPECT_TRUE(m_operadora.HasError());
    EXPECT_EQ(m_operadora.JSONErro().StatusErro, 403);
    EXPECT_EQ(m_operadora.JSONErro().Code, QStringLiteral("Firewall"));
    // The first page went to the lookup, so the logo request needs one of its own. It gives empty
    // bytes for a blocked request.
    m_server.Queue(firewallPage());
    EXPECT_TRUE(m_operadora.GetLogoTipo(QStringLiteral("123455")).isEmpty());
}

TEST_F(ANSOperadoraTest, TwoLookupsInARowSendOneParameterEach)
{
    // A handler gives both requests the same answer, so nothing has to be queued per call.
    m_server.SetHandler([](const KVTestHttpRequest&) { return KVTestHttpReply::Json("{\"result\":null}"); });
    m_operadora.GetANSOperadora(QStringLiteral("111111"));
    m_operadora.GetANSOperadora(QStringLiteral("222222"));
    ASSERT_EQ(m_server.RequestCount(), 2);
    // The second body must hold 222222 alone: a parameter left over from the first call would show
    // up here.
    EXPECT_EQ(m_server.Requests()[1].Body, "{\"method\":\"getansoperadora\",\"params\":{\"operadoraid\":222222}}");
}

TEST_F(ANSOperadoraTest, ListsAndLogo)
{
    // The one-digit numbers are accepted here, so a list does not go through the checks that a
    // single lookup makes on its record.
    m_server.Queue(KVTestHttpReply::Json("{\"result\":[{\"OperadoraID\":\"1\",\"RazaoSocial\":\"A\"},"
                                         "{\"OperadoraID\":\"2\",\"RazaoSocial\":\"B\"}]}"));
    const auto list = m_operadora.GetANSOperadoraList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->RowCount(), 2);
    // Called without arguments, the list asks for all fields, with no filter or order, from row 0
    // and for at most 10000 rows.
    EXPECT_EQ(lastBody(), "{\"method\":\"getansoperadoralist\",\"params\":{\"search\":{\"fields\":\"*\",\"filter\":\"\","
                          "\"groupby\":\"\",\"orderby\":\"\",\"start\":0,\"count\":10000,\"responseasarray\":false}}}");

    m_server.Queue(KVTestHttpReply::Json("{\"result\":[{\"OperadoraID\":\"3\"}]}"));
    const auto diops = m_operadora.GetAnsOperadoraNaoEntregouDiops(QStringLiteral("202301"));
    ASSERT_TRUE(diops);
    EXPECT_EQ(diops->RowCount(), 1);
    EXPECT_EQ(lastBody(), "{\"method\":\"getansoperadoranaoentregoudiops\",\"params\":{\"competencia\":202301}}");

    // 15 bytes: the 8-byte PNG signature plus the 7 characters of "-dados-". The signature is not
    // valid text, so getting equal bytes back shows that the base64 is decoded to raw data.
    const QByteArray png("\x89PNG\r\n\x1a\n-dados-", 15);
    m_server.Queue(KVTestHttpReply::Json("{\"result\":{\"logotipo\":\"" + png.toBase64() + "\"}}"));
    EXPECT_EQ(m_operadora.GetLogoTipo(QStringLiteral("123455")), png);
    EXPECT_EQ(lastBody(), "{\"method\":\"getlogotipo\",\"params\":{\"operadoraid\":123455}}");
    // A record without a logo gives empty bytes, the same as a blocked request.
    m_server.Queue(KVTestHttpReply::Json("{\"result\":{}}"));
    EXPECT_TRUE(m_operadora.GetLogoTipo(QStringLiteral("123455")).isEmpty());
}

TEST(ANSOperadora, DigitsArePaddedBackToTheirWidth)
{
    // As a double the value has lost its leading zero: 13 digits are padded to 14, and 19 becomes
    // 000019 at width 6.
    EXPECT_EQ(TANS_Operadora::Digitos(QVariant(1234567000195.0), 14), QStringLiteral("01234567000195"));
    EXPECT_EQ(TANS_Operadora::Digitos(QVariant(19.0), 6), QStringLiteral("000019"));
    EXPECT_EQ(TANS_Operadora::Digitos(QStringLiteral("12.345.678/0001-95"), 14), QStringLiteral("12345678000195"));
    // A null value stays empty and is not padded to 000000, which would look like a real number.
    EXPECT_EQ(TANS_Operadora::Digitos(QVariant(), 6), QString());
}
