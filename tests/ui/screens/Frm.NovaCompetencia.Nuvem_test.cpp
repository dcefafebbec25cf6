/*
 * Presses the new-competence form's cloud search button against a local HTTP server that gives
 * queued replies, and checks what the form then holds and which message boxes came up. The fixture
 * types a row into the form first: a good answer must replace that row as a whole, and a failed
 * one must leave it alone. Boxes are recorded by a handler and not shown, so each click runs to
 * its end and its result can be checked on the next line.
 */
#include "Frm.NovaCompetencia.h"

#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "KVTestDatabase.h"
#include "KVTestHttpServer.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// Keeps the database, the local server, the recorded boxes and the open form together for one
// test.
class NovaCompetenciaNuvemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_db.IsValid());
        ASSERT_TRUE(m_db.Execute(QStringList{"CREATE TABLE Operadora (ID_OPERADORA VARCHAR(6) NOT NULL, ID_TRIMESTRE VARCHAR(6) "
                                  "NOT NULL, NOME VARCHAR(60), CNPJ VARCHAR(14), INEXISTENCIA_BENEFICIARIO VARCHAR(1), "
                                  "INEXISTENCIA_ATUALIZACAO VARCHAR(1))"}))
            << m_db.ErrorText().toStdString();
        // The table exists and the connection is the default one before the form is created below.
        m_db.ConnectAsDefault();
        TKVApplication* app = TKVApplication::GetInstance();
        // Sends the search to the local server. The value is looked up at search time and not kept
        // by the form: the last test changes it with the form already open, and the new address
        // takes effect.
        app->SetVar("APIHost", m_server.BaseUrl());
        // The handler captures this fixture, so TearDown() has to remove it before the fixture is
        // destroyed.
        KVWindows::SetMessageBoxHandler([this](const TKVMessageRequest& r) {
            m_boxes.append(r);
            return KVMB::IDOK;
        });
        // A new competence opened before any pair is chosen.
        m_form = new TfrmNovaCompetencia(std::nullopt);
        m_form->show();
        // Values that differ from the successful reply's, except for the operator's number, so a
        // replaced row and an untouched one can be told apart.
        m_form->dbeId_Operadora()->setText("12345-5");
        m_form->dbeCNPJ()->setText("11222333000181");
        m_form->dbeNome()->setText("Digitada");
        m_form->chkInexistenciaBeneficiario()->setChecked(true);
    }
    void TearDown() override
    {
        // Closed first, while the message handler and the default connection are still in place.
        m_form->close();
        KVWindows::SetMessageBoxHandler(nullptr);
        TKVApplication::GetInstance()->SetVar("APIHost", "");
        KVTestDatabase::DisconnectDefault();
    }

    // The CNPJ was typed as bare digits and is expected with its mask, 11.222.333/0001-81; that is
    // the field's own formatting, not a change made by the search.
    void expectRowUntouched()
    {
        EXPECT_EQ(m_form->dbeId_Operadora()->text(), "12345-5");
        EXPECT_EQ(m_form->dbeCNPJ()->text(), "11.222.333/0001-81");
        EXPECT_EQ(m_form->dbeNome()->text(), "Digitada");
        EXPECT_TRUE(m_form->chkInexistenciaBeneficiario()->isChecked());
    }

    KVTestDatabase m_db;
    KVTestHttpServer m_server;
    QList<TKVMessageRequest> m_boxes;
    TfrmNovaCompetencia* m_form = nullptr;
};
} // namespace

TEST_F(NovaCompetenciaNuvemTest, FoundOperatorReplacesTheRow)
{
    // The CNPJ comes as a number of 13 digits, 1234567000195; filled up to 14 it is
    // 01234567000195. The escaped bytes are the UTF-8 form of "Á", which must reach the name field
    // intact.
    m_server.Queue(KVTestHttpReply::Json("{\"result\":{\"OperadoraID\":\"123455\",\"cnpj\":1234567000195,"
                                         "\"RazaoSocial\":\"OPERADORA \xC3\x81GUA\",\"dataregistro\":\"2015-03-01\"}}"));
    m_form->btnOperadoraNuvem()->click();
    EXPECT_TRUE(m_boxes.isEmpty());
    ASSERT_EQ(m_server.RequestCount(), 1);
    // The number goes out as the JSON number 123455, without the hyphen that the field shows.
    EXPECT_EQ(m_server.Requests().first().Body, "{\"method\":\"getansoperadora\",\"params\":{\"operadoraid\":123455}}");
    EXPECT_EQ(m_form->dbeId_Operadora()->text(), "12345-5");
    EXPECT_EQ(m_form->dbeCNPJ()->text(), "01.234.567/0001-95");   // the zero a JSON number lost
    EXPECT_EQ(m_form->dbeNome()->text(), "OPERADORA ÁGUA");
    // The reply says nothing about this box, which SetUp() ticked: the answer replaces the row and
    // is not merged into it.
    EXPECT_FALSE(m_form->chkInexistenciaBeneficiario()->isChecked());
    EXPECT_TRUE(m_form->btnOperadoraNuvem()->isEnabled());
}

