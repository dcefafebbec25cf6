/*
 * Sends mail through TKVClientSmtp to a local test server and checks both what the server recorded
 * and the error text the user would read. A test sets the server's options, starts it, gets a
 * client from kvmailtest::ClientFor and sends a message. It then waits for the session before
 * reading its commands, envelope and data, which ParseMail splits into headers and parts. Failure
 * tests mostly go through SendError and also check how far the exchange got. The server's
 * certificate comes from Pki(), so a client given the CA of that same set can verify it.
 */
#include "KV.ClientSmtp.h"

#include "KV.System.Exceptions.h"
#include "KVMailTestSupport.h"
#include "KVTestHttpServer.h"
#include "KVTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

using kvtest::TTestSmtpServer;

namespace {

// Built on first use and then shared, so the server certificate and the CA file given to a client
// belong together. A further call to MakeTestPki makes a separate set, which the TLS test uses as
// an unknown authority.
kvtest::TTestPki& Pki()
{
    static kvtest::TTestPki pki = kvtest::MakeTestPki();
    return pki;
}

// Returned by value, so a test can change its copy before it starts the server. The certificate
// and key are filled in for a plain server too.
TTestSmtpServer::TOptions Options(TTestSmtpServer::TTls tls = TTestSmtpServer::TTls::Plain)
{
    TTestSmtpServer::TOptions options = kvmailtest::LoginOptions();
    options.tls = tls;
    options.certPem = Pki().certPem;
    options.keyPem = Pki().keyPem;
    return options;
}

// The smallest message the tests need: a sender, one recipient, a subject and a body. Priority and
// IsBodyHtml keep their defaults, so a test that depends on either sets or checks it itself.
TKVMailMessage Simple()
{
    TKVMailMessage message;
    message.From = TKVMailAddress(QStringLiteral("remetente@exemplo.com.br"), QStringLiteral("Remetente"));
    message.To << TKVMailAddress(QStringLiteral("destino@exemplo.com.br"));
    message.Subject = QStringLiteral("Teste");
    message.Body = QStringLiteral("Corpo");
    return message;
}

// The text of the error Send raised; empty when it did not raise.
QString SendError(const TKVClientSmtp& client, const TKVMailMessage& message)
{
    // The result of Send is dropped, so an empty text means that nothing was raised, not that Send
    // returned true. An exception of another type passes through and fails the test.
    try {
        client.Send(message);
    } catch (const EKVException& e) {
        return e.message();
    }
    return QString();
}

// Used to prove that a command was not sent. SMTP verbs may come in either case, so the comparison
// ignores it.
bool AnyCommandStartsWith(const kvtest::TSmtpSession& session, const QString& prefix)
{
    for (const QString& command : session.commands)
        if (command.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    return false;
}

// The blank line at its end separates this heading from the reason, which
// EachFaultSaysItsOwnReason appends directly.
const QString kAuthPrefix = QStringLiteral("Falha de autenticação, verifique as configurações do SMTP.\r\n\r\n");

} // namespace

class ClientSmtp : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Returns the full path, ready to be used as an attachment. A failed write is recorded with
    // EXPECT_TRUE, since a fatal assertion is not possible in a function that returns a value.
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(dir.path()).filePath(name);
        EXPECT_TRUE(kvtest::writeFile(path, bytes));
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(ClientSmtp, MessageAsReceived)
{
    TTestSmtpServer server(Options());
    // 4096 bytes are 16 rounds of the 256 byte values, so NUL, CR and LF all pass through the
    // attachment's encoding.
    QByteArray fileBytes;
    for (int i = 0; i < 4096; ++i)
        fileBytes += char(i % 256);
    // The length is given because the text contains a NUL that would otherwise end it. It counts
    // bytes: 27 up to "teste" with "ú" taking two, then the line feed, the NUL and the three
    // letters of "fim", which makes 32.
    const QByteArray contentBytes("%PDF-1.4 conteúdo de teste\n\0fim", 32);

    TKVMailMessage message;
    message.From = TKVMailAddress(QStringLiteral("jose@exemplo.com.br"), QStringLiteral("José da Silva"));
    // One entry may hold several addresses separated by semicolons. The doubled semicolon and the
    // blank tail give no recipient, so this entry adds two and the next one a third.
    message.To << TKVMailAddress(QStringLiteral("ana@exemplo.com.br;;bia@exemplo.com.br; "))
               << TKVMailAddress(QStringLiteral("caio@exemplo.com.br"));
    message.CC << TKVMailAddress(QStringLiteral("copia@exemplo.com.br"));
    message.BCC << TKVMailAddress(QStringLiteral("oculta@exemplo.com.br"));
    message.ReplyTo = QStringLiteral("Suporte <resposta@exemplo.com.br>");
    message.Subject = QStringLiteral("Relatório de movimentação das operadoras de saúde suplementar do período");
    message.IsBodyHtml = true;
    // The run of 200 letters is longer than an encoded line may be, so the quoted-printable
    // encoder has to break it, and the decoded text must still equal the body.
    message.Body = QStringLiteral("<p>Olá, segue o relatório.</p>") + QString(200, QLatin1Char('x'));
    message.Attachments << TKVAttachment(WriteFile(QStringLiteral("relatório ção.pdf"), fileBytes));
    TKVAttachment content;
    content.FileName = QStringLiteral("dados.pdf");
    content.Content = QString::fromLatin1(contentBytes.toBase64());
    message.Attachments << content;
    message.Attachments << TKVAttachment(QStringLiteral("  ")); // neither file nor content: skipped

    ASSERT_TRUE(kvmailtest::ClientFor(server).Send(message));
    // The server records the exchange on its own side, so the test waits for the session before it
    // reads it.
    ASSERT_TRUE(server.WaitForSessions(1));
    const kvtest::TSmtpSession session = server.Sessions().at(0);

    EXPECT_EQ(session.ehlo, QStringLiteral("vortale"));
    EXPECT_TRUE(session.authenticated);
    EXPECT_EQ(session.mailFrom, QStringLiteral("jose@exemplo.com.br"));
    // The envelope lists To, then CC, then BCC. The blind copy is delivered through this list
    // alone: neither a header nor any other part of the data may show it.
    EXPECT_EQ(session.rcpt, (QStringList{"ana@exemplo.com.br", "bia@exemplo.com.br", "caio@exemplo.com.br",
                                         "copia@exemplo.com.br", "oculta@exemplo.com.br"}));

    const kvmailtest::TMail mail = kvmailtest::ParseMail(session.data);
    EXPECT_FALSE(mail.headers.contains("bcc"));
    EXPECT_FALSE(session.data.contains("oculta@"));
    EXPECT_EQ(mail.Header("to"), "ana@exemplo.com.br, bia@exemplo.com.br, caio@exemplo.com.br");
    EXPECT_EQ(mail.Header("cc"), "copia@exemplo.com.br");
    EXPECT_EQ(mail.Header("reply-to"), "\"Suporte\" <resposta@exemplo.com.br>");
    EXPECT_EQ(kvmailtest::DecodeHeader(mail.Header("from")), QStringLiteral("José da Silva <jose@exemplo.com.br>"));
    EXPECT_TRUE(mail.Header("subject").startsWith("=?UTF-8?B?"));
    EXPECT_EQ(kvmailtest::DecodeHeader(mail.Header("subject")), message.Subject);
    // The message sets no priority, so these are the values for the default, which is high.
    EXPECT_EQ(mail.Header("x-priority"), "1");
    EXPECT_EQ(mail.Header("importance"), "high");
    EXPECT_FALSE(mail.Header("date").isEmpty());
    // The domain is that of the sender's address.
    EXPECT_TRUE(mail.Header("message-id").endsWith("@exemplo.com.br>"));
    EXPECT_TRUE(mail.Header("content-type").startsWith("multipart/mixed"));
    // Every line of the data within the length mail programs accept.
    for (const QByteArray& line : session.data.split('\n'))
        EXPECT_LE(line.size(), 999);

    // The body, the file and the Base64 content make three parts; the attachment with a blank name
    // adds none.
    ASSERT_EQ(mail.parts.size(), 3);
    const kvmailtest::TPart& text = mail.parts.at(0);
    EXPECT_EQ(text.Header("content-type"), "text/html; charset=UTF-8");
    EXPECT_EQ(text.Header("content-transfer-encoding"), "quoted-printable");
    // Splitting at the line feed leaves the CR on each line. The limit of 77 below is therefore 76
    // characters plus CR, and the 999 used for the whole data is 998 plus CR.
    EXPECT_EQ(QString::fromUtf8(text.content), message.Body);
    for (const QByteArray& line : text.raw.split('\n'))
        EXPECT_LE(line.size(), 77);

    const kvmailtest::TPart& file = mail.parts.at(1);
    EXPECT_EQ(file.Header("content-transfer-encoding"), "base64");
    EXPECT_EQ(file.Header("content-type"), "application/pdf");
    // A name outside ASCII goes out as UTF-8 with percent signs: "ó" becomes %C3%B3, the space %20
    // and "ção" %C3%A7%C3%A3o. The plain "dados.pdf" below keeps the simple quoted form.
    EXPECT_TRUE(file.Header("content-disposition").contains("filename*=UTF-8''relat%C3%B3rio%20%C3%A7%C3%A3o.pdf"))
        << file.Header("content-disposition").toStdString();
    EXPECT_EQ(file.content, fileBytes);

    const kvmailtest::TPart& data = mail.parts.at(2);
    EXPECT_TRUE(data.Header("content-disposition").contains("filename=\"dados.pdf\""))
        << data.Header("content-disposition").toStdString();
    EXPECT_EQ(data.content, contentBytes);
}

TEST_F(ClientSmtp, RecipientsKeepTheirNamesAndTextAttachmentsTheirCharset)
{
    TTestSmtpServer server(Options());
    TKVMailMessage message = Simple();
    message.From = TKVMailAddress(QStringLiteral("lab@lab.local"), QStringLiteral("Laboratório São José"));
    message.To.clear();
    // These four entries cover a name outside ASCII with blanks around the address, a name with
    // quotes, one name given for two addresses and a blank name. In the result the quotes are
    // escaped, and the last two entries go out as bare addresses.
    message.To << TKVMailAddress(QStringLiteral(" suporte@lab.local "), QStringLiteral("Suporte Técnico Ação"))
               << TKVMailAddress(QStringLiteral("ana@lab.local"), QStringLiteral("Ana \"A\" Silva"))
               << TKVMailAddress(QStringLiteral("b@lab.local;c@lab.local"), QStringLiteral("Dois Endereços"))
               << TKVMailAddress(QStringLiteral("d@lab.local"), QStringLiteral("  "));
    message.CC << TKVMailAddress(QStringLiteral("copia@lab.local"), QStringLiteral("Cópia\r\nBcc: x@y.z"));
    // Six more recipients make the Cc header long enough that it has to be folded.
    for (int i = 0; i < 6; ++i)
        message.CC << TKVMailAddress(QStringLiteral("pessoa%1@lab.local").arg(i), QStringLiteral("Pessoa Número %1").arg(i));
    // The two files hold similar text in different encodings: C3 A7 C3 A3 is valid UTF-8 for "çã",
    // while E7 E3 is not valid UTF-8 and so must be labelled windows-1252.
    message.Attachments << TKVAttachment(WriteFile(QStringLiteral("notas.txt"), QByteArray("A\xC3\xA7\xC3\xA3o\r\n")));
    message.Attachments << TKVAttachment(WriteFile(QStringLiteral("dados.csv"), QByteArray("A\xE7\xE3o;1\r\n")));
    TKVAttachment texto;
    texto.FileName = QStringLiteral("leia.txt");
    texto.Content = QString::fromLatin1(QByteArray("somente ascii").toBase64());
    message.Attachments << texto;
    TKVAttachment cortado;   // a sequence cut short at the end is no UTF-8
    cortado.FileName = QStringLiteral("cortado.txt");
    cortado.Content = QString::fromLatin1(QByteArray("fim \xC3").toBase64());
    message.Attachments << cortado;

    ASSERT_TRUE(kvmailtest::ClientFor(server).Send(message));
    ASSERT_TRUE(server.WaitForSessions(1));
    const kvtest::TSmtpSession session = server.Sessions().at(0);
    EXPECT_EQ(session.rcpt, (QStringList{"suporte@lab.local", "ana@lab.local", "b@lab.local", "c@lab.local", "d@lab.local",
                                         "copia@lab.local", "pessoa0@lab.local", "pessoa1@lab.local", "pessoa2@lab.local",
                                         "pessoa3@lab.local", "pessoa4@lab.local", "pessoa5@lab.local"}));
    const kvmailtest::TMail mail = kvmailtest::ParseMail(session.data);
    EXPECT_TRUE(mail.Header("to").startsWith("=?UTF-8?B?")) << mail.Header("to").toStdString();
    EXPECT_EQ(kvmailtest::DecodeHeader(mail.Header("to")),
              QStringLiteral("Suporte Técnico Ação <suporte@lab.local>, \"Ana \\\"A\\\" Silva\" <ana@lab.local>, b@lab.local, "
                             "c@lab.local, d@lab.local"));
    // The CR and the LF in the name each became a space, hence the two blanks. What looked like a
    // Bcc header stays part of the name.
    QString cc = QStringLiteral("Cópia  Bcc: x@y.z <copia@lab.local>");
    for (int i = 0; i < 6; ++i)
        cc += QStringLiteral(", Pessoa Número %1 <pessoa%1@lab.local>").arg(i);
    EXPECT_EQ(kvmailtest::DecodeHeader(mail.Header("cc")), cc);
    EXPECT_FALSE(mail.headers.contains("bcc"));
    EXPECT_EQ(kvmailtest::DecodeHeader(mail.Header("from")), QStringLiteral("Laboratório São José <lab@lab.local>"));
    // Folded: no header line runs past what mail programs show in one line.
    const QByteArray cabecalho = session.data.left(session.data.indexOf("\r\n\r\n"));
    QByteArray campo;
    int linhasDosEnderecos = 0;
    // A line that begins with a space continues the field before it, so campo keeps its value and
    // the folded lines are counted for the right header. Trimming takes off the leading space and
    // the CR before the length is measured.
    for (const QByteArray& linha : cabecalho.split('\n')) {
        if (!linha.startsWith(' '))
            campo = linha.left(linha.indexOf(':')).toLower();
        if (campo == "to" || campo == "cc" || campo == "from") {
            ++linhasDosEnderecos;
            EXPECT_LE(linha.trimmed().size(), 78) << linha.toStdString();
        }
    }
    // From, To and Cc would take three lines if none were folded, so more than four shows that
    // folding took place.
    EXPECT_GT(linhasDosEnderecos, 4);

    ASSERT_EQ(mail.parts.size(), 5);
    // The bytes of the attachments arrive unchanged and the charset label alone depends on them.
    // Pure ASCII counts as UTF-8, while the lone C3 at the end of "cortado.txt" does not.
    EXPECT_EQ(mail.parts.at(1).Header("content-type"), "text/plain; charset=UTF-8");
    EXPECT_EQ(mail.parts.at(1).content, QByteArray("A\xC3\xA7\xC3\xA3o\r\n"));
    EXPECT_EQ(mail.parts.at(2).Header("content-type"), "text/csv; charset=windows-1252");
    EXPECT_EQ(mail.parts.at(2).content, QByteArray("A\xE7\xE3o;1\r\n"));
    EXPECT_EQ(mail.parts.at(3).Header("content-type"), "text/plain; charset=UTF-8");
    EXPECT_EQ(mail.parts.at(4).Header("content-type"), "text/plain; charset=windows-1252");
}

TEST_F(ClientSmtp, PriorityHeaders)
{
    const struct
    {
        TMailPriority priority;
        const char* xPriority;
        const char* importance;
    } cases[] = {
        {TMailPriority::mpyHigh, "1", "high"},
        {TMailPriority::mpyNormal, "3", "normal"},
        {TMailPriority::mpyLow, "5", "low"},
    };
    // Pins the default: a message that says nothing about its priority goes out as high.
    EXPECT_EQ(TKVMailMessage().Priority, TMailPriority::mpyHigh);
    TTestSmtpServer server(Options());
    // One server handles the three cases, so the wait is for a growing total and the newest
    // session is the one examined.
    int sessions = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xPriority);
        TKVMailMessage message = Simple();
        message.Priority = c.priority;
        ASSERT_TRUE(kvmailtest::ClientFor(server).Send(message));
        ASSERT_TRUE(server.WaitForSessions(++sessions));
        const kvmailtest::TMail mail = kvmailtest::ParseMail(server.Sessions().last().data);
        EXPECT_EQ(mail.Header("x-priority"), c.xPriority);
        EXPECT_EQ(mail.Header("importance"), c.importance);
    }
}

