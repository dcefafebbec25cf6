#pragma once

#include <QSize>
#include <QString>

class TKVApplication;
class TLWIniFile;

// The keys of section [OPTIONS] of the INI file that concern the maker's server, each with
// its one default. LerINI copies them into the application variables AutoUpdate, APIHost,
// APIUser, APIPassword, DownloadPage, StartPage, SuporteRemoto, PastaImportacao (the folder
// the import wizards start in) and PastaRelatorios (the folder the last report was saved in);
// XSD (a local schema file) and TamanhoErrosAvisos (the size of the alert window) as well.
class TLWSettings
{
public:
    TLWSettings() = delete;

    // "admin" and the product-wide site password: one key for every copy, not a user's
    // secret, yet kept out of logs and messages and sent only over HTTPS.
    static QString APIUserPadrao();
    static QString APIPasswordPadrao();
    // The page the update notice points to.
    static QString DownloadPagePadrao();
    // The base address of the start-page service.
    static QString StartPagePadrao();

    // Reads the keys (a blank APIHOST stands for the default host).
    static void Ler(const TLWIniFile& ini, TKVApplication& app);
    // Stores the remote-access program's path as SUPORTEREMOTO in the INI file named by the
    // variable nome_arquivo_ini and in the variable; false when the file could not be written.
    static bool SalvarSuporteRemoto(const QString& path);
    // The same for the import wizards' start folder (key PASTAIMPORTACAO, variable
    // PastaImportacao).
    static bool SalvarPastaImportacao(const QString& pasta);
    // The same for the folder the last report was saved in (key PASTARELATORIOS, variable
    // PastaRelatorios).
    static bool SalvarPastaRelatorios(const QString& pasta);
    // Start-up: the reports' save dialog keeps its folder here (KVReportPasta).
    static void RegistrarPastaRelatorios();
    // The size the user gave the "Erros e Avisos" window (key TAMANHOERROSAVISOS, variable
    // TamanhoErrosAvisos, written "900x600"); an empty size when none is kept.
    static QSize TamanhoErrosAvisos();
    static bool SalvarTamanhoErrosAvisos(const QSize& tamanho);
};
