/*
 * Shows a small fixed window while a new database file is created, then closes itself with the
 * outcome. The constructor starts a timer whose first tick runs the creation on the window's own
 * thread, so FDatabaseName must be set before events are processed. FFinished links the parts:
 * until Timer1Timer sets it, reject and closeEvent refuse to close the window.
 */
#include "Frm.NovoBancoDados.h"

#include "KV.Data.DBTemplate.h"
#include "KV.ScreenImages.h"
#include "KV.System.Environment.h"
#include "KV.View.Router.h"
#include "KV.Windows.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace {

// Known by name to the window registry from start-up on.
const bool registered = [] {
    // Runs during static initialisation, so the class can be created by name without a direct call
    // to its constructor.
    TKVClassRegistry::RegisterClass(QStringLiteral("TfrmNovoBancoDados"),
                                    [](QWidget* owner) { return new TfrmNovoBancoDados(owner); });
    return true;
}();

} // namespace

TfrmNovoBancoDados::TfrmNovoBancoDados(QWidget* parent)
    : TKVfrmForm(parent), FImage1(new QLabel(this)), FLabel1(new QLabel(this)), FTimer1(new QTimer(this))
{
    setObjectName(QStringLiteral("frmNovoBancoDados"));
    setWindowTitle(QStringLiteral("Novo banco de dados"));
    // dialog border, no border icons: no close button
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(409, 93);
    SetKeyEsc(false);
    auto* layout = new QHBoxLayout(this);
    FImage1->setObjectName(QStringLiteral("Image1"));
    FImage1->setFixedSize(32, 32);
    FImage1->setPixmap(KVScreenImage(QStringLiteral("KV_DATABASE32"), 32));
    layout->addWidget(FImage1, 0, Qt::AlignTop);
    FLabel1->setObjectName(QStringLiteral("Label1"));
    FLabel1->setText(QStringLiteral("Criando novo banco de dados...."));
    QFont bold = FLabel1->font();
    bold.setBold(true);
    FLabel1->setFont(bold);
    layout->addWidget(FLabel1, 1);
    FTimer1->setObjectName(QStringLiteral("Timer1"));
    FTimer1->setInterval(1);
    FTimer1->setSingleShot(false);
    connect(FTimer1, &QTimer::timeout, this, &TfrmNovoBancoDados::Timer1Timer);
    FTimer1->start();
}

void TfrmNovoBancoDados::Timer1Timer()
{
    // The timer repeats, so it is stopped before the work; otherwise a tick handled while the
    // warning box is open could start the creation again.
    FTimer1->stop();
    FResult = CreateFireBirdDB();
    // Set on failure as well, and before done(), so that the guards no longer hold the window open
    // once the attempt is over.
    FFinished = true;
    done(FResult ? QDialog::Accepted : QDialog::Rejected);
}

bool TfrmNovoBancoDados::CreateFireBirdDB()
{
    QString errorClass;
    QString errorMessage;
    // The working file of a new database: it takes its name once upgraded and on the disk.
    if (KVDBTemplate::CreateWorkingFile(FDatabaseName, &errorClass, &errorMessage))
        return true;
    KVWindows::MessageBox(QStringLiteral("Não foi possível criar o Banco de Dados \"") + FDatabaseName
                              + QStringLiteral("\".") + KVEnvironment::NewLine() + errorClass + QLatin1Char(' ')
                              + KVEnvironment::NewLine() + errorMessage,
                          QStringLiteral("Não foi possível criar o Banco de Dados"), KVMB::MB_ICONWARNING);
    return false;
}

void TfrmNovoBancoDados::reject()
{
    // Swallows a rejection, such as one from the Esc key, while the file is still being written.
    if (FFinished)
        TKVfrmForm::reject();
}

void TfrmNovoBancoDados::closeEvent(QCloseEvent* event)
{
    // Covers close requests that come from the window system and do not start in reject().
    if (!FFinished) {
        event->ignore();
        return;
    }
    TKVfrmForm::closeEvent(event);
}
