#pragma once

#include <QString>
#include <QStringList>

class QObject;

// The family shell's controller, owned by the main window: the INI file and the database
// file named on the command line. The state it leaves behind goes to the application
// variables nome_arquivo_ini, nome_banco_dados, AutoUpdate and APIHost.
class TLWMain
{
public:
    // For the shell's own operations only (backup wizards, schema upgrade).
    TLWMain() = default;
    // For the main window, whose status bar the shell writes into.
    explicit TLWMain(QObject* frmMain) : FFrmMain(frmMain) {}

    // INI file and command line (the program's own arguments) into the application variables;
    // sets HasError/Erro when the database argument is refused. Other failures throw
    // EKVException ("Erro:" followed by the reason).
    void LerINI();
    // The same with the arguments given (without the program itself).
    void LerINI(const QStringList& arguments);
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

private:
    QObject* FFrmMain = nullptr;
    bool FExcluiuAtual = false;
    bool FHasError = false;
    QString FErro;
};
