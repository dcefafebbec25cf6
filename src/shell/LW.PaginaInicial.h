#pragma once

#include <QString>
#include <QUrl>

// The start page's fixed parts: the built-in page shown when the service cannot be reached,
// the address of the service's page for this application and version, and which links of a
// loaded page may be handed to the desktop.
class TLWPaginaInicial
{
public:
    TLWPaginaInicial() = delete;

    // "Não foi possível exibir a página" as a small HTML page, each line ended by CR LF.
    static QString GetHTMLDEfault();
    // The local start-page file of the data folder (removed by the update clean-up).
    static QString GetStartPageName();
    // base + "index.php?app_key=" + the key in lower case + "&app_version=" + version, the
    // query encoded; invalid when base is not an http or https address.
    static QUrl GetStartPageURL(const QString& base, const QString& appKey, const QString& version);
    // The same for the running product, from the variable StartPage (its default when unset).
    static QUrl GetStartPageURL();
    // Only web links go to the desktop's browser: any other scheme (file:, mailto:, a
    // program's own) could start something on this machine.
    static bool LinkPermitido(const QUrl& url);
};
