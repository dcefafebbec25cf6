#include "LW.AppInfo.h"

namespace {
struct IdentityRow
{
    TLWAppKey key;
    const char* keyText;
    const char* name;
    const char* periodWord;
    const char* dbExtension;
    const char* bkExtension;
};

const IdentityRow kIdentities[] = {
    {TLWAppKey::lwkSIB, "dovrin", "SIB", "Competência", "dovd", "dovk"},
};

QString pair(const QString& description, const QString& extension)
{
    return description + QStringLiteral("|*.") + extension;
}
} // namespace

TLWAppInfo::TLWAppInfo(TLWAppKey appKey) { LoadForAppKey(appKey); }

void TLWAppInfo::LoadForAppKey(TLWAppKey appKey)
{
    FAppKey = appKey;
    FAppKeySTR.clear();
    FAppName.clear();
    FCompetenciaTexto.clear();
    FDBDefaultExtension.clear();
    FDBExtensionList.clear();
    FBKDefaultExtension.clear();
    FBKExtensionList.clear();
    for (const IdentityRow& row : kIdentities) {
        if (row.key != appKey)
            continue;
        FAppKeySTR = QString::fromUtf8(row.keyText);
        FAppName = QString::fromUtf8(row.name);
        FCompetenciaTexto = QString::fromUtf8(row.periodWord);
        FDBDefaultExtension = QString::fromUtf8(row.dbExtension);
        FDBExtensionList = {FDBDefaultExtension};
        FBKDefaultExtension = QString::fromUtf8(row.bkExtension);
        FBKExtensionList = {FBKDefaultExtension};
    }
}

QString TLWAppInfo::GetFilterDBDialog() const
{
    QStringList entries;
    for (const QString& extension : FDBExtensionList) {
        const QString name = extension == QLatin1String("*") ? QStringLiteral("Todos os arquivos") : FAppName;
        entries << pair(name + QStringLiteral(" (*.") + extension + QLatin1Char(')'), extension);
    }
    return entries.join(QLatin1Char('|'));
}

QString TLWAppInfo::GetFilterDBDefault() const
{
    return pair(FAppName + QStringLiteral(" (*.") + FDBDefaultExtension + QLatin1Char(')'), FDBDefaultExtension);
}

QString TLWAppInfo::GetFilterBKDialog() const
{
    QStringList entries;
    for (const QString& extension : FBKExtensionList)
        entries << pair(FAppName + QLatin1Char(' ') + extension, extension);
    return entries.join(QLatin1Char('|'));
}

QString TLWAppInfo::GetFilterBKDefault() const
{
    return pair(FAppName + QStringLiteral(" (*.") + FBKDefaultExtension + QLatin1Char(')'), FBKDefaultExtension);
}

QString TLWAppInfo::GetFilterBK() const { return FBKExtensionList.isEmpty() ? QString() : FBKExtensionList.last(); }

QString TLWAppInfo::KeyText(TLWAppKey appKey) { return TLWAppInfo(appKey).AppKeySTR(); }
