#include "KV.ClientSmtp.h"

#include "KV.Http.h"
#include "KV.System.Exceptions.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QByteArrayView>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <memory>
#include <vector>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// One attachment checked and ready before any connection is made.
struct TAnexo
{
    QString path;      // a file, read while it is sent
    QByteArray bytes;  // or the decoded content
    QString name;
    QByteArray type;
};

// What the exchange left to explain a failure; filled by the debug call-back, which sees the
// server's replies and the commands sent (only the envelope commands are kept: a login line
// carries the password).
struct TSessao
{
    const std::atomic_bool* canceled = nullptr;
    // Off from QUIT on: its reply explains nothing.
    bool gravando = true;
    bool respondeu = false;   // some reply came (the greeting first)
    bool envelopeIniciado = false;
    QByteArray ultimaResposta;
    QByteArray ultimoComando;
};

int debugCallback(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    auto* sessao = static_cast<TSessao*>(user);
    if (!sessao->gravando)
        return 0;
    const QByteArray text(data, static_cast<qsizetype>(size));
    if (type == CURLINFO_HEADER_IN) {
        sessao->respondeu = true;
        // Only a refusal (4xx, 5xx) says why something failed.
        for (const QByteArray& line : text.split('\n'))
            if (line.startsWith('4') || line.startsWith('5'))
                sessao->ultimaResposta = line.trimmed();
    } else if (type == CURLINFO_HEADER_OUT) {
        const QByteArray upper = text.left(10).toUpper();
        if (upper.startsWith("QUIT"))
            sessao->gravando = false;
        if (upper.startsWith("MAIL FROM:"))
            sessao->envelopeIniciado = true;
        if (upper.startsWith("MAIL FROM:") || upper.startsWith("RCPT TO:") || upper.startsWith("DATA"))
            sessao->ultimoComando = text.trimmed();
    }
    return 0;
}

int progressCallback(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* sessao = static_cast<const TSessao*>(user);
    return sessao->canceled && sessao->canceled->load() ? 1 : 0;
}

// The easy handle and every list it points at, freed together.
class TCurl
{
public:
    TCurl() : FHandle(curl_easy_init()) {}
    ~TCurl()
    {
        if (FMime)
            curl_mime_free(FMime);
        for (curl_slist* list : FLists)
            curl_slist_free_all(list);
        if (FHandle)
            curl_easy_cleanup(FHandle);
    }
    TCurl(const TCurl&) = delete;
    TCurl& operator=(const TCurl&) = delete;

    CURL* Handle() const { return FHandle; }
    curl_slist* Lista(const QList<QByteArray>& items)
    {
        curl_slist* list = nullptr;
        for (const QByteArray& item : items)
            list = curl_slist_append(list, item.constData());
        FLists.push_back(list);
        return list;
    }
    curl_mime* Mime()
    {
        if (!FMime)
            FMime = curl_mime_init(FHandle);
        return FMime;
    }
    // Ends the exchange (QUIT) and frees the handle now, so the server has seen it all when
    // Send returns.
    void Encerrar()
    {
        if (FHandle)
            curl_easy_cleanup(FHandle);
        FHandle = nullptr;
    }

private:
    CURL* FHandle;
    curl_mime* FMime = nullptr;
    std::vector<curl_slist*> FLists;
};

// An address that goes into the envelope and the headers as it is: no blanks, no line breaks,
// no angle brackets that would close the address early.
QString enderecoSeguro(const QString& address)
{
    for (const QChar c : address)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7F || c == QLatin1Char('<') || c == QLatin1Char('>'))
            throw EKVException(QStringLiteral("Endereço de e-mail inválido: ") + KVMailText::SemQuebras(address));
    return address;
}

QByteArray tipoDe(const QString& name, const QString& path)
{
    const QMimeDatabase db;
    const QMimeType type = path.isEmpty() ? db.mimeTypeForFile(name, QMimeDatabase::MatchExtension)
                                          : db.mimeTypeForFile(path);
    return type.isValid() ? type.name().toLatin1() : QByteArrayLiteral("application/octet-stream");
}

