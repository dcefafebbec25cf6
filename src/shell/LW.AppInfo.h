#pragma once

#include <QString>

// The family's application keys; this application is lwkSIB.
enum class TLWAppKey { lwkUnknow = 0, lwkSIB = 1 };

// The identity of an application of the family: key text, display name and period wording.
class TLWAppInfo
{
public:
    explicit TLWAppInfo(TLWAppKey appKey);

    void LoadForAppKey(TLWAppKey appKey);

    TLWAppKey AppKey() const { return FAppKey; }
    const QString& AppKeySTR() const { return FAppKeySTR; }
    const QString& AppName() const { return FAppName; }
    const QString& CompetenciaTexto() const { return FCompetenciaTexto; }

    // Key text of an application key; empty for lwkUnknow.
    static QString KeyText(TLWAppKey appKey);

private:
    TLWAppKey FAppKey = TLWAppKey::lwkUnknow;
    QString FAppKeySTR;
    QString FAppName;
    QString FCompetenciaTexto;
};
