/*
 * Finds the XML schema to validate with: a local path, a set fetched over https and kept in a
 * cache, or a reserve copy. Escolher sends a remote address to Obter, which returns the cached set
 * while it is fresh and otherwise calls Baixar. Baixar collects the main schema and the relative
 * files it names in a temporary folder, compiles them, renames the folder and then rewrites the
 * pointer file that Cache reads. That order keeps the earlier set in use until a complete new one
 * is ready, and a failed fetch falls back to it with a warning.
 */
#include "KV.XML.Esquema.h"

#include "KV.Http.h"
#include "KV.IO.Seguro.h"
#include "KV.IO.Motivo.h"
#include "KV.XML.Valid.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <deque>

namespace {

const QString kXsdNs = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString kPonteiro = QStringLiteral("esquema.json");
// Baixar names sets with this prefix, valorDeConjunto repeats it in its pattern and the clean-up
// searches by it, so prefix and pattern must change together.
const QString kPrefixoConjunto = QStringLiteral("conjunto-");
const QString kPrefixoNovo = QStringLiteral("novo-");
// Counts redirects, not requests: buscar may send one request more than this.
constexpr int kMaximoRedirecionamentos = 5;

QString dataLocal(const QDateTime& utc)
{
    return utc.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// A file of the set: its address and where it lies in the set's folder (the address's path,
// so that relative locations resolve on disk as they do on the server).
struct TArquivoDoConjunto
{
    QUrl Url;
    QStringList Segmentos;   // of the path, percent-encoded as in the address
    // Identifies the file within the set: Baixar compares this form to avoid fetching a file
    // twice.
    QString Relativo;        // the same, decoded, joined by "/"
};

// A plain name of a folder or file: it cannot climb or split the path it is put in.
bool nomeSimples(const QString& nome)
{
    return !nome.isEmpty() && nome != QLatin1String(".") && nome != QLatin1String("..")
           && !nome.contains(QLatin1Char('/')) && !nome.contains(QLatin1Char('\\')) && !nome.contains(QChar(0));
}

// The path's segments as the decoded names of a folder tree; empty when one of them cannot be
// a plain name there.
QString nomesDoCaminho(const QStringList& segmentos)
{
    QStringList nomes;
    for (const QString& segmento : segmentos) {
        // Decoding comes before the test, so %2e%2e is judged as .. and a%2Fb as a name with a
        // slash; both are refused.
        const QString nome = QUrl::fromPercentEncoding(segmento.toUtf8());
        if (!nomeSimples(nome))
            return {};
        nomes << nome;
    }
    return nomes.join(QLatin1Char('/'));
}

bool caminhoRelativoSimples(const QString& caminho)
{
    // The split keeps empty pieces, so an empty text, a leading slash and a doubled slash each
    // give a name that fails.
    const QStringList nomes = caminho.split(QLatin1Char('/'));
    return std::all_of(nomes.cbegin(), nomes.cend(), nomeSimples);
}

std::optional<TArquivoDoConjunto> arquivoDoConjunto(const QUrl& base, const QStringList& segmentos)
{
    TArquivoDoConjunto a;
    a.Segmentos = segmentos;
    a.Relativo = nomesDoCaminho(segmentos);
    if (a.Relativo.isEmpty())
        return std::nullopt;
    // Scheme, host and port come from base. Query and fragment are dropped, so the main address
    // too is requested without its query.
    a.Url = base;
    a.Url.setPath(QLatin1Char('/') + segmentos.join(QLatin1Char('/')), QUrl::TolerantMode);
    a.Url.setQuery(QString());
    a.Url.setFragment(QString());
    return a;
}

// A location followed into the set: relative to the including file's folder, no scheme, no
// host, no query. Absolute and root-relative ones are left to fail the compile if needed.
bool seguida(const QString& local)
{
    // A letter, then letters, digits, +, . or -, then a colon counts as a scheme: C:x.xsd is not
    // followed, while ../tipos.xsd, which has no colon, is.
    static const QRegularExpression esquema(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return !local.isEmpty() && !local.startsWith(QLatin1Char('/')) && !local.contains(QLatin1Char('\\'))
           && !local.contains(QLatin1Char('?')) && !local.contains(QLatin1Char('#'))
           && !esquema.match(local).hasMatch();
}

// The segments of a relative location resolved against the including file's; empty when it
// climbs out of the top folder of the address.
std::optional<QStringList> resolver(const QStringList& base, const QString& local)
{
    // Dropping the last segment leaves the including file's folder. With base a/b/main.xsd, the
    // location ../t/x.xsd goes from a/b up to a, then adds t and x.xsd, giving a/t/x.xsd.
    QStringList pasta = base.mid(0, base.size() - 1);
    const QStringList partes = local.split(QLatin1Char('/'));
    for (int i = 0; i < partes.size(); ++i) {
        const QString& parte = partes.at(i);
        if (parte == QLatin1String("..")) {
            if (pasta.isEmpty())
                return std::nullopt;
            pasta.removeLast();
        } else if (parte.isEmpty() || parte == QLatin1String(".")) {
            // Such a piece changes nothing in the middle of a path, as in t/./x.xsd, but at the
            // end it leaves no file name.
            if (i == partes.size() - 1)
                return std::nullopt;   // a folder, not a file
        } else {
            pasta << parte;
        }
    }
    return pasta;
}

// The locations a schema document names for its includes, imports and redefinitions; or why
// the document is not a schema.
struct TLeituraEsquema
{
    QStringList Locais;
    QString Erro;
};

// Walks the start elements in document order: the first must be the schema root, and the later
// ones supply the locations. The prefix used in the document does not matter, because the test is
// on the namespace.
TLeituraEsquema lerEsquema(const QByteArray& corpo, const QString& origem)
{
    TLeituraEsquema r;
    QXmlStreamReader xml(corpo);
    bool raiz = true;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const bool doXsd = xml.namespaceUri() == kXsdNs;
        if (raiz) {
            raiz = false;
            if (!doXsd || xml.name() != QLatin1String("schema")) {
                r.Erro = QStringLiteral("O arquivo obtido de %1 não é um esquema XML (XSD).").arg(origem);
                return r;
            }
        }
        if (doXsd
            && (xml.name() == QLatin1String("include") || xml.name() == QLatin1String("import")
                || xml.name() == QLatin1String("redefine") || xml.name() == QLatin1String("override"))) {
            // An import may give a namespace without a location; it then names nothing to fetch.
            const QString local = xml.attributes().value(QStringLiteral("schemaLocation")).toString().trimmed();
            if (!local.isEmpty())
                r.Locais << local;
        }
    }
    // A syntax error ends the loop too, even after a valid root, so it is told apart from the
    // normal end here. Locations gathered until then stay in the result, and the caller must test
    // Erro first.
    if (xml.hasError())
        r.Erro = QStringLiteral("O arquivo obtido de %1 não é um documento XML: %2 (linha %3).")
                     .arg(origem, xml.errorString())
                     .arg(xml.lineNumber());
    else if (raiz)
        r.Erro = QStringLiteral("O arquivo obtido de %1 está vazio.").arg(origem);
    return r;
}

bool valorDeConjunto(const QString& nome)
{
    // Matches what Baixar writes: the prefix, a UTC time in digits, a hyphen and a base-36 number.
    // It allows no dots or slashes, so the value read from the pointer names one folder beside it.
    static const QRegularExpression padrao(QStringLiteral("^conjunto-[A-Za-z0-9-]+$"));
    return padrao.match(nome).hasMatch();
}

} // namespace

QString TKVXMLEsquemaUsado::Descricao() const
{
    // An empty Arquivo means that no schema was found.
    if (Arquivo.isEmpty())
        return {};
    switch (Origem) {
    case TKVOrigemEsquema::oeANS:
        return QStringLiteral("Esquema da ANS obtido em ") + dataLocal(ObtidoEm);
    case TKVOrigemEsquema::oePrograma:
        return QStringLiteral("Esquema incluído no programa: ") + QFileInfo(Arquivo).fileName();
    case TKVOrigemEsquema::oeArquivo:
        break;
    }
    return QStringLiteral("Esquema do arquivo: ") + QDir::toNativeSeparators(Arquivo);
}

TKVXMLEsquemaRemoto::TKVXMLEsquemaRemoto(TKVXMLEsquemaConfig config) : FConfig(std::move(config))
{
    if (FConfig.PastaCache.trimmed().isEmpty())
        FConfig.PastaCache = KVXMLEsquema::PastaCachePadrao();
}

QDateTime TKVXMLEsquemaRemoto::Agora() const
{
    // The configured clock, when there is one, replaces the system's; both give UTC, the form in
    // which fetch times are stored and compared.
    return FConfig.Agora ? FConfig.Agora().toUTC() : QDateTime::currentDateTimeUtc();
}

QString TKVXMLEsquemaRemoto::PastaEndereco() const
{
    // One folder per address, so that another address never takes this one's set.
    const QByteArray chave = QCryptographicHash::hash(FConfig.Endereco.trimmed().toUtf8(), QCryptographicHash::Sha256)
                                 .toHex()
                                 .left(16);
    // Sixteen hexadecimal digits are 64 bits of the hash, not all of it; Cache therefore also
    // compares the full address stored in the pointer.
    return QDir(FConfig.PastaCache).filePath(QString::fromLatin1(chave));
}

// Anything missing, damaged or inconsistent counts as no cache and not as an error, so Obter goes
// on to a fetch.
std::optional<TKVXMLEsquemaCache> TKVXMLEsquemaRemoto::Cache() const
{
    const QDir pasta(PastaEndereco());
    QFile ponteiro(pasta.filePath(kPonteiro));
    if (!ponteiro.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Reads 64 KiB at most. A text that does not parse gives an empty object, whose missing date
    // fails the test below.
    const QJsonObject o = QJsonDocument::fromJson(ponteiro.read(64 * 1024)).object();
    const QString conjunto = o.value(QStringLiteral("conjunto")).toString();
    const QString principal = o.value(QStringLiteral("principal")).toString();
    TKVXMLEsquemaCache c;
    c.Endereco = o.value(QStringLiteral("endereco")).toString();
    c.ObtidoEm = QDateTime::fromString(o.value(QStringLiteral("obtidoEm")).toString(), Qt::ISODateWithMs);
    if (c.Endereco != FConfig.Endereco.trimmed() || !c.ObtidoEm.isValid() || !valorDeConjunto(conjunto)
        || !caminhoRelativoSimples(principal))
        return std::nullopt;
    c.ObtidoEm = c.ObtidoEm.toUTC();
    c.Pasta = pasta.filePath(conjunto);
    c.Arquivo = QDir(c.Pasta).filePath(principal);
    // The set may have been deleted while the pointer stayed; of its files, the main one alone is
    // looked for.
    if (!QFileInfo(c.Arquivo).isFile())
        return std::nullopt;
    return c;
}

bool TKVXMLEsquemaRemoto::Atual(const TKVXMLEsquemaCache& esquema) const
{
    // A fetch time ahead of the clock (the clock was set back) is not trusted as fresh.
    const qint64 idade = esquema.ObtidoEm.secsTo(Agora());
    // The limit itself is already too old: with a limit of 100 seconds, an age of 99 is fresh and
    // 100 is not.
    return idade >= 0 && idade < FConfig.IdadeMaximaSegundos;
}

TKVXMLEsquemaObtido TKVXMLEsquemaRemoto::Obter(bool forcar)
{
    TKVXMLEsquemaObtido r;
    // The cached set goes into the result first, fresh or not. If the fetch fails it stays there
    // beside Falha, so a caller can receive both a usable schema and a reason to warn.
    r.Esquema = Cache();
    if (r.Esquema && !forcar && Atual(*r.Esquema))
        return r;
    QString falha;
    const QUrl url(FConfig.Endereco.trimmed(), QUrl::StrictMode);
    // An http address, which EnderecoRemoto counts as remote, ends here in Falha without any
    // request.
    if (!url.isValid() || url.host().isEmpty() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        falha = QStringLiteral("O endereço do esquema não usa conexão segura (https): %1").arg(FConfig.Endereco);
    else if (!FConfig.Conectado)
        falha = QStringLiteral("Sem conexão com a internet.");
    else if (std::optional<TKVXMLEsquemaCache> novo = Baixar(falha, r.Detalhes)) {
        r.Esquema = novo;
        r.Baixado = true;
        return r;
    }
    r.Falha = QStringLiteral("O esquema da ANS não pôde ser obtido de %1:").arg(FConfig.Endereco) + QStringLiteral("\n\n")
              + falha;
    return r;
}

namespace {

// One GET, redirects followed to https addresses only; the body, or nothing with why.
std::optional<QByteArray> buscar(const TKVXMLEsquemaConfig& config, QUrl url, const QElapsedTimer& relogio,
                                 QString& falha, QString& detalhes)
{
    // The bound is inclusive: the first request plus five redirects. A redirect in the sixth
    // answer is read, but its target is not requested.
    for (int i = 0; i <= kMaximoRedirecionamentos; ++i) {
        // Baixar starts the clock once for the whole set, so each file and each redirect draws on
        // the same total.
        const qint64 restante = config.TempoTotalMs - relogio.elapsed();
        if (restante <= 0) {
            falha = QStringLiteral("O esquema não foi obtido no tempo limite de %1 segundos.").arg(config.TempoTotalMs / 1000);
            return std::nullopt;
        }
        TKVHttpTransfer t;
        t.Url = url.toString(QUrl::FullyEncoded);
        t.CAFile = config.CAFile;
        t.Proxy = config.Proxy;
        // Both limits are cut to fit the time left. With 10000 to connect, 30000 to read and 15000
        // left, connecting gets 10000 and reading 5000; with 8000 left, connecting takes it all
        // and reading gets the floor of 1.
        t.ConnectTimeoutMs = int(qMin<qint64>(config.TempoConexaoMs, restante));
        t.ReadTimeoutMs = int(qMax<qint64>(1, qMin<qint64>(config.TempoConexaoMs + config.TempoLeituraMs, restante)
                                                   - t.ConnectTimeoutMs));
        t.MaxBody = config.TamanhoMaximo;
        t.Cancel = config.Cancel;
        const TKVHttpResult resposta = KVHttp::Perform(t);
        if (!resposta.TransportOk) {
            falha = resposta.Error;
            detalhes = resposta.ErrorDetails;
            return std::nullopt;
        }
        if (resposta.Status >= 300 && resposta.Status < 400) {
            QString destino;
            // The loop does not stop at a match, so the last Location header counts.
            for (const auto& h : resposta.Headers)
                if (h.first.compare(QLatin1String("location"), Qt::CaseInsensitive) == 0)
                    destino = h.second;
            // Location may be relative, hence the resolution against the current address. An empty
            // one would resolve to that same https address, so destino is tested by itself to
            // avoid asking again.
            const QUrl proximo = url.resolved(QUrl(destino));
            if (destino.isEmpty() || proximo.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
                falha = QStringLiteral("O endereço %1 redireciona para um endereço que não usa conexão segura: %2")
                            .arg(url.toString(), destino);
                return std::nullopt;
            }
            // Changes the local copy alone; Baixar goes on resolving includes against the
            // configured address, not the redirect's target.
            url = proximo;
            continue;
        }
        if (resposta.Status != 200) {
            falha = QStringLiteral("%1. Endereço: %2")
                        .arg(KVHttp::MotivoDoStatus(resposta.Status, resposta.StatusLine), url.toString());
            return std::nullopt;
        }
        return resposta.Body;
    }
    falha = QStringLiteral("O endereço %1 redireciona vezes demais.").arg(url.toString());
    return std::nullopt;
}

bool gravarArquivo(const QString& caminho, const QByteArray& corpo, QString& falha)
{
    QFile f(caminho);
    // Cleared so that a failure that sets no code does not report one left by an earlier call.
    errno = 0;
    // Creates the subfolders that the address path calls for. Written data may still wait in Qt's
    // buffer, so flush is part of the test: a full disk shows here and not when f is destroyed.
    if (!QDir().mkpath(QFileInfo(caminho).absolutePath()) || !f.open(QIODevice::WriteOnly)
        || f.write(corpo) != corpo.size() || !f.flush()) {
        const int codigo = errno;   // a write cut short leaves Qt without the reason
        falha = QStringLiteral("Não foi possível gravar o esquema em %1: %2")
                    .arg(QDir::toNativeSeparators(caminho), KVMotivo::DoArquivo(f, codigo));
        return false;
    }
    return true;
}

} // namespace

std::optional<TKVXMLEsquemaCache> TKVXMLEsquemaRemoto::Baixar(QString& falha, QString& detalhes)
{
    const QUrl principal(FConfig.Endereco.trimmed(), QUrl::StrictMode);
    // Splits the percent-encoded path, so that an encoded slash stays inside its segment and is
    // refused as a name instead of adding a folder.
    const std::optional<TArquivoDoConjunto> raiz =
        arquivoDoConjunto(principal, principal.path(QUrl::FullyEncoded).split(QLatin1Char('/'), Qt::SkipEmptyParts));
    // Skipping empty parts hides a final slash, and /xsd/ would look like a file named xsd; hence
    // the separate test.
    if (!raiz || principal.path().endsWith(QLatin1Char('/'))) {
        falha = QStringLiteral("O endereço do esquema não nomeia um arquivo: %1").arg(FConfig.Endereco);
        return std::nullopt;
    }
    const QString pastaEndereco = PastaEndereco();
    if (!QDir().mkpath(pastaEndereco)) {
        falha = QStringLiteral("Não foi possível criar a pasta %1.").arg(QDir::toNativeSeparators(pastaEndereco));
        return std::nullopt;
    }
    // The whole set is written here first; the folder goes away with any failure.
    errno = 0;
    // Created inside the address folder so that the later rename stays on one file system.
    QTemporaryDir novo(QDir(pastaEndereco).filePath(kPrefixoNovo + QStringLiteral("XXXXXX")));
    if (!novo.isValid()) {
        // Taken before the next calls can change it; it serves when the error text yields no code.
        const int codigo = errno;
        const int doTexto = KVMotivo::CodigoDoTexto(novo.errorString());
        falha = QStringLiteral("Não foi possível criar a pasta %1: %2")
                    .arg(QDir::toNativeSeparators(pastaEndereco), KVMotivo::DoCodigo(doTexto ? doTexto : codigo));
        return std::nullopt;
    }

    QElapsedTimer relogio;
    relogio.start();
    std::deque<TArquivoDoConjunto> fila{*raiz};
    // Holds the files already fetched or queued, the main one included. A file enters when it is
    // queued, so schemas that include each other do not loop and a waiting file is not queued
    // twice.
    QSet<QString> vistos{raiz->Relativo};
    while (!fila.empty()) {
        // A copy, because pop_front destroys the element.
        const TArquivoDoConjunto atual = fila.front();
        fila.pop_front();
        const QString origem = atual.Url.toString();
        const std::optional<QByteArray> corpo = buscar(FConfig, atual.Url, relogio, falha, detalhes);
        if (!corpo)
            return std::nullopt;
        // A reply that is not a schema, such as an HTML page sent with status 200, stops the fetch
        // before it is written.
        const TLeituraEsquema leitura = lerEsquema(*corpo, origem);
        if (!leitura.Erro.isEmpty()) {
            falha = leitura.Erro;
            return std::nullopt;
        }
        if (!gravarArquivo(QDir(novo.path()).filePath(atual.Relativo), *corpo, falha))
            return std::nullopt;
        for (const QString& local : leitura.Locais) {
            if (!seguida(local))
                continue;
            const std::optional<QStringList> segmentos = resolver(atual.Segmentos, local);
            const std::optional<TArquivoDoConjunto> incluido =
                segmentos ? arquivoDoConjunto(principal, *segmentos) : std::nullopt;
            if (!incluido) {
                falha = QStringLiteral("O esquema %1 nomeia um arquivo fora da sua pasta: %2").arg(origem, local);
                return std::nullopt;
            }
            if (vistos.contains(incluido->Relativo))
                continue;
            // The main file counts: with a limit of 3, two included files are accepted and a third
            // stops the fetch. Repeated locations were passed over above and do not count.
            if (vistos.size() >= FConfig.MaximoArquivos) {
                falha = QStringLiteral("O esquema inclui mais de %1 arquivos.").arg(FConfig.MaximoArquivos);
                return std::nullopt;
            }
            vistos.insert(incluido->Relativo);
            fila.push_back(*incluido);
        }
    }

    // An empty text means that the set compiles. Testing before the rename keeps a set that does
    // not compile from replacing the current one.
    QString compilacao = TKVXMLValid::CompilarEsquema(QDir(novo.path()).filePath(raiz->Relativo), novo.path());
    if (!compilacao.isEmpty()) {
        // The files are named as in the set, not by the folder that is about to go.
        compilacao.replace(QUrl::fromLocalFile(novo.path()).toString(QUrl::FullyEncoded) + QLatin1Char('/'), QString());
        compilacao.replace(novo.path() + QLatin1Char('/'), QString());
        falha = QStringLiteral("O esquema obtido não pôde ser usado:") + QStringLiteral("\n\n") + compilacao;
        return std::nullopt;
    }

    const QDateTime agora = Agora();
    const QString conjunto = kPrefixoConjunto + agora.toString(QStringLiteral("yyyyMMddHHmmsszzz")) + QLatin1Char('-')
                             + QString::number(QRandomGenerator::global()->generate(), 36);
    const QString destino = QDir(pastaEndereco).filePath(conjunto);
    // Until this succeeds, novo still owns the folder and removes it on return.
    if (!QDir().rename(novo.path(), destino)) {
        falha = QStringLiteral("Não foi possível gravar o esquema em %1.").arg(QDir::toNativeSeparators(destino));
        return std::nullopt;
    }
    novo.setAutoRemove(false);

    // The pointer names the set; written whole or not at all, it is what makes the set current.
    QJsonObject o;
    // Trimmed as in Cache, which compares the two texts exactly.
    o.insert(QStringLiteral("endereco"), FConfig.Endereco.trimmed());
    o.insert(QStringLiteral("obtidoEm"), agora.toUTC().toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("conjunto"), conjunto);
    o.insert(QStringLiteral("principal"), raiz->Relativo);
    const QString nomePonteiro = QDir(pastaEndereco).filePath(kPonteiro);
    TKVSaveFile ponteiro(nomePonteiro, false);
    if (!ponteiro.Abrir(TKVSaveFile::ModoDoArquivo(nomePonteiro)) || !ponteiro.Gravar(QJsonDocument(o).toJson())
        || !ponteiro.Concluir()) {
        falha = QStringLiteral("Não foi possível gravar o esquema em %1: %2")
                    .arg(QDir::toNativeSeparators(pastaEndereco), ponteiro.Motivo());
        // The pointer still names the earlier set, which has not been deleted yet, so the new one
        // would be left without use.
        QDir(destino).removeRecursively();
        return std::nullopt;
    }

    // Earlier sets, and folders left by a fetch that never ended, go.
    const QDateTime ontem = QDateTime::currentDateTimeUtc().addDays(-1);
    for (const QFileInfo& item : QDir(pastaEndereco).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const bool outroConjunto = item.fileName().startsWith(kPrefixoConjunto) && item.fileName() != conjunto;
        // Such a folder may belong to a fetch still running in another process, so it is kept for
        // a day; other sets go at once.
        const bool novoAbandonado = item.fileName().startsWith(kPrefixoNovo) && item.lastModified().toUTC() < ontem;
        if (outroConjunto || novoAbandonado)
            QDir(item.absoluteFilePath()).removeRecursively();
    }
    // Read back through Cache, so that a new set meets the same checks as one found later.
    return Cache();
}

QString KVXMLEsquema::PastaCachePadrao()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME").trimmed();
    // A relative XDG_CACHE_HOME is treated as if it were not set.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir(QDir::homePath()).filePath(QStringLiteral(".cache"));
    return QDir(base).filePath(QStringLiteral("dovrin/xsd"));
}

bool KVXMLEsquema::EnderecoRemoto(const QString& local)
{
    const QString texto = local.trimmed();
    if (texto.startsWith(QLatin1Char(':')))
        return false;
    const QString esquema = QUrl(texto).scheme().toLower();
    // A scheme of one letter is taken as a Windows drive, as in C:\x.xsd. A plain path has no
    // scheme and is local.
    return esquema.size() > 1 && esquema != QLatin1String("file") && esquema != QLatin1String("qrc");
}

namespace {
TKVOrigemEsquema origemLocal(const QString& xsd)
{
    const QString texto = xsd.trimmed();
    return texto.startsWith(QLatin1Char(':')) || texto.startsWith(QLatin1String("qrc:"), Qt::CaseInsensitive)
               ? TKVOrigemEsquema::oePrograma
               : TKVOrigemEsquema::oeArquivo;
}
} // namespace

// Prefers the set of the address, even an old one when the fetch fails, and then reserva. If there
// is neither, the result has an empty Arquivo and aviso holds the reason, so the caller must test
// Arquivo.
TKVXMLEsquemaUsado KVXMLEsquema::Escolher(const QString& xsd, const QString& reserva, TKVXMLEsquemaConfig config,
                                          bool forcar, QString& aviso)
{
    aviso.clear();
    // A local schema is returned as given, without a test that it exists; config, forcar and
    // reserva play no part.
    if (!EnderecoRemoto(xsd))
        return {origemLocal(xsd), xsd, QString(), QDateTime()};
    config.Endereco = xsd.trimmed();
    TKVXMLEsquemaRemoto remoto(std::move(config));
    const TKVXMLEsquemaObtido obtido = remoto.Obter(forcar);
    TKVXMLEsquemaUsado usado;
    if (obtido.Esquema)
        usado = {TKVOrigemEsquema::oeANS, obtido.Esquema->Arquivo, obtido.Esquema->Pasta, obtido.Esquema->ObtidoEm};
    else if (!reserva.trimmed().isEmpty())
        usado = {origemLocal(reserva), reserva, QString(), QDateTime()};
    if (!obtido.Falha.isEmpty()) {
        aviso = obtido.Falha;
        if (usado.Origem == TKVOrigemEsquema::oeANS)
            aviso += QStringLiteral("\n\nFoi usado o esquema da ANS obtido em %1.").arg(dataLocal(usado.ObtidoEm));
        else if (!usado.Arquivo.isEmpty())
            aviso += QStringLiteral("\n\nFoi usado o esquema incluído no programa.");
    }
    return usado;
}

// Tells beforehand what Escolher would use, from the cache alone and without a download, so it can
// be shown before any validation.
QString KVXMLEsquema::DescricaoPrevista(const QString& xsd, const TKVXMLEsquemaConfig& config)
{
    if (xsd.trimmed().isEmpty())
        return {};
    if (!EnderecoRemoto(xsd))
        return TKVXMLEsquemaUsado{origemLocal(xsd), xsd, QString(), QDateTime()}.Descricao();
    TKVXMLEsquemaConfig c = config;
    c.Endereco = xsd.trimmed();
    const TKVXMLEsquemaRemoto remoto(std::move(c));
    const std::optional<TKVXMLEsquemaCache> cache = remoto.Cache();
    if (!cache)
        return QStringLiteral("O esquema da ANS será obtido na validação.");
    QString texto = QStringLiteral("Esquema da ANS obtido em ") + dataLocal(cache->ObtidoEm);
    // The same freshness test as in Obter. The old set may still be the one used, if the fetch
    // fails.
    if (!remoto.Atual(*cache))
        texto += QStringLiteral(" (será atualizado na validação)");
    return texto;
}
