/*
 * Gathers version data at construction, for the running program or for a named file. Both
 * constructors end in Read, which gives an existing file its type text and fills the rest only for
 * the program itself, from build macros and the application object.
 */
#include "KV.FileVersionInfo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMimeDatabase>

#include "KV.System.Environment.h"
#include "KV.Windows.Application.h"

#ifndef KV_PRODUCT_VERSION
#define KV_PRODUCT_VERSION ""
#endif
#ifndef KV_PRERELEASE
#define KV_PRERELEASE 0
#endif

TKVFileVersionInfo::TKVFileVersionInfo()
{
    // Without an application instance the path is empty, Read stops at its file test and the
    // members keep their defaults.
    Read(QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString(), true);
}

TKVFileVersionInfo::TKVFileVersionInfo(const QString& sAppNamePath)
{
    // Canonical paths resolve links and relative parts, so the program is recognised by whichever
    // path it is named.
    const bool own = QCoreApplication::instance() &&
                     QFileInfo(sAppNamePath).canonicalFilePath() ==
                         QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    Read(sAppNamePath, own);
}

void TKVFileVersionInfo::Read(const QString& fileName, bool ownProgram)
{
    FFileName = fileName;
    const QFileInfo info(fileName);
    if (!info.isFile())
        return;
    FFileType = QMimeDatabase().mimeTypeForFile(info).comment().left(80);
    if (!ownProgram)
        return;
    const QString version = QStringLiteral(KV_PRODUCT_VERSION).trimmed();
    FFileVersion = version.isEmpty() ? QStringLiteral("0.0.0.0") : version;
    FProductVersion = FFileVersion;
    FOriginalFileName = info.fileName();
    FInternalName = info.completeBaseName();
    if (KVApp) {
        FCompanyName = KVApp->CompanyName();
        FProductName = KVApp->ProductName();
    }
    if (FProductName.isEmpty())
        FProductName = QCoreApplication::applicationName();
    // Copied after the fallback above, so the description also gets the application name when no
    // product name was given.
    FFileDescription = FProductName;
    FArchitecture = KVEnvironment::GetTargetPlatform();
    FPreRelease = KV_PRERELEASE != 0;
#ifndef NDEBUG
    FDebugBuild = true;
#endif
    FFileFunction = QStringLiteral("Application");
}
