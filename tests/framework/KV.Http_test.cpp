/*
 * Checks how a failed transfer is turned into a Portuguese reason, first from hand-built failures
 * and then from real ones. The table feeds MotivoDaFalha directly, one test case for each row, so
 * no network is needed there. The later tests run KVHttp::Perform against local servers and see
 * that the same wording reaches Error, with the library's own text kept in ErrorDetails. The last
 * ones cover a sink that refuses the body and a transfer blocked inside a cancelled job.
 */
#include <gtest/gtest.h>

#include "KV.Http.h"
#include "KV.Tarefa.h"
#include "KVTestHttpServer.h"

#include <QFile>
#include <QIODevice>
#include <QSignalSpy>

#include <cerrno>
#include <curl/curl.h>
#include <functional>

namespace {

// Builds a failure with a fixed server name, which the expected texts spell out. The system error
// matters where the curl code alone is too broad: CURLE_COULDNT_CONNECT reads differently for
// ECONNREFUSED and EHOSTUNREACH. An empty proxy stands for a direct connection.
TKVFalhaTransferencia Falha(int codigo, int sistema = 0, const char* proxy = "")
{
    TKVFalhaTransferencia f;
    f.Codigo = codigo;
    f.CodigoSistema = sistema;
    f.Servidor = QStringLiteral("www.ans.gov.br");
    f.Proxy = QString::fromUtf8(proxy);
    return f;
}

// An HTTP error travels as CURLE_HTTP_RETURNED_ERROR plus its status. The number chooses the
// sentence and the status line is quoted after it: 404 with "404 Not Found" ends in "(HTTP 404 Not
// Found)", while 599 with an empty line falls back to "(HTTP 599)".
TKVFalhaTransferencia Status(long status, const char* linha)
{
    TKVFalhaTransferencia f = Falha(CURLE_HTTP_RETURNED_ERROR);
    f.Status = status;
    f.LinhaStatus = QString::fromUtf8(linha);
    return f;
}

struct MotivoCase
{
    // Becomes part of the gtest case name, so it must be unique in the table and hold nothing but
    // letters, digits and underscores.
    const char* name;
    TKVFalhaTransferencia falha;
    QString motivo;
};

// Rows that share a curl code show what else decides the text. A refused connection blames the
// server, or the proxy when one is named; ETIMEDOUT while connecting reads the same as
// CURLE_OPERATION_TIMEDOUT; no system error gives the general sentence. Statuses without a
// sentence of their own fall back by class, as 418 and 599 do.
const MotivoCase kMotivos[] = {
    {"NameNotFound", Falha(CURLE_COULDNT_RESOLVE_HOST), "Não foi possível encontrar o servidor www.ans.gov.br"},
    {"ProxyNotFound", Falha(CURLE_COULDNT_RESOLVE_PROXY, 0, "proxy.local"),
     "Não foi possível encontrar o servidor proxy proxy.local"},
    {"Refused", Falha(CURLE_COULDNT_CONNECT, ECONNREFUSED), "O servidor www.ans.gov.br recusou a conexão"},
    {"RefusedByTheProxy", Falha(CURLE_COULDNT_CONNECT, ECONNREFUSED, "proxy.local"),
     "O servidor proxy proxy.local recusou a conexão"},
    {"NoRoute", Falha(CURLE_COULDNT_CONNECT, EHOSTUNREACH), "Não há caminho na rede até o servidor www.ans.gov.br"},
    {"NetworkDown", Falha(CURLE_COULDNT_CONNECT, ENETUNREACH), "Não há caminho na rede até o servidor www.ans.gov.br"},
    {"ConnectTimedOut", Falha(CURLE_COULDNT_CONNECT, ETIMEDOUT), "O servidor não respondeu a tempo"},
    {"OtherConnectFailure", Falha(CURLE_COULDNT_CONNECT), "Não foi possível conectar com o servidor www.ans.gov.br"},
    {"TimedOut", Falha(CURLE_OPERATION_TIMEDOUT), "O servidor não respondeu a tempo"},
    {"TlsHandshake", Falha(CURLE_SSL_CONNECT_ERROR),
     "Não foi possível estabelecer uma conexão segura (TLS) com o servidor www.ans.gov.br"},
    {"Certificate", Falha(CURLE_PEER_FAILED_VERIFICATION), "O certificado do servidor www.ans.gov.br foi recusado"},
    {"PinnedKey", Falha(CURLE_SSL_PINNEDPUBKEYNOTMATCH), "O certificado do servidor www.ans.gov.br foi recusado"},
    {"AuthorityFile", Falha(CURLE_SSL_CACERT_BADFILE), "O arquivo de autoridades certificadoras não pôde ser lido"},
    {"NoTls", Falha(CURLE_USE_SSL_FAILED), "O servidor www.ans.gov.br não oferece conexão segura (TLS)"},
    {"Login", Falha(CURLE_LOGIN_DENIED), "O servidor www.ans.gov.br recusou o usuário ou a senha"},
    {"NothingBack", Falha(CURLE_GOT_NOTHING), "O servidor www.ans.gov.br fechou a conexão sem responder"},
    {"Cut", Falha(CURLE_RECV_ERROR), "A conexão com o servidor www.ans.gov.br foi interrompida"},
    {"Redirects", Falha(CURLE_TOO_MANY_REDIRECTS), "O servidor www.ans.gov.br redirecionou o pedido vezes demais"},
    {"Other", Falha(CURLE_FTP_PORT_FAILED), "Falha de comunicação com o servidor www.ans.gov.br"},
    {"NotFound", Status(404, "404 Not Found"), "O endereço não foi encontrado no servidor (HTTP 404 Not Found)"},
    {"Forbidden", Status(403, "403 Forbidden"), "O servidor negou o acesso (HTTP 403 Forbidden)"},
    {"Unauthorized", Status(401, "401 Unauthorized"), "O servidor exige usuário e senha (HTTP 401 Unauthorized)"},
    {"InternalError", Status(500, "500 Internal Server Error"),
     "O servidor teve um erro interno (HTTP 500 Internal Server Error)"},
    {"Unavailable", Status(503, "503 Service Unavailable"),
     "O serviço está indisponível no momento (HTTP 503 Service Unavailable)"},
    {"OtherClientError", Status(418, "418 I'm a teapot"), "O servidor recusou o pedido (HTTP 418 I'm a teapot)"},
    {"OtherServerError", Status(599, ""), "O servidor teve um erro (HTTP 599)"},
};

class MotivoTest : public ::testing::TestWithParam<MotivoCase>
{
};

} // namespace

