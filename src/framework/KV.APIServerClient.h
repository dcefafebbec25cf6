#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <atomic>

#include "KV.Http.h"
#include "KV.Structs.h"

class TKVJsonValue;

// The parameters of one call in the order they were added.
class TKVAPIParams
{
public:
    // Raises EKVException for a name already present (case ignored: names travel in lower case).
    void Add(const QString& name, const QVariant& value);
    void Clear() { FItems.clear(); }
    bool IsEmpty() const { return FItems.isEmpty(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    const QList<QPair<QString, QVariant>>& Items() const { return FItems; }

private:
    QList<QPair<QString, QVariant>> FItems;
};

class TKVAPIServerRequest
{
public:
    TKVAPIParams Params;   // emptied after every call
    TKVHttpHeaders Header; // rebuilt for every call
    QString URI;
    int TimeOut = 5000;       // connect, ms
    int ReadTimeout = 30000;  // ms
    QString Method;
    QString Content;
    QString ProductKey;
    QString ProductVersion;
    QString ResourceName;

    // Every member of a JSON object as a parameter (an object or array as its JSON text,
    // else the plain value). Raises "JSON informado não é um tipo válido." for a non-object.
    void SetJsonToParam(const QString& Json);
    void SetJsonToParam(const TKVJsonValue& Json);
};

// Filled only when the answer is a firewall page.
class TKVAPIServerResponseError
{
public:
    int StatusErro = 0;
    QString Code;
    QString Message;
};

class TKVAPIServerResponse
{
public:
    QString Result;   // the answer's body
    bool HasError = false;   // the answer was a firewall page
    TKVAPIServerResponseError ResponseError;
    QString RequestID;
    TKVHttpHeaders Header;
};

// The client of the application server's JSON calls: one POST of {"method":..,"params":..}
// to <scheme>://<server>:<port>/apis/<resource>. Synchronous; one call at a time, on one
// thread at a time. Failures raise EKVHttpError.
class TKVAPIServerClient
{
public:
    enum class THTTPProtocol { enHTTP, enHTTPS };

    TKVAPIServerRequest Request;
    TKVAPIServerResponse Response;
    TKVProxyServerStruct Proxy;
    TKVServerBaseStruct BasicAuthentication;   // only user name and password are used
    // Credentials and the product key only travel over TLS: HTTPS on 443 by default.
    THTTPProtocol Protocol = THTTPProtocol::enHTTPS;
    QString Server;
    int Port = 443;
    // A certificate file to trust instead of the system's authorities (a company CA, tests).
    QString CAFile;
    // Polled during the call; set from another thread, it ends the call with an error.
    const std::atomic_bool* Cancel = nullptr;

    void Execute();

    // The text shown by the firewall page's error, made of the page (public for the tests).
    static QString FirewallPageText(const QString& body);
    // The sentence a clerk reads for an error status of the server other than 401 and 403.
    static QString MensagemDoStatus(int status);
    // The details of such an answer: its status and the server's body on one line, cut.
    static QString DetalhesDaResposta(int status, const QString& body);
};

// What the site clients need of the settings, read on the thread that owns the variables.
struct TKVSiteSettings
{
    QString Host;   // [scheme://]host[:port]
    QString UserName;
    QString Password;
    // The application variables APIHost, APIUser and APIPassword (empty when never set).
    static TKVSiteSettings FromApplication();
};

// The defaults every client of the maker's site applies.
// Server, protocol and port from an address "[http[s]://]host[:port]" (https when no scheme
// is given, the scheme's port when none); an unknown scheme leaves the server empty.
void SiteClientLoadServer(TKVAPIServerClient& client, const QString& host);
// From the application variable APIHost.
void SiteClientLoadServer(TKVAPIServerClient& client);
// The protocol's standard port, unless the address named one.
void SiteClientSetDefaultPort(TKVAPIServerClient& client);
// Product key and version, method, 5000/10000 ms, the site's credentials.
void SiteClientPrepareRequest(const QString& method, TKVAPIServerClient& client, const TKVSiteSettings& settings);
void SiteClientPrepareRequest(const QString& method, TKVAPIServerClient& client);
