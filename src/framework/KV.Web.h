#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

#include "KV.Structs.h"

// Small network helpers: open an address in the desktop's browser, download a file over
// http or https (the target is written only when the whole body arrived), and ask the
// system whether the machine is online without sending anything.
class TKVWeb
{
public:
    TKVWeb() = delete;

    // A blank address does nothing; never raises.
    static void OpenURL(const QString& url);
    // GET of sourceFile (redirects followed) into targetFile, replaced only when the body is
    // complete. A disabled Proxy is ignored whatever it holds. Raises EKVException
    // "Ocorreu um erro durante o download: " + the reason.
    static bool Download(const QString& sourceFile, const QString& targetFile, const TKVProxyServerStruct& Proxy,
                         bool Overwrite = true);
    // The same without a proxy; false on any failure.
    static bool DownloadFile(const QString& Source, const QString& Dest);
    // The page as text into Dest; an empty page raises "Pãgina não encontrada.".
    static bool DownloadUrlToFile(const QString& Source, const QString& Dest);
    // Appends the body to stream.
    static bool DownloadUrlToStream(const QString& Source, QByteArray& stream);

    // The system's network state: false when it reports no connection.
    static bool IsInternetConnected();
    // Forces the answer of IsInternetConnected (nullopt: ask the system again).
    static void SetConnectivityOverride(std::optional<bool> connected);

    // The proxy of the environment (https_proxy, else http_proxy) as "[scheme://][user@]host[:port]";
    // nullptr when neither is set. EnableProxy stays false; a port that is not a number is 0.
    static std::unique_ptr<TKVProxyServerStruct> GetProxyInf();
    // The same for one value (public for the tests).
    static std::unique_ptr<TKVProxyServerStruct> ParseProxy(const QString& value);
};