// A text read whole as UTF-8 without a fault; an ASCII text is UTF-8 too. Read in blocks: a
// sequence cut by the end of a block is checked with the next one.
bool utf8Valido(QIODevice& input)
{
    QByteArray resto;
    for (;;) {
        const QByteArray bloco = input.read(1 << 16);
        if (bloco.isEmpty())
            return resto.isEmpty() && input.atEnd();
        QByteArray dados = resto + bloco;
        resto.clear();
        // The last sequence, when the block ends before it does, waits for the next block.
        for (qsizetype i = dados.size() - 1; i >= 0 && i >= dados.size() - 4; --i) {
            const uchar b = uchar(dados.at(i));
            if ((b & 0xC0) == 0x80)
                continue;
            const int tamanho = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            if (i + tamanho > dados.size()) {
                resto = dados.mid(i);
                dados.truncate(i);
            }
            break;
        }
        if (!QByteArrayView(dados).isValidUtf8())
            return false;
    }
}

// A text attachment says its character set, or the reader guesses one: the bytes when they
// are UTF-8, else Windows-1252, the code page of the files this program and its users write.
QByteArray comCharset(const QByteArray& type, const QString& path, const QByteArray& bytes)
{
    if (!type.startsWith("text/"))
        return type;
    bool utf8 = false;
    if (path.isEmpty()) {
        QByteArray copia = bytes;
        QBuffer buffer(&copia);
        utf8 = buffer.open(QIODevice::ReadOnly) && utf8Valido(buffer);
    } else {
        QFile file(path);
        utf8 = file.open(QIODevice::ReadOnly) && utf8Valido(file);
    }
    return type + (utf8 ? QByteArrayLiteral("; charset=UTF-8") : QByteArrayLiteral("; charset=windows-1252"));
}

std::vector<TAnexo> prepararAnexos(const QList<TKVAttachment>& attachments)
{
    std::vector<TAnexo> result;
    for (const TKVAttachment& a : attachments) {
        const QString fileName = a.FileName.trimmed();
        QString content = a.Content.trimmed();
        if (!fileName.isEmpty() && content.isEmpty()) {
            const QFileInfo info(fileName);
            if (!info.isFile())
                throw EKVException(QStringLiteral("Anexo de arquivo não encontrado: ") + a.FileName);
            result.push_back({info.absoluteFilePath(), {}, info.fileName(),
                              comCharset(tipoDe(info.fileName(), info.filePath()), info.absoluteFilePath(), {})});
        } else if (!content.isEmpty()) {
            content.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char(' '));
            const auto decoded = QByteArray::fromBase64Encoding(content.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                throw EKVException(QStringLiteral("O conteúdo do anexo não está em Base64: ") + a.FileName);
            const QString name = fileName.isEmpty() ? QStringLiteral("anexo") : QFileInfo(fileName).fileName();
            result.push_back({{}, *decoded, name, comCharset(tipoDe(name, {}), {}, *decoded)});
        }
    }
    return result;
}

