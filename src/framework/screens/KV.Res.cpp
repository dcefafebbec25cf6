/*
 * Loads named picture resources onto labels or into image lists. The PNG methods pass over a
 * missing or unreadable picture without an error, while the bitmap method throws.
 */
#include "KV.Res.h"

#include <QBitmap>
#include <QLabel>
#include <QPixmap>

#include "KV.ResourceManager.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Resources.h"

void KVResBase::GetImage32(QLabel* Image, const QString& ImageName)
{
    // Cleared first, so that a failed load does not leave the previous picture showing.
    Image->clear();
    QString name = ImageName.toUpper();
    if (!KVResource::Exists(name))
        name = QStringLiteral("NO_PICTURE32");
    QPixmap picture;
    // Checked again because name may now be the fallback, which can be missing too.
    if (KVResource::Exists(name) && picture.loadFromData(KVResource::Load(name), "PNG"))
        Image->setPixmap(picture);
}

// No scaling takes place: the picture shows at the PNG's own size.
void KVResBase::GetImage48(QLabel* Image, const QString& ImageName) { GetImage32(Image, ImageName); }

void KVResBase::PrepareImage(QLabel* Image)
{
    Image->setAutoFillBackground(false);
    Image->setAttribute(Qt::WA_TranslucentBackground);
    Image->setAlignment(Qt::AlignCenter);
    Image->setFrameShape(QFrame::NoFrame);
    Image->setAttribute(Qt::WA_TransparentForMouseEvents);
    Image->setFocusPolicy(Qt::NoFocus);
}

void KVResBase::AddImageListFromResourcePNG(TKVImageList& cxImageList, const QString& ResourceName)
{
    if (!KVResource::Exists(ResourceName))
        return;
    QPixmap picture;
    if (picture.loadFromData(KVResource::Load(ResourceName), "PNG"))
        cxImageList.Add(picture);
}

void KVResBase::AddImageListFromResource(TKVImageList& ImageList, const QString& ResourceName, const QColor& mask)
{
    const QString path = KVResource::Find(ResourceName, QStringLiteral("BITMAP"));
    QPixmap picture;
    if (path.isEmpty() || !picture.load(path))
        throw EKVResourceError(QStringLiteral("NO_PICTURE32"));
    picture.setMask(picture.createMaskFromColor(mask, Qt::MaskInColor));
    // Stretched to 32 × 32 without keeping proportions; Add scales once more when the list has
    // another size, such as the default 16.
    ImageList.Add(picture.scaled(32, 32));
}
