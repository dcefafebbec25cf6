#include "LW.URLMethod.h"

#include <QMap>

namespace {
// The maker's contact page, the help pages of the application and of the import layouts,
// and the regulator's published schema of the SIB file.
QMap<int, QString> LoadURL()
{
    const QString site = QStringLiteral("https://www.vortale.com.br");
    return {
        {2, site + QStringLiteral("/contato")},
        {301, site + QStringLiteral("/ajuda/sib")},
        {302, site + QStringLiteral("/ajuda/sib/layout-movimentacao-csv")},
        {303, site + QStringLiteral("/ajuda/sib/layout-movimentacao-xml")},
        {304, site + QStringLiteral("/ajuda/sib/layout-beneficiario-csv")},
        {305, site + QStringLiteral("/ajuda/sib/layout-plano-csv")},
        {306, QStringLiteral("https://www.ans.gov.br/padroes/sib/schemas/sib.xsd")},
    };
}
} // namespace

QString TURLMethod::GetURL(int url) const { return LoadURL().value(url); }
