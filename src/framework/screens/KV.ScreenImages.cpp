/*
 * Finds the picture for a name, first among the PNG resources and then among the standard icons of
 * the application's style. KVScreenImage does the search and returns a null pixmap when both fail;
 * KVScreenIcon wraps its result. The style lookup needs a running QApplication.
 */
#include "KV.ScreenImages.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QStyle>

namespace {
// The style's icon of the picture's meaning; NoIcon for pictures without a standard one.
int standardFor(const QString& upperName)
{
    // The list and dialog commands of the framework's windows.
    static const QHash<QString, int> porNome = {
        {QStringLiteral("KV_FIND16"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("KV_FILTER16"), QStyle::SP_FileDialogListView},
        {QStringLiteral("KV_CHECK16"), QStyle::SP_DialogApplyButton},
        {QStringLiteral("KV_CLOSE16"), QStyle::SP_DialogCloseButton},
        {QStringLiteral("KV_RECORDNEW16"), QStyle::SP_FileIcon},
        {QStringLiteral("KV_RECORDEDIT16"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("KV_DELETE16"), QStyle::SP_DialogDiscardButton},
        {QStringLiteral("KV_FILEIMPORT16"), QStyle::SP_ArrowDown},
        {QStringLiteral("KV_FILEEXPORT16"), QStyle::SP_ArrowUp},
        {QStringLiteral("KV_PRINT16"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("KV_ZOOM16"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("KV_TRASH16"), QStyle::SP_TrashIcon},
        {QStringLiteral("KV_TRASH32"), QStyle::SP_TrashIcon},
        {QStringLiteral("KV_FIRST16"), QStyle::SP_MediaSkipBackward},
        {QStringLiteral("KV_PRIOR16"), QStyle::SP_MediaSeekBackward},
        {QStringLiteral("KV_NEXT16"), QStyle::SP_MediaSeekForward},
        {QStringLiteral("KV_LAST16"), QStyle::SP_MediaSkipForward},
    };
    // A listed name is settled here; the tests below look for a word anywhere in the name.
    if (const auto it = porNome.constFind(upperName); it != porNome.constEnd())
        return it.value();
    // The order decides when a name holds several of these words: one with both ERROR and WARNING
    // gets the critical icon.
    if (upperName.contains(QLatin1String("ERROR")) || upperName.contains(QLatin1String("STOP")))
        return QStyle::SP_MessageBoxCritical;
    if (upperName.contains(QLatin1String("WARNING")))
        return QStyle::SP_MessageBoxWarning;
    if (upperName.contains(QLatin1String("QUESTION")))
        return QStyle::SP_MessageBoxQuestion;
    if (upperName.contains(QLatin1String("INFORMATION")))
        return QStyle::SP_MessageBoxInformation;
    // Below every QStyle::StandardPixmap value, which start at 0, so the caller can test for a
    // negative number.
    return -1;
}
} // namespace

QPixmap KVScreenImage(const QString& name, int size)
{
    // Resource paths are case-sensitive, so the name is lowered here and raised for the table:
    // "KV_Find16" is looked up as ":/images/kv_find16.png" and then as "KV_FIND16".
    const QString path = QStringLiteral(":/images/%1.png").arg(name.toLower());
    if (QFile::exists(path)) {
        QPixmap picture(path);
        // A file that exists but cannot be decoded falls through to the style's icon.
        if (!picture.isNull())
            return picture.size() == QSize(size, size)
                       ? picture
                       : picture.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    const int standard = standardFor(name.toUpper());
    if (standard < 0)
        return QPixmap();
    // The result can be smaller than size, as QIcon does not enlarge its pixmaps.
    return QApplication::style()->standardIcon(static_cast<QStyle::StandardPixmap>(standard)).pixmap(size, size);
}

QIcon KVScreenIcon(const QString& name, int size)
{
    const QPixmap picture = KVScreenImage(name, size);
    // Callers can test isNull() on the icon to learn that no picture was found.
    return picture.isNull() ? QIcon() : QIcon(picture);
}
