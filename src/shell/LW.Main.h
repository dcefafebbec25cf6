#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "LW.AppInfo.h"

class QObject;

// The family shell's controller, owned by the main window: the INI file and the database
// file named on the command line. The state it leaves behind goes to the application
// variables nome_arquivo_ini, nome_banco_dados and those of TLWSettings (AutoUpdate, APIHost...).
class TLWMain
{
public:
    // For the shell's own operations only (backup wizards, schema upgrade).
    TLWMain() = default;
    // For the main window, whose status bar the shell writes into.
    explicit TLWMain(QObject* frmMain) : FFrmMain(frmMain) {}

    // INI file and command line (the arguments given, without the program itself) into the
    // application variables; sets HasError/Erro when the database argument is refused. Other
    // failures throw EKVException ("Erro:" followed by the reason).
    void LerINI(const QStringList& arguments);
    // The program's command line reduced to the database file, when one is named.
    static QStringList ArgumentosBancoDados();
    // Writes nome_banco_dados as key Database of section Database; throws EKVException
    // ("Erro ao salvar arquivo ini (<file>)" followed by the reason) on failure.
    void SalvarINI();
    QString GetNomeArquivoIni() const;
    // The default database file, in the user's data folder (the program folder is not
    // writable); throws EKVException when it cannot be worked out.
    static QString GetNomeBancoDadosPadrao();
    // The application server's host used when the INI file names none.
    static QString GetAPIHostPadrao();

    QObject* FrmMain() const { return FFrmMain; }
    bool HasError() const { return FHasError; }
    const QString& Erro() const { return FErro; }
    bool ExcluiuAtual() const { return FExcluiuAtual; }
    void SetExcluiuAtual(bool value) { FExcluiuAtual = value; }

    // Receives the lower-case file name after a successful open (the main window's
    // database panel); "?" when working it out failed.
    using TStatusWriter = std::function<void(const QString&)>;
    void SetStatusWriter(TStatusWriter writer) { FStatusWriter = std::move(writer); }

    // Closes the default connection, registers the profile of nome_banco_dados and connects
    // it. Throws EKVException: the profile's own message, or "Não foi possível abrir o Banco
    // de Dados ..." with what the failure means, the engine's class name and words in its
    // details.
    bool AbrirBancoDados(TLWAppKey LWAppKey);
    // Disconnects the default connection; false when that failed.
    bool FecharBancoDados();
    // The Portuguese text AbrirBancoDados raises for a failed connect: the file and what the
    // engine's message means (the cause line of a missing engine among them).
    static QString MensagemFalhaAbrir(const QString& database, const QString& message);
    // Its details: the error's class name and the engine's own words.
    static QString DetalhesFalhaAbrir(const QString& className, const QString& message);

    // The open database belongs to the application of that key text: its stored key, or, for
    // databases made before the key was stored, the application's marker table.
    static bool PertenceAPP(const QString& AppKeyStr);
    static QString MensagemBancoInvalido(const QString& database);
    // The marker table of an application key text ("RPX_INCLUIDOS" for this one).
    static QString TabelaMarcadora(const QString& AppKeyStr);

    // The skin stored in the options ("Office2010blue" when none).
    static QString GetTemaOpcao();

    // The target of "Salvar Como": the chosen name, with the open file's extension when it
    // has none. Throws EKVException when its file name is the open file's.
    static QString DestinoSalvarComo(const QString& chosen, const QString& openDatabase);
    // Copies the (closed) database file over target; throws "Erro ao tentar salvar o banco de
    // dados" followed by the reason when the copy fails. Nothing is lost: the old target is
    // replaced only on success, in one rename, and kept under its previous-copy name; a target
    // another program holds open, or another copy of the program maintains, or that changes while
    // the copy is made, is left as it is (TKVManutencao).
    static void CopiarBanco(const QString& source, const QString& target);

private:
    QObject* FFrmMain = nullptr;
    TStatusWriter FStatusWriter;
    bool FExcluiuAtual = false;
    bool FHasError = false;
    QString FErro;
};
