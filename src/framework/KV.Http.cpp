/*
 * Runs one blocking HTTP transfer through libcurl and turns whatever goes wrong into a Portuguese
 * sentence for the user. Perform configures an easy handle from the transfer's fields, drives it
 * on a private multi handle, and then sorts the outcome. While it runs, libcurl calls back into
 * onHeader, onBody and onProgress, which share one TTransferState living in Perform's frame. That
 * state also carries back why a callback stopped the transfer, since libcurl's code alone cannot
 * tell. Failures that no flag or cancel explains go to MotivoDaFalha, which hands HTTP statuses to
 * MotivoDoStatus. The header list and response classes stand apart from this path.
 */
#include "KV.Http.h"

#include "KV.IO.Motivo.h"
#include "KV.JSON.h"
#include "KV.Tarefa.h"

#include <QFileDevice>
#include <QIODevice>
#include <QUrl>
#include <cerrno>
#include <curl/curl.h>
#include <functional>
#include <memory>
#include <mutex>

namespace {
// The three deleters let unique_ptr release libcurl's objects on each return path of Perform, the
// early ones included.
struct TCurlDeleter
{
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct TSlistDeleter
{
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

struct TMultiDeleter
{
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

// The link between Perform and its callbacks. It owns nothing: Transfer and Result point at
// Perform's argument and local, so a state must not outlive that call.
struct TTransferState
{
    const TKVHttpTransfer* Transfer = nullptr;
    TKVHttpResult* Result = nullptr;
    // The cancel of the job the transfer runs in, besides the transfer's own.
    const std::atomic_bool* CancelTarefa = nullptr;
    // TooLarge and SinkFailed record why onBody returned 0. libcurl reports both as the same write
    // error, so Perform reads these flags before the code.
    bool TooLarge = false;
    bool SinkFailed = false;
    int SinkErrno = 0;   // taken right after the failed write: Qt may lose the reason
};

// libcurl may call this many times per answer, each time with the next piece. Returning anything
// but the size received makes it end the transfer with CURLE_WRITE_ERROR.
size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* state = static_cast<TTransferState*>(user);
    const size_t bytes = size * count;
    const TKVHttpTransfer& t = *state->Transfer;
    // With a Sink the data never reaches Result.Body and MaxBody is not consulted. The device has
    // to be open for writing already: nothing here opens, flushes or closes it.
    if (t.Sink) {
        // Cleared first, so that a write failing without a system error does not pick up the errno
        // of some earlier call.
        errno = 0;
        // A short write counts as a failure too, because the rest of the piece would be missing
        // from the destination.
        if (t.Sink->write(data, static_cast<qint64>(bytes)) != static_cast<qint64>(bytes)) {
            state->SinkErrno = errno;
            state->SinkFailed = true;
            return 0;
        }
        return bytes;
    }
    QByteArray& body = state->Result->Body;
    // Checked before appending, so Body never grows past the limit. With a MaxBody of 100 and 90
    // bytes held, a piece of 10 is accepted (100 is not over 100), while a piece of 11 is refused
    // whole and Body stays at 90.
    if (t.MaxBody > 0 && body.size() + static_cast<qint64>(bytes) > t.MaxBody) {
        state->TooLarge = true;
        return 0;
    }
    body.append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

// libcurl hands over one complete header line per call, status lines and the closing blank line
// included. The full size is returned even for lines that are ignored, since a smaller number
// would abort the transfer.
size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* state = static_cast<TTransferState*>(user);
    const size_t bytes = size * count;
    const QString line = QString::fromLatin1(data, static_cast<qsizetype>(bytes)).trimmed();
    if (line.startsWith(QLatin1String("HTTP/"))) {
        // A new answer (after a redirect or a 100): only the last one's headers count.
        state->Result->Headers.clear();
        // The text after the first blank is kept: "HTTP/1.1 404 Not Found" gives "404 Not Found",
        // and "HTTP/2 404", which has no reason phrase, gives "404".
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        state->Result->StatusLine = blank < 0 ? QString() : line.mid(blank + 1).trimmed();
    } else if (const qsizetype colon = line.indexOf(QLatin1Char(':')); colon > 0) {
        // Only the first colon separates, so a value such as "12:30" stays whole. Requiring a
        // colon past position 0 skips the blank closing line and lines without a name. Repeated
        // names are kept as separate pairs.
        state->Result->Headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return bytes;
}

// Either flag is enough, and either pointer may be null. The flags are atomic because another
// thread may set them while the transfer runs.
bool cancelada(const TTransferState& state)
{
    return (state.Transfer->Cancel && state.Transfer->Cancel->load()) || (state.CancelTarefa && state.CancelTarefa->load());
}

// A non-zero return makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, the same code transferir
// returns when it sees the cancel itself, so Perform has one case for both.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return cancelada(*static_cast<TTransferState*>(user)) ? 1 : 0;
}

// The transfer on a multi handle of its own, whose wait a cancel from another thread wakes
// (curl_multi_wakeup): it ends at the cancel, not at libcurl's next progress call.
CURLcode transferir(CURLM* multi, CURL* h, const TTransferState& state)
{
    for (int rodando = 1;;) {
        // Does whatever can be done without waiting and updates the number of running transfers.
        // Its return value speaks of the multi handle only; the outcome of the transfer is read
        // after the loop.
        if (curl_multi_perform(multi, &rodando) != CURLM_OK)
            return CURLE_OUT_OF_MEMORY;
        if (!rodando)
            break;
        // Tested after the work and before the wait, so a cancel already set does not cost another
        // poll. If the wakeup comes between this test and the poll, libcurl remembers it and the
        // poll returns at once.
        if (cancelada(state))
            return CURLE_ABORTED_BY_CALLBACK;
        // Waits for network activity, a wakeup or 1000 ms, whichever comes first. The limit
        // matters for the transfer's own Cancel flag, which has no wakeup attached here: it is
        // noticed within about a second even on a silent connection.
        if (curl_multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK)
            return CURLE_OUT_OF_MEMORY;
    }
    int restantes = 0;
    // The transfer's own result arrives only as a message in the multi handle's queue. It has to
    // be read before Perform removes the easy handle, because removal discards the message.
    while (const CURLMsg* msg = curl_multi_info_read(multi, &restantes))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == h)
            return msg->data.result;
    return CURLE_OK;
}

// Inside a job, its cancel wakes the transfer's wait for as long as the transfer runs; the
// job's own interruption is given back after it.
class TInterrupcaoTransferencia
{
public:
    // A null execucao means no job is running, and then both constructor and destructor do
    // nothing. The callback keeps the bare multi pointer, so this object must be destroyed before
    // the multi handle is.
    TInterrupcaoTransferencia(TKVTarefa::TExecucao* execucao, CURLM* multi) : FExecucao(execucao)
    {
        if (FExecucao)
            FAnterior = FExecucao->DefinirInterrupcao([multi] { curl_multi_wakeup(multi); });
    }
    ~TInterrupcaoTransferencia()
    {
        if (FExecucao)
            FExecucao->DefinirInterrupcao(std::move(FAnterior));
    }
    // Not copyable: a second object would put the previous interruption back twice, and the first
    // time too early.
    TInterrupcaoTransferencia(const TInterrupcaoTransferencia&) = delete;
    TInterrupcaoTransferencia& operator=(const TInterrupcaoTransferencia&) = delete;

private:
    TKVTarefa::TExecucao* FExecucao;
    std::function<void()> FAnterior;
};

QByteArray utf8(const QString& s) { return s.toUtf8(); }

// Why the body could not be written where it was asked to go, in the user's words: a file's
// reason through KVMotivo; another device's own text, unless KVMotivo words it, after the
// Portuguese for support.
QString MotivoDoDestino(const QIODevice& destino, int codigo)
{
    // Covers every Qt file device, such as QFile and QSaveFile. The code passed along is the errno
    // that onBody saved.
    if (const auto* arquivo = qobject_cast<const QFileDevice*>(&destino))
        return KVMotivo::DoArquivo(*arquivo, codigo);
    const QString texto = destino.errorString().trimmed();
    // A non-zero code means the device's text was recognised, and that code then takes precedence
    // over the saved errno.
    if (const int doTexto = KVMotivo::CodigoDoTexto(texto))
        return KVMotivo::DoCodigo(doTexto);
    const QString motivo = KVMotivo::DoCodigo(codigo);
    // "Unknown error" is Qt's filler for a device that set no text, so it is dropped like an empty
    // one. Other text is added in parentheses after the reason.
    return texto.isEmpty() || texto == QLatin1String("Unknown error") ? motivo : motivo + QStringLiteral(" (") + texto + QLatin1Char(')');
}
} // namespace

// The name is compared with regard to case here, unlike in Get. After "Accept" is set, setting
// "accept" adds a second pair, and Get goes on returning the value of the first.
void TKVHttpHeaders::SetValue(const QString& HeaderName, const QString& HeaderValue)
{
    for (auto& item : FItems)
        if (item.first == HeaderName) {
            item.second = HeaderValue;
            return;
        }
    FItems.append({HeaderName, HeaderValue});
}

// An absent header and one set to an empty value both give an empty string, so Exists, which
// builds on this, reports false for both.
QString TKVHttpHeaders::Get(const QString& HeaderName) const
{
    for (const auto& item : FItems)
        if (item.first.compare(HeaderName, Qt::CaseInsensitive) == 0)
            return item.second;
    return QString();
}

// An index outside 0 to Count() - 1 gives an empty string, as it does in GetHeaderValue, so a loop
// over the pairs needs no check of its own.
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

// Replaces Content with the error document but leaves Header, ContentType, ContentStream and
// ContentLength as they were; a caller that needs them to match has to set them itself.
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

// Threads arriving together wait in call_once until the first has finished, so none goes on to
// create a handle during the initialisation. Later calls cost almost nothing, which is why Perform
// can call it each time.
void KVHttp::GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Blocks the calling thread until the transfer ends, and the callbacks run on that same thread.
// The argument is held by reference throughout, so neither its Body nor its Sink may change or go
// away meanwhile.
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
    // Starts empty, so that finding it empty after a failure means libcurl wrote no message of its
    // own.
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    const QByteArray url = utf8(t.Url);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    // Keeps libcurl from using signals for its time-outs, which would not suit a process with
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    // An address with another scheme fails with CURLE_UNSUPPORTED_PROTOCOL. Redirect targets have
    // a list of their own, set below.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    if (t.FollowRedirects) {
        curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    }
    const QByteArray caFile = utf8(t.CAFile);
    // When no file is given the option is left alone, and libcurl's default certificate store
    // applies.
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
    // Trimming only decides whether credentials are sent; the name itself goes out as given,
    // surrounding blanks included.
    if (!t.UserName.trimmed().isEmpty()) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }

    if (t.ConnectTimeoutMs > 0)
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(t.ConnectTimeoutMs));
    long stallSeconds = t.StallTimeoutS;
    // A read time-out sets a limit for the whole call and also replaces StallTimeoutS. Connect
    // 5000 and read 30000 give 35000 ms in total and a stall limit of 30 s. A read of 500 ms
    // divides to 0 seconds, which would turn the stall check off, so it is raised to 1.
    if (t.ReadTimeoutMs > 0) {
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(t.ConnectTimeoutMs + t.ReadTimeoutMs));
        stallSeconds = std::max(1L, static_cast<long>(t.ReadTimeoutMs / 1000));
    }
    if (stallSeconds > 0) {
        // libcurl ends the transfer with CURLE_OPERATION_TIMEDOUT when its speed stays below 1
        // byte per second for stallSeconds.
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    }

    curl_slist* headerList = nullptr;
    for (const auto& header : t.Headers)
        headerList = curl_slist_append(headerList, (header.first + ": " + header.second).constData());
    // No 100-continue round trip before the body.
    headerList = curl_slist_append(headerList, "Expect:");
    // Takes ownership once the list is complete, since each append may return a new head. libcurl
    // does not copy the list, so it has to live until the transfer is over.
    const std::unique_ptr<curl_slist, TSlistDeleter> headers(headerList);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    // Only the exact text "POST" sends Body; any other Method goes out as a GET.
    if (t.Method == "POST") {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // libcurl keeps this pointer instead of copying the data. The size given next lets the
        // body contain zero bytes, where libcurl would otherwise measure it as a C string.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, t.Body.constData());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.Body.size()));
    } else {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    }
    // Without this, a 404 is a completed transfer: TransportOk is true, Error is empty and the
    // caller has to look at Status.
    if (t.FailOnError)
        curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &state);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &state);
    TKVTarefa::TExecucao* execucao = TKVTarefa::TExecucao::Atual();
    if (execucao)
        state.CancelTarefa = &execucao->Cancelamento();
    // Progress calls are off by default and are switched on only when there is a flag for
    // onProgress to read.
    if (t.Cancel || state.CancelTarefa) {
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, &state);
    }

    const std::unique_ptr<CURLM, TMultiDeleter> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), h) != CURLM_OK) {
        result.Error = QStringLiteral("Falha ao iniciar a comunicação com o servidor.");
        return result;
    }
    CURLcode code = CURLE_OK;
    {
        // The inner scope ends the interruption as soon as the transfer returns, while the multi
        // handle still exists. Widening it could leave the job holding a callback to a destroyed
        // handle.
        const TInterrupcaoTransferencia interrupcao(execucao, multi.get());
        code = transferir(multi.get(), h, state);
    }
    // The easy handle must leave the multi handle before either is destroyed; after a cancel this
    // also drops the unfinished transfer.
    curl_multi_remove_handle(multi.get(), h);
    long status = 0;
    // Read for failures as well: it stays 0 when no answer came, and holds the server's status
    // when the transfer broke off later.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    result.Status = status;
    if (code == CURLE_OK) {
        result.TransportOk = true;
        return result;
    }
    // The order matters: the flags raised by onBody come first, because the code for both is the
    // general write error and would lose the actual reason.
    if (state.TooLarge) {
        result.Error = QStringLiteral("A resposta do servidor excede o tamanho máximo de %1 MiB.")
                           .arg(t.MaxBody / (1024 * 1024));
    } else if (state.SinkFailed) {
        result.Error = QStringLiteral("Não foi possível gravar os dados recebidos: ") + MotivoDoDestino(*t.Sink, state.SinkErrno);
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        result.Error = QStringLiteral("A operação foi cancelada.");
    } else {
        TKVFalhaTransferencia falha;
        falha.Codigo = code;
        long sistema = 0;
        // The system's errno behind a failed connection, from which MotivoDaFalha tells a refusal
        // from an unreachable network.
        curl_easy_getinfo(h, CURLINFO_OS_ERRNO, &sistema);
        falha.CodigoSistema = static_cast<int>(sistema);
        falha.Servidor = QUrl(t.Url).host();
        if (!proxy.isEmpty())
            falha.Proxy = t.Proxy.Host.trimmed();
        falha.Status = status;
        falha.LinhaStatus = result.StatusLine;
        result.Error = MotivoDaFalha(falha);
        // The status says it all; any other failure keeps libcurl's words, for support.
        if (code != CURLE_HTTP_RETURNED_ERROR || status < 300) {
            const QString detail = QString::fromUtf8(errorBuffer).trimmed();
            // When the buffer is empty, libcurl's general text for the code is used, so
            // ErrorDetails is not left blank on this path.
            const QString texto = detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : detail;
            result.ErrorDetails = texto;
        }
    }
    return result;
}