// "Name <address>" entries of a Reply-To text, separated by ";" or ",".
QByteArray listaResposta(const QString& replyTo)
{
    QList<QByteArray> mailboxes;
    for (QString part : QString(replyTo).replace(QLatin1Char(','), QLatin1Char(';')).split(QLatin1Char(';'))) {
        part = part.trimmed();
        if (part.isEmpty())
            continue;
        const qsizetype open = part.indexOf(QLatin1Char('<'));
        const qsizetype close = part.lastIndexOf(QLatin1Char('>'));
        if (open >= 0 && close > open) {
            QString name = part.left(open).trimmed();
            if (name.size() >= 2 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
                name = name.mid(1, name.size() - 2);
            mailboxes << KVMailText::Mailbox(enderecoSeguro(part.mid(open + 1, close - open - 1).trimmed()), name);
        } else {
            mailboxes << KVMailText::Mailbox(enderecoSeguro(part), QString());
        }
    }
    return mailboxes.join(", ");
}

// The priority as the mail programs read it: X-Priority and Importance.
QList<QByteArray> prioridade(TMailPriority priority)
{
    switch (priority) {
    case TMailPriority::mpyHigh:
        return {"X-Priority: 1", "Importance: high"};
    case TMailPriority::mpyLow:
        return {"X-Priority: 5", "Importance: low"};
    case TMailPriority::mpyNormal:
        break;
    }
    return {"X-Priority: 3", "Importance: normal"};
}

// The message's headers. Blind copies are in the envelope only: no header names them.
QList<QByteArray> cabecalhos(const TKVMailMessage& message, const QString& fromAddress, const QString& fromName,
                             const QStringList& to, const QStringList& cc)
{
    QList<QByteArray> headers;
    headers << "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1();
    headers << "From: " + KVMailText::Mailbox(fromAddress, fromName);
    if (!to.isEmpty())
        headers << "To: " + KVMailText::Destinatarios(message.To);
    if (!cc.isEmpty())
        headers << "Cc: " + KVMailText::Destinatarios(message.CC);
    if (const QByteArray replyTo = listaResposta(message.ReplyTo); !replyTo.isEmpty())
        headers << "Reply-To: " + replyTo;
    headers << "Subject: " + KVMailText::CodificarCabecalho(message.Subject);
    const qsizetype at = fromAddress.lastIndexOf(QLatin1Char('@'));
    const QString domain = at >= 0 ? fromAddress.mid(at + 1) : QStringLiteral("vortale");
    headers << "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@'
                   + domain.toUtf8() + '>';
    headers << prioridade(message.Priority);
    return headers;
}

// Line breaks of any platform as CR LF, which the quoted-printable encoder keeps as lines.
QByteArray linhasCrLf(const QString& text)
{
    QString normalized = text;
    normalized.replace(kCrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return normalized.replace(QLatin1Char('\n'), kCrLf).toUtf8();
}

void anexar(TCurl& curl, const TAnexo& anexo)
{
    curl_mimepart* part = curl_mime_addpart(curl.Mime());
    if (anexo.path.isEmpty())
        curl_mime_data(part, anexo.bytes.constData(), static_cast<size_t>(anexo.bytes.size()));
    else
        curl_mime_filedata(part, QFile::encodeName(anexo.path).constData());
    curl_mime_type(part, anexo.type.constData());
    curl_mime_encoder(part, "base64");
    const QString name = KVMailText::SemQuebras(anexo.name);
    if (KVMailText::SomenteAscii(name)) {
        curl_mime_filename(part, name.toLatin1().constData());
    } else {
        // A name in UTF-8 goes as an RFC 2231 parameter, with an ASCII fallback for old readers.
        curl_mime_filename(part, nullptr);
        QString fallback = name;
        for (QChar& c : fallback)
            if (c.unicode() > 0x7E || c == QLatin1Char('"') || c == QLatin1Char('\\'))
                c = QLatin1Char('_');
        curl_mime_headers(part,
                          curl.Lista({"Content-Disposition: attachment; filename=\"" + fallback.toLatin1()
                                      + "\"; filename*=" + KVMailText::ParametroRfc2231(name)}),
                          0);
    }
}

// Before the envelope: the connection, the greeting, the secure channel or the login.
QString motivoConexao(const TKVFalhaTransferencia& falha, bool conectou, const TSessao& sessao)
{
    // Connected, but no greeting came: whatever listens there is no mail server.
    const bool calado = falha.Codigo == CURLE_OPERATION_TIMEDOUT || falha.Codigo == CURLE_GOT_NOTHING
                        || falha.Codigo == CURLE_RECV_ERROR;
    if (conectou && !sessao.respondeu && calado)
        return QStringLiteral("O servidor ") + falha.Servidor
               + QStringLiteral(" aceitou a conexão, mas não se apresentou como servidor de e-mail.");
    return KVHttp::MotivoDaFalha(falha) + QLatin1Char('.');
}

QString motivoEnvio(const TKVFalhaTransferencia& falha, const TSessao& sessao)
{
    const QByteArray comando = sessao.ultimoComando.toUpper();
    if (comando.startsWith("RCPT TO:"))
        return QStringLiteral("O servidor recusou o destinatário ")
               + QString::fromUtf8(sessao.ultimoComando.mid(8).trimmed()) + QLatin1Char('.');
    if (comando.startsWith("MAIL FROM:"))
        return QStringLiteral("O servidor recusou o remetente ")
               + QString::fromUtf8(sessao.ultimoComando.mid(10).trimmed()) + QLatin1Char('.');
    // A file removed or unreadable after the check: the server got no complete message.
    if (falha.Codigo == CURLE_READ_ERROR)
        return QStringLiteral("Não foi possível ler um dos anexos.");
    if (falha.Codigo == CURLE_OPERATION_TIMEDOUT || falha.Codigo == CURLE_SEND_ERROR || falha.Codigo == CURLE_RECV_ERROR
        || falha.Codigo == CURLE_GOT_NOTHING)
        return KVHttp::MotivoDaFalha(falha) + QLatin1Char('.');
    return QStringLiteral("O servidor não aceitou a mensagem.");
}

[[noreturn]] void falhar(const TKVFalhaTransferencia& falha, bool conectou, const char* detalhe, const TSessao& sessao)
{
    if (falha.Codigo == CURLE_ABORTED_BY_CALLBACK)
        throw EKVException(TKVClientSmtp::MensagemCancelado());
    QStringList partes;
    partes << (sessao.envelopeIniciado ? motivoEnvio(falha, sessao) : motivoConexao(falha, conectou, sessao));
    partes << QString::fromUtf8(*detalhe ? detalhe : curl_easy_strerror(static_cast<CURLcode>(falha.Codigo)));
    if (!sessao.ultimaResposta.isEmpty())
        partes << QStringLiteral("Resposta do servidor: ") + QString::fromUtf8(sessao.ultimaResposta);
    const QString texto = partes.join(kCrLf);
    // Only a refused login is an authentication failure; every other fault says its own.
    if (falha.Codigo == CURLE_LOGIN_DENIED || falha.Codigo == CURLE_AUTH_ERROR)
        throw EKVException(TKVClientSmtp::MensagemFalhaAutenticacao() + kCrLf + kCrLf + texto);
    throw EKVException(texto);
}
} // namespace

QString TKVClientSmtp::MensagemFalhaAutenticacao()
{
    return QStringLiteral("Falha de autenticação, verifique as configurações do SMTP.");
}

QString TKVClientSmtp::MensagemCancelado() { return QStringLiteral("Envio cancelado pelo usuário."); }

bool TKVClientSmtp::Configurado() const
{
    return !Credentials.UserName.trimmed().isEmpty() && !Credentials.Password.trimmed().isEmpty()
           && !Host.trimmed().isEmpty();
}

bool TKVClientSmtp::Send(const TKVMailMessage& message, const std::atomic_bool* canceled) const
{
    // Everything that can be refused is refused before the connection.
    const std::vector<TAnexo> anexos = prepararAnexos(message.Attachments);
    const QString host = Host.trimmed();
    if (host.isEmpty())
        throw EKVException(QStringLiteral("O servidor SMTP não foi informado."));
    if (Port <= 0 || Port > 65535)
        throw EKVException(QStringLiteral("A porta do servidor SMTP é inválida: ") + QString::number(Port));
    const bool implicitTls = EnableSSL && Port == ImplicitTlsPort;
    QUrl url;
    url.setScheme(implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"));
    url.setHost(host, QUrl::StrictMode);
    url.setPort(Port);
    // The path is the name the client greets the server with.
    url.setPath(QStringLiteral("/vortale"));
    if (!url.isValid() || url.host().isEmpty())
        throw EKVException(QStringLiteral("O servidor SMTP é inválido: ") + KVMailText::SemQuebras(host));

    const QString user = Credentials.UserName.trimmed();
    const QString fromAddress = enderecoSeguro(message.From.Address.trimmed().isEmpty() ? user
                                                                                       : message.From.Address.trimmed());
    const QString fromName = message.From.DisplayName.trimmed().isEmpty() ? user : message.From.DisplayName;
    if (fromAddress.isEmpty())
        throw EKVException(QStringLiteral("O remetente do e-mail não foi informado."));
    const QStringList to = KVMailText::Enderecos(message.To);
    const QStringList cc = KVMailText::Enderecos(message.CC);
    const QStringList bcc = KVMailText::Enderecos(message.BCC);
    QList<QByteArray> rcpt;
    for (const QString& address : to + cc + bcc)
        rcpt << '<' + enderecoSeguro(address).toUtf8() + '>';
    if (rcpt.isEmpty())
        throw EKVException(QStringLiteral("Nenhum destinatário foi informado."));

    const QList<QByteArray> headers = cabecalhos(message, fromAddress, fromName, to, cc);

    TCurl curl;
    if (!curl.Handle())
        throw EKVException(QStringLiteral("Não foi possível iniciar o envio de e-mail."));
    CURL* h = curl.Handle();
    const QByteArray body = linhasCrLf(message.Body);
    curl_mimepart* text = curl_mime_addpart(curl.Mime());
    curl_mime_data(text, body.constData(), static_cast<size_t>(body.size()));
    curl_mime_type(text, message.IsBodyHtml ? "text/html; charset=UTF-8" : "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    for (const TAnexo& anexo : anexos)
        anexar(curl, anexo);

    TSessao sessao;
    sessao.canceled = canceled;
    char detalhe[CURL_ERROR_SIZE] = {};
    const QByteArray urlText = url.toEncoded();
    const QByteArray mailFrom = '<' + fromAddress.toUtf8() + '>';
    const QByteArray userText = user.toUtf8();
    const QByteArray password = Credentials.Password.trimmed().toUtf8();
    const QByteArray caFile = QFile::encodeName(CAFile.trimmed());
    curl_easy_setopt(h, CURLOPT_URL, urlText.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // Never a proxy taken silently from the environment.
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    if (EnableSSL && !implicitTls)
        curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());
    if (!userText.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, userText.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, curl.Lista(rcpt));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, curl.Lista(headers));
    curl_easy_setopt(h, CURLOPT_MIMEPOST, curl.Mime());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(ConnectTimeoutMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(TimeoutMs));
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, detalhe);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, debugCallback);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &sessao);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, progressCallback);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &sessao);

    const CURLcode code = curl_easy_perform(h);
    TKVFalhaTransferencia falha;
    falha.Codigo = code;
    falha.Servidor = host;
    long sistema = 0;
    curl_easy_getinfo(h, CURLINFO_OS_ERRNO, &sistema);
    falha.CodigoSistema = static_cast<int>(sistema);
    curl_off_t conexao = 0;
    curl_easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &conexao);
    curl.Encerrar();
    if (code != CURLE_OK)
        falhar(falha, conexao > 0, detalhe, sessao);
    return true;
}

bool TKVClientSmtp::Send(const TKVMailData& data)
{
    FLastError.clear();
    TKVMailMessage message;
    message.From = From;
    for (const QString& address : data.To)
        message.To << TKVMailAddress(address);
    message.Subject = data.Subject;
    message.Body = data.Body;
    try {
        return Send(message);
    } catch (const EKVException& e) {
        FLastError = e.message();
    } catch (const std::exception& e) {
        FLastError = QString::fromUtf8(e.what());
    }
    return false;
}
