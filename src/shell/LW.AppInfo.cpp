/*
 * Looks up the texts of an application key in a fixed table and turns the extensions of that key's
 * database profile into file-dialog filters. The constructor runs LoadForAppKey, which may be
 * called again to switch keys. The filter methods combine FAppName with the profile, so their
 * results follow the key loaded last.
 */
#include "LW.AppInfo.h"

#include "LW.AppDBInfo.h"

namespace {
struct IdentityRow
{
    TLWAppKey key;
    const char* keyText;
    const char* name;
    const char* periodWord;
};

// A key without a row here, such as lwkUnknow, ends up with empty texts. The texts are UTF-8,
// hence the fromUtf8 calls that read them.
const IdentityRow kIdentities[] = {
    {TLWAppKey::lwkSIB, "dovrin", "SIB", "Competência"},
};

QString pair(const QString& description, const QString& extension)
{
    return description + QStringLiteral("|*.") + extension;
}
} // namespace

TLWAppInfo::TLWAppInfo(TLWAppKey appKey) { LoadForAppKey(appKey); }

// Defined here because unique_ptr needs the complete TLWAppDBInfo to delete it, and the header
// only declares that type.
TLWAppInfo::~TLWAppInfo() = default;

void TLWAppInfo::LoadForAppKey(TLWAppKey appKey)
{
    FAppKey = appKey;
    // A profile made for another key would give that key's extensions: it follows the key.
    FDBInfo = std::make_unique<TLWAppDBInfo>(appKey);
    // Cleared first so that a key without a row does not keep the texts of the key loaded before.
    FAppKeySTR.clear();
    FAppName.clear();
    FCompetenciaTexto.clear();
    for (const IdentityRow& row : kIdentities) {
        if (row.key != appKey)
            continue;
        FAppKeySTR = QString::fromUtf8(row.keyText);
        FAppName = QString::fromUtf8(row.name);
        FCompetenciaTexto = QString::fromUtf8(row.periodWord);
    }
}

const QString& TLWAppInfo::DBDefaultExtension() const { return FDBInfo->DBDefaultExtension(); }
const QStringList& TLWAppInfo::DBExtensionList() const { return FDBInfo->DBExtensionList(); }
const QString& TLWAppInfo::BKDefaultExtension() const { return FDBInfo->BKDefaultExtension(); }
const QStringList& TLWAppInfo::BKExtensionList() const { return FDBInfo->BKExtensionList(); }

QString TLWAppInfo::GetFilterDBDialog() const
{
    QStringList entries;
    for (const QString& extension : FDBInfo->DBExtensionList()) {
        const QString name = extension == QLatin1String("*") ? QStringLiteral("Todos os arquivos") : FAppName;
        entries << pair(name + QStringLiteral(" (*.") + extension + QLatin1Char(')'), extension);
    }
    return entries.join(QLatin1Char('|'));
}

QString TLWAppInfo::GetFilterDBDefault() const
{
    const QString& extension = FDBInfo->DBDefaultExtension();
    return pair(FAppName + QStringLiteral(" (*.") + extension + QLatin1Char(')'), extension);
}

QString TLWAppInfo::GetFilterBKDialog() const
{
    QStringList entries;
    for (const QString& extension : FDBInfo->BKExtensionList())
        entries << pair(FAppName + QLatin1Char(' ') + extension, extension);
    return entries.join(QLatin1Char('|'));
}

QString TLWAppInfo::GetFilterBKDefault() const
{
    const QString& extension = FDBInfo->BKDefaultExtension();
    return pair(FAppName + QStringLiteral(" (*.") + extension + QLatin1Char(')'), extension);
}

QString TLWAppInfo::GetFilterBK() const
{
    const QStringList& extensions = FDBInfo->BKExtensionList();
    // last() must not be called on an empty list.
    return extensions.isEmpty() ? QString() : extensions.last();
}

// Returned by value, since AppKeySTR refers into a temporary that ends with this statement.
QString TLWAppInfo::KeyText(TLWAppKey appKey) { return TLWAppInfo(appKey).AppKeySTR(); }
