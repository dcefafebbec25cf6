#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "Dominio.ParTrabalho.h"

class QWidget;
class TKVFrmAppUpdate;
class TLWFrmPaginaInicial;

// The shell's entries through which the main window opens the calculator, the start page,
// the about box, remote support, the update check and the backup windows. Results follow the
// message-box answers: 1 (OK) when the window ended with OK, 2 (Cancel) otherwise.
class TUI
{
public:
    TUI() = delete;

    static constexpr int kOK = 1;
    static constexpr int kCancel = 2;

    // The desktop's calculator (a box when none is installed).
    static bool MostrarCalculadora();
    // The start page embedded in panel, in place of what it showed.
    static TLWFrmPaginaInicial* MostrarPaginaInicial(QWidget* panel);
    static void MostrarSobre();
    // The remote-support dialog with the options' proxy; the program path confirmed there is
    // stored in the settings.
    static int MostrarSuporteRemoto();
    // The background update check owned by owner (reused when it exists), started.
    static TKVFrmAppUpdate* AtualizarAplicativo(QWidget* owner);

    // The backup windows work on the working pair's operator (empty when there is none): its
    // backup settings, and the data the mail to support carries.
    // The make-backup wizard, then (on OK) the result dialog with the database and the backup.
    static int MostrarGerarBackup(QWidget* parent, const std::optional<TParTrabalho>& par);
    // Opens the restored database and says whether it is accepted (see TLWFrmBackupRestaurar).
    using TConfirmarRestauracao = std::function<bool(const QString& anterior, QString& motivo)>;
    static int MostrarRestaurarBackup(QWidget* parent, const QString& operadora, const TConfirmarRestauracao& confirmar = {});
    // The automatic-backup question.
    static int MostrarBackupConfirma(QWidget* parent, const QString& operadora);
    // The backup settings, read first: a failure is shown and nothing opens (kCancel).
    static int MostrarBackupConfig(QWidget* parent, const QString& operadora);
};
