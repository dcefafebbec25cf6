#pragma once

#include "LW.AppInfo.h"
#include "LW.FrmSelOperadoraCompetencia.h"

class QLabel;
class QWidget;
class TLWMain;

// The family shell's operations that talk to the user: file dialogs, the selection dialog,
// the skin and the maker's logo. They work on the shell controller, which
// keeps the state (application variables, ExcluiuAtual).
class TLWMainUI
{
public:
    TLWMainUI() = delete;

    // Asks for an existing database file; true when one was chosen (nome_banco_dados set).
    static bool AbrirArquivo(TLWMain& shell, TLWAppKey LWAppKey);
    // Asks for the name of a new database file (and, for an existing one, whether to replace
    // it); true with arquivo set. Nothing is closed, deleted or set: CriarNovoBanco does that.
    static bool NovoArquivo(TLWMain& shell, TLWAppKey LWAppKey, QString& arquivo);
    // Applies a skin (the one stored in the options) to the look-and-feel controller.
    static void ConfigurarTema(const QString& tema);
    // Runs the selection dialog modally; its result (QDialog::Accepted after a selection).
    static int SelOperadoraCompetencia(TLWMain& shell, const TLWFormFactory& FrmNovo, QWidget* parent = nullptr);
    // Saves the open database under a name the user gives; true with
    // DatabaseName set. The connection is closed before the copy, as the engine locks the
    // file while it is attached. Throws EKVException with the refusal or copy failure.
    static bool SalvarComo(TLWMain& shell, QString& DatabaseName);
    // The automatic-backup check of the operator when the user leaves: 1 (OK) when no backup is
    // due, else the answer of the automatic-backup dialog (2 when cancelled: the program stays
    // open). The due check's error is raised again with its text.
    static int VerificarAtualizacaoAutomatica(TLWMain& shell, const QString& operadora, QWidget* parent = nullptr);
    // The maker's logo, 64 by 64 pixels, opening the maker's site on a click (a box when the
    // desktop has no browser).
    static void ConfigureLogoVORTALE(QLabel* img);
};
