#include "LW.Settings.h"

#include "KV.Windows.Application.h"
#include "LW.IniFile.h"
#include "LW.Main.h"

namespace {
const char* const kSection = "OPTIONS";

QString read(const TLWIniFile& ini, const char* key, const QString& defaultValue)
{
    return ini.ReadString(QString::fromLatin1(kSection), QString::fromLatin1(key), defaultValue);
}
} // namespace

QString TLWSettings::APIUserPadrao() { return QStringLiteral("admin"); }

QString TLWSettings::APIPasswordPadrao() { return QStringLiteral("tovik#melrun@5836"); }

QString TLWSettings::DownloadPagePadrao() { return QStringLiteral("https://www.vortale.com.br/downloads/sib"); }

void TLWSettings::Ler(const TLWIniFile& ini, TKVApplication& app)
{
    app.SetVar(QStringLiteral("AutoUpdate"), read(ini, "AUTOUPDATE", QStringLiteral("TRUE")));
    QString host = read(ini, "APIHOST", TLWMain::GetAPIHostPadrao()).trimmed();
    if (host.isEmpty())
        host = TLWMain::GetAPIHostPadrao();
    app.SetVar(QStringLiteral("APIHost"), host);
    app.SetVar(QStringLiteral("APIUser"), read(ini, "APIUSER", APIUserPadrao()));
    app.SetVar(QStringLiteral("APIPassword"), read(ini, "APIPASSWORD", APIPasswordPadrao()));
    QString page = read(ini, "DOWNLOADPAGE", DownloadPagePadrao()).trimmed();
    if (page.isEmpty())
        page = DownloadPagePadrao();
    app.SetVar(QStringLiteral("DownloadPage"), page);
    app.SetVar(QStringLiteral("SuporteRemoto"), read(ini, "SUPORTEREMOTO", QString()).trimmed());
    // A local copy of the regulator's schema for the check of the generated files.
    app.SetVar(QStringLiteral("XSD"), read(ini, "XSD", QString()).trimmed());
}

bool TLWSettings::SalvarSuporteRemoto(const QString& path)
{
    TKVApplication* app = TKVApplication::GetInstance();
    app->SetVar(QStringLiteral("SuporteRemoto"), path);
    const QString iniName = app->HasVar(QStringLiteral("nome_arquivo_ini"))
                                ? app->GetVar(QStringLiteral("nome_arquivo_ini")).toString()
                                : QString();
    if (iniName.isEmpty())
        return false;
    TLWIniFile ini(iniName);
    if (!ini.Loaded())
        return false;
    ini.WriteString(QString::fromLatin1(kSection), QStringLiteral("SUPORTEREMOTO"), path);
    return ini.UpdateFile();
}
