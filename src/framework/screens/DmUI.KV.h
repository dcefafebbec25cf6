#pragma once

#include <QColor>
#include <QObject>
#include <QString>

#include "KV.ResourceManager.h"

class QLabel;

// The look-and-feel controller shared by every window: the skin (a named palette over the
// Fusion style), the grid background and the hint style. Created once at start-up after
// the main window (global dmUIKV) and kept to the end of the program.
class TdmUIKV : public QObject
{
    Q_OBJECT
public:
    explicit TdmUIKV(QObject* parent = nullptr);
    ~TdmUIKV() override;

    // Applies a stored skin name (Opcao.Tema, e.g. "Office2010blue"; compared ignoring case)
    // to the whole application; an unknown name gives the default skin "Office2010Blue".
    void SetSkin(const QString& skinName);
    const QString& SkinName() const { return FSkinName; }

    // Shared picture lists of 16, 32 and 48 pixels, filled by the windows that use them
    // (through TKVResourceManager), kept for the whole run.
    TKVImageList Img16x16{16};
    TKVImageList Img32x32{32};
    TKVImageList Img48x48{48};
    // Shows entry indexImageList of Img48x48 in the label (cleared first; nothing for an
    // index the list does not hold).
    void GetImageFromImageList48x48(QLabel* imageToChange, int indexImageList) const;

    // Background of every list grid: white, or the dark skin's own base so text stays legible.
    QColor gridBackground() const;
    static QColor GetPanelColor() { return QColor(0xFF, 0xFF, 0xFF); }
    static QColor GetWarningPanelColor() { return QColor(0xFF, 0xFF, 0x00); }

    // A hint written "Title|Text" shows Title as a bold caption over Text, whose "<br>"
    // (any case) become line breaks; a plain hint shows one line without a caption.
    struct THint
    {
        QString Caption;
        QString Text;
    };
    static THint SplitHint(const QString& hint);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString FSkinName;
};

// The one controller; null before start-up created it.
extern TdmUIKV* dmUIKV;
