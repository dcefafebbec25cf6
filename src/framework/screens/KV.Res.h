#pragma once

#include <QColor>
#include <QString>

class QLabel;
class TKVImageList;

// The header pictures of dialogs and notice pages.
class KVResBase
{
public:
    KVResBase() = delete;

    // Clears the label and shows the PNG of the upper-cased name ("NO_PICTURE32" when there
    // is none); a resource that is not a PNG leaves the label empty, without error.
    static void GetImage32(QLabel* Image, const QString& ImageName);
    static void GetImage48(QLabel* Image, const QString& ImageName);
    // Transparent, centred, no border, and passive: it takes no clicks or focus (a disabled
    // label would draw its picture greyed).
    static void PrepareImage(QLabel* Image);
    // Adds the PNG when the resource exists; otherwise nothing.
    static void AddImageListFromResourcePNG(TKVImageList& cxImageList, const QString& ResourceName);
    // Adds the bitmap resource ":/bitmap/<NAME>" (32 × 32) with mask as the transparent
    // colour; raises EKVResourceError "NO_PICTURE32" when there is none.
    static void AddImageListFromResource(TKVImageList& ImageList, const QString& ResourceName, const QColor& mask);
};

class KVRes : public KVResBase
{
public:
    KVRes() = delete;
};
