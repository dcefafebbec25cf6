/*
 * Sizes the main window to the primary screen's available area, without the taskbar.
 */
#include "LW.FrmMain.h"

#include <QGuiApplication>
#include <QScreen>

TLWFrmMain::TLWFrmMain(QWidget* parent) : TKVFrmMain(parent)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
}
