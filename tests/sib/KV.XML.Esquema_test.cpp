/*
 * Exercises the download, caching and use of an XSD schema set against a local HTTPS test server.
 * Each fixture holds its own server, a temporary cache folder and a settable clock, and Config()
 * ties the three into one client configuration. Moving the clock ages the cached set, while the
 * server's request log shows whether a call touched the network. The first tests drive
 * TKVXMLEsquemaRemoto directly, a parameterised suite then makes its fetch fail in many ways, and
 * the later ones go through TKVXMLVerificacao::Executar and the text shown before a check. Steps
 * within one test often build on the cache and server state left by the step before.
 */
#include "KV.XML.Esquema.h"

#include "EsquemaTestSupport.h"
#include "KV.XML.Valid.h"
#include "KVTestDisco.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <iostream>

using namespace esquematest;

namespace {

// A file that cannot be opened reads as empty, so a missing file shows up as a content mismatch
// against the non-empty text the tests expect.
QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class KVXMLEsquemaTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with a cache
    // folder that could not be created.
    void SetUp() override { ASSERT_TRUE(cache.isValid()); }
    // The clock goes in by address, so a test ages the cache just by assigning agora. The
    // configuration must not outlive the fixture.
    TKVXMLEsquemaConfig Config() const { return servidor.Config(cache.path(), &agora); }

    // Validates the document against the set as the check does.
    static bool Valida(const TKVXMLEsquemaCache& esquema, const QByteArray& documento, QString* erros = nullptr)
    {
        TKVXMLValid valid;
        // The folder has to be set before the validation call, because the main schema's includes
        // lie in subfolders of it.
        valid.PastaEsquema = esquema.Pasta;
        const bool ok = valid.ValidFromContentXML(documento, esquema.Arquivo, true);
        // The text is copied out after success as well as failure, so a string reused between
        // calls holds the result of the last one.
        if (erros)
            *erros = valid.ObterErro();
        return ok;
    }

    // googletest builds a new fixture for each test, so the request count starts at zero and the
    // cache starts empty every time.
    TServidorEsquemas servidor;
    QTemporaryDir cache;
    // A fixed UTC instant keeps the ages exact: no daylight saving change can shift a limit that
    // is tested to the second.
    QDateTime agora = QDateTime(QDate(2026, 3, 5), QTime(13, 30), Qt::UTC);
};

} // namespace

TEST_F(KVXMLEsquemaTest, TheSetIsFetchedWithItsIncludesAndItsFacetsAreChecked)
{
    TKVXMLEsquemaRemoto remoto(Config());
    // Looking in the empty cache finds nothing and asks the server nothing; the request list below
    // holds only the three files of Obter().
    EXPECT_FALSE(remoto.Cache());
    const TKVXMLEsquemaObtido obtido = remoto.Obter();
    ASSERT_TRUE(obtido.Esquema) << obtido.Falha.toStdString();
    EXPECT_TRUE(obtido.Baixado);
    EXPECT_EQ(obtido.Falha, QString());
    // The main file comes first and each include follows once. nome.xsd is reached through
    // simples.xsd: from tipos/, "../comum/nome.xsd" resolves to schemas/comum/nome.xsd.
    EXPECT_EQ(servidor.Caminhos(), (QList<QByteArray>{kPrincipal, kSimples, kNome}));
    EXPECT_EQ(obtido.Esquema->ObtidoEm, agora);
    EXPECT_EQ(obtido.Esquema->Endereco, servidor.Endereco());
    // The set keeps the address's folders, so that "../comum" lies inside it on disk too.
    const QDir pasta(obtido.Esquema->Pasta);
    // The added slash makes this a test for a folder inside the cache; without it a sibling whose
    // name merely begins with the same text would pass.
    EXPECT_TRUE(obtido.Esquema->Pasta.startsWith(cache.path() + QLatin1Char('/')));
    EXPECT_EQ(obtido.Esquema->Arquivo, pasta.filePath(QStringLiteral("padroes/sib/schemas/sib.xsd")));
    EXPECT_EQ(ler(pasta.filePath(QStringLiteral("padroes/sib/schemas/tipos/simples.xsd"))), Simples());
    EXPECT_EQ(ler(pasta.filePath(QStringLiteral("padroes/sib/schemas/comum/nome.xsd"))), Nome());
    EXPECT_EQ(PastasDoCache(cache.path()), QStringList{QStringLiteral("conjunto")});

    QString erros;
    EXPECT_TRUE(Valida(*obtido.Esquema, Documento("123"), &erros)) << erros.toStdString();
    // Both values break a facet: '12A' has a letter where three digits are required, and 'MARIANA'
    // has 7 characters where 5 are allowed. The two messages show that validation goes on after
    // the first error, and that the facets of the included files are in force.
    EXPECT_FALSE(Valida(*obtido.Esquema, Documento("12A", "MARIANA"), &erros));
    EXPECT_EQ(erros, QStringLiteral("Element 'codigo': [facet 'pattern'] The value '12A' is not accepted by the "
                                    "pattern '[0-9]{3}'. Linha: 2 Posição: 27\n"
                                    "Element 'nome': [facet 'maxLength'] The value has a length of '7'; this "
                                    "exceeds the allowed maximum length of '5'. Linha: 2 Posição: 47"))
        << erros.toStdString();
}

