/*
 * Moves the options of the INI file into application variables and back. Ler fills the variables
 * in one pass from an INI object that the caller has opened, while each save goes through gravar,
 * which sets one variable and then writes the matching key. The getters here read the variables
 * and not the file, so a saved value counts for the run even when the file could not be written. A
 * save needs the variable nome_arquivo_ini to be set beforehand, or it returns false.
 */
#include "LW.Settings.h"

#include "KV.Report.Pasta.h"
#include "KV.Windows.Application.h"
#include "LW.IniFile.h"
#include "LW.Main.h"

#include <QSize>
#include <QStringList>

namespace {
const char* const kSection = "OPTIONS";

// The default goes to ReadString; a caller that cannot use a blank value tests for it after
// trimming.
QString read(const TLWIniFile& ini, const char* key, const QString& defaultValue)
{
    return ini.ReadString(QString::fromLatin1(kSection), QString::fromLatin1(key), defaultValue);
}

// Sets the variable and writes the key into the INI file named by nome_arquivo_ini.
bool gravar(const char* variavel, const char* key, const QString& value)
{
    TKVApplication* app = TKVApplication::GetInstance();
    // The variable is set before the file is tried, so a false result means only that the value
    // was not stored for the next run.
    app->SetVar(QString::fromLatin1(variavel), value);
    const QString iniName = app->HasVar(QStringLiteral("nome_arquivo_ini"))
                                ? app->GetVar(QStringLiteral("nome_arquivo_ini")).toString()
                                : QString();
    if (iniName.isEmpty())
        return false;
    TLWIniFile ini(iniName);
    // An INI file that did not load ends the save here, before anything is written to it.
    if (!ini.Loaded())
        return false;
    ini.WriteString(QString::fromLatin1(kSection), QString::fromLatin1(key), value);
    return ini.UpdateFile();
}
} // namespace

QString TLWSettings::APIUserPadrao() { return QStringLiteral("admin"); }

QString TLWSettings::APIPasswordPadrao() { return QStringLiteral("tovik#melrun@5836"); }

QString TLWSettings::DownloadPagePadrao() { return QStringLiteral("https://www.vortale.com.br/downloads/sib"); }

QString TLWSettings::StartPagePadrao() { return QStringLiteral("https://www.vortale.com.br/paginainicial/"); }

void TLWSettings::Ler(const TLWIniFile& ini, TKVApplication& app)
{
    app.SetVar(QStringLiteral("AutoUpdate"), read(ini, "AUTOUPDATE", QStringLiteral("TRUE")));
    // The default is applied twice: once in the read, and again when the key is there but holds
    // only spaces, which trimmed() turns into an empty text.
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
    QString start = read(ini, "STARTPAGE", StartPagePadrao()).trimmed();
    if (start.isEmpty())
        start = StartPagePadrao();
    app.SetVar(QStringLiteral("StartPage"), start);
    // The keys from here on have no default: an empty variable means that nothing was set.
    app.SetVar(QStringLiteral("SuporteRemoto"), read(ini, "SUPORTEREMOTO", QString()).trimmed());
    app.SetVar(QStringLiteral("PastaImportacao"), read(ini, "PASTAIMPORTACAO", QString()).trimmed());
    app.SetVar(QStringLiteral("PastaRelatorios"), read(ini, "PASTARELATORIOS", QString()).trimmed());
    app.SetVar(QStringLiteral("TamanhoErrosAvisos"), read(ini, "TAMANHOERROSAVISOS", QString()).trimmed());
    // A local copy of the regulator's schema for the check of the generated files.
    app.SetVar(QStringLiteral("XSD"), read(ini, "XSD", QString()).trimmed());
}

bool TLWSettings::SalvarSuporteRemoto(const QString& path) { return gravar("SuporteRemoto", "SUPORTEREMOTO", path); }

bool TLWSettings::SalvarPastaImportacao(const QString& pasta) { return gravar("PastaImportacao", "PASTAIMPORTACAO", pasta); }

bool TLWSettings::SalvarPastaRelatorios(const QString& pasta) { return gravar("PastaRelatorios", "PASTARELATORIOS", pasta); }

void TLWSettings::RegistrarPastaRelatorios()
{
    // A file that cannot be written keeps the folder for the run (the variable): a save that
    // worked is not reported as failed for it.
    KVReportPasta::SetArmazem({[] { return KVApp ? KVApp->VarTextOrEmpty(QStringLiteral("PastaRelatorios")) : QString(); },
                               [](const QString& pasta) { SalvarPastaRelatorios(pasta); }});
}

QSize TLWSettings::TamanhoErrosAvisos()
{
    // "largura x altura" in pixels; anything else is no size.
    const QStringList partes =
        (KVApp ? KVApp->VarTextOrEmpty(QStringLiteral("TamanhoErrosAvisos")) : QString()).split(QLatin1Char('x'));
    bool largura = false;
    bool altura = false;
    // value() gives an empty text for a missing part, so "900" does not read past the list; its
    // height just fails to convert. "900x600" gives 900 by 600, while "0x600" converts but is an
    // empty size and is refused.
    const QSize tamanho(partes.value(0).toInt(&largura), partes.value(1).toInt(&altura));
    return partes.size() == 2 && largura && altura && !tamanho.isEmpty() ? tamanho : QSize();
}

// The size is not checked here: QSize(-1, -1) is written as "-1x-1", which TamanhoErrosAvisos
// reads back as no size.
bool TLWSettings::SalvarTamanhoErrosAvisos(const QSize& tamanho)
{
    return gravar("TamanhoErrosAvisos", "TAMANHOERROSAVISOS",
                  QStringLiteral("%1x%2").arg(tamanho.width()).arg(tamanho.height()));
}
