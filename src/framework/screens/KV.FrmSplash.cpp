/*
 * Builds a frameless, topmost window around one picture. The size is fixed before CenterForm is
 * called, so the centring works with the final size.
 */
#include "KV.FrmSplash.h"

#include <QLabel>
#include <QVBoxLayout>

TKVfrmSplash::TKVfrmSplash(const QPixmap& picture, QWidget* parent) : TKVfrmForm(parent), FImage(new QLabel(this))
{
    setObjectName(QStringLiteral("frmSplash"));
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
    FImage->setObjectName(QStringLiteral("imgSplash"));
    FImage->setPixmap(picture);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FImage);
    setFixedSize(picture.size());
    CenterForm();
}