TEST_F(ClientSmtp, BlankSenderIsTheAccountUser)
{
    TTestSmtpServer::TOptions options = Options();
    options.user = QStringLiteral("conta@exemplo.com.br");
    TTestSmtpServer server(options);
    TKVMailMessage message = Simple();
    // With no sender address, the login name takes its place both in the envelope and in the From
    // header. There it also serves as the display name and is quoted.
    message.From = TKVMailAddress();
    message.IsBodyHtml = false;
    message.Body = QStringLiteral("linha 1\nlinha 2");
    ASSERT_TRUE(kvmailtest::ClientFor(server, options.user).Send(message));
    ASSERT_TRUE(server.WaitForSessions(1));
    const kvtest::TSmtpSession session = server.Sessions().at(0);
    EXPECT_EQ(session.mailFrom, options.user);
    const kvmailtest::TMail mail = kvmailtest::ParseMail(session.data);
    EXPECT_EQ(mail.Header("from"), "\"conta@exemplo.com.br\" <conta@exemplo.com.br>");
    ASSERT_EQ(mail.parts.size(), 1);
    EXPECT_EQ(mail.parts.at(0).Header("content-type"), "text/plain; charset=UTF-8");
    // The single line feed of the body reaches the server as CR LF.
    EXPECT_EQ(mail.parts.at(0).content, "linha 1\r\nlinha 2");
}