TEST_P(MotivoTest, EachClassOfFailureInPortuguese)
{
    const MotivoCase& c = GetParam();
    EXPECT_EQ(KVHttp::MotivoDaFalha(c.falha), c.motivo);
}

// Without the name generator gtest would number the cases; with it a failure shows the row's own
// name, such as NameNotFound.
INSTANTIATE_TEST_SUITE_P(KVHttp, MotivoTest, ::testing::ValuesIn(kMotivos),
                         [](const auto& info) { return std::string(info.param.name); });

// Real failures: the Portuguese alone in the message, libcurl's words apart for its details.
TEST(KVHttp, RealFailuresSayTheirReasonWithTheLibrarysTextApart)
{
    // Declared before the server that is given its address, so it is destroyed after that server.
    const KVTestTls tls;
    const KVTestTls outra;
    KVTestHttpServer seguro(&tls);
    KVTestHttpServer simples;
    // It holds the connection it never answers until it stops: a server of its own.
    KVTestHttpServer silencioso;
    KVTestHttpReply calado;
    calado.NeverAnswer = true;
    KVTestHttpReply ausente;
    ausente.Status = 404;
    ausente.Reason = "Not Found";
    const struct
    {
        const char* name;
        // Fills in the transfer just before it runs, and queues the server's reply where the case
        // needs one.
        std::function<void(TKVHttpTransfer&)> preparar;
        QString motivo;
        bool semDetalhes;   // the status says it all
    } casos[] = {
        {"Refused",
         [](TKVHttpTransfer& t) { t.Url = QStringLiteral("http://127.0.0.1:%1/x").arg(KVTestHttpServer::UnusedPort()); },
         QStringLiteral("O servidor 127.0.0.1 recusou a conexão"), false},
        {"Silent",
         [&](TKVHttpTransfer& t) {
             silencioso.Queue(calado);
             t.Url = silencioso.BaseUrl() + QStringLiteral("/x");
             t.ConnectTimeoutMs = 200;
             t.ReadTimeoutMs = 300;
         },
         QStringLiteral("O servidor não respondeu a tempo"), false},
        {"UnknownAuthority",
         [&](TKVHttpTransfer& t) {
             t.Url = seguro.BaseUrl() + QStringLiteral("/x");
             // The server presents a certificate from the first KVTestTls while the client is told
             // to trust the second one's authority, so verification has to fail.
             t.CAFile = outra.CAFile();
         },
         QStringLiteral("O certificado do servidor 127.0.0.1 foi recusado"), false},
        {"Status",
         [&](TKVHttpTransfer& t) {
             simples.Queue(ausente);
             t.Url = simples.BaseUrl() + QStringLiteral("/nada");
             // Makes the 404 count as a failed transfer, though the server did answer.
             t.FailOnError = true;
         },
         QStringLiteral("O endereço não foi encontrado no servidor (HTTP 404 Not Found)"), true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.name);
        TKVHttpTransfer t;
        // Set before the case's own preparation, which may override it: the silent server cuts it
        // to 200 ms so that the test does not wait long.
        t.ConnectTimeoutMs = 5000;
        c.preparar(t);
        const TKVHttpResult r = KVHttp::Perform(t);
        EXPECT_FALSE(r.TransportOk);
        EXPECT_EQ(r.Error, c.motivo);
        EXPECT_EQ(r.ErrorDetails.isEmpty(), c.semDetalhes) << r.ErrorDetails.toStdString();
        EXPECT_FALSE(r.ErrorDetails.contains(QLatin1Char('\n')));
    }
}

