/*
 * Fetches files and pages over HTTP, tells whether the machine is online, and splits proxy
 * settings into their parts. The transfers start from one shared set of limits and run through
 * KVHttp::Perform: Download streams the body straight into a TKVSaveFile, while the page and
 * stream variants hold it in memory first. The online check takes the first answer it gets from a
 * forced value, the system's network state and a look at the interfaces. The forced value is
 * shared between threads and is read and written under one mutex.
 */
#include "KV.Web.h"

#include "KV.Http.h"
#include "KV.IO.Seguro.h"

#include <QDesktopServices>
#include <QHostAddress>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QUrl>
#include <mutex>

namespace {
// A function-local static is built on first use, and the language makes that construction
// thread-safe, so no start-up order matters.
std::mutex& overrideMutex()
{
    static std::mutex m;
    return m;
}

// Hands out a bare reference without locking: the caller must hold overrideMutex() for as long as
// it reads or writes through it.
std::optional<bool>& overrideSlot()
{
    static std::optional<bool> value;
    return value;
}

// Must stay plain ASCII: it is read through QLatin1String, which would turn an accented UTF-8
// letter into two characters.
const char* const kPrefixoDownload = "Ocorreu um erro durante o download: ";

// Downloads have no overall limit (files may be large); a connection that cannot be made,
// or a transfer that stalls, still ends.
TKVHttpTransfer downloadTransfer(const QString& source)
{
    TKVHttpTransfer t;
    t.Url = source.trimmed();
    t.FollowRedirects = true;
    t.FailOnError = true;
    // The two limits use different units: 30000 milliseconds (30 s) to connect, 60 seconds of
    // stall.
    t.ConnectTimeoutMs = 30000;
    t.StallTimeoutS = 60;
    return t;
}

// The body of a GET in memory; raises the transfer's reason.
QByteArray fetch(const QString& source)
{
    const TKVHttpResult r = KVHttp::Perform(downloadTransfer(source));
    if (!r.TransportOk)
        throw EKVHttpError(static_cast<int>(r.Status), r.Error, QString(), r.ErrorDetails);
    return r.Body;
}

void saveWhole(const QString& target, const QByteArray& bytes)
{
    // The three steps must run in this order, and the first that fails skips the rest; Motivo()
    // then supplies the reason for the exception.
    TKVSaveFile file(target, false);
    if (!file.Abrir(TKVSaveFile::ModoDoArquivo(target)) || !file.Gravar(bytes) || !file.Concluir())
        throw EKVFileError(QStringLiteral("Não foi possível gravar o arquivo ") + target + QStringLiteral(": ")
                           + file.Motivo());
}

// The system's own verdict; Unknown when it has none.
std::optional<bool> systemReachability()
{
    // instance() stays null until a backend is loaded, so the first call loads one; without a
    // backend there is no verdict and the caller falls back to the interfaces.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return std::nullopt;
    const QNetworkInformation* info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return std::nullopt;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected: return false;
    case QNetworkInformation::Reachability::Unknown: return std::nullopt;
    // Local, Site and Online all count as connected, so a machine that reaches only its own
    // network still gives true.
    default: return true;
    }
}

// Some interface up and running, not the loopback, with an address beyond its own link.
bool anyRoutableInterface()
{
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            const QHostAddress a = entry.ip();
            if (!a.isNull() && !a.isLoopback() && !a.isLinkLocal())
                return true;
        }
    }
    return false;
}
} // namespace

void TKVWeb::OpenURL(const QString& url)
{
    const QString target = url.trimmed();
    if (target.isEmpty())
        return;
    // fromUserInput completes what a person would type, such as a host name without a scheme. The
    // result of openUrl is dropped, so a failed launch goes unreported.
    QDesktopServices::openUrl(QUrl::fromUserInput(target));
}