TEST_F(ClientSmtp, LineBreaksNeverAddHeaders)
{
    TTestSmtpServer server(Options());
    TKVMailMessage message = Simple();
    // Both texts try to start a new header line. A CR or LF becomes a space, so "Oi\r\nBcc:"
    // arrives as "Oi  Bcc:" with two blanks and the envelope keeps its one recipient.
    message.Subject = QStringLiteral("Oi\r\nBcc: intruso@exemplo.com.br");
    message.From.DisplayName = QStringLiteral("Nome\nX-Extra: 1");
    ASSERT_TRUE(kvmailtest::ClientFor(server).Send(message));
    ASSERT_TRUE(server.WaitForSessions(1));
    const kvmailtest::TMail mail = kvmailtest::ParseMail(server.Sessions().at(0).data);
    EXPECT_FALSE(mail.headers.contains("bcc"));
    EXPECT_FALSE(mail.headers.contains("x-extra"));
    EXPECT_EQ(mail.Header("subject"), "Oi  Bcc: intruso@exemplo.com.br");
    EXPECT_EQ(server.Sessions().at(0).rcpt, QStringList{"destino@exemplo.com.br"});
}

TEST_F(ClientSmtp, RefusedBeforeAnyConnection)
{
    TTestSmtpServer server(Options());
    // Each case spoils one thing in an otherwise good message or client, and the error is compared
    // whole. In the address errors the line breaks show as spaces, so the message shown to the
    // user stays on one line.
    const struct
    {
        const char* name;
        std::function<void(TKVMailMessage&, TKVClientSmtp&)> change;
        QString error;
    } cases[] = {
        {"missing file",
         [this](TKVMailMessage& m, TKVClientSmtp&) {
             m.Attachments << TKVAttachment(QDir(dir.path()).filePath(QStringLiteral("nao-existe.pdf")));
         },
         QStringLiteral("Anexo de arquivo não encontrado: ") + QDir(dir.path()).filePath(QStringLiteral("nao-existe.pdf"))},
        {"content not in Base64",
         [](TKVMailMessage& m, TKVClientSmtp&) {
             TKVAttachment a;
             a.FileName = QStringLiteral("x.pdf");
             a.Content = QStringLiteral("!!não é base64!!");
             m.Attachments << a;
         },
         QStringLiteral("O conteúdo do anexo não está em Base64: x.pdf")},
        {"line break in a recipient",
         [](TKVMailMessage& m, TKVClientSmtp&) {
             m.To = {TKVMailAddress(QStringLiteral("a@exemplo.com.br\r\nRCPT TO:<b@exemplo.com.br>"))};
         },
         QStringLiteral("Endereço de e-mail inválido: a@exemplo.com.br  RCPT TO:<b@exemplo.com.br>")},
        {"line break in the sender",
         [](TKVMailMessage& m, TKVClientSmtp&) { m.From.Address = QStringLiteral("a@exemplo.com.br\nb"); },
         QStringLiteral("Endereço de e-mail inválido: a@exemplo.com.br b")},
        {"no recipient",
         [](TKVMailMessage& m, TKVClientSmtp&) { m.To = {TKVMailAddress(QStringLiteral(" ; "))}; },
         QStringLiteral("Nenhum destinatário foi informado.")},
        {"no host", [](TKVMailMessage&, TKVClientSmtp& c) { c.Host = QStringLiteral("  "); },
         QStringLiteral("O servidor SMTP não foi informado.")},
        {"host with a path", [](TKVMailMessage&, TKVClientSmtp& c) { c.Host = QStringLiteral("exemplo.com/x?y"); },
         QStringLiteral("O servidor SMTP é inválido: exemplo.com/x?y")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Message and client are made anew for each case, so a change does not carry over into the
        // next one.
        TKVMailMessage message = Simple();
        TKVClientSmtp client = kvmailtest::ClientFor(server);
        c.change(message, client);
        EXPECT_EQ(SendError(client, message), c.error);
    }
    // One count after the loop covers the whole table: the checks must have run before the client
    // opened a connection.
    EXPECT_EQ(server.Connections(), 0);
}

TEST_F(ClientSmtp, RefusedLoginSendsNothing)
{
    TTestSmtpServer server(Options());
    const QString error = SendError(kvmailtest::ClientFor(server, QStringLiteral("conta"), QStringLiteral("errada")),
                                    Simple());
    EXPECT_TRUE(error.startsWith(kAuthPrefix)) << error.toStdString();
    // After the heading comes the reason in the user's language, and then the server's own reply
    // with its code 535. The password that was tried must not appear in the text.
    EXPECT_TRUE(error.startsWith(kAuthPrefix + QStringLiteral("O servidor 127.0.0.1 recusou o usuário ou a senha.\r\n")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("535 5.7.8"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("errada")));
    ASSERT_TRUE(server.WaitForSessions(1));
    const kvtest::TSmtpSession session = server.Sessions().at(0);
    // Shows that the wrong password did reach the server, so the refusal is the server's answer
    // and not a check made by the client.
    EXPECT_EQ(session.authPassword, QStringLiteral("errada"));
    EXPECT_FALSE(AnyCommandStartsWith(session, QStringLiteral("MAIL")));
    EXPECT_TRUE(session.data.isEmpty());
}

TEST_F(ClientSmtp, RefusedRecipientSendsNoData)
{
    TTestSmtpServer::TOptions options = Options();
    options.refusedRecipients << QStringLiteral("ninguem@exemplo.com.br");
    TTestSmtpServer server(options);
    TKVMailMessage message = Simple();
    // The message also has a good recipient in To. One refused address stops the whole message
    // before DATA, so it does not reach a part of the recipients.
    message.CC << TKVMailAddress(QStringLiteral("ninguem@exemplo.com.br"));
    const QString error = SendError(kvmailtest::ClientFor(server), message);
    // The login succeeded here, so the heading about authentication would mislead the user.
    EXPECT_FALSE(error.startsWith(QStringLiteral("Falha de autenticação"))) << error.toStdString();
    EXPECT_TRUE(error.startsWith(QStringLiteral("O servidor recusou o destinatário <ninguem@exemplo.com.br>.")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("550 5.1.1"))) << error.toStdString();
    ASSERT_TRUE(server.WaitForSessions(1));
    EXPECT_FALSE(AnyCommandStartsWith(server.Sessions().at(0), QStringLiteral("DATA")));
    EXPECT_TRUE(server.Sessions().at(0).data.isEmpty());
}

// One combination of server mode and certificate authority with its expected outcome. trustedCa
// false gives the client a CA file that did not sign the server's certificate.
struct TlsCase
{
    const char* name;
    TTestSmtpServer::TTls serverTls;
    bool offerStartTls;
    bool trustedCa;
    bool sent;
    const char* reason; // part of the error when not sent
};

// A separate fixture because the tests take a parameter; the folder holds the CA file handed to
// the client.
class ClientSmtpTls : public ::testing::TestWithParam<TlsCase>
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

TEST_P(ClientSmtpTls, EncryptedOrNothing)
{
    const TlsCase& c = GetParam();
    TTestSmtpServer::TOptions options = Options(c.serverTls);
    options.offerStartTls = c.offerStartTls;
    TTestSmtpServer server(options);
    TKVClientSmtp client = kvmailtest::ClientFor(server);
    client.EnableSSL = true;
    // On the port named here the client starts TLS as soon as it connects, so the implicit cases
    // set it to the server's own port. In the other cases 465 is kept, and the client has to ask
    // for STARTTLS.
    client.ImplicitTlsPort = c.serverTls == TTestSmtpServer::TTls::Implicit ? server.Port() : 465;
    const QString caFile = QDir(dir.path()).filePath(QStringLiteral("ca.pem"));
    // A second call to MakeTestPki yields an authority unrelated to the server's certificate,
    // which makes a well-formed CA file that cannot verify this server.
    ASSERT_TRUE(kvtest::writeFile(caFile, c.trustedCa ? Pki().caPem : kvtest::MakeTestPki().caPem));
    client.CAFile = caFile;

    const QString error = SendError(client, Simple());
    ASSERT_TRUE(server.WaitForSessions(1));
    const kvtest::TSmtpSession session = server.Sessions().at(0);
    // A sent message must have gone over TLS and after a login. The return keeps these cases away
    // from the checks for refused ones.
    if (c.sent) {
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_TRUE(session.tls);
        EXPECT_TRUE(session.authenticated);
        EXPECT_FALSE(session.data.isEmpty());
        return;
    }
    // A secure channel refused is no authentication failure.
    EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.reason) + QStringLiteral("\r\n"))) << error.toStdString();
    // No login and no message went over the connection.
    EXPECT_FALSE(AnyCommandStartsWith(session, QStringLiteral("AUTH")));
    // EnableSSL is a demand and not a preference: when the channel cannot be secured, the client
    // stops instead of going on in plain text, so the server sees neither login data nor message.
    EXPECT_FALSE(AnyCommandStartsWith(session, QStringLiteral("MAIL")));
    EXPECT_TRUE(session.authUser.isEmpty());
    EXPECT_TRUE(session.data.isEmpty());
}

