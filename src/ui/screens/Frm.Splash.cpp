/*
 * Passes the embedded picture to the base splash window and titles it.
 */
#include "Frm.Splash.h"

TfrmSplash::TfrmSplash(QWidget* parent) : TKVfrmSplash(QPixmap(QStringLiteral(":/images/splash.png")), parent)
{
    setWindowTitle(QStringLiteral("Splash"));
}