// Statuses with wording of their own come first, then the ranges from the highest down. 418 with
// an empty status line gives "O servidor recusou o pedido (HTTP 418)"; with a status line, that
// line replaces the bare number.
QString KVHttp::MotivoDoStatus(long status, const QString& linhaStatus)
{
    QString motivo;
    switch (status) {
    case 400: motivo = QStringLiteral("O servidor recusou o pedido como inválido"); break;
    case 401: motivo = QStringLiteral("O servidor exige usuário e senha"); break;
    case 403: motivo = QStringLiteral("O servidor negou o acesso"); break;
    case 404:
    case 410: motivo = QStringLiteral("O endereço não foi encontrado no servidor"); break;
    case 407: motivo = QStringLiteral("O servidor proxy exige usuário e senha"); break;
    case 408: motivo = QStringLiteral("O servidor não recebeu o pedido a tempo"); break;
    case 429: motivo = QStringLiteral("O servidor recebeu pedidos demais; tente de novo mais tarde"); break;
    case 500: motivo = QStringLiteral("O servidor teve um erro interno"); break;
    case 502: motivo = QStringLiteral("O servidor intermediário recebeu uma resposta inválida"); break;
    case 503: motivo = QStringLiteral("O serviço está indisponível no momento"); break;
    case 504: motivo = QStringLiteral("O servidor intermediário não obteve resposta a tempo"); break;
    default:
        motivo = status >= 500   ? QStringLiteral("O servidor teve um erro")
                 : status >= 400 ? QStringLiteral("O servidor recusou o pedido")
                 : status >= 300 ? QStringLiteral("O servidor redirecionou o pedido")
                                 : QStringLiteral("O servidor não enviou o conteúdo pedido");
    }
    const QString linha = linhaStatus.trimmed().isEmpty() ? QString::number(status) : linhaStatus.trimmed();
    return motivo + QStringLiteral(" (HTTP ") + linha + QLatin1Char(')');
}

