#include "KV.XML.Valid.h"

#include "KV.Xml.Limites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlIO.h>
#include <libxml/globals.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <cstring>
#include <mutex>

namespace {

constexpr qint64 kBloco = 1 << 18;

const QString kPrefixoErro = QStringLiteral("Erro ao tentar validar a estrutura do xml: \n\n");

// What the schema being compiled on this thread may read: files inside one folder. Outside a
// compile (the document's own parse) nothing at all is read.
struct TLeituraPermitida
{
    QString pasta;          // canonical, without a trailing slash
    QStringList recusados;  // what was asked for and refused, for the message
};
thread_local TLeituraPermitida* tLeitura = nullptr;

bool temEsquemaDeUrl(const QString& local)
{
    static const QRegularExpression esquema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return esquema.match(local).hasMatch();
}

// The local file libxml2 asks for, or empty for an address of any other kind.
QString arquivoPedido(const char* url)
{
    const QString pedido = QString::fromUtf8(url);
    if (pedido.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl u = QUrl::fromEncoded(QByteArray(url));
        return u.isLocalFile() && u.host().isEmpty() ? u.toLocalFile() : QString();
    }
    if (temEsquemaDeUrl(pedido))
        return QString();
    // Relative locations reach here resolved against an escaped base: try both spellings.
    if (QFileInfo::exists(pedido))
        return pedido;
    return QUrl::fromPercentEncoding(QByteArray(url));
}

xmlParserInputPtr carregadorRestrito(const char* url, const char* id, xmlParserCtxtPtr ctxt)
{
    if (url != nullptr && tLeitura != nullptr && !tLeitura->pasta.isEmpty()) {
        const QString arquivo = arquivoPedido(url);
        const QString canonico = arquivo.isEmpty() ? QString() : QFileInfo(arquivo).canonicalFilePath();
        if (!canonico.isEmpty() && canonico.startsWith(tLeitura->pasta + QLatin1Char('/'))
            && QFileInfo(canonico).isFile()) {
            xmlParserInputPtr entrada = xmlNewInputFromFile(ctxt, QFile::encodeName(canonico).constData());
            if (entrada != nullptr) {
                // The file's URL is the base its own includes resolve against, whatever
                // characters the path holds.
                xmlFree(const_cast<char*>(entrada->filename));
                entrada->filename = reinterpret_cast<char*>(
                    xmlStrdup(reinterpret_cast<const xmlChar*>(QUrl::fromLocalFile(canonico).toEncoded().constData())));
            }
            return entrada;
        }
    }
    if (tLeitura != nullptr) {
        const QString nome = QString::fromUtf8(url != nullptr ? url : id != nullptr ? id : "");
        if (!nome.isEmpty() && !tLeitura->recusados.contains(nome))
            tLeitura->recusados << nome;
    }
    return nullptr;
}

void iniciarLibxml()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // Neither a document nor a schema ever reaches the network or a file it names, except
        // the files of the schema's own folder while it compiles.
        xmlSetExternalEntityLoader(carregadorRestrito);
    });
}

// Lets the schema compiled on this thread read the files of one folder while it lives.
class TPermissaoLeitura
{
public:
    explicit TPermissaoLeitura(const QString& pasta)
    {
        FLeitura.pasta = pasta.isEmpty() ? QString() : QFileInfo(pasta).canonicalFilePath();
        FAnterior = tLeitura;
        tLeitura = &FLeitura;
    }
    ~TPermissaoLeitura() { tLeitura = FAnterior; }
    TPermissaoLeitura(const TPermissaoLeitura&) = delete;
    TPermissaoLeitura& operator=(const TPermissaoLeitura&) = delete;
    const QStringList& Recusados() const { return FLeitura.recusados; }

private:
    TLeituraPermitida FLeitura;
    TLeituraPermitida* FAnterior = nullptr;
};

