#include "KV.ScreenImages.h"

#include <QApplication>
#include <QFile>
#include <QStyle>

namespace {
QStyle::StandardPixmap standardFor(const QString& upperName)
{
    if (upperName.contains(QLatin1String("ERROR")) || upperName.contains(QLatin1String("STOP")))
        return QStyle::SP_MessageBoxCritical;
    if (upperName.contains(QLatin1String("WARNING")))
        return QStyle::SP_MessageBoxWarning;
    if (upperName.contains(QLatin1String("QUESTION")))
        return QStyle::SP_MessageBoxQuestion;
    return QStyle::SP_MessageBoxInformation;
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
    return QApplication::style()->standardIcon(standardFor(name.toUpper())).pixmap(size, size);
}

QIcon KVScreenIcon(const QString& name, int size) { return QIcon(KVScreenImage(name, size)); }
