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
    if (FClient.Response.HasError) {
        const TKVAPIServerResponseError& e = FClient.Response.ResponseError;
        FErro = QStringLiteral("Status Erro:") + QString::number(e.StatusErro) + QStringLiteral("\r\nCode:") + e.Code
                + QStringLiteral("\r\nErro:") + e.Message;
        FHasError = true;
        throw EKVException(FErro);
    }
    const std::optional<TKVJsonValue> answer = TKVJSON::JSONStringToJSONObject(FClient.Response.Result);
    if (!answer)
        return QString();
    const TKVJsonValue* result = answer->Find(QStringLiteral("result"));
    if (!result || !result->IsObject())
        return QString();
    const TKVJsonValue* versao = result->Find(QStringLiteral("versao"));
    return versao ? versao->AsText() : QString();
}

TLWVersaoStatus LWCompararVersao(const QString& local, const QString& latest)
{
    const QStringList l = local.trimmed().split(QLatin1Char('.'));
    const QStringList r = latest.trimmed().split(QLatin1Char('.'));
    if (r.size() < l.size())
        return TLWVersaoStatus::Invalida;
    for (qsizetype i = 0; i < r.size(); ++i) {
        bool okLocal = true;
        bool okLatest = false;
        const int a = i < l.size() ? l.at(i).toInt(&okLocal) : 0;
        const int b = r.at(i).toInt(&okLatest);
        if (!okLocal || !okLatest)
            return TLWVersaoStatus::Invalida;
        if (a < b)
            return TLWVersaoStatus::Nova;
        if (a > b)
            return TLWVersaoStatus::NaoNova;
    }
    return TLWVersaoStatus::NaoNova;
}