QString KVHttp::MotivoDaFalha(const TKVFalhaTransferencia& f)
{
    // The leading blank belongs to the name, so sentences read correctly with or without a host:
    // "O servidor srv fechou..." or "O servidor fechou...".
    const QString nome = f.Servidor.isEmpty() ? QString() : QLatin1Char(' ') + f.Servidor;
    // "O servidor www.ans.gov.br" + what it did.
    const auto oServidor = [&nome](const char* resto) {
        return QStringLiteral("O servidor") + nome + QString::fromUtf8(resto);
    };
    // A connection goes to the proxy when there is one.
    const QString alvo =
        f.Proxy.isEmpty() ? QStringLiteral("servidor") + nome : QStringLiteral("servidor proxy ") + f.Proxy;
    switch (f.Codigo) {
    case CURLE_UNSUPPORTED_PROTOCOL: return QStringLiteral("O endereço usa um protocolo que o programa não aceita");
    case CURLE_URL_MALFORMAT: return QStringLiteral("O endereço do servidor é inválido");
    case CURLE_COULDNT_RESOLVE_PROXY: return QStringLiteral("Não foi possível encontrar o servidor proxy ") + f.Proxy;
    case CURLE_COULDNT_RESOLVE_HOST: return QStringLiteral("Não foi possível encontrar o servidor") + nome;
    case CURLE_COULDNT_CONNECT:
        // Only a failed connection is refined by the system error. ECONNREFUSED for host "srv"
        // gives "O servidor srv recusou a conexão"; with proxy "px" it gives "O servidor proxy px
        // recusou a conexão", as the proxy is what was being connected to.
        switch (f.CodigoSistema) {
        case ECONNREFUSED: return QStringLiteral("O ") + alvo + QStringLiteral(" recusou a conexão");
        case ENETUNREACH:
        case EHOSTUNREACH: return QStringLiteral("Não há caminho na rede até o ") + alvo;
        case ETIMEDOUT: return QStringLiteral("O servidor não respondeu a tempo");
        default: return QStringLiteral("Não foi possível conectar com o ") + alvo;
        }
    case CURLE_PROXY: return QStringLiteral("O servidor proxy ") + f.Proxy + QStringLiteral(" recusou a conexão");
    case CURLE_OPERATION_TIMEDOUT: return QStringLiteral("O servidor não respondeu a tempo");
    case CURLE_HTTP_RETURNED_ERROR:
        // A status below 300 would make MotivoDoStatus say that no content was sent, so the
        // general sentence is used instead.
        return f.Status >= 300 ? MotivoDoStatus(f.Status, f.LinhaStatus) : oServidor(" respondeu com um erro");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
        return QStringLiteral("Não foi possível estabelecer uma conexão segura (TLS) com o servidor") + nome;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return QStringLiteral("O certificado do servidor") + nome + QStringLiteral(" foi recusado");
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE: return QStringLiteral("O arquivo de autoridades certificadoras não pôde ser lido");
    case CURLE_SSL_CERTPROBLEM: return QStringLiteral("O certificado do programa não pôde ser usado");
    case CURLE_SSL_CLIENTCERT: return oServidor(" exige um certificado do cliente");
    case CURLE_USE_SSL_FAILED: return oServidor(" não oferece conexão segura (TLS)");
    case CURLE_LOGIN_DENIED: return oServidor(" recusou o usuário ou a senha");
    case CURLE_AUTH_ERROR: return oServidor(" não aceita nenhum dos métodos de autenticação disponíveis");
    case CURLE_REMOTE_ACCESS_DENIED: return oServidor(" negou o acesso");
    case CURLE_WEIRD_SERVER_REPLY: return oServidor(" deu uma resposta inesperada");
    case CURLE_GOT_NOTHING: return oServidor(" fechou a conexão sem responder");
    case CURLE_TOO_MANY_REDIRECTS: return oServidor(" redirecionou o pedido vezes demais");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
    case CURLE_HTTP3:
    case CURLE_QUIC_CONNECT_ERROR:
        return QStringLiteral("A conexão com o servidor") + nome + QStringLiteral(" foi interrompida");
    case CURLE_BAD_CONTENT_ENCODING:
        return QStringLiteral("A resposta do servidor") + nome + QStringLiteral(" veio numa codificação desconhecida");
    case CURLE_FILESIZE_EXCEEDED:
        return QStringLiteral("A resposta do servidor") + nome + QStringLiteral(" excede o tamanho máximo");
    // Perform words a failed Sink, an oversized body and a cancel itself, so this sentence and the
    // one for CURLE_ABORTED_BY_CALLBACK serve callers that hold only a code.
    case CURLE_WRITE_ERROR: return QStringLiteral("Não foi possível gravar os dados recebidos");
    case CURLE_READ_ERROR: return QStringLiteral("Não foi possível ler os dados a enviar");
    case CURLE_OUT_OF_MEMORY: return QStringLiteral("Não há memória suficiente");
    case CURLE_ABORTED_BY_CALLBACK: return QStringLiteral("A operação foi cancelada");
    // Catches the codes not listed above, so the user gets a sentence for any value; in Perform
    // the technical text goes into ErrorDetails.
    default: return QStringLiteral("Falha de comunicação com o servidor") + nome;
    }
}