TEST_F(NovaCompetenciaNuvemTest, FailuresAreShownAndTheRowStaysAsItWas)
{
    // Both this reply and the portal's are HTML where JSON was expected. The one with the X-Cache
    // header is reported as a firewall with its body text; the other is just an invalid answer.
    KVTestHttpReply firewall;
    firewall.Headers = {{"X-Cache", "MISS"}};
    firewall.Body = "<!DOCTYPE html><title>t</title>Bloqueado";
    KVTestHttpReply portal;
    portal.Body = "<html>Entre na rede</html>";
    // Left as constructed: a reply with an empty body.
    KVTestHttpReply vazio;
    KVTestHttpReply texto;
    texto.Body = "operadora 123455";
    // Start of the message for an answer that arrived but was refused; the reason follows after
    // the blank line. A null result has no reason and ends at the number.
    const char* const naoEncontrada = "A operadora não foi encontrada no VortaleCloud\r\n\r\nOperadora: 12345-5\r\n\r\n";
    const auto recusada = [naoEncontrada](const char* motivo) { return std::string(naoEncontrada) + motivo; };
    // Kept in named strings because the cases below store only their c_str() pointers, which must
    // stay valid throughout the loop.
    const std::string idObjeto = recusada("O campo \"OperadoraID\" da resposta não é um registro ANS.");
    const std::string nomeNumero = recusada("O campo \"RazaoSocial\" da resposta não é um texto.");
    const std::string semCampos = recusada("A resposta do servidor não traz o campo \"OperadoraID\".");
    const std::string semNome = recusada("A resposta do servidor não traz o campo \"RazaoSocial\".");
    const std::string outra = recusada("A resposta do servidor é da operadora 00001-9, não da pedida.");
    // 123456 also differs from the operator asked for, 123455, yet the check digit is what gets
    // reported: it is judged before the comparison.
    const std::string digito = recusada("O registro ANS da resposta (12345-6) tem dígito verificador inválido.");
    const struct
    {
        const char* name;
        KVTestHttpReply reply;
        const char* caption;
        const char* text;
        const char* details = "";   // the server's answer, behind the box's details
    } cases[] = {
        {"null", KVTestHttpReply::Json("{\"result\":null}"), "Operadora Não Encontrada",
         "A operadora não foi encontrada no VortaleCloud\r\n\r\nOperadora: 12345-5"},
        {"404", KVTestHttpReply::Json("{\"erro\":\"300\"}", 404), "Operadora não foi encontrada",
         "O servidor de aplicação não encontrou o serviço pedido.", "HTTP 404: {\"erro\":\"300\"}"},
        {"500", KVTestHttpReply::Json("{\"erro\":\"interno\"}", 500), "Erro de Conexão",
         "O servidor de aplicação falhou ao atender o pedido. Tente novamente mais tarde.",
         "HTTP 500: {\"erro\":\"interno\"}"},
        {"portal", portal, "Erro de Conexão", "Resposta inválida do servidor"},
        {"firewall", firewall, "Erro ao acessar o servidor", "Status: 403 - Firewall\r\nDetalhe: \r\nBloqueado"},
        {"emptyBody", vazio, "Erro de Conexão", "Resposta inválida do servidor"},
        {"notJson", texto, "Erro de Conexão", "Resposta inválida do servidor"},
        {"idObject",
         KVTestHttpReply::Json("{\"result\":{\"OperadoraID\":{\"x\":1},\"cnpj\":\"12345678000195\",\"RazaoSocial\":\"X Y\"}}"),
         "Operadora Não Encontrada", idObjeto.c_str()},
        {"nameNumber",
         KVTestHttpReply::Json("{\"result\":{\"OperadoraID\":\"123455\",\"cnpj\":\"12345678000195\",\"RazaoSocial\":12}}"),
         "Operadora Não Encontrada", nomeNumero.c_str()},
        {"noFields", KVTestHttpReply::Json("{\"result\":{\"dataregistro\":\"2015-03-01\"}}"), "Operadora Não Encontrada",
         semCampos.c_str()},
        {"noName", KVTestHttpReply::Json("{\"result\":{\"OperadoraID\":\"123455\",\"cnpj\":\"12345678000195\"}}"),
         "Operadora Não Encontrada", semNome.c_str()},
        {"anotherOperator",
         KVTestHttpReply::Json("{\"result\":{\"OperadoraID\":\"000019\",\"cnpj\":\"12345678000195\",\"RazaoSocial\":\"X Y\"}}"),
         "Operadora Não Encontrada", outra.c_str()},
        {"badCheckDigit",
         KVTestHttpReply::Json("{\"result\":{\"OperadoraID\":123456,\"cnpj\":\"12345678000195\",\"RazaoSocial\":\"X Y\"}}"),
         "Operadora Não Encontrada", digito.c_str()},
    };
    // All cases run on the same form, so the row has to survive every failure in turn, and the
    // button has to work again after each.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_boxes.clear();
        m_server.Queue(c.reply);
        m_form->btnOperadoraNuvem()->click();
        // Exactly one box per failure, checked fatally because the lines below read the first
        // entry.
        ASSERT_EQ(m_boxes.size(), 1);
        EXPECT_EQ(m_boxes[0].caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(m_boxes[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(m_boxes[0].details, QString::fromUtf8(c.details));
        expectRowUntouched();
    }
}

TEST_F(NovaCompetenciaNuvemTest, UnreachableServerIsAConnectionError)
{
    // A port with no listener makes the connection fail at once, without a reply to interpret.
    TKVApplication::GetInstance()->SetVar("APIHost",
                                          QStringLiteral("http://127.0.0.1:%1").arg(KVTestHttpServer::UnusedPort()));
    m_form->btnOperadoraNuvem()->click();
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes[0].caption, "Erro de Conexão");
    // The Portuguese in the text, the transfer library's words behind the details.
    EXPECT_EQ(m_boxes[0].text, QStringLiteral("O servidor 127.0.0.1 recusou a conexão"));
    // Only its presence is checked, since the wording belongs to the transfer library.
    EXPECT_FALSE(m_boxes[0].details.isEmpty());
    expectRowUntouched();
}
