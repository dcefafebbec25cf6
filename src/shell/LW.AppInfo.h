#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TLWAppDBInfo;

// The family's application keys; this application is lwkSIB.
enum class TLWAppKey { lwkUnknow = 0, lwkSIB = 1 };

// The identity of an application of the family: key text, display name, period wording and
// its database profile (owned), whose extensions give the file-dialog filters. Filters are
// "description|pattern" pairs joined by "|".
class TLWAppInfo
{
public:
    explicit TLWAppInfo(TLWAppKey appKey);
    ~TLWAppInfo();
    TLWAppInfo(const TLWAppInfo&) = delete;
    TLWAppInfo& operator=(const TLWAppInfo&) = delete;

    void LoadForAppKey(TLWAppKey appKey);

    TLWAppKey AppKey() const { return FAppKey; }
    const QString& AppKeySTR() const { return FAppKeySTR; }
    const QString& AppName() const { return FAppName; }
    const QString& CompetenciaTexto() const { return FCompetenciaTexto; }

    const TLWAppDBInfo& DBInfo() const { return *FDBInfo; }
    TLWAppDBInfo& DBInfo() { return *FDBInfo; }
    // Shortcuts to the profile's extensions.
    const QString& DBDefaultExtension() const;
    const QStringList& DBExtensionList() const;
    const QString& BKDefaultExtension() const;
    const QStringList& BKExtensionList() const;

    // "SIB (*.dovd)|*.dovd" per database extension; "Todos os arquivos" names the "*" one.
    QString GetFilterDBDialog() const;
    QString GetFilterDBDefault() const;
    // "SIB dovk|*.dovk" per backup extension.
    QString GetFilterBKDialog() const;
    QString GetFilterBKDefault() const;
    // The last backup extension.
    QString GetFilterBK() const;

    // Key text of an application key; empty for lwkUnknow.
    static QString KeyText(TLWAppKey appKey);

private:
    TLWAppKey FAppKey = TLWAppKey::lwkUnknow;
    QString FAppKeySTR;
    QString FAppName;
    QString FCompetenciaTexto;
    std::unique_ptr<TLWAppDBInfo> FDBInfo;
};
