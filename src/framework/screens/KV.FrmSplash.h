#pragma once

#include "KV.FrmForm.h"

#include <QPixmap>

class QLabel;

// Base of the splash window: borderless, on top, sized to its picture, centred in the work
// area. Its owner hides and frees it (closing does not free it).
class TKVfrmSplash : public TKVfrmForm
{
    Q_OBJECT
public:
    explicit TKVfrmSplash(const QPixmap& picture, QWidget* parent = nullptr);
    QLabel* imgSplash() const { return FImage; }

private:
    QLabel* FImage;
};
