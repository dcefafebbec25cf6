#include "LW.AppInfo.h"

namespace {
struct IdentityRow
{
    TLWAppKey key;
    const char* keyText;
    const char* name;
    const char* periodWord;
};

const IdentityRow kIdentities[] = {
    {TLWAppKey::lwkSIB, "dovrin", "SIB", "Competência"},
};
} // namespace

TLWAppInfo::TLWAppInfo(TLWAppKey appKey) { LoadForAppKey(appKey); }

void TLWAppInfo::LoadForAppKey(TLWAppKey appKey)
{
    FAppKey = appKey;
    FAppKeySTR.clear();
    FAppName.clear();
    FCompetenciaTexto.clear();
    for (const IdentityRow& row : kIdentities) {
        if (row.key == appKey) {
            FAppKeySTR = QString::fromUtf8(row.keyText);
            FAppName = QString::fromUtf8(row.name);
            FCompetenciaTexto = QString::fromUtf8(row.periodWord);
        }
    }
}

QString TLWAppInfo::KeyText(TLWAppKey appKey) { return TLWAppInfo(appKey).AppKeySTR(); }
