#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <atomic>

#include "KV.Structs.h"
#include "KV.System.Exceptions.h"

class QIODevice;

// A failed HTTP call. StatusCode is the answer's status, 0 when no answer came (no route,
// refused, time-out, TLS failure); Body is the answer's body, for callers that tell a
// server's own refusal from a transport failure.
class EKVHttpError : public EKVException
{
public:
    EKVHttpError(int statusCode, const QString& message, const QString& body = QString(), const QString& details = QString())
        : EKVException(message, details), FStatusCode(statusCode), FBody(body)
    {
    }
    int StatusCode() const { return FStatusCode; }
    const QString& Body() const { return FBody; }
    QString className() const override { return QStringLiteral("EKVHttpError"); }

private:
    int FStatusCode;
    QString FBody;
};

// Header names and values in the order they were set; lookups by name ignore case.
class TKVHttpHeaders
{
public:
    void Clear() { FItems.clear(); }
    // Adds the pair, or replaces the value of that exact name.
    void SetValue(const QString& HeaderName, const QString& HeaderValue);
    int Count() const { return static_cast<int>(FItems.size()); }
    // The value of the first name equal without regard to case; empty when none.
    QString Get(const QString& HeaderName) const;
    bool Exists(const QString& HeaderName) const { return !Get(HeaderName).isEmpty(); }
    QString GetHeaderName(int Index) const;
    QString GetHeaderValue(int Index) const;
    // Removes that exact name; always true.
    bool Remove(const QString& HeaderName);

private:
    QList<QPair<QString, QString>> FItems;
};

// A response as the framework's HTTP helpers hand it on, with an error document.
class TKVHttpResponse
{
public:
    unsigned StatusCode = 0;
    QString Title;
    QString SubTitle;
    QString Detail;
    TKVHttpHeaders Header;
    QString Content;
    QString ContentType;
    QByteArray ContentStream;
    unsigned ContentLength = 0;
    bool HasError = false;

    // Sets HasError and the values; Content becomes the problem-details document
    // {"status":N,"type":null,"title":...,"subtitle":...,"detail":...,"instance":null}.
    void SetError(unsigned statusCode, const QString& title, const QString& subTitle, const QString& detail);
    // 500, "Serviço indisponível", "Service Unavaliable".
    void SetError(const QString& detail);
};

// One transfer through libcurl, the only place the library is set up: TLS is verified
// against the system's certificates (or CAFile), proxies come only from Proxy (never from
// the environment), and only http and https are spoken.
struct TKVHttpTransfer
{
    QString Url;
    QByteArray Method = "GET";
    QByteArray Body;
    QList<QPair<QByteArray, QByteArray>> Headers;
    // Basic authentication sent with the first request when UserName is not blank.
    QString UserName;
    QString Password;
    TKVProxyServerStruct Proxy;
    QString CAFile;
    int ConnectTimeoutMs = 0;   // 0: libcurl's own
    int ReadTimeoutMs = 0;      // 0: no limit; else the whole call ends after connect + read
    int StallTimeoutS = 0;      // 0: none; else a transfer that moves nothing that long ends
    bool FollowRedirects = false;   // at most 10, to http and https only
    bool FailOnError = false;       // an answer of 400 or more delivers no body
    qint64 MaxBody = 16 * 1024 * 1024;   // 0: no limit (only with Sink)
    QIODevice* Sink = nullptr;           // the body goes here instead of into Result.Body
    const std::atomic_bool* Cancel = nullptr;
};

struct TKVHttpResult
{
    bool TransportOk = false;
    long Status = 0;
    QString StatusLine;   // "404 Not Found"
    QList<QPair<QString, QString>> Headers;   // of the last answer, in order, as received
    QByteArray Body;
    // Why the transfer failed, in Portuguese (KVHttp::MotivoDaFalha); empty when it did not.
    QString Error;
    // libcurl's own words for the failure, for the details of the message (support reads them).
    QString ErrorDetails;
};

// What libcurl said of a failed transfer (HTTP or mail), for the words the user reads.
struct TKVFalhaTransferencia
{
    int Codigo = 0;           // the CURLcode
    int CodigoSistema = 0;    // the system's error of a failed connection (CURLINFO_OS_ERRNO)
    QString Servidor;         // the host of the address
    QString Proxy;            // the proxy's host, when the transfer went through one
    long Status = 0;          // the answer's HTTP status
    QString LinhaStatus;      // "404 Not Found"
};

namespace KVHttp {
// Runs the transfer; never throws for a transport failure (see TKVHttpResult::Error).
TKVHttpResult Perform(const TKVHttpTransfer& transfer);
// Why a transfer failed, in Portuguese and without a full stop, one wording per class of
// failure: the name not found, the connection refused or unreachable, no answer in time, the
// secure connection (TLS) or the server's certificate refused, an HTTP status, and so on.
QString MotivoDaFalha(const TKVFalhaTransferencia& falha);
// The Portuguese for an answer's HTTP status other than 200, the status after it
// ("O endereço não foi encontrado no servidor (HTTP 404 Not Found)").
QString MotivoDoStatus(long status, const QString& linhaStatus);
// Calls curl_global_init once per process; the program's and the tests' main call it.
void GlobalInit();
} // namespace KVHttp
