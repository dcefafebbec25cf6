#include "KV.ScreenImages.h"

#include <QApplication>
#include <QFile>
#include <QStyle>

namespace {
// The style's icon of a box picture missing from the resources; -1 for any other picture.
int standardFor(const QString& upperName)
{
    if (upperName.contains(QLatin1String("ERROR")) || upperName.contains(QLatin1String("STOP")))
        return QStyle::SP_MessageBoxCritical;
    if (upperName.contains(QLatin1String("WARNING")))
        return QStyle::SP_MessageBoxWarning;
    if (upperName.contains(QLatin1String("QUESTION")))
        return QStyle::SP_MessageBoxQuestion;
    if (upperName.contains(QLatin1String("INFORMATION")))
        return QStyle::SP_MessageBoxInformation;
    return -1;
}
} // namespace

QPixmap KVScreenImage(const QString& name, int size)
{
    const QString path = QStringLiteral(":/images/%1.png").arg(name.toLower());
    if (QFile::exists(path)) {
        QPixmap picture(path);
        if (!picture.isNull())
            return picture.size() == QSize(size, size)
                       ? picture
                       : picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    const int standard = standardFor(name.toUpper());
    if (standard < 0)
        return QPixmap();
    return QApplication::style()->standardIcon(static_cast<QStyle::StandardPixmap>(standard)).pixmap(size, size);
}

QIcon KVScreenIcon(const QString& name, int size)
{
    const QPixmap picture = KVScreenImage(name, size);
    return picture.isNull() ? QIcon() : QIcon(picture);
}
