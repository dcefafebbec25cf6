#include "KV.XML.Valid.h"

#include <QFile>
#include <QSet>
#include <QUrl>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/globals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <cstring>
#include <mutex>

namespace {

constexpr qint64 kBloco = 1 << 18;

const QString kPrefixoErro = QStringLiteral("Erro ao tentar validar a estrutura do xml: \n\n");

void iniciarLibxml()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // Neither a document nor a schema import ever reaches the network.
        xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
    });
}

QString textoErro(const xmlError* error)
{
    if (error == nullptr || error->message == nullptr)
        return QString();
    return QString::fromUtf8(error->message).trimmed();
}

struct TSchema
{
    xmlSchemaParserCtxtPtr parser = nullptr;
    xmlSchemaPtr schema = nullptr;
    QByteArray memoria;     // a schema read from a Qt resource
    QString erro;
    ~TSchema()
    {
        if (schema)
            xmlSchemaFree(schema);
        if (parser)
            xmlSchemaFreeParserCtxt(parser);
    }
};

void erroDoSchema(void* user, xmlErrorPtr error)
{
    auto* s = static_cast<TSchema*>(user);
    if (error->level >= XML_ERR_ERROR && s->erro.isEmpty()) {
        s->erro = textoErro(error);
        if (error->line > 0)
            s->erro += QStringLiteral(" Linha: %1").arg(error->line);
    }
}

// Loads the schema; throws with the reason when it cannot be used.
void carregarSchema(TSchema& s, const QString& local)
{
    QString caminho = local;
    const QUrl url(local);
    if (local.startsWith(QLatin1String("qrc:")))
        caminho = local.mid(3);
    else if (url.isLocalFile())
        caminho = url.toLocalFile();
    else if (url.scheme().size() > 1)
        throw TKVXMLValidErro(kPrefixoErro +
                              QStringLiteral("O esquema XSD \"%1\" não é um arquivo local.").arg(local));

    if (caminho.startsWith(QLatin1Char(':'))) {
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly))
            throw TKVXMLValidErro(
                kPrefixoErro + QStringLiteral("O esquema XSD \"%1\" não pôde ser lido.").arg(local));
        s.memoria = f.readAll();
        s.parser = xmlSchemaNewMemParserCtxt(s.memoria.constData(), int(s.memoria.size()));
    } else {
        if (!QFile::exists(caminho))
            throw TKVXMLValidErro(
                kPrefixoErro + QStringLiteral("O esquema XSD \"%1\" não foi encontrado.").arg(local));
        s.parser = xmlSchemaNewParserCtxt(QFile::encodeName(caminho).constData());
    }
    if (s.parser == nullptr)
        throw TKVXMLValidErro(kPrefixoErro +
                              QStringLiteral("O esquema XSD \"%1\" não pôde ser lido.").arg(local));
    xmlSchemaSetParserStructuredErrors(s.parser, erroDoSchema, &s);
    s.schema = xmlSchemaParse(s.parser);
    if (s.schema == nullptr)
        throw TKVXMLValidErro(kPrefixoErro +
                              QStringLiteral("O esquema XSD \"%1\" é inválido: %2").arg(local, s.erro));
}

} // namespace

struct TKVXMLValid::TEstado
{
    QStringList* erros = nullptr;
    QSet<QString> vistos;
    xmlParserCtxtPtr parser = nullptr;
    bool validarTodo = true;
    int errosMax = 0;
    bool parar = false;

    void registrar(const QString& motivo, int linha, int coluna)
    {
        if (parar)
            return;
        const QString entrada =
            QStringLiteral("%1 Linha: %2 Posição: %3").arg(motivo).arg(linha).arg(coluna);
        // The same error reported twice at the same place is kept once.
        if (vistos.contains(entrada))
            return;
        vistos.insert(entrada);
        erros->append(entrada);
        if (!validarTodo || (errosMax > 0 && erros->size() >= errosMax))
            parar = true;
    }
};

