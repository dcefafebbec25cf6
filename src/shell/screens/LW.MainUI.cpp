/*
 * Runs the shell's dialogs for opening, creating and saving databases, choosing the operator, and
 * confirming a backup. Results travel in three ways: AbrirArquivo writes the chosen path to an
 * application variable, NovoArquivo and SalvarComo fill a reference parameter, and the selection
 * dialog's deletion flag goes to the shell controller. AbrirArquivo and NovoArquivo show their own
 * errors in a box, while SalvarComo and VerificarAtualizacaoAutomatica let exceptions reach the
 * caller.
 */
#include "LW.MainUI.h"

#include "DmUI.KV.h"
#include "KV.ScreenImages.h"
#include "KV.Data.h"
#include "KV.System.Exceptions.h"
#include "KV.Windows.Application.h"
#include "KV.Windows.h"
#include "LW.AppDBInfo.h"
#include "LW.BackupLib.h"
#include "LW.Main.h"
#include "LW.FrmSelOperadoraCompetencia.h"
#include "LW.UI.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>

namespace {
const char* const kBr = "\r\n";

// EKVException carries its text in message(), which is taken directly; the what() of other
// exceptions is read as UTF-8.
QString messageOf(const std::exception& e)
{
    if (const auto* kv = dynamic_cast<const EKVException*>(&e))
        return kv->message();
    return QString::fromUtf8(e.what());
}

// The folder new and opened files start in: the user's data folder, where the default file is.
QString dataFolder() { return TKVApplication::DataDirectory(); }

void setDatabase(const QString& name) { TKVApplication::GetInstance()->SetVar(QStringLiteral("nome_banco_dados"), name); }

// Gives a QLabel, which has no clicked signal, a reaction to the mouse by watching its events.
class TLogoClick : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            KVWindows::OpenURL(KVApp ? KVApp->CompanyURL() : QString(), QStringLiteral("VORTALE"));
        // The event is passed on after the page is opened, so the label still handles its own
        // mouse release.
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

bool TLWMainUI::AbrirArquivo(TLWMain& /*shell*/, TLWAppKey LWAppKey)
{
    try {
        const TLWAppInfo appInfo(LWAppKey);
        const QString chosen = KVWindows::OpenDialog(appInfo.GetFilterDBDialog(), appInfo.DBDefaultExtension(),
                                                     dataFolder(), QStringLiteral("Abrir"), QString());
        // A cancelled dialog and an error both return false, and in both cases nome_banco_dados
        // keeps its earlier value.
        if (chosen.isEmpty())
            return false;
        setDatabase(chosen);
        return true;
    } catch (const std::exception& e) {
        KVWindows::MessageBox(messageOf(e), QStringLiteral("Erro ao abrir o arquivo"), KVMB::MB_ICONWARNING);
        return false;
    }
}

bool TLWMainUI::NovoArquivo(TLWMain& /*shell*/, TLWAppKey LWAppKey, QString& arquivo)
{
    try {
        const TLWAppInfo appInfo(LWAppKey);
        const QString ext = appInfo.DBDefaultExtension();
        TKVOpenDialog dialog;
        dialog.InitialDir = dataFolder();
        // The suggested name is the application key plus the extension: key "ABC" with extension
        // "db" gives "ABC.db", and the filter pattern becomes "*.db".
        dialog.FileName = appInfo.AppKeySTR() + QLatin1Char('.') + ext;
        dialog.Filter = KVApp->ProductName() + QStringLiteral("|*.") + ext;
        dialog.DefaultExt = ext;
        dialog.Title = QStringLiteral("Novo Banco de dados ") + KVApp->ProductName();
        // The dialog is an open dialog used to name a new file, so it must accept a name that does
        // not exist yet.
        dialog.FileMustExist = false;
        dialog.AcceptLabel = QStringLiteral("Criar");
        if (!dialog.Execute())
            return false;
        const QString file = dialog.FileName;
        if (QFileInfo::exists(file)) {
            // Nothing is closed or deleted here: the old file is replaced only once the new
            // one has opened (TLWAberturaBanco::CriarNovoBanco).
            const QString question = QStringLiteral("O arquivo \"") + file + QStringLiteral("\" já existe. Substitui ?");
            if (KVWindows::MessageBox(question, QStringLiteral("Arquivo já existe"),
                                      KVMB::MB_YESNO | KVMB::MB_ICONQUESTION)
                != KVMB::IDYES)
                return false;
        }
        // Assigned only after the replace question has been answered, so the caller's value is
        // untouched whenever false is returned.
        arquivo = file;
        return true;
    } catch (const std::exception& e) {
        KVWindows::MessageBox(messageOf(e), QStringLiteral("Erro"), KVMB::MB_ICONWARNING);
        return false;
    }
}

void TLWMainUI::ConfigurarTema(const QString& tema)
{
    if (dmUIKV)
        dmUIKV->SetSkin(tema);
}

int TLWMainUI::SelOperadoraCompetencia(TLWMain& shell, const TLWFormFactory& FrmNovo, QWidget* parent)
{
    auto* dialog = new TLWFrmSelOperadoraCompetencia(parent);
    dialog->FFrmNovo = FrmNovo;
    const int result = dialog->exec();
    // Passed on whatever the dialog's result, because the user can delete the current pair and
    // then cancel; the shell has to learn of the deletion in that case too.
    shell.SetExcluiuAtual(dialog->ExcluiuAtual());
    return result;
}

bool TLWMainUI::SalvarComo(TLWMain& shell, QString& DatabaseName)
{
    // Read before the connection is closed, as the same path is the source of the copy further
    // down.
    const QString current = KVData::DefaultConnection()->DatabaseName;
    const QFileInfo info(current);
    // Only the last suffix counts: "dados.2.db" gives ".db". A file without a suffix gives an
    // empty text, which turns the first filter pattern into "*".
    const QString ext = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString filter = KVApp->ProductName() + QStringLiteral("|*") + ext + QStringLiteral("|Todos Arquivos|*.*");
    const QString chosen = KVWindows::SaveDialog(filter, info.suffix(), info.absolutePath(), QString(), QString());
    if (chosen.isEmpty())
        return false;
    // The target is worked out while the database is still open, so an exception raised here
    // leaves the connection as it was. Closing comes next and copying last; swapping those two
    // would copy a file still in use.
    DatabaseName = TLWMain::DestinoSalvarComo(chosen, current);
    // The engine keeps the file locked and its pages may not all be on disk while attached.
    shell.FecharBancoDados();
    TLWMain::CopiarBanco(current, DatabaseName);
    // The database is left closed by this method, so the caller has to open whichever file is to
    // be used next.
    return true;
}

int TLWMainUI::VerificarAtualizacaoAutomatica(TLWMain& /*shell*/, const QString& operadora, QWidget* parent)
{
    // Without an application object the product key is empty, but the check still runs. An error
    // in it is not caught here and stops the confirmation dialog from opening.
    const TLWBackupLib lib(KVApp ? KVApp->ProductKey() : QString(), operadora);
    if (!lib.VerificarDTBackupAutomatico())
        return TUI::kOK;
    return TUI::MostrarBackupConfirma(parent, operadora);
}

void TLWMainUI::ConfigureLogoVORTALE(QLabel* img)
{
    img->setFixedSize(64, 64);
    img->setToolTip(QStringLiteral("VORTALE"));
    img->setCursor(Qt::PointingHandCursor);
    img->setFocusPolicy(Qt::NoFocus);
    img->setAlignment(Qt::AlignCenter);
    img->setPixmap(KVScreenImage(QStringLiteral("LW_LOGOVORTALE"), 64));
    // The filter is a child of the label and is deleted with it. Calling this method twice on one
    // label would install two filters and open the page twice per click.
    img->installEventFilter(new TLogoClick(img));
}
