/*
 * Turns a resource name into an icon by trying three sources in turn: a PNG built into the
 * program, a standard icon of the current Qt style, and finally KVScreenIcon. The first source
 * that has something wins, so adding a PNG of the right name replaces the other two without any
 * change here.
 */
#include "LW.Icones.h"

#include "KV.ScreenImages.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QStyle>

namespace {
// Gives the style's nearest picture for a name. The lookup is case-sensitive and the keys are in
// capitals, so the caller has to convert the name first. SP_CustomBase is returned for a name not
// in the table and serves as the "no entry" mark that Icone tests.
QStyle::StandardPixmap standardFor(const QString& upper)
{
    // Built once, on the first call, and shared by the later ones. Several names may share a
    // picture: the five DOVRIN_MOVIMENTO entries all give the plain file icon.
    static const QHash<QString, QStyle::StandardPixmap> table = {
        {"KV_FILENEW16", QStyle::SP_FileIcon},
        {"KV_FILEOPEN16", QStyle::SP_DialogOpenButton},
        {"KV_FILECLOSE16", QStyle::SP_DialogCloseButton},
        {"KV_FILESAVEAS16", QStyle::SP_DialogSaveButton},
        {"KV_EXIT16", QStyle::SP_DialogCancelButton},
        {"LW_OPSCOMPETENCIA16", QStyle::SP_FileDialogDetailedView},
        {"LW_OPSCOMPETENCIA32", QStyle::SP_FileDialogDetailedView},
        {"LW_VALIDADADOS16", QStyle::SP_DialogApplyButton},
        {"KV_EXPORTXMLFILE16", QStyle::SP_ArrowUp},
        {"KV_IMPORTXMLFILE16", QStyle::SP_ArrowDown},
        {"KV_FILEIMPORT16", QStyle::SP_ArrowDown},
        {"KV_TRASH16", QStyle::SP_TrashIcon},
        {"DOVRIN_VALIDATBENEFICIARIO16", QStyle::SP_DialogApplyButton},
        {"DOVRIN_VALIDATBENEFICIARIOANS16", QStyle::SP_DialogApplyButton},
        {"DOVRIN_COMPARA16", QStyle::SP_BrowserReload},
        {"KV_CALCULATOR16", QStyle::SP_ComputerIcon},
        {"KV_HELP16", QStyle::SP_DialogHelpButton},
        {"KV_SUPPORT16", QStyle::SP_DriveNetIcon},
        {"KV_REPORT16", QStyle::SP_FileDialogContentsView},
        {"KV_OPTIONS16", QStyle::SP_FileDialogListView},
        {"KV_BACKUP16", QStyle::SP_DriveHDIcon},
        {"KV_DATABASEBACKUP16", QStyle::SP_DriveHDIcon},
        {"KV_DATABASERESTORE16", QStyle::SP_BrowserReload},
        {"KV_CONFIGURE16", QStyle::SP_FileDialogListView},
        {"KV_DATABASEREPAIR16", QStyle::SP_DriveHDIcon},
        {"KV_HOME16", QStyle::SP_DirHomeIcon},
        {"DOVRIN_CADASTRAL16", QStyle::SP_DirIcon},
        {"LW_MOVIMENTO16", QStyle::SP_DirIcon},
        {"LW_LOGOANS16", QStyle::SP_DirIcon},
        {"LW_OPERADORA16", QStyle::SP_FileDialogInfoView},
        {"DOVRIN_BENEFICIARIOOPS16", QStyle::SP_FileDialogContentsView},
        {"LW_PLANO16", QStyle::SP_FileDialogListView},
        {"DOVRIN_MOVIMENTOINCLUSAO16", QStyle::SP_FileIcon},
        {"DOVRIN_MOVIMENTORETIFICACAO16", QStyle::SP_FileIcon},
        {"DOVRIN_MOVIMENTOMCONTRATUAL16", QStyle::SP_FileIcon},
        {"DOVRIN_MOVIMENTOCANCELAMENTO16", QStyle::SP_FileIcon},
        {"DOVRIN_MOVIMENTOREATIVACAO16", QStyle::SP_FileIcon},
        {"LW_BENEFICIARIO16", QStyle::SP_FileDialogContentsView},
        {"DOVRIN_ARQUIVORESULTADO16", QStyle::SP_FileDialogEnd},
        {"DOVRIN_IN5516", QStyle::SP_FileDialogInfoView},
        {"KV_USER16", QStyle::SP_DirHomeIcon},
        {"KV_DATABASE16", QStyle::SP_DriveHDIcon},
        {"KV_RECORDEDIT16", QStyle::SP_FileDialogDetailedView},
        {"DOVRIN_VALIDABENEFICIARIO16", QStyle::SP_DialogApplyButton},
        {"DOVRIN_VALIDABENEFICIARIOANS16", QStyle::SP_DialogApplyButton},
    };
    return table.value(upper, QStyle::SP_CustomBase);
}
} // namespace

QIcon TLWIcones::Icone(const QString& resourceName)
{
    // A blank name gives a null icon, so a command without a picture needs no check by its caller.
    if (resourceName.trimmed().isEmpty())
        return QIcon();
    // Resource paths are case-sensitive, hence the lower case: "KV_EXIT16" is looked for as
    // ":/images/kv_exit16.png". A PNG added under a name with capitals would not be found.
    const QString path = QStringLiteral(":/images/") + resourceName.toLower() + QStringLiteral(".png");
    if (QFile::exists(path))
        return QIcon(path);
    const QStyle::StandardPixmap sp = standardFor(resourceName.toUpper());
    if (sp != QStyle::SP_CustomBase && QApplication::style())
        return QApplication::style()->standardIcon(sp);
    // Only this last source needs a pixel size, read from the end of the name:
    // "LW_OPSCOMPETENCIA32" would ask for 32, while "KV_EXIT16" or a name with no number asks for
    // 16.
    return KVScreenIcon(resourceName, resourceName.endsWith(QStringLiteral("32")) ? 32 : 16);
}
