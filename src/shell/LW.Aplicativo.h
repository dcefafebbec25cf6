#pragma once

#include <QString>

#include "KV.APIServerClient.h"

// The client of the maker's application catalogue: the latest published version.
class TAplicativo
{
public:
    // The server and credentials given (read beforehand on the thread that owns the
    // application variables), so that the query may run on a worker.
    explicit TAplicativo(const TKVSiteSettings& settings);

    // The published version of IDAplicativo for TipoVersao ("R" release, "B" pre-release);
    // empty when the service knows none. A firewall page sets HasError and raises its text;
    // the client's errors pass through.
    QString GetUltimaVersaoAplicativo(const QString& IDAplicativo, const QString& TipoVersao);

    const QString& ObterErro() const { return FErro; }
    bool HasError() const { return FHasError; }
    const TKVAPIServerResponseError& JSONErro() const { return FClient.Response.ResponseError; }
    TKVAPIServerClient& Client() { return FClient; }

private:
    TKVSiteSettings FSettings;
    TKVAPIServerClient FClient;
    bool FHasError = false;
    QString FErro;
};

enum class TLWVersaoStatus { Nova, NaoNova, Invalida };

// A version is four parts of digits separated by points ("1.7.0.2"); anything else is not one.
bool LWVersaoValida(const QString& versao);
// Whether latest is newer than local, part by part as numbers ("1.3.3.0" is older than
// "1.3.28.0"). Either of them not a version (LWVersaoValida) gives Invalida.
TLWVersaoStatus LWCompararVersao(const QString& local, const QString& latest);
