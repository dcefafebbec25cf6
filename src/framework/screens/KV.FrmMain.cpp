#include "KV.FrmMain.h"

#include "KV.Patterns.h"
#include "KV.Windows.Application.h"

#include <QCloseEvent>
#include <QShowEvent>

TKVFrmMain::TKVFrmMain(QWidget* parent) : QMainWindow(parent)
{
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TKVFrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!FShown && !event->spontaneous()) {
        FShown = true;
        FormShow();
    }
}

void TKVFrmMain::FormShow()
{
    // The application's title is the product name (Qt's display name would be appended again
    // by the window system integration, so it is not used).
    QString caption = (KVApp ? KVApp->ProductName() : QString()) + QStringLiteral(" (")
                      + (KVApp ? KVApp->ProductVersion() : QStringLiteral("0.0.0.0")) + QLatin1Char(')');
    if (TKVApplication::IsPreRelease())
        caption += QStringLiteral(" [Build]");
    setWindowTitle(caption);
}

void TKVFrmMain::closeEvent(QCloseEvent* event)
{
    if (TKVProcessRun::IsActive()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