// Two cases succeed, one for each way of starting TLS. A server without STARTTLS and a plain one
// give the same text, while an unknown authority gives the certificate error in both modes.
const TlsCase kTlsCases[] = {
    {"StartTls", TTestSmtpServer::TTls::StartTls, true, true, true, ""},
    {"Implicit", TTestSmtpServer::TTls::Implicit, true, true, true, ""},
    {"StartTlsNotOffered", TTestSmtpServer::TTls::StartTls, false, true, false,
     "O servidor 127.0.0.1 não oferece conexão segura (TLS)."},
    {"PlainServer", TTestSmtpServer::TTls::Plain, true, true, false, "O servidor 127.0.0.1 não oferece conexão segura (TLS)."},
    {"StartTlsUnknownCa", TTestSmtpServer::TTls::StartTls, true, false, false,
     "O certificado do servidor 127.0.0.1 foi recusado."},
    {"ImplicitUnknownCa", TTestSmtpServer::TTls::Implicit, true, false, false,
     "O certificado do servidor 127.0.0.1 foi recusado."},
};

INSTANTIATE_TEST_SUITE_P(Modes, ClientSmtpTls, ::testing::ValuesIn(kTlsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever listens without greeting is no mail server, and that is what the user reads.
TEST_F(ClientSmtp, ServerThatNeverGreetsIsSaidToBeNoMailServer)
{
    TTestSmtpServer::TOptions options = Options();
    options.silent = true;
    TTestSmtpServer server(options);
    TKVClientSmtp client = kvmailtest::ClientFor(server);
    // The server accepts the connection and says nothing, so this timeout is what ends the wait;
    // half a second keeps the test short.
    client.TimeoutMs = 500;
    const QString error = SendError(client, Simple());
    EXPECT_TRUE(error.startsWith(QStringLiteral("O servidor 127.0.0.1 aceitou a conexão, mas não se apresentou como "
                                                "servidor de e-mail.\r\n")))
        << error.toStdString();
}

// Each fault says its own reason first; only a refused login is called an authentication
// failure.
TEST_F(ClientSmtp, EachFaultSaysItsOwnReason)
{
    // servidor changes the options before the server starts and cliente changes the client and
    // message afterwards. autenticacao tells whether the heading about authentication is expected.
    struct Caso
    {
        const char* name;
        std::function<void(TTestSmtpServer::TOptions&)> servidor;
        std::function<void(TKVClientSmtp&, TKVMailMessage&)> cliente;
        QString primeiraLinha;
        bool autenticacao;
    };
    // Four of the five cases expect no heading, among them the two in which no usable mail server
    // answered. UnusedPort supplies a port where nothing listens, so the connection itself is
    // refused.
    const Caso casos[] = {
        {"WrongPassword", [](TTestSmtpServer::TOptions&) {},
         [](TKVClientSmtp& c, TKVMailMessage&) { c.Credentials.Password = QStringLiteral("errada"); },
         QStringLiteral("O servidor 127.0.0.1 recusou o usuário ou a senha."), true},
        {"RefusedRecipient", [](TTestSmtpServer::TOptions& o) { o.refusedRecipients << QStringLiteral("x@exemplo.com.br"); },
         [](TKVClientSmtp&, TKVMailMessage& m) { m.To = {TKVMailAddress(QStringLiteral("x@exemplo.com.br"))}; },
         QStringLiteral("O servidor recusou o destinatário <x@exemplo.com.br>."), false},
        {"NoStartTls", [](TTestSmtpServer::TOptions& o) { o.tls = TTestSmtpServer::TTls::StartTls; o.offerStartTls = false; },
         [](TKVClientSmtp& c, TKVMailMessage&) { c.EnableSSL = true; },
         QStringLiteral("O servidor 127.0.0.1 não oferece conexão segura (TLS)."), false},
        {"NoGreeting", [](TTestSmtpServer::TOptions& o) { o.silent = true; },
         [](TKVClientSmtp& c, TKVMailMessage&) { c.TimeoutMs = 500; },
         QStringLiteral("O servidor 127.0.0.1 aceitou a conexão, mas não se apresentou como servidor de e-mail."), false},
        {"NothingListens", [](TTestSmtpServer::TOptions&) {},
         [](TKVClientSmtp& c, TKVMailMessage&) { c.Port = KVTestHttpServer::UnusedPort(); },
         QStringLiteral("O servidor 127.0.0.1 recusou a conexão."), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.name);
        // The order matters: the options must be changed before the server is built from them, and
        // the client needs the running server's address before the case alters it.
        TTestSmtpServer::TOptions options = Options();
        c.servidor(options);
        TTestSmtpServer server(options);
        TKVClientSmtp client = kvmailtest::ClientFor(server);
        TKVMailMessage message = Simple();
        c.cliente(client, message);
        const QString error = SendError(client, message);
        // For WrongPassword this gives the heading, a blank line, the reason and a line break; for
        // the other cases it starts with the reason itself.
        const QString esperado = (c.autenticacao ? kAuthPrefix : QString()) + c.primeiraLinha + QStringLiteral("\r\n");
        EXPECT_TRUE(error.startsWith(esperado)) << error.toStdString();
        // libcurl's words follow on a line of their own.
        EXPECT_GT(error.size(), esperado.size()) << error.toStdString();
    }
}

TEST_F(ClientSmtp, CancelStopsTheExchange)
{
    TTestSmtpServer server(Options());
    // Raised before Send begins, so the cancel needs no second thread. Send answers it with an
    // exception, unlike a backup, which returns false.
    const std::atomic_bool canceled{true};
    // SendError passes no cancel flag, so the same catching is done here. An empty text would mean
    // that Send raised nothing.
    EXPECT_EQ([&] {
        try {
            kvmailtest::ClientFor(server).Send(Simple(), &canceled);
        } catch (const EKVException& e) {
            return e.message();
        }
        return QString();
    }(),
              QStringLiteral("Envio cancelado pelo usuário."));
    // The cancel may come before or after the connection is made. No session at all is fine, and a
    // session that did start must hold no message data.
    for (const kvtest::TSmtpSession& session : server.Sessions())
        EXPECT_TRUE(session.data.isEmpty());
}

TEST_F(ClientSmtp, PlainTextAdapterUsesTheClientSender)
{
    TTestSmtpServer server(Options());
    TKVClientSmtp client = kvmailtest::ClientFor(server);
    client.From = TKVMailAddress(QStringLiteral("conta@exemplo.com.br"), QStringLiteral("Operadora"));
    // TKVMailData is given no sender here, so the address has to come from the client's From, as
    // the envelope check below confirms.
    TKVMailData data;
    data.To << QStringLiteral("suporte@exemplo.com.br");
    data.Subject = QStringLiteral("Erro de sistema");
    // The tag must arrive as typed: this form of Send produces text/plain and does not treat the
    // body as HTML.
    data.Body = QStringLiteral("linha\r\n<b>");
    EXPECT_TRUE(client.Send(data));
    EXPECT_TRUE(client.LastError().isEmpty());
    ASSERT_TRUE(server.WaitForSessions(1));
    const kvtest::TSmtpSession session = server.Sessions().at(0);
    EXPECT_EQ(session.mailFrom, QStringLiteral("conta@exemplo.com.br"));
    EXPECT_EQ(session.rcpt, QStringList{"suporte@exemplo.com.br"});
    const kvmailtest::TMail mail = kvmailtest::ParseMail(session.data);
    ASSERT_EQ(mail.parts.size(), 1);
    EXPECT_EQ(mail.parts.at(0).Header("content-type"), "text/plain; charset=UTF-8");
    EXPECT_EQ(mail.parts.at(0).content, "linha\r\n<b>");

    client.Credentials.Password = QStringLiteral("errada");
    // This form of Send reports a failure by returning false and keeping the text in LastError,
    // where the one taking a TKVMailMessage raises. The same client is used again, so LastError
    // goes from empty to filled.
    EXPECT_FALSE(client.Send(data));
    EXPECT_TRUE(client.LastError().startsWith(kAuthPrefix)) << client.LastError().toStdString();
}