TEST_F(KVXMLEsquemaTest, AFreshSetIsReusedAnOldOneOrARequestFetchesAgain)
{
    ASSERT_TRUE(TKVXMLEsquemaRemoto(Config()).Obter().Baixado);
    // One full fetch costs three requests, one for each file of the set. The count kept in the
    // loop below starts from this.
    ASSERT_EQ(servidor.Pedidos(), 3);

    // One step of a sequence, not an independent case: each row starts from the cache and the
    // fetch time left by the rows before it.
    struct Caso
    {
        const char* nome;
        // Counted from the last real download, not from the previous row. A row that only reuses
        // the set leaves the starting point where it was.
        qint64 idade;   // seconds since the last fetch
        bool forcar;
        bool baixa;
    };
    // The limit is exclusive: one second below the maximum age is still fresh, exactly the maximum
    // fetches again. "APedido" repeats the age of the row before it with forcar set, so only the
    // request explains its download. A negative age, where the clock stands before the last fetch,
    // also counts as old.
    const Caso casos[] = {
        {"LogoDepois", 60, false, false},
        {"QuaseSeteDias", kKVIdadeMaximaEsquemaSegundos - 1, false, false},
        {"APedido", kKVIdadeMaximaEsquemaSegundos - 1, true, true},
        {"UmDiaDepoisDoPedido", 24 * 3600, false, false},
        {"SeteDias", kKVIdadeMaximaEsquemaSegundos, false, true},
        {"RelogioAtrasado", -3600, false, true},
    };
    QDateTime ultimo = agora;
    int pedidos = 3;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        agora = ultimo.addSecs(c.idade);
        const TKVXMLEsquemaObtido obtido = TKVXMLEsquemaRemoto(Config()).Obter(c.forcar);
        ASSERT_TRUE(obtido.Esquema);
        EXPECT_EQ(obtido.Baixado, c.baixa);
        EXPECT_EQ(obtido.Falha, QString());
        // Expected values move only on a download. Three of the six rows download, so the count
        // goes from 3 to 12, and after the last row ultimo lies one hour earlier than before it.
        if (c.baixa) {
            pedidos += 3;
            ultimo = agora;
        }
        EXPECT_EQ(obtido.Esquema->ObtidoEm, ultimo);
        EXPECT_EQ(servidor.Pedidos(), pedidos);
        // Only the current set stays.
        EXPECT_EQ(PastasDoCache(cache.path()), QStringList{QStringLiteral("conjunto")});
        // Clearing out replaced sets must not take the files of the set just returned.
        EXPECT_TRUE(QFileInfo(obtido.Esquema->Arquivo).isFile());
    }
    // Another address never takes this one's set.
    TKVXMLEsquemaConfig outro = Config();
    outro.Endereco = servidor.Url("/outro/sib.xsd");
    EXPECT_FALSE(TKVXMLEsquemaRemoto(outro).Cache());
}

TEST_F(KVXMLEsquemaTest, AnOldSetWithoutNetworkIsKeptAndSaysWhy)
{
    ASSERT_TRUE(TKVXMLEsquemaRemoto(Config()).Obter().Esquema);
    const QDateTime obtidoEm = agora;
    // Eight days is past the maximum age, so Obter() has to try a fetch, which the missing
    // connection then stops.
    agora = agora.addDays(8);
    TKVXMLEsquemaConfig config = Config();
    config.Conectado = false;
    const TKVXMLEsquemaObtido obtido = TKVXMLEsquemaRemoto(config).Obter();
    ASSERT_TRUE(obtido.Esquema);
    // A failed refresh does not renew the date: the set stays old, and a later call with a
    // connection will try again.
    EXPECT_EQ(obtido.Esquema->ObtidoEm, obtidoEm);
    EXPECT_FALSE(obtido.Baixado);
    EXPECT_EQ(obtido.Falha, QStringLiteral("O esquema da ANS não pôde ser obtido de %1:\n\nSem conexão com a internet.")
                                .arg(servidor.Endereco()));
    // The three requests are those of the first fetch; being offline is noticed before anything is
    // sent.
    EXPECT_EQ(servidor.Pedidos(), 3);
}

