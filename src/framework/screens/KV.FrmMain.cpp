#include "KV.FrmMain.h"

#include "KV.Windows.Application.h"

#include <QApplication>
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
    QString caption = QApplication::applicationDisplayName() + QStringLiteral(" (")
                      + (KVApp ? KVApp->ProductVersion() : QStringLiteral("0.0.0.0")) + QLatin1Char(')');
    if (TKVApplication::IsPreRelease())
        caption += QStringLiteral(" [Build]");
    setWindowTitle(caption);
}
