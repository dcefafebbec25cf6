#include "KV.FrmProgressBase.h"

#include "KV.Patterns.h"
#include "KV.Windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

TKVFrmProgressBase::TKVFrmProgressBase(QWidget* parent)
    : TKVfrmForm(parent), FTitleText(QStringLiteral("Processando")),
      FCancelTextMsg(QStringLiteral("Deseja cancelar o processo ?")),
      FSucessTextMsg(QStringLiteral("Processo concluído com Sucesso")), FBody(new QWidget(this)),
      FPanelCancel(new QFrame(this)), FlblCancelando(new QLabel(QStringLiteral("Cancelando, aguarde..."), FPanelCancel)),
      FbtnCancel(new QPushButton(QStringLiteral("&Cancelar"), FPanelCancel))
{
    setObjectName(QStringLiteral("KVFrmProgressBase"));
    // No close button: the window goes away when its process is over.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Owned by the form that runs the process, which frees it after the run.
    setAttribute(Qt::WA_DeleteOnClose, false);
    SetKeyEsc(false);
    setWindowTitle(FTitleText);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    FBody->setObjectName(QStringLiteral("Body"));
    layout->addWidget(FBody, 1);
    FPanelCancel->setObjectName(QStringLiteral("PanelCancel"));
    FPanelCancel->setFixedHeight(34);
    auto* row = new QHBoxLayout(FPanelCancel);
    row->setContentsMargins(8, 4, 8, 5);
    FlblCancelando->setObjectName(QStringLiteral("lblCancelando"));
    FlblCancelando->setVisible(false);
    row->addWidget(FlblCancelando);
    row->addStretch(1);
    FbtnCancel->setObjectName(QStringLiteral("btnCancel"));
    FbtnCancel->setFixedSize(85, 25);
    FbtnCancel->setAutoDefault(false);
    row->addWidget(FbtnCancel);
    layout->addWidget(FPanelCancel);
    connect(FbtnCancel, &QPushButton::clicked, this, &TKVFrmProgressBase::btnCancelClick);
}

TKVFrmProgressBase::~TKVFrmProgressBase() { DisableModalMode(); }

void TKVFrmProgressBase::SetTitleText(const QString& value)
{
    FTitleText = value;
    setWindowTitle(value);
}

namespace {

// isAncestorOf stops at a window's edge; a window owned by another is owned across it.
bool Possui(const QWidget* dono, const QWidget* w)
{
    for (w = w ? w->parentWidget() : nullptr; w; w = w->parentWidget())
        if (w == dono)
            return true;
    return false;
}

} // namespace

void TKVFrmProgressBase::EnableModalMode()
{
    QWidget* propria = this->window();
    // Disabling a widget disables every window it owns: a window that owns this one (the main
    // window under a wizard) has all but the way down to it disabled, or the cancel would be too.
    const std::function<void(QWidget*)> desabilitarFora = [&](QWidget* w) {
        for (QObject* o : w->children()) {
            auto* filho = qobject_cast<QWidget*>(o);
            if (!filho || !filho->isEnabled())
                continue;
            if (filho == propria || Possui(filho, propria)) {
                if (filho != propria)
                    desabilitarFora(filho);
                continue;
            }
            if (filho->isWindow() && !filho->isVisible())
                continue;
            filho->setEnabled(false);
            FWindowList << QPointer<QWidget>(filho);
        }
    };
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == this || window == propria || !window->isVisible() || !window->isEnabled())
            continue;
        if (Possui(window, propria)) {
            desabilitarFora(window);
            continue;
        }
        window->setEnabled(false);
        FWindowList << QPointer<QWidget>(window);
    }
}

void TKVFrmProgressBase::DisableModalMode()
{
    for (const QPointer<QWidget>& window : std::as_const(FWindowList))
        if (window)
            window->setEnabled(true);
    FWindowList.clear();
}

void TKVFrmProgressBase::btnCancelClick()
{
    if (KVWindows::MessageBox(FCancelTextMsg, QStringLiteral("Cancelar"), KVMB::MB_ICONQUESTION | KVMB::MB_YESNO)
        != KVMB::IDYES)
        return;
    // The work ended while the user was asked, and its wait let the window go: nothing was
    // cancelled, and the user is not told it was.
    if (!isVisible())
        return;
    // Nothing is said yet: the work may still end stored (the cancel came after its commit) or
    // fail; whoever runs it says which, once it is over.
    Cancelar();
}

void TKVFrmProgressBase::Cancelar()
{
    if (FUserCanceled)
        return;
    FbtnCancel->setEnabled(false);
    FlblCancelando->setVisible(true);
    FUserCanceled = true;
    emit canceled();
}

void TKVFrmProgressBase::MostrarCancelado()
{
    KVWindows::MessageBox(TSubject::MensagemCancelado(), QStringLiteral("Cancelado"), KVMB::MB_ICONWARNING);
}

void TKVFrmProgressBase::showEvent(QShowEvent* event)
{
    FPanelCancel->setVisible(FCanCancel);
    setWindowTitle(FTitleText);
    TKVfrmForm::showEvent(event);
}

void TKVFrmProgressBase::closeEvent(QCloseEvent* event)
{
    // The user cannot close it (the window manager's close, Alt+F4); code hides or frees it.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool TKVFrmProgressBase::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        return true;
    return TKVfrmForm::FormKeyDown(event);
}