namespace {

// Well-formedness errors of the parser: they carry their own line and column, and end the check
// in both modes.
void erroDoParser(void* user, xmlErrorPtr error)
{
    auto* e = static_cast<TKVXMLValid::TEstado*>(user);
    if (error->level < XML_ERR_ERROR)
        return;
    e->registrar(textoErro(error), error->line, error->int2);
    e->parar = true;
}

// Schema errors arise while the parser stands on the offending markup: its position is theirs.
void erroDeValidacao(void* user, xmlErrorPtr error)
{
    auto* e = static_cast<TKVXMLValid::TEstado*>(user);
    if (error->level < XML_ERR_ERROR)
        return;
    int linha = error->line;
    int coluna = error->int2;
    if (e->parser != nullptr) {
        linha = xmlSAX2GetLineNumber(e->parser);
        coluna = xmlSAX2GetColumnNumber(e->parser);
    }
    e->registrar(textoErro(error), linha, coluna);
}

// Points the calling thread's structured error handler at the check while it runs.
class TErrosDaThread
{
public:
    TErrosDaThread(void* contexto, xmlStructuredErrorFunc handler)
        : m_contexto(xmlStructuredErrorContext), m_handler(xmlStructuredError)
    {
        xmlSetStructuredErrorFunc(contexto, handler);
    }
    ~TErrosDaThread() { xmlSetStructuredErrorFunc(m_contexto, m_handler); }
    TErrosDaThread(const TErrosDaThread&) = delete;
    TErrosDaThread& operator=(const TErrosDaThread&) = delete;

private:
    void* m_contexto;
    xmlStructuredErrorFunc m_handler;
};

} // namespace

TKVXMLValid::TKVXMLValid()
{
    iniciarLibxml();
}

bool TKVXMLValid::ValidFromFileXML(const QString& XMLFileName, const QString& XSDFileName,
                                   bool ValidAll, const QString& URLSchemas)
{
    Q_UNUSED(URLSchemas);
    QFile arquivo(XMLFileName);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw TKVXMLValidErro(kPrefixoErro + QStringLiteral("O arquivo \"%1\" não pôde ser aberto: %2")
                                                 .arg(XMLFileName, arquivo.errorString()));
    return validar([&arquivo](char* buf, qint64 n) { return arquivo.read(buf, n); }, XMLFileName,
                   XSDFileName, ValidAll);
}

bool TKVXMLValid::ValidFromContentXML(const QByteArray& ContentXML, const QString& XSDFileName,
                                      bool ValidAll, const QString& URLSchemas)
{
    Q_UNUSED(URLSchemas);
    qint64 pos = 0;
    return validar(
        [&ContentXML, &pos](char* buf, qint64 n) {
            const qint64 resto = qMin<qint64>(n, ContentXML.size() - pos);
            std::memcpy(buf, ContentXML.constData() + pos, size_t(resto));
            pos += resto;
            return resto;
        },
        QString(), XSDFileName, ValidAll);
}