QString textoErro(const xmlError* error)
{
    if (error == nullptr || error->message == nullptr)
        return QString();
    return QString::fromUtf8(error->message).trimmed();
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

[[noreturn]] void falhaEsquema(const QString& texto)
{
    throw TKVXMLEsquemaErro(kPrefixoErro + texto);
}

// Loads the schema; throws with the reason when it cannot be used. Its includes and imports
// may read only the files inside pasta (the schema file's own folder when empty).
void carregarSchema(TSchema& s, const QString& local, const QString& pasta)
{
    QString caminho = local;
    const QUrl url(local);
    if (local.startsWith(QLatin1String("qrc:")))
        caminho = local.mid(3);
    else if (url.isLocalFile())
        caminho = url.toLocalFile();
    else if (url.scheme().size() > 1)
        falhaEsquema(QStringLiteral("O esquema XSD \"%1\" não é um arquivo local.").arg(local));

    QString permitida;
    if (caminho.startsWith(QLatin1Char(':'))) {
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly))
            falhaEsquema(QStringLiteral("O esquema XSD \"%1\" não pôde ser lido.").arg(local));
        s.memoria = f.readAll();
        s.parser = xmlSchemaNewMemParserCtxt(s.memoria.constData(), int(s.memoria.size()));
    } else {
        const QFileInfo info(caminho);
        if (!info.isFile())
            falhaEsquema(QStringLiteral("O esquema XSD \"%1\" não foi encontrado.").arg(local));
        permitida = pasta.isEmpty() ? info.absolutePath() : pasta;
        s.parser = xmlSchemaNewParserCtxt(QFile::encodeName(info.absoluteFilePath()).constData());
    }
    if (s.parser == nullptr)
        falhaEsquema(QStringLiteral("O esquema XSD \"%1\" não pôde ser lido.").arg(local));
    xmlSchemaSetParserStructuredErrors(s.parser, erroDoSchema, &s);
    const TPermissaoLeitura permissao(permitida);
    {
        // The parse errors of an included file reach the thread's handler, not the schema's.
        const TErrosDaThread errosDaThread(&s, erroDoSchema);
        s.schema = xmlSchemaParse(s.parser);
    }
    if (s.schema == nullptr) {
        QString motivo = s.erro;
        if (!permissao.Recusados().isEmpty())
            motivo += QStringLiteral(" (não são lidos endereços nem arquivos fora da pasta do esquema: %1)")
                          .arg(permissao.Recusados().join(QStringLiteral(", ")));
        falhaEsquema(QStringLiteral("O esquema XSD \"%1\" é inválido: %2").arg(local, motivo.trimmed()));
    }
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
    // The elements open (the watch keeps them few) and the characters of the text so far.
    QStringList abertos;
    qint64 caracteres = 0;

    // A bound broken ends the check there, in both modes.
    void recusar(const QString& motivo, int linha, int coluna)
    {
        registrar(motivo, linha, coluna);
        parar = true;
        if (parser != nullptr)
            xmlStopParser(parser);
    }

    void registrar(const QString& motivo, int linha, int coluna)
    {
        if (parar)
            return;
        // The watch of the bounds knows the line only.
        const QString entrada = coluna > 0 ? QStringLiteral("%1 Linha: %2 Posição: %3").arg(motivo).arg(linha).arg(coluna)
                                           : QStringLiteral("%1 Linha: %2").arg(motivo).arg(linha);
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

QString maiuscula(const QString& motivo)
{
    return motivo.isEmpty() ? motivo : motivo.at(0).toUpper() + motivo.mid(1);
}

void inicioElemento(void* user, const xmlChar* nome, const xmlChar*, const xmlChar*, int, const xmlChar**, int,
                    int, const xmlChar**)
{
    auto* e = static_cast<TKVXMLValid::TEstado*>(user);
    e->abertos.append(QString::fromUtf8(reinterpret_cast<const char*>(nome)));
    e->caracteres = 0;
}

void fimElemento(void* user, const xmlChar*, const xmlChar*, const xmlChar*)
{
    auto* e = static_cast<TKVXMLValid::TEstado*>(user);
    if (!e->abertos.isEmpty())
        e->abertos.removeLast();
    e->caracteres = 0;
}

// The text comes in pieces, in UTF-8: a value past the bound is refused as soon as it passes it,
// never held.
void texto(void* user, const xmlChar* dados, int tamanho)
{
    auto* e = static_cast<TKVXMLValid::TEstado*>(user);
    if (e->parar)
        return;
    for (int i = 0; i < tamanho; ++i)
        if ((dados[i] & 0xC0) != 0x80)
            ++e->caracteres;
    if (e->caracteres > KVXmlLimites::TamanhoMaximoValor && e->parser != nullptr)
        e->recusar(maiuscula(KVXmlLimites::ValorLongo(e->abertos.isEmpty() ? QString() : e->abertos.constLast())),
                   xmlSAX2GetLineNumber(e->parser), xmlSAX2GetColumnNumber(e->parser));
}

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
    carregarSchema(schema, xsd, PastaEsquema);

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
    sax.startElementNs = inicioElemento;
    sax.endElementNs = fimElemento;
    sax.characters = texto;
    sax.cdataBlock = texto;
    // Once the schema layer is plugged in, the parser's own errors reach only the thread's
    // structured handler.
    const TErrosDaThread errosDaThread(&estado, erroDoParser);

    QByteArray bloco(kBloco, Qt::Uninitialized);
    TKVXmlVigia vigia;
    qint64 lidos = ler(bloco.data(), 4);
    if (lidos < 0)
        throw TKVXMLValidErro(kPrefixoErro + QStringLiteral("O arquivo \"%1\" não pôde ser lido.").arg(nome));
    vigia.Examinar(bloco.constData(), lidos);   // four bytes break no bound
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
        // What lies before a broken bound still goes to the parser, its errors told first.
        const qsizetype aceitos = vigia.Examinar(bloco.constData(), lidos);
        if (aceitos > 0 && xmlParseChunk(parser.get(), bloco.constData(), int(aceitos), 0) != 0 &&
            !parser->wellFormed)
            estado.parar = true;
        if (vigia.Recusou() && !estado.parar)
            estado.recusar(maiuscula(vigia.Motivo()), int(qMin<qint64>(vigia.LinhaErro(), INT_MAX)), 0);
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

QString TKVXMLValid::CompilarEsquema(const QString& arquivo, const QString& pasta)
{
    iniciarLibxml();
    try {
        TSchema schema;
        carregarSchema(schema, arquivo, pasta);
        return {};
    } catch (const TKVXMLValidErro& e) {
        return e.message().mid(kPrefixoErro.size());
    }
}

TKVXMLVerificacao::TResultado TKVXMLVerificacao::Executar(const TPedido& pedido,
                                                          const std::atomic_bool* cancelado)
{
    TResultado r;
    if (pedido.XSD.trimmed().isEmpty()) {
        r.Mensagem = QStringLiteral("O arquivo XSD não foi informado. Para essa opção.\n"
                                    "A validação do XML não pode continuar");
        r.Titulo = QStringLiteral("Aviso");
        return r;
    }
    QString aviso;
    TKVXMLEsquemaConfig rede = pedido.Rede;
    if (rede.Cancel == nullptr)
        rede.Cancel = cancelado;
    r.Esquema = KVXMLEsquema::Escolher(pedido.XSD, pedido.Reserva, std::move(rede), pedido.AtualizarEsquema, aviso);
    if (cancelado != nullptr && cancelado->load()) {
        r.Cancelado = true;
        return r;
    }
    if (r.Esquema.Arquivo.isEmpty()) {
        // An address, and neither a set in the cache nor a schema to fall back on.
        r.Mensagem = QStringLiteral("Erro ao tentar validar o XML\n\n") + aviso;
        r.Titulo = QStringLiteral("Erro");
        return r;
    }
    r.AvisoEsquema = aviso;
    const auto validar = [&](const TKVXMLEsquemaUsado& esquema) {
        TKVXMLValid valid;
        valid.SetCancelamento(cancelado);
        valid.PastaEsquema = esquema.Pasta;
        r.Resultado = valid.ValidFromFileXML(pedido.Arquivo, esquema.Arquivo, pedido.ValidarTodo, pedido.Schema);
        r.Cancelado = valid.Cancelado();
        if (!r.Resultado && !r.Cancelado)
            r.LinhasErro = valid.ObterErro().split(QLatin1Char('\n'));
    };
    try {
        try {
            validar(r.Esquema);
        } catch (const TKVXMLEsquemaErro& e) {
            // A set in the cache that no longer compiles (changed on disk) gives way to the
            // program's own schema, as a failed fetch does.
            if (r.Esquema.Origem != TKVOrigemEsquema::oeANS || pedido.Reserva.isEmpty())
                throw;
            r.AvisoEsquema = QStringLiteral("O esquema da ANS guardado em %1 não pôde ser usado:")
                                 .arg(QDir::toNativeSeparators(r.Esquema.Pasta))
                             + QStringLiteral("\n\n") + e.message() + QStringLiteral("\n\n")
                             + QStringLiteral("Foi usado o esquema incluído no programa.");
            r.Esquema = TKVXMLEsquemaUsado{TKVOrigemEsquema::oePrograma, pedido.Reserva, QString(), QDateTime()};
            r.LinhasErro.clear();
            validar(r.Esquema);
        }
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
