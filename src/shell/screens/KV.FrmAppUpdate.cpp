/*
 * Asks the server for the latest published version on a worker and shows a notice when it is newer
 * than the running one. Execute copies what the query needs, starts a TKVTarefa and returns; the
 * worker leaves its answer in a shared TVersao, and the end callback hands it to Concluir, which
 * opens the notice and emits Concluida. FTask is set for as long as a check is running and so
 * keeps a second one from starting.
 */
#include "KV.FrmAppUpdate.h"

#include "KV.FileVersionInfo.h"
#include "KV.System.Strings.h"
#include "KV.Web.h"
#include "KV.Windows.Application.h"
#include "KV.Tarefa.h"
#include "LW.Main.h"
#include "LW.Settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The notice shows what the server and the settings say as text, never as markup.
QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = plainLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}
} // namespace

TKVFrmAppUpdateAviso::TKVFrmAppUpdateAviso(const QString& caption, const QString& novaVersao,
                                           const QString& versaoAtual, const QString& downloadPage, QWidget* parent)
    : QDialog(parent), FbtnContinuar(new QPushButton(QStringLiteral("Continuar >"), this)),
      FbtnSair(new QPushButton(QStringLiteral("Sair"), this))
{
    setObjectName(QStringLiteral("KVFrmAppUpdateAviso"));
    setWindowTitle(caption);
    // Closing the notice destroys it, and the check's QPointer to it then turns null by itself.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    FbtnContinuar->setObjectName(QStringLiteral("btnContinuar"));
    FbtnSair->setObjectName(QStringLiteral("btnSair"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(boldLabel(QStringLiteral("Uma  nova versão está disponível"), this));
    auto* grid = new QGridLayout();
    grid->addWidget(plainLabel(QStringLiteral("Nova versão"), this), 0, 0);
    auto* nova = boldLabel(novaVersao, this);
    nova->setObjectName(QStringLiteral("lblNovaVersao"));
    grid->addWidget(nova, 0, 1);
    grid->addWidget(plainLabel(QStringLiteral("Versão atual"), this), 1, 0);
    auto* atual = plainLabel(versaoAtual, this);
    atual->setObjectName(QStringLiteral("lblVersaoAtual"));
    grid->addWidget(atual, 1, 1);
    layout->addLayout(grid);
    auto* page = plainLabel(downloadPage, this);
    page->setObjectName(QStringLiteral("lblDownloadPage"));
    // Lets the user copy the address by hand, should the browser not open.
    page->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(page);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(FbtnContinuar);
    buttons->addWidget(FbtnSair);
    layout->addLayout(buttons);
    // The lambda keeps its own copy of the address, because the constructor's parameter is a
    // reference that may be gone by the time of the click.
    connect(FbtnContinuar, &QPushButton::clicked, this, [this, downloadPage] {
        TKVWeb::OpenURL(downloadPage);
        close();
    });
    connect(FbtnSair, &QPushButton::clicked, this, &QDialog::close);
}

TKVFrmAppUpdate::TKVFrmAppUpdate(QWidget* owner) : QObject(owner), FOwner(owner)
{
    const TKVFileVersionInfo info;
    // The name in the version information comes first; the name of the executable stands in when
    // there is none, which needs an application object to ask.
    QString id = info.OriginalFileName();
    if (id.isEmpty() && QCoreApplication::instance())
        id = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // Lower case comes first because remove() is case-sensitive: "Programa.EXE" becomes
    // "programa.exe" and then "programa".
    FIdAplicativo = id.toLower().remove(QStringLiteral(".exe"));
    FTipoVersao = TKVApplication::IsPreRelease() ? QStringLiteral("B") : QStringLiteral("R");
    // Without an application object this stays empty, and Execute then takes any valid published
    // version as newer.
    FVersaoAtual = KVApp ? KVApp->ProductVersion() : QString();
}

TKVFrmAppUpdate::~TKVFrmAppUpdate() = default;   // the job, its child, is cancelled with it

bool TKVFrmAppUpdate::Running() const { return FTask != nullptr; }

void TKVFrmAppUpdate::Execute()
{
    // Neither this return nor the next one emits Concluida, so a caller must not count on the
    // signal after every call.
    if (Running())
        return;
    if (!KVString::ToBoolean(TKVApplication::GetInstance()->VarTextOrEmpty(QStringLiteral("AutoUpdate"))) || !TKVWeb::IsInternetConnected())
        return;
    // The variables are read here, on their own thread; the job gets copies.
    TKVSiteSettings settings = TKVSiteSettings::FromApplication();
    if (settings.Host.trimmed().isEmpty())
        settings.Host = TLWMain::GetAPIHostPadrao();
    const QString id = FIdAplicativo;
    const QString tipo = FTipoVersao;
    const QString local = FVersaoAtual;
    const QString caFile = FCAFile;
    struct TVersao
    {
        // Stays false until the worker has compared the versions, so a query that fails earlier
        // shows no notice.
        bool due = false;
        QString latest;
    };
    // Both lambdas share ownership, so the result lives as long as either of them needs it.
    auto versao = std::make_shared<TVersao>();
    // The job's lambda uses only captured copies and no member of this object, which belongs to
    // the other thread.
    auto* tarefa = new TKVTarefa(
        [=](TKVTarefa::TExecucao& execucao) {
            TAplicativo aplicativo(settings);
            aplicativo.Client().CAFile = caFile;
            // The query watches the job's own cancel flag, so that cancelling the job can also end
            // a request that is still waiting.
            aplicativo.Client().Cancel = &execucao.Cancelamento();
            versao->latest = aplicativo.GetUltimaVersaoAplicativo(id, tipo);
            // Only a version the notice can show as one: anything else the server says is ignored.
            versao->due = LWVersaoValida(versao->latest)
                          && (local.isEmpty() || LWCompararVersao(local, versao->latest) == TLWVersaoStatus::Nova);
        },
        this);
    // Set before Iniciar, so that Running() is already true when the job starts and the callback's
    // reset comes last.
    FTask = tarefa;
    tarefa->Iniciar(this, [this, tarefa, versao](const TKVTarefa::TFim& fim) {
        // The task is deleted later and not at once, since this callback runs on its behalf.
        tarefa->deleteLater();
        // Cleared before Concluir, so that a slot of Concluida may call Execute again.
        FTask = nullptr;
        Concluir(fim.Ok() && versao->due, versao->latest);
    });
}

void TKVFrmAppUpdate::Concluir(bool due, const QString& ultima)
{
    if (due) {
        const QString product = KVApp ? KVApp->ProductName() : QString();
        const QString caption = QStringLiteral("Atualização automática ") + product + QLatin1Char(' ')
                                + TKVFileVersionInfo().Architecture();
        QString page = TKVApplication::GetInstance()->VarTextOrEmpty(QStringLiteral("DownloadPage")).trimmed();
        if (page.isEmpty())
            page = TLWSettings::DownloadPagePadrao();
        // The notice belongs to the window and not to the check, so it stays open if only the
        // check is destroyed.
        FAviso = new TKVFrmAppUpdateAviso(caption, ultima, FVersaoAtual, page, FOwner);
        FAviso->show();
    }
    // Emitted after the notice is shown, so a slot can already reach it through Aviso(); a failed
    // query also ends here, with false.
    emit Concluida(due);
}
