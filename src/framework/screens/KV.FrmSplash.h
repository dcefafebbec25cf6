#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

// Base of the splash window: borderless, on top, sized to its picture, centred.
class TKVfrmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TKVfrmSplash(const QPixmap& picture, QWidget* parent = nullptr);
    QLabel* imgSplash() const { return FImage; }

private:
    QLabel* FImage;
};
