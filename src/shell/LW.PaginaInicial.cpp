/*
 * Works out where the start page comes from, its fallback text, and which links may leave it. The
 * overload without arguments only gathers base, key and version from the running application; the
 * one with arguments does the checking and answers with an empty QUrl on a bad base.
 */
#include "LW.PaginaInicial.h"

#include "KV.Windows.Application.h"
#include "LW.Settings.h"

#include <QUrlQuery>

QString TLWPaginaInicial::GetHTMLDEfault()
{
    const QString br = QStringLiteral("\r\n");
    return QStringLiteral("<html>") + br + QStringLiteral("<body>") + br
           + QStringLiteral("<h1>Não foi possível exibir a página</h1>") + br + QStringLiteral("</body>") + br
           + QStringLiteral("</html>") + br;
}

QString TLWPaginaInicial::GetStartPageName()
{
    const QString key = KVApp ? KVApp->ProductKey().toLower() : QString();
    return TKVApplication::DataDirectory() + QLatin1Char('/') + key + QStringLiteral("-startpage.html");
}

QUrl TLWPaginaInicial::GetStartPageURL(const QString& base, const QString& appKey, const QString& version)
{
    QString folder = base.trimmed();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QUrl url(folder + QStringLiteral("index.php"));
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return {};
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("app_key"), appKey.toLower());
    query.addQueryItem(QStringLiteral("app_version"), version);
    url.setQuery(query);
    return url;
}

QUrl TLWPaginaInicial::GetStartPageURL()
{
    QString base;
    if (KVApp && KVApp->HasVar(QStringLiteral("StartPage")))
        base = KVApp->GetVar(QStringLiteral("StartPage")).toString().trimmed();
    // A variable that is set but blank counts as unset.
    if (base.isEmpty())
        base = TLWSettings::StartPagePadrao();
    return GetStartPageURL(base, KVApp ? KVApp->ProductKey() : QString(), KVApp ? KVApp->ProductVersion() : QString());
}

bool TLWPaginaInicial::LinkPermitido(const QUrl& url)
{
    // A relative link has an empty scheme, so it is refused too.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
