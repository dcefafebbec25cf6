/*
 * Opens the application's auxiliary windows and translates the endings of the backup dialogs into
 * the class's result codes. The backup entries build a dialog for an operator and the running
 * application's product key, run it modally and answer when it closes. The start page and the
 * update check instead hand back the widget they work on.
 */
#include "LW.UI.h"

#include "KV.FrmAppUpdate.h"
#include "KV.Structs.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "LW.FrmBackupConfig.h"
#include "LW.FrmBackupConfirma.h"
#include "LW.FrmBackupFazer.h"
#include "LW.FrmBackupMensagem.h"
#include "LW.FrmBackupRestaurar.h"
#include "LW.FrmPaginaInicial.h"
#include "LW.Settings.h"
#include "Opcao.Entity.h"

#include <QDialog>

namespace {
QString appKey() { return KVApp ? KVApp->ProductKey() : QString(); }
// Qt ends a rejected dialog with 0 while the callers expect 2, so anything but Accepted becomes
// kCancel.
int resultado(int modal) { return modal == QDialog::Accepted ? TUI::kOK : TUI::kCancel; }
} // namespace

bool TUI::MostrarCalculadora() { return KVWindows::ShowCalculator(); }

TLWFrmPaginaInicial* TUI::MostrarPaginaInicial(QWidget* panel)
{
    return KVWindows::ShowFormInPanel<TLWFrmPaginaInicial>(panel);
}

void TUI::MostrarSobre() { KVWindows::ShowAbout(); }

int TUI::MostrarSuporteRemoto()
{
    TKVProxyServerStruct proxy;
    try {
        TOpcaoDAL::ConfigurarProxy(proxy);
    } catch (const std::exception&) {
        // Without an open database there are no options: no proxy.
    }
    QString path;
    const int result = KVWindows::ShowRemoteSupport(proxy, &path);
    // The path is stored only after acceptance, so a cancelled dialog leaves the settings as they
    // were.
    if (result == QDialog::Accepted)
        TLWSettings::SalvarSuporteRemoto(path);
    return result;
}

TKVFrmAppUpdate* TUI::AtualizarAplicativo(QWidget* owner)
{
    // The empty name matches a check of any name, but only among owner's direct children. Without
    // an owner nothing can be found, so each such call makes a new check.
    auto* check = owner ? owner->findChild<TKVFrmAppUpdate*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!check)
        check = new TKVFrmAppUpdate(owner);
    check->Execute();
    return check;
}

int TUI::MostrarGerarBackup(QWidget* parent, const std::optional<TParTrabalho>& par)
{
    // Read while the database is open: the wizard closes it. Without a working pair (or its
    // row) the message goes without the operator's data.
    TOPCP operadora;
    if (par) {
        try {
            TLWLib::GetOPCPProjetoAtual(*par, operadora);
        } catch (const std::exception&) {
        }
    }
    auto* wizard = new TLWFrmBackupFazer(par ? par->Operadora : QString(), parent, appKey());
    // The result dialog needs the database name and target file the wizard holds after OK, so a
    // cancelled wizard ends the method here.
    if (wizard->exec() != QDialog::Accepted)
        return kCancel;
    auto* mensagem = new TLWFrmBackupMensagem(wizard->FNomeBancoDados, wizard->FFileTarget, operadora, parent);
    mensagem->exec();
    return kOK;
}

int TUI::MostrarRestaurarBackup(QWidget* parent, const QString& operadora, const TConfirmarRestauracao& confirmar)
{
    auto* wizard = new TLWFrmBackupRestaurar(operadora, parent, appKey());
    // Handed over before exec, which returns only when the wizard has closed.
    wizard->FConfirmar = confirmar;
    return resultado(wizard->exec());
}

int TUI::MostrarBackupConfirma(QWidget* parent, const QString& operadora)
{
    auto* dialog = new TLWFrmBackupConfirma(operadora, parent, appKey());
    return resultado(dialog->exec());
}

int TUI::MostrarBackupConfig(QWidget* parent, const QString& operadora)
{
    auto* dialog = new TLWFrmBackupConfig(operadora, parent, appKey());
    try {
        dialog->Carregar();
    } catch (const std::exception& e) {
        // Settings that could not be read are never shown, so blank ones cannot be saved over them.
        KVWindows::MessageBox(QString::fromUtf8(e.what()), dialog->windowTitle(), KVMB::MB_ICONWARNING);
        dialog->deleteLater();
        return kCancel;
    }
    return resultado(dialog->exec());
}