namespace {

// One way to make a fetch fail, with the message and the requests it must produce. Each case runs
// twice, with and without an earlier set, so preparar must work when called again on the same
// server.
struct FalhaCase
{
    const char* name;
    // Changes the server or the client so that the next fetch fails.
    std::function<void(TServidorEsquemas&, TKVXMLEsquemaConfig&)> preparar;
    // The reason after "O esquema da ANS não pôde ser obtido de <address>:\n\n"; %1 is the server.
    QString motivo;
    // Counted from after preparar, so the requests that fetched the earlier set are not part of
    // it. The list shows how far the fetch got before it stopped.
    QList<QByteArray> pedidos;   // the requests of the failed fetch
    bool outroEndereco = false;  // the client asks another address: the previous set is not its
};

// googletest finds this by argument lookup and prints the case's name when a test fails; without
// it the output would be a dump of the struct's bytes.
inline void PrintTo(const FalhaCase& c, std::ostream* os) { *os << c.name; }

// Ended by libcurl's own words between parentheses: only the beginning is fixed.
const QString kCertificadoRecusado = QStringLiteral("O certificado do servidor 127.0.0.1 foi recusado");
// Both texts also serve as markers: the test compares motivo with them to decide whether Detalhes
// must be filled. They stand before kFalhas because objects in one source file are initialised in
// order and the table copies them.
const QString kConexaoRecusada = QStringLiteral("O servidor 127.0.0.1 recusou a conexão");

// The first base brings the server, the clock and the helpers, the second brings GetParam().
class KVXMLEsquemaFalha : public KVXMLEsquemaTest, public ::testing::WithParamInterface<FalhaCase> {};

} // namespace

// Every failure leaves the previous set current and whole, or no set at all, and nothing half
// written in the cache.
TEST_P(KVXMLEsquemaFalha, KeepsThePreviousSetAndSaysWhy)
{
    const FalhaCase& c = GetParam();
    for (const bool comAnterior : {true, false}) {
        SCOPED_TRACE(comAnterior ? "with a previous set" : "without a set");
        QTemporaryDir pasta;
        ASSERT_TRUE(pasta.isValid());
        // Puts back the files that preparar changed in the round before; the server is shared by
        // both rounds, while the cache folder and the configuration are new in each.
        servidor.PublicarConjunto();
        TKVXMLEsquemaConfig config = servidor.Config(pasta.path(), &agora);
        std::optional<TKVXMLEsquemaCache> anterior;
        if (comAnterior) {
            anterior = TKVXMLEsquemaRemoto(config).Obter().Esquema;
            ASSERT_TRUE(anterior);
        }
        // Taken after the optional first fetch, so that mid(antes) below leaves only the requests
        // of the failing one.
        const int antes = servidor.Pedidos();
        // Must come after the earlier set is stored, or the first fetch would fail too and there
        // would be nothing to keep.
        c.preparar(servidor, config);
        // Forced, because the clock has not moved and the earlier set is still fresh; without it
        // the cached set would be returned and no failure would happen.
        const TKVXMLEsquemaObtido obtido = TKVXMLEsquemaRemoto(config).Obter(true);
        EXPECT_FALSE(obtido.Baixado);
        // Takes the address from the configuration, not from the server, since some cases point
        // the client elsewhere.
        const QString prefixo = QStringLiteral("O esquema da ANS não pôde ser obtido de %1:\n\n").arg(config.Endereco);
        // arg() warns when a text has no placeholder, so only texts with %1 go through it. One
        // call replaces every %1 in the text.
        const QString motivo = c.motivo.contains(QLatin1String("%1")) ? c.motivo.arg(servidor.Base()) : c.motivo;
        EXPECT_EQ(obtido.Falha, prefixo + motivo) << obtido.Falha.toStdString();
        // The transfer library's words stay out of the message, in its details.
        if (c.motivo == kCertificadoRecusado || c.motivo == kConexaoRecusada) {
            EXPECT_FALSE(obtido.Detalhes.isEmpty());
        }
        EXPECT_EQ(servidor.Caminhos().mid(antes), c.pedidos);
        if (comAnterior && !c.outroEndereco) {
            ASSERT_TRUE(obtido.Esquema);
            // The same path as before shows that the old set itself was kept, not replaced by an
            // equal copy.
            EXPECT_EQ(obtido.Esquema->Arquivo, anterior->Arquivo);
            EXPECT_EQ(obtido.Esquema->ObtidoEm, anterior->ObtidoEm);
            EXPECT_EQ(ler(anterior->Arquivo), Principal());
            EXPECT_TRUE(Valida(*obtido.Esquema, Documento("123")));
            EXPECT_EQ(PastasDoCache(pasta.path()), QStringList{QStringLiteral("conjunto")});
        } else {
            // With another address the earlier set is not offered, yet its folder stays on disk:
            // one folder is expected if it was fetched, none otherwise.
            EXPECT_FALSE(obtido.Esquema);
            EXPECT_EQ(PastasDoCache(pasta.path()), comAnterior ? QStringList{QStringLiteral("conjunto")} : QStringList());
        }
    }
}

