#pragma once

#include <QString>
#include <QStringList>

// The family's application keys; this application is lwkSIB.
enum class TLWAppKey { lwkUnknow = 0, lwkSIB = 1 };

// The identity of an application of the family: key text, display name, period wording and
// the extensions of its database and backup files, from which the file-dialog filters are
// built. Filters are "description|pattern" pairs joined by "|".
class TLWAppInfo
{
public:
    explicit TLWAppInfo(TLWAppKey appKey);

    void LoadForAppKey(TLWAppKey appKey);

    TLWAppKey AppKey() const { return FAppKey; }
    const QString& AppKeySTR() const { return FAppKeySTR; }
    const QString& AppName() const { return FAppName; }
    const QString& CompetenciaTexto() const { return FCompetenciaTexto; }

    const QString& DBDefaultExtension() const { return FDBDefaultExtension; }
    const QStringList& DBExtensionList() const { return FDBExtensionList; }
    const QString& BKDefaultExtension() const { return FBKDefaultExtension; }
    const QStringList& BKExtensionList() const { return FBKExtensionList; }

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
    QString FDBDefaultExtension;
    QStringList FDBExtensionList;
    QString FBKDefaultExtension;
    QStringList FBKExtensionList;
};
