/*
 * Asks the site's catalogue for the latest version of an application and decides whether one
 * version text is newer than another. The constructor points the client at its server once; a
 * query then clears the error state, fills the request, executes it and takes the version out of
 * the JSON answer. The free functions share no state with the class, and the empty text of a query
 * without a result compares as Invalida.
 */
#include "LW.Aplicativo.h"

#include "KV.JSON.h"
#include "KV.System.Exceptions.h"

#include <QStringList>

TAplicativo::TAplicativo(const TKVSiteSettings& settings) : FSettings(settings)
{
    SiteClientLoadServer(FClient, FSettings.Host);
    SiteClientSetDefaultPort(FClient);
}

QString TAplicativo::GetUltimaVersaoAplicativo(const QString& IDAplicativo, const QString& TipoVersao)
{
    FHasError = false;
    FErro.clear();
    SiteClientPrepareRequest(QStringLiteral("UltimaVersao"), FClient, FSettings);
    TApiSearch search;
    search.Fields = QStringLiteral("versao");
    FClient.Request.ResourceName = QStringLiteral("site/aplicativo");
    FClient.Request.Params.Add(QStringLiteral("search"), search.ToJSON());
    FClient.Request.Params.Add(QStringLiteral("id_aplicativo"), IDAplicativo);
    FClient.Request.Params.Add(QStringLiteral("tipo_versao"), TipoVersao);
    FClient.Execute();
    // The error is stored before the throw, so ObterErro and HasError still describe it after the
    // exception is caught.
    if (FClient.Response.HasError) {
        const TKVAPIServerResponseError& e = FClient.Response.ResponseError;
        FErro = QStringLiteral("Status Erro:") + QString::number(e.StatusErro) + QStringLiteral("\r\nCode:") + e.Code
                + QStringLiteral("\r\nErro:") + e.Message;
        FHasError = true;
        throw EKVException(FErro);
    }
    const std::optional<TKVJsonValue> answer = TKVJSON::JSONStringToJSONObject(FClient.Response.Result);
    // An answer that does not parse, has no "result" object or lacks "versao" gives an empty text,
    // not an exception.
    if (!answer)
        return QString();
    const TKVJsonValue* result = answer->Find(QStringLiteral("result"));
    if (!result || !result->IsObject())
        return QString();
    const TKVJsonValue* versao = result->Find(QStringLiteral("versao"));
    return versao ? versao->AsText() : QString();
}

bool LWVersaoValida(const QString& versao)
{
    const QStringList partes = versao.split(QLatin1Char('.'));
    // The split keeps empty parts: "1..2.3" passes this count with four and is refused below for
    // its empty second part.
    if (partes.size() != 4)
        return false;
    for (const QString& parte : partes) {
        // Digits only: no sign, no blank, nothing after them; nine of them still fit an int.
        if (parte.isEmpty() || parte.size() > 9)
            return false;
        for (const QChar c : parte)
            if (c.unicode() < '0' || c.unicode() > '9')
                return false;
    }
    return true;
}

TLWVersaoStatus LWCompararVersao(const QString& local, const QString& latest)
{
    // Past this check both lists have exactly four parts that fit an int, so the shared index and
    // toInt below cannot fail.
    if (!LWVersaoValida(local) || !LWVersaoValida(latest))
        return TLWVersaoStatus::Invalida;
    const QStringList l = local.split(QLatin1Char('.'));
    const QStringList r = latest.split(QLatin1Char('.'));
    for (qsizetype i = 0; i < r.size(); ++i) {
        const int a = l.at(i).toInt();
        const int b = r.at(i).toInt();
        if (a < b)
            return TLWVersaoStatus::Nova;
        if (a > b)
            return TLWVersaoStatus::NaoNova;
    }
    return TLWVersaoStatus::NaoNova;
}