namespace {

// Well-formed XML with a schema root, so it passes the checks made on each downloaded file and
// fails only when compiled, on a type that is not defined. It has no includes, so the main file is
// the only request.
const QByteArray kNaoCompila = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                               "<xs:element name=\"raiz\" type=\"st_inexistente\"/></xs:schema>";

// The request lists tell when each fault is noticed. A missing nome.xsd is found after three
// requests, a simples.xsd that is not XML after two, before its own include is asked for. A
// refused certificate or a plain http address leaves the list empty.
const FalhaCase kFalhas[] = {
    {"IncludeMissing", [](TServidorEsquemas& s, TKVXMLEsquemaConfig&) { s.Retirar(kNome); },
     QStringLiteral("O endereço não foi encontrado no servidor (HTTP 404 Not Found). Endereço: "
                    "%1/padroes/sib/schemas/comum/nome.xsd"),
     {kPrincipal, kSimples, kNome}},
    {"NotXml", [](TServidorEsquemas& s, TKVXMLEsquemaConfig&) { s.Publicar(kSimples, "Servi\xc3\xa7o em manuten\xc3\xa7\xc3\xa3o"); },
     QStringLiteral("O arquivo obtido de %1/padroes/sib/schemas/tipos/simples.xsd não é um documento XML: "
                    "Etiqueta inicial esperada. (linha 1)."),
     {kPrincipal, kSimples}},
    {"HtmlPage", [](TServidorEsquemas& s, TKVXMLEsquemaConfig&) { s.Publicar(kPrincipal, "<html><body><p>Em manuten\xc3\xa7\xc3\xa3o</p></body></html>"); },
     QStringLiteral("O arquivo obtido de %1/padroes/sib/schemas/sib.xsd não é um esquema XML (XSD)."),
     {kPrincipal}},
    {"DoesNotCompile", [](TServidorEsquemas& s, TKVXMLEsquemaConfig&) { s.Publicar(kPrincipal, kNaoCompila); },
     QStringLiteral("O esquema obtido não pôde ser usado:\n\nO esquema XSD \"padroes/sib/schemas/sib.xsd\" é inválido: "
                    "element decl. 'raiz', attribute 'type': The QName value 'st_inexistente' does not resolve to "
                    "a(n) type definition. Linha: 1"),
     {kPrincipal}},
    {"AbsoluteIncludeNotFollowed", [](TServidorEsquemas& s, TKVXMLEsquemaConfig&) {
         QByteArray p = Principal();
         // The address is absolute but points to the same server and an existing file. It is still
         // not requested, and compiling then refuses to read it from outside the schema's folder.
         p.replace("tipos/simples.xsd", s.Url(kSimples).toUtf8());
         s.Publicar(kPrincipal, p);
     },
     QStringLiteral("O esquema obtido não pôde ser usado:\n\nO esquema XSD \"padroes/sib/schemas/sib.xsd\" é inválido: "
                    "Element '{http://www.w3.org/2001/XMLSchema}include': Failed to parse the XML resource "
                    "'%1/padroes/sib/schemas/tipos/simples.xsd'. Linha: 3 (não são lidos endereços nem arquivos fora "
                    "da pasta do esquema: %1/padroes/sib/schemas/tipos/simples.xsd)"),
     {kPrincipal}},
    {"ServerError", [](TServidorEsquemas& s, TKVXMLEsquemaConfig&) { s.Publicar(kPrincipal, "falhou", 503, "Service Unavailable"); },
     QStringLiteral("O serviço está indisponível no momento (HTTP 503 Service Unavailable). Endereço: "
                    "%1/padroes/sib/schemas/sib.xsd"),
     {kPrincipal}},
    {"TooLarge", [](TServidorEsquemas& s, TKVXMLEsquemaConfig& c) {
         c.TamanhoMaximo = 1024 * 1024;
         // Two MiB of spaces against a limit of one. Spaces alone are not an XML document either,
         // so the expected message shows that the size is checked before the content.
         s.Publicar(kSimples, QByteArray(2 * 1024 * 1024, ' '));
     },
     QStringLiteral("A resposta do servidor excede o tamanho máximo de 1 MiB."), {kPrincipal, kSimples}},
    {"CertificateNotTrusted", [](TServidorEsquemas&, TKVXMLEsquemaConfig& c) { c.CAFile.clear(); },
     kCertificadoRecusado, {}},
    {"OtherAuthority", [](TServidorEsquemas&, TKVXMLEsquemaConfig& c) {
         // Static, so the second authority still exists when the fetch runs after this function
         // has returned, and both rounds share it.
         static const KVTestTls outra;
         c.CAFile = outra.CAFile();
     },
     kCertificadoRecusado, {}},
    {"NothingListens", [](TServidorEsquemas&, TKVXMLEsquemaConfig& c) {
         // The changed address is why outroEndereco is true here: a set stored for the server's
         // own address must not be returned for this one.
         c.Endereco = QStringLiteral("https://127.0.0.1:%1/sib.xsd").arg(KVTestHttpServer::UnusedPort());
     },
     kConexaoRecusada, {}, true},
    {"PlainHttp", [](TServidorEsquemas&, TKVXMLEsquemaConfig& c) { c.Endereco = QStringLiteral("http://127.0.0.1:1/sib.xsd"); },
     QStringLiteral("O endereço do esquema não usa conexão segura (https): http://127.0.0.1:1/sib.xsd"), {}, true},
    {"EscapesTheFolder", [](TServidorEsquemas& s, TKVXMLEsquemaConfig&) {
         QByteArray p = Principal();
         // schemas/ lies three folders below the server's root (padroes, sib, schemas), so four
         // "../" climb one step beyond it. The name is refused while the includes are read, and
         // fora.xsd is never requested.
         p.replace("tipos/simples.xsd", "../../../../fora.xsd");
         s.Publicar(kPrincipal, p);
     },
     QStringLiteral("O esquema %1/padroes/sib/schemas/sib.xsd nomeia um arquivo fora da sua pasta: ../../../../fora.xsd"),
     {kPrincipal}},
    {"RedirectToPlainHttp", [](TServidorEsquemas& s, TKVXMLEsquemaConfig&) {
         KVTestHttpReply r;
         r.Status = 302;
         r.Reason = "Found";
         // The first address is https, so only the redirect's target breaks the rule. The message
         // names that rule rather than a refused connection, which shows that the target is not
         // contacted.
         r.Headers = {{"Location", "http://127.0.0.1:1/sib.xsd"}};
         s.Publicar(kPrincipal, r);
     },
     QStringLiteral("O endereço %1/padroes/sib/schemas/sib.xsd redireciona para um endereço que não usa conexão segura: "
                    "http://127.0.0.1:1/sib.xsd"),
     {kPrincipal}},
};

// The case's name becomes part of the test's name, so names in the table must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(SIB, KVXMLEsquemaFalha, ::testing::ValuesIn(kFalhas),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The folder macro must expand to a string literal, because it is joined to the file name by
// literal concatenation.
const QString kSib = QStringLiteral(KV_TEST_DATA_DIR "/SIB_TodosOsTipos.sbx");
const QString kCarregado = QStringLiteral(":/xsd/sib.xsd");
// What the SIB file yields against the test set, which declares no such root element. The tests
// use this error as proof that the downloaded set, not the program's own schema, did the check.
const QString kRaizDesconhecida =
    QStringLiteral("Element 'mensagemSIB': No matching global declaration available for the validation root. "
                   "Linha: 2 Posição: 237");

// Runs one whole check and returns its result. xsd may be a remote address, a local file or a
// resource; reserva is the schema to fall back on, and an empty one means there is none.
TKVXMLVerificacao::TResultado verificar(const QString& xsd, const QString& reserva, const TKVXMLEsquemaConfig& rede,
                                        const QString& arquivo = kSib)
{
    TKVXMLVerificacao::TPedido pedido;
    pedido.Arquivo = arquivo;
    pedido.XSD = xsd;
    pedido.Reserva = reserva;
    pedido.Rede = rede;
    return TKVXMLVerificacao::Executar(pedido, nullptr);
}

} // namespace

