#include "KV.Http.h"

#include "KV.JSON.h"

#include <QIODevice>
#include <curl/curl.h>
#include <memory>
#include <mutex>

namespace {
struct TCurlDeleter
{
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct TSlistDeleter
{
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

struct TTransferState
{
    const TKVHttpTransfer* Transfer = nullptr;
    TKVHttpResult* Result = nullptr;
    bool TooLarge = false;
    bool SinkFailed = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* state = static_cast<TTransferState*>(user);
    const size_t bytes = size * count;
    const TKVHttpTransfer& t = *state->Transfer;
    if (t.Sink) {
        if (t.Sink->write(data, static_cast<qint64>(bytes)) != static_cast<qint64>(bytes)) {
            state->SinkFailed = true;
            return 0;
        }
        return bytes;
    }
    QByteArray& body = state->Result->Body;
    if (t.MaxBody > 0 && body.size() + static_cast<qint64>(bytes) > t.MaxBody) {
        state->TooLarge = true;
        return 0;
    }
    body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* state = static_cast<TTransferState*>(user);
    const size_t bytes = size * count;
    const QString line = QString::fromLatin1(data, static_cast<qsizetype>(bytes)).trimmed();
    if (line.startsWith(QLatin1String("HTTP/"))) {
        // A new answer (after a redirect or a 100): only the last one's headers count.
        state->Result->Headers.clear();
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        state->Result->StatusLine = blank < 0 ? QString() : line.mid(blank + 1).trimmed();
    } else if (const qsizetype colon = line.indexOf(QLatin1Char(':')); colon > 0) {
        state->Result->Headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return bytes;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* state = static_cast<TTransferState*>(user);
    return state->Transfer->Cancel && state->Transfer->Cancel->load() ? 1 : 0;
}

QByteArray utf8(const QString& s) { return s.toUtf8(); }
} // namespace

void TKVHttpHeaders::SetValue(const QString& HeaderName, const QString& HeaderValue)
{
    for (auto& item : FItems)
        if (item.first == HeaderName) {
            item.second = HeaderValue;
            return;
        }
    FItems.append({HeaderName, HeaderValue});
}

QString TKVHttpHeaders::Get(const QString& HeaderName) const
{
    for (const auto& item : FItems)
        if (item.first.compare(HeaderName, Qt::CaseInsensitive) == 0)
            return item.second;
    return QString();
}

QString TKVHttpHeaders::GetHeaderName(int Index) const
{
    return Index >= 0 && Index < FItems.size() ? FItems.at(Index).first : QString();
}

QString TKVHttpHeaders::GetHeaderValue(int Index) const
{
    return Index >= 0 && Index < FItems.size() ? FItems.at(Index).second : QString();
}

bool TKVHttpHeaders::Remove(const QString& HeaderName)
{
    FItems.removeIf([&](const QPair<QString, QString>& item) { return item.first == HeaderName; });
    return true;
}

void TKVHttpResponse::SetError(unsigned statusCode, const QString& title, const QString& subTitle,
                               const QString& detail)
{
    HasError = true;
    StatusCode = statusCode;
    Title = title;
    SubTitle = subTitle;
    Detail = detail;
    TKVJsonValue doc = TKVJsonValue::Object();
    doc.AddMember(QStringLiteral("status"), TKVJsonValue::Number(statusCode));
    doc.AddMember(QStringLiteral("type"), TKVJsonValue());
    doc.AddMember(QStringLiteral("title"), TKVJsonValue::String(title));
    doc.AddMember(QStringLiteral("subtitle"), TKVJsonValue::String(subTitle));
    doc.AddMember(QStringLiteral("detail"), TKVJsonValue::String(detail));
    doc.AddMember(QStringLiteral("instance"), TKVJsonValue());
    Content = doc.ToJSON(TKVJsonForm::AsciiSafe);
}

void TKVHttpResponse::SetError(const QString& detail)
{
    SetError(500, QStringLiteral("Serviço indisponível"), QStringLiteral("Service Unavaliable"), detail);
}

void KVHttp::GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TKVHttpResult KVHttp::Perform(const TKVHttpTransfer& t)
{
    GlobalInit();
    TKVHttpResult result;
    TTransferState state{&t, &result};
    const std::unique_ptr<CURL, TCurlDeleter> handle(curl_easy_init());
    if (!handle) {
        result.Error = QStringLiteral("Falha ao iniciar a comunicação com o servidor.");
        return result;
    }
    CURL* h = handle.get();
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    const QByteArray url = utf8(t.Url);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    if (t.FollowRedirects) {
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }
    const QByteArray caFile = utf8(t.CAFile);
    if (!caFile.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, caFile.constData());

    // An empty proxy keeps libcurl from taking http_proxy and the like from the environment.
    QByteArray proxy;
    const QByteArray proxyUser = utf8(t.Proxy.Username);
    const QByteArray proxyPassword = utf8(t.Proxy.Password);
    if (t.Proxy.EnableProxy && !t.Proxy.Host.trimmed().isEmpty()) {
        proxy = "http://" + utf8(t.Proxy.Host.trimmed()) + ':' + QByteArray::number(t.Proxy.Port);
        curl_easy_setopt(h, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, proxyUser.constData());
        curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
    }
    curl_easy_setopt(h, CURLOPT_PROXY, proxy.constData());

    const QByteArray user = utf8(t.UserName);
    const QByteArray password = utf8(t.Password);
    if (!t.UserName.trimmed().isEmpty()) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }

    if (t.ConnectTimeoutMs > 0)
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.ConnectTimeoutMs));
    long stallSeconds = t.StallTimeoutS;
    if (t.ReadTimeoutMs > 0) {
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(t.ConnectTimeoutMs + t.ReadTimeoutMs));
        stallSeconds = std::max(1L, static_cast<long>(t.ReadTimeoutMs / 1000));
    }
    if (stallSeconds > 0) {
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    }

    curl_slist* headerList = nullptr;
    for (const auto& header : t.Headers)
        headerList = curl_slist_append(headerList, (header.first + ": " + header.second).constData());
    // No 100-continue round trip before the body.
    headerList = curl_slist_append(headerList, "Expect:");
    const std::unique_ptr<curl_slist, TSlistDeleter> headers(headerList);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    if (t.Method == "POST") {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, t.Body.constData());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.Body.size()));
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }
    if (t.FailOnError)
        curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &state);
    if (t.Cancel) {
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &state);
    }

    const CURLcode code = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    result.Status = status;
    if (code == CURLE_OK) {
        result.TransportOk = true;
        return result;
    }
    if (state.TooLarge) {
        result.Error = QStringLiteral("A resposta do servidor excede o tamanho máximo de %1 MiB.")
                           .arg(t.MaxBody / (1024 * 1024));
    } else if (state.SinkFailed) {
        result.Error = QStringLiteral("Não foi possível gravar os dados recebidos: ") + t.Sink->errorString();
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.Error = QStringLiteral("A operação foi cancelada.");
    } else if (code == CURLE_HTTP_RETURNED_ERROR && !result.StatusLine.isEmpty()) {
        result.Error = result.StatusLine;
    } else {
        result.Error = QStringLiteral("Falha de comunicação com o servidor: ") + QString::fromUtf8(curl_easy_strerror(code));
        const QString detail = QString::fromUtf8(errorBuffer).trimmed();
        if (!detail.isEmpty())
            result.Error += QStringLiteral(" (") + detail + QLatin1Char(')');
    }
    return result;
}