namespace {

// A device that refuses every write with its own English text.
class TDestinoRecusa : public QIODevice
{
public:
    // The device opens itself because QIODevice turns away writes on a closed device before they
    // reach writeData, and the chosen text would then never be set.
    explicit TDestinoRecusa(const QString& texto) : FTexto(texto) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64) override
    {
        setErrorString(FTexto);
        return -1;
    }

private:
    QString FTexto;
};

} // namespace

// A body that cannot be written where it was asked to go says why in Portuguese, as every file
// the program writes: Qt's and the system's English texts never follow the Portuguese alone.
TEST(KVHttp, ASinkThatCannotBeWrittenSaysWhyInPortuguese)
{
    KVTestHttpServer servidor;
    // This Linux device can be opened normally, but what is written to it fails with ENOSPC.
    QFile cheio(QStringLiteral("/dev/full"));
    ASSERT_TRUE(cheio.open(QIODevice::WriteOnly));
    TDestinoRecusa semEspaco(QStringLiteral("No space left on device"));
    TDestinoRecusa outro(QStringLiteral("Device is busy"));
    // The same full-disk reason must come out whether the device met a real system error or merely
    // carries the English text for it. A text that is not recognised is quoted in brackets after
    // "Erro desconhecido".
    const struct
    {
        const char* name;
        QIODevice* destino;
        QString motivo;
    } casos[] = {
        {"FullDisk", &cheio, QStringLiteral("Não há espaço suficiente no disco")},
        {"DeviceWithAKnownText", &semEspaco, QStringLiteral("Não há espaço suficiente no disco")},
        {"DeviceWithItsOwnText", &outro, QStringLiteral("Erro desconhecido (Device is busy)")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.name);
        KVTestHttpReply corpo;
        // One MiB is more than QFile holds in its buffer, so the failed write shows up while the
        // body is arriving and not at a later flush.
        corpo.Body = QByteArray(1024 * 1024, 'x');
        servidor.Queue(corpo);
        TKVHttpTransfer t;
        t.Url = servidor.BaseUrl() + QStringLiteral("/arquivo");
        t.ConnectTimeoutMs = 5000;
        t.Sink = c.destino;
        t.MaxBody = 0;
        const TKVHttpResult r = KVHttp::Perform(t);
        EXPECT_FALSE(r.TransportOk);
        EXPECT_EQ(r.Error, QStringLiteral("Não foi possível gravar os dados recebidos: ") + c.motivo);
    }
}

// A transfer inside a job stops at the job's cancel, though it has no cancel, nor any time limit,
// of its own: a server that accepts and never answers holds it until then.
TEST(KVHttp, AJobsCancelStopsTheTransferItBlocksIn)
{
    KVTestHttpServer silencioso;
    KVTestHttpReply calado;
    calado.NeverAnswer = true;
    silencioso.Queue(calado);
    // Shared with the job's function, so the result stays alive even if an ASSERT leaves the test
    // while the job still runs.
    auto resultado = std::make_shared<TKVHttpResult>();
    TKVTarefa tarefa([url = silencioso.BaseUrl() + QStringLiteral("/versao"), resultado](TKVTarefa::TExecucao&) {
        TKVHttpTransfer t;
        t.Url = url;
        *resultado = KVHttp::Perform(t);
    });
    // Attached before the job starts, so that its end cannot go by unseen.
    QSignalSpy terminou(&tarefa, &TKVTarefa::Terminou);
    tarefa.Iniciar();
    // Cancelling waits until the server has a connection; otherwise the cancel could reach a job
    // whose transfer had not begun, which is another case.
    ASSERT_TRUE(kvtest::WaitFor([&] { return silencioso.Connections() > 0; }));
    tarefa.Cancelar();
    // The limit just bounds a failing run. The result is read after this signal because the job's
    // function writes it.
    ASSERT_TRUE(terminou.wait(20000));
    EXPECT_FALSE(resultado->TransportOk);
    EXPECT_EQ(resultado->Error, QStringLiteral("A operação foi cancelada."));
}
