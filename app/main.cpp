#include "DmUI.KV.h"
#include "Frm.Splash.h"
#include "KV.Data.Sinais.h"
#include "KV.Data.Unidac.h"
#include "KV.Http.h"
#include "KV.Encerramento.h"
#include "KV.GuardedApplication.h"
#include "KV.Idioma.h"
#include "KV.InstanceManager.h"
#include "KV.System.Environment.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "LW.AppInfo.h"
#include "LW.FimPrograma.h"
#include "Main.Registro.h"
#include "Main.View.h"
#include "uDmDb.h"
#include "kv_resources.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <memory>

int main(int argc, char** argv)
{
    // Portuguese whatever the machine's locale, Qt's own dialogs included.
    KVIdioma::PrepararAmbiente();
    // libcurl is set up once, before any thread may use it.
    KVHttp::GlobalInit();
    // An error nobody caught in a slot is reported and the program goes on.
    TKVGuardedApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("dovrin"));
    kvInitResources();
    // Services the lower libraries call upward, and every window class opened by name, made on
    // the main window's working pair. None is opened before a pair is in force (the commands
    // that open them are disabled till then); one asked for without a pair says so.
    TMainRegistro::Registrar(&TMainView::ParDaJanelaPrincipal);

    // Qt's own buttons and dialogs speak Portuguese.
    KVIdioma::InstalarTraducoes();

    KVEnvironment::EnableMemoryLeakAlert();
    KVWindows::SetDefaultFormatDate();

    TKVApplication::GetInstance();
    {
        const TLWAppInfo appInfo(TLWAppKey::lwkSIB);
        KVApp->SetProductName(appInfo.AppName());
        KVApp->SetProductKey(appInfo.AppKeySTR());
    }

    // The connection registry exists before any window; its "default" connection is configured
    // when a database file is opened.
    TKVDBConnection::GetInstance();

    auto guard = std::make_unique<TKVInstanceManager>(QFileInfo(QApplication::applicationFilePath()).fileName());
    if (guard->InstanceAlredyActive()) {
        const int answer = KVWindows::MessageBox(guard->GetMsgAlert(KVApp->ProductName()), guard->GetTitleAlert(),
                                                 KVMB::MB_YESNO | KVMB::MB_DEFBUTTON2 | KVMB::MB_ICONQUESTION);
        if (answer != KVMB::IDYES) {
            guard->ReloadInstance();
            TKVApplication::ReleaseInstance();
            return 0;
        }
    }

    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/app.png")));

    auto splash = std::make_unique<TfrmSplash>();
    splash->show();
    splash->repaint();
    QApplication::processEvents();

    auto mainView = std::make_unique<TMainView>();
    MainView = mainView.get();
    QObject::connect(guard.get(), &TKVInstanceManager::activationRequested, mainView.get(), &TMainView::BringToFront);
    // The data module: script connection and the schema upgrade run at every open.
    auto dataModule = std::make_unique<Tdmdb>();
    dmdb = dataModule.get();
    // The look-and-feel controller: skin, grid background and hint style of every window.
    auto uiKV = std::make_unique<TdmUIKV>();

    splash->hide();
    splash.reset();
    // A developer's guard: only the main window may exist before the loop starts.
    KVWindows::CheckAutoCreateFormsCount();

    // SIGTERM, SIGHUP and SIGINT end the program as "Sair" does, without a question: a process
    // cancelled, dialogs closed, the main window closed (and with it the database), then the
    // event loop left. The engine's client, which would drop the attachments itself, leaves it
    // to the program.
    KVMotorSinais::DeixarOFimAoPrograma();
    TKVEncerramento encerramento([view = mainView.get()] {
        view->EncerrarPeloSistema();
        QApplication::quit();
    });

    mainView->show();
    const int result = QApplication::exec();
    // Whatever ended the loop, the database is closed here at the latest.
    mainView->DesconectarBancoDados();
    MainView = nullptr;
    mainView.reset();
    dmdb = nullptr;
    dataModule.reset();
    const int fim = LWFimPrograma::Concluir(result);
    TKVApplication::ReleaseInstance();
    return fim;
}