bool TKVWeb::Download(const QString& sourceFile, const QString& targetFile, const TKVProxyServerStruct& Proxy,
                      bool /*Overwrite: the target is always replaced*/)
{
    // Opened before the transfer, so a target that cannot be written fails without any request
    // being sent.
    TKVSaveFile file(targetFile, false);
    if (!file.Abrir(TKVSaveFile::ModoDoArquivo(targetFile)))
        throw EKVException(QLatin1String(kPrefixoDownload) + file.Motivo());
    TKVHttpTransfer t = downloadTransfer(sourceFile);
    t.Proxy = Proxy;
    t.Sink = &file;
    t.MaxBody = 0;
    const TKVHttpResult r = KVHttp::Perform(t);
    if (!r.TransportOk) {
        // The partial body is discarded before raising; Concluir() is reached only after a
        // complete transfer.
        file.Descartar();
        throw EKVException(QLatin1String(kPrefixoDownload) + r.Error, r.ErrorDetails);
    }
    if (!file.Concluir())
        throw EKVException(QLatin1String(kPrefixoDownload) + file.Motivo());
    return true;
}

// Drops the reason of the failure; a caller that has to show it calls Download instead.
bool TKVWeb::DownloadFile(const QString& Source, const QString& Dest)
{
    try {
        return Download(Source, Dest, TKVProxyServerStruct());
    } catch (const std::exception&) {
        return false;
    }
}

bool TKVWeb::DownloadUrlToFile(const QString& Source, const QString& Dest)
{
    const QByteArray page = fetch(Source);
    // The decoded text serves only this check, where a page of nothing but white space counts as
    // empty. The raw bytes are what gets saved, and Dest is not touched before the check has
    // passed.
    if (QString::fromUtf8(page).trimmed().isEmpty())
        throw EKVException(QStringLiteral("Pãgina não encontrada."));
    saveWhole(Dest, page);
    return true;
}

bool TKVWeb::DownloadUrlToStream(const QString& Source, QByteArray& stream)
{
    // fetch raises before append runs, so a failed transfer leaves stream as it was.
    stream.append(fetch(Source));
    return true;
}

bool TKVWeb::IsInternetConnected()
{
    {
        // The inner block frees the lock before the system is asked, so a slow query does not hold
        // up SetConnectivityOverride.
        const std::lock_guard<std::mutex> lock(overrideMutex());
        if (overrideSlot())
            return *overrideSlot();
    }
    // The condition tests whether there is a verdict, not its value: a verdict of false is
    // returned at once and the interfaces are not consulted.
    if (const std::optional<bool> verdict = systemReachability())
        return *verdict;
    return anyRoutableInterface();
}

void TKVWeb::SetConnectivityOverride(std::optional<bool> connected)
{
    const std::lock_guard<std::mutex> lock(overrideMutex());
    overrideSlot() = connected;
}

std::unique_ptr<TKVProxyServerStruct> TKVWeb::GetProxyInf()
{
    QString value = qEnvironmentVariable("https_proxy").trimmed();
    if (value.isEmpty())
        value = qEnvironmentVariable("http_proxy").trimmed();
    return ParseProxy(value);
}

std::unique_ptr<TKVProxyServerStruct> TKVWeb::ParseProxy(const QString& value)
{
    QString rest = value.trimmed();
    if (rest.isEmpty())
        return nullptr;
    auto proxy = std::make_unique<TKVProxyServerStruct>();
    if (const qsizetype sep = rest.indexOf(QLatin1String("://")); sep >= 0)
        rest = rest.mid(sep + 3);
    // Must come after the scheme is removed, or the slashes of "://" would cut off everything
    // behind them.
    if (const qsizetype slash = rest.indexOf(QLatin1Char('/')); slash >= 0)
        rest.truncate(slash);
    // The last "@" ends the credentials and the first ":" splits them, so a password may hold
    // both: "ana:p@s:1@proxy" gives the password "p@s:1".
    if (const qsizetype at = rest.lastIndexOf(QLatin1Char('@')); at >= 0) {
        const QString user = rest.left(at);
        const qsizetype colon = user.indexOf(QLatin1Char(':'));
        proxy->Username = colon < 0 ? user : user.left(colon);
        proxy->Password = colon < 0 ? QString() : user.mid(colon + 1);
        rest = rest.mid(at + 1);
    }
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    proxy->Host = colon < 0 ? rest : rest.left(colon);
    // Without a colon, Port keeps the default of TKVProxyServerStruct.
    if (colon >= 0) {
        bool ok = false;
        const int port = rest.mid(colon + 1).toInt(&ok);
        proxy->Port = ok ? port : 0;
    }
    return proxy;
}