// The check takes the regulator's set while it can be had, the previous set while it cannot,
// and the program's own schema when there is none; a local file or resource is used as given.
TEST_F(KVXMLEsquemaTest, TheCheckUsesTheRegulatorsSetThenThePreviousThenTheProgramsOwn)
{
    // The blocks below run in order on one cache, server and clock: the set fetched in the first
    // is the old set of the second and the damaged one of the fourth.
    const QString endereco = servidor.Endereco();
    {
        SCOPED_TRACE("fetched now");
        const auto r = verificar(endereco, kCarregado, Config());
        EXPECT_EQ(r.Esquema.Origem, TKVOrigemEsquema::oeANS);
        EXPECT_EQ(r.Esquema.Descricao(), QStringLiteral("Esquema da ANS obtido em ") + DataLocal(agora));
        EXPECT_EQ(r.AvisoEsquema, QString());
        EXPECT_EQ(r.Mensagem, QString());
        // The SIB file does not match the test set: it was checked against it, not the program's.
        EXPECT_FALSE(r.Resultado);
        EXPECT_EQ(r.LinhasErro, QStringList{kRaizDesconhecida}) << r.LinhasErro.join('|').toStdString();
        EXPECT_EQ(servidor.Pedidos(), 3);
    }
    const QDateTime obtidoEm = agora;
    agora = agora.addDays(10);
    // Only the main file fails, which is enough since it is requested first. The server stays like
    // this for the rest of the test, so any later success owes nothing to the network.
    servidor.Publicar(kPrincipal, "quebrado", 500, "Internal Server Error");
    // The address appears twice in the message, and the single arg() call fills both places.
    const QString falha = QStringLiteral("O esquema da ANS não pôde ser obtido de %1:\n\nO servidor teve um erro "
                                         "interno (HTTP 500 Internal Server Error). Endereço: %1")
                              .arg(endereco);
    {
        SCOPED_TRACE("old set, the fetch fails");
        const auto r = verificar(endereco, kCarregado, Config());
        EXPECT_EQ(r.Esquema.Origem, TKVOrigemEsquema::oeANS);
        EXPECT_EQ(r.Esquema.ObtidoEm, obtidoEm);
        EXPECT_EQ(r.AvisoEsquema, falha + QStringLiteral("\n\nFoi usado o esquema da ANS obtido em %1.").arg(DataLocal(obtidoEm)));
        EXPECT_EQ(r.LinhasErro, QStringList{kRaizDesconhecida}) << r.LinhasErro.join('|').toStdString();
    }
    {
        SCOPED_TRACE("no set, the fetch fails");
        // A second, empty cache with the same failing server: no earlier set can be found, so the
        // program's schema has to serve.
        QTemporaryDir vazio;
        const auto r = verificar(endereco, kCarregado, servidor.Config(vazio.path(), &agora));
        EXPECT_EQ(r.Esquema.Origem, TKVOrigemEsquema::oePrograma);
        EXPECT_EQ(r.Esquema.Arquivo, kCarregado);
        EXPECT_EQ(r.Esquema.Descricao(), QStringLiteral("Esquema incluído no programa: sib.xsd"));
        EXPECT_EQ(r.AvisoEsquema, falha + QStringLiteral("\n\nFoi usado o esquema incluído no programa."));
        // The SIB file matches the program's own schema, so the check succeeds here while the same
        // file failed against the test set above.
        EXPECT_TRUE(r.Resultado) << r.LinhasErro.join('\n').toStdString();
        EXPECT_EQ(r.Mensagem, QString());

        SCOPED_TRACE("nothing to fall back on");
        // The cache is still empty after the failed fetch above. Without a fallback the reason
        // moves from AvisoEsquema, a note on a check that ran, to Mensagem, the error of one that
        // could not.
        const auto semReserva = verificar(endereco, QString(), servidor.Config(vazio.path(), &agora));
        EXPECT_FALSE(semReserva.Resultado);
        EXPECT_EQ(semReserva.Esquema.Arquivo, QString());
        EXPECT_EQ(semReserva.Mensagem, QStringLiteral("Erro ao tentar validar o XML\n\n") + falha);
        EXPECT_EQ(semReserva.Titulo, QStringLiteral("Erro"));
    }
    {
        SCOPED_TRACE("a fresh set changed on disk");
        // Moves the clock back to a minute after the fetch, which makes the stored set fresh
        // again; otherwise the check would first try the failing server.
        agora = obtidoEm.addSecs(60);
        const std::optional<TKVXMLEsquemaCache> guardado = TKVXMLEsquemaRemoto(Config()).Cache();
        ASSERT_TRUE(guardado);
        QFile f(guardado->Arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Still well-formed XML, but the type does not exist, so the damage shows only when the
        // stored schema is compiled.
        f.write("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"raiz\" type=\"nada\"/>"
                "</xs:schema>");
        // Closing flushes the text to disk before the check opens the same file.
        f.close();
        const int antes = servidor.Pedidos();
        const auto r = verificar(endereco, kCarregado, Config());
        // A fresh set that cannot be used is not fetched again; the check goes straight to the
        // program's schema and explains why in the notice.
        EXPECT_EQ(servidor.Pedidos(), antes);
        EXPECT_EQ(r.Esquema.Origem, TKVOrigemEsquema::oePrograma);
        EXPECT_TRUE(r.AvisoEsquema.startsWith(QStringLiteral("O esquema da ANS guardado em %1 não pôde ser usado:\n\n")
                                                  .arg(guardado->Pasta)))
            << r.AvisoEsquema.toStdString();
        EXPECT_TRUE(r.AvisoEsquema.endsWith(QStringLiteral("\n\nFoi usado o esquema incluído no programa.")));
        EXPECT_TRUE(r.Resultado);
    }
    {
        SCOPED_TRACE("a local file and the program's resource are used as given");
        QTemporaryDir pasta;
        const QString local = QDir(pasta.path()).filePath(QStringLiteral("sib.xsd"));
        // The copy has the same content as the resource, so the different origin reported for it
        // can come only from its path.
        ASSERT_TRUE(QFile::copy(kCarregado, local));
        const int antes = servidor.Pedidos();
        const auto arquivo = verificar(local, kCarregado, Config());
        EXPECT_EQ(arquivo.Esquema.Origem, TKVOrigemEsquema::oeArquivo);
        EXPECT_EQ(arquivo.Esquema.Descricao(), QStringLiteral("Esquema do arquivo: ") + local);
        EXPECT_TRUE(arquivo.Resultado);
        const auto recurso = verificar(kCarregado, QString(), Config());
        EXPECT_EQ(recurso.Esquema.Descricao(), QStringLiteral("Esquema incluído no programa: sib.xsd"));
        EXPECT_TRUE(recurso.Resultado);
        EXPECT_EQ(servidor.Pedidos(), antes);
    }
}

// A set that cannot be written where the cache lies says why in Portuguese, as every other
// file the program writes: a full disk, a read-only one, a name taken by a folder.
TEST_F(KVXMLEsquemaTest, AWriteThatFailsSaysWhyInPortuguese)
{
    // Rebuilds the cache's folder name for an address: the first 16 hexadecimal digits of the
    // SHA-256 of its UTF-8 text. It must follow the cache's own naming, or the expected messages
    // will name another folder.
    const auto pastaEndereco = [this](const QString& pastaCache) {
        const QByteArray chave =
            QCryptographicHash::hash(servidor.Endereco().toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
        return QDir(pastaCache).filePath(QString::fromLatin1(chave));
    };
    kvtest::TDiscoPequeno disco(256);
    // Filled inside a preparar function but kept out here, so the read-only mount lasts until the
    // fetch under test has run.
    std::optional<kvtest::TPastaSomenteLeitura> leitura;
    QTemporaryDir outro;
    // Each case's functions capture the locals above by reference. They also share the server, so
    // the later cases publish the normal files again before they begin.
    const struct
    {
        const char* name;
        // Prepares the failure; the cache folder to fetch into, empty when it cannot be had.
        std::function<QString()> preparar;
        // The reason's beginning and end (the new set's folder has a random name).
        std::function<QString(const QString&)> inicio;
        QString fim;
    } casos[] = {
        {"FullDisk",
         [&] {
             QByteArray grande = Simples();
             // The padding is an XML comment, which makes the file too big for the small disk
             // without changing what the schema means. The download therefore succeeds and only
             // the write fails.
             grande.replace("<xs:simpleType", "<!--" + QByteArray(1024 * 1024, 'x') + "--><xs:simpleType");
             servidor.Publicar(kSimples, grande);
             return disco.Montado() ? disco.Pasta() : QString();
         },
         [&](const QString& pasta) { return QStringLiteral("Não foi possível gravar o esquema em ") + pastaEndereco(pasta); },
         QStringLiteral("/padroes/sib/schemas/tipos/simples.xsd: Não há espaço suficiente no disco")},
        {"ReadOnlyDisk",
         [&] {
             servidor.PublicarConjunto();
             // The cache is filled while it can still be written, before the next step makes it
             // read-only.
             if (!TKVXMLEsquemaRemoto(Config()).Obter().Esquema)
                 return QString();
             leitura.emplace(cache.path());
             return leitura->Montado() ? leitura->Pasta() : QString();
         },
         [&](const QString& pasta) {
             return QStringLiteral("Não foi possível criar a pasta ") + pastaEndereco(pasta)
                    + QStringLiteral(": O disco é somente leitura");
         },
         QString()},
        {"PointerNameTakenByAFolder",
         [&] {
             servidor.PublicarConjunto();
             // mkpath also creates the address's own folder, so the new set can be written and the
             // failure comes only at esquema.json, whose name is already a folder.
             QDir().mkpath(QDir(pastaEndereco(outro.path())).filePath(QStringLiteral("esquema.json")));
             return outro.path();
         },
         [&](const QString& pasta) {
             return QStringLiteral("Não foi possível gravar o esquema em ") + pastaEndereco(pasta)
                    + QStringLiteral(": O nome indicado é uma pasta");
         },
         QString()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.name);
        const QString pasta = c.preparar();
        // An empty path means the case could not be prepared, as when the user may not mount
        // disks. It is reported and passed over without failing the test.
        if (pasta.isEmpty()) {
            std::cout << c.name << ": skipped, no right to mount a disk\n";
            continue;
        }
        // Forced, because the read-only case already holds a set fetched at this same clock time.
        const TKVXMLEsquemaObtido obtido = TKVXMLEsquemaRemoto(servidor.Config(pasta, &agora)).Obter(true);
        EXPECT_FALSE(obtido.Baixado);
        const QString prefixo = QStringLiteral("O esquema da ANS não pôde ser obtido de %1:\n\n").arg(servidor.Endereco());
        const QString inicio = prefixo + c.inicio(pasta);
        EXPECT_TRUE(obtido.Falha.startsWith(inicio) && obtido.Falha.endsWith(c.fim))
            << obtido.Falha.toStdString() << "\nexpected: " << inicio.toStdString() << " ... " << c.fim.toStdString();
        // Every text ends with an empty string, so the check above proves only the beginning for
        // these cases; here the whole message is compared.
        if (c.fim.isEmpty()) {
            EXPECT_EQ(obtido.Falha, inicio);
        }
    }
}

TEST_F(KVXMLEsquemaTest, TheWindowsTextBeforeTheCheckFetchesNothing)
{
    const QString endereco = servidor.Endereco();
    // With no set stored the text only announces the download, and asking for it does not start
    // one.
    EXPECT_EQ(KVXMLEsquema::DescricaoPrevista(endereco, Config()), QStringLiteral("O esquema da ANS será obtido na validação."));
    ASSERT_TRUE(TKVXMLEsquemaRemoto(Config()).Obter().Esquema);
    const QString obtido = QStringLiteral("Esquema da ANS obtido em ") + DataLocal(agora);
    EXPECT_EQ(KVXMLEsquema::DescricaoPrevista(endereco, Config()), obtido);
    // Past the maximum age the stored set is still described by its date, with a note that the
    // check will renew it.
    agora = agora.addDays(8);
    EXPECT_EQ(KVXMLEsquema::DescricaoPrevista(endereco, Config()), obtido + QStringLiteral(" (será atualizado na validação)"));
    EXPECT_EQ(KVXMLEsquema::DescricaoPrevista(kCarregado, Config()), QStringLiteral("Esquema incluído no programa: sib.xsd"));
    EXPECT_EQ(KVXMLEsquema::DescricaoPrevista(QString(), Config()), QString());
    // All three requests belong to the one Obter() call; none of the five calls for the text added
    // any.
    EXPECT_EQ(servidor.Pedidos(), 3);
}

TEST(KVXMLEsquema, TheCacheLiesUnderTheUsersCacheFolder)
{
    // The variable belongs to the whole process, so its value is saved here and put back before
    // the addresses are tested.
    const QByteArray antes = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", "/tmp/cache-de-teste");
    EXPECT_EQ(KVXMLEsquema::PastaCachePadrao(), QStringLiteral("/tmp/cache-de-teste/dovrin/xsd"));
    qunsetenv("XDG_CACHE_HOME");
    // Without the variable the folder falls back to .cache in the home folder, the default of the
    // XDG base directory convention.
    EXPECT_EQ(KVXMLEsquema::PastaCachePadrao(), QDir::homePath() + QStringLiteral("/.cache/dovrin/xsd"));
    qputenv("XDG_CACHE_HOME", antes);

    // Only the kind of address is judged here, not whether it may be used: plain http counts as
    // remote, although a fetch from it is refused.
    for (const char* remoto : {"https://www.ans.gov.br/padroes/sib/schemas/sib.xsd", "http://x/y.xsd", "ftp://x/y.xsd"})
        EXPECT_TRUE(KVXMLEsquema::EnderecoRemoto(QString::fromLatin1(remoto))) << remoto;
    // Having a scheme is not enough to be remote: qrc: and file: addresses are local, and so is an
    // empty text.
    for (const char* local : {":/xsd/sib.xsd", "qrc:/xsd/sib.xsd", "/home/ana/sib.xsd", "file:///home/ana/sib.xsd", ""})
        EXPECT_FALSE(KVXMLEsquema::EnderecoRemoto(QString::fromLatin1(local))) << local;
}