bool TKVXMLValid::validar(const std::function<qint64(char*, qint64)>& ler, const QString& nome,
                          const QString& xsd, bool validAll)
{
    m_erros.clear();
    m_foiCancelado = false;

    TSchema schema;
    carregarSchema(schema, xsd);

    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> validacao(
        xmlSchemaNewValidCtxt(schema.schema), &xmlSchemaFreeValidCtxt);
    if (!validacao)
        throw TKVXMLValidErro(kPrefixoErro + QStringLiteral("Memória insuficiente."));

    TEstado estado;
    estado.erros = &m_erros;
    estado.validarTodo = validAll;
    estado.errosMax = ErrosMax;
    xmlSchemaSetValidStructuredErrors(validacao.get(), erroDeValidacao, &estado);

    // No callbacks of our own: no tree is built, internal DTD declarations are read and
    // dropped, so no entity is ever expanded.
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    // Once the schema layer is plugged in, the parser's own errors reach only the thread's
    // structured handler.
    const TErrosDaThread errosDaThread(&estado, erroDoParser);

    QByteArray bloco(kBloco, Qt::Uninitialized);
    qint64 lidos = ler(bloco.data(), 4);
    if (lidos < 0)
        throw TKVXMLValidErro(kPrefixoErro + QStringLiteral("O arquivo \"%1\" não pôde ser lido.").arg(nome));
    const QByteArray nomeUtf8 = nome.toUtf8();
    std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(
        xmlCreatePushParserCtxt(&sax, &estado, bloco.constData(), int(lidos),
                                nome.isEmpty() ? nullptr : nomeUtf8.constData()),
        &xmlFreeParserCtxt);
    if (!parser)
        throw TKVXMLValidErro(kPrefixoErro + QStringLiteral("Memória insuficiente."));
    xmlCtxtUseOptions(parser.get(), XML_PARSE_NONET);
    estado.parser = parser.get();

    xmlSchemaSAXPlugPtr plug =
        xmlSchemaSAXPlug(validacao.get(), &parser->sax, &parser->userData);
    if (plug == nullptr)
        throw TKVXMLValidErro(kPrefixoErro + QStringLiteral("Memória insuficiente."));

    bool falhaLeitura = false;
    while (!estado.parar) {
        if (m_cancelado != nullptr && m_cancelado->load()) {
            m_foiCancelado = true;
            break;
        }
        lidos = ler(bloco.data(), kBloco);
        if (lidos < 0) {
            falhaLeitura = true;
            break;
        }
        if (lidos == 0) {
            xmlParseChunk(parser.get(), nullptr, 0, 1);
            break;
        }
        if (xmlParseChunk(parser.get(), bloco.constData(), int(lidos), 0) != 0 &&
            !parser->wellFormed)
            estado.parar = true;
    }
    if (estado.parar || m_foiCancelado || falhaLeitura)
        xmlStopParser(parser.get());
    xmlSchemaSAXUnplug(plug);
    estado.parser = nullptr;

    if (falhaLeitura)
        throw TKVXMLValidErro(kPrefixoErro + QStringLiteral("O arquivo \"%1\" não pôde ser lido.").arg(nome));
    if (m_foiCancelado)
        return false;
    if (m_erros.isEmpty() && (!parser->wellFormed || xmlSchemaIsValid(validacao.get()) == 0))
        m_erros.append(QStringLiteral("O documento não é válido."));
    return m_erros.isEmpty();
}

TKVXMLValidWorker::TKVXMLValidWorker(TPedido pedido) : m_pedido(std::move(pedido)) {}

TKVXMLValidWorker::~TKVXMLValidWorker()
{
    m_cancelado = true;
    Join();
}

void TKVXMLValidWorker::Start()
{
    if (m_thread.joinable() || m_terminado)
        return;
    m_thread = std::thread([this] {
        m_resultado = Executar(m_pedido, &m_cancelado);
        m_terminado = true;
    });
}

void TKVXMLValidWorker::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

TKVXMLValidWorker::TResultado TKVXMLValidWorker::Executar(const TPedido& pedido,
                                                          const std::atomic_bool* cancelado)
{
    TResultado r;
    if (pedido.XSD.trimmed().isEmpty()) {
        r.Mensagem = QStringLiteral("O arquivo XSD não foi informado. Para essa opção.\n"
                                    "A validação do XML não pode continuar");
        r.Titulo = QStringLiteral("Aviso");
        return r;
    }
    try {
        TKVXMLValid valid;
        valid.SetCancelamento(cancelado);
        r.Resultado = valid.ValidFromFileXML(pedido.Arquivo, pedido.XSD, pedido.ValidarTodo,
                                             pedido.Schema);
        r.Cancelado = valid.Cancelado();
        if (!r.Resultado && !r.Cancelado)
            r.LinhasErro = valid.ObterErro().split(QLatin1Char('\n'));
    } catch (const TKVXMLValidErro& e) {
        r.Resultado = false;
        r.Mensagem = QStringLiteral("Erro ao tentar validar o XML\n\n") + e.message();
        r.Titulo = QStringLiteral("Erro");
    } catch (const std::exception& e) {
        r.Resultado = false;
        r.Mensagem = QStringLiteral("Erro ao tentar validar o XML\n\n") + QString::fromLocal8Bit(e.what());
        r.Titulo = QStringLiteral("Erro");
    }
    return r;
}
