#pragma once

#include <QString>

// The version data of the program or of another file, read once in the constructor.
// Executables here carry no version resource: the program's own data are those it was built
// with (version, pre-release flag, company and product of the application object); any
// other file gives only its FileType (the MIME description).
class TKVFileVersionInfo
{
public:
    TKVFileVersionInfo();
    explicit TKVFileVersionInfo(const QString& sAppNamePath);

    const QString& FileName() const { return FFileName; }
    const QString& FileType() const { return FFileType; }
    const QString& CompanyName() const { return FCompanyName; }
    const QString& FileDescription() const { return FFileDescription; }
    const QString& FileVersion() const { return FFileVersion; }
    const QString& InternalName() const { return FInternalName; }
    const QString& LegalCopyRight() const { return FLegalCopyRight; }
    const QString& LegalTradeMarks() const { return FLegalTradeMarks; }
    const QString& OriginalFileName() const { return FOriginalFileName; }
    const QString& ProductName() const { return FProductName; }
    const QString& ProductVersion() const { return FProductVersion; }
    const QString& Comments() const { return FComments; }
    const QString& SpecialBuildStr() const { return FSpecialBuildStr; }
    const QString& PrivateBuildStr() const { return FPrivateBuildStr; }
    const QString& Architecture() const { return FArchitecture; }
    bool DebugBuild() const { return FDebugBuild; }
    bool PreRelease() const { return FPreRelease; }
    bool Patched() const { return FPatched; }
    bool PrivateBuild() const { return FPrivateBuild; }
    bool InfoInferred() const { return FInfoInferred; }
    bool SpecialBuild() const { return FSpecialBuild; }
    const QString& FileFunction() const { return FFileFunction; }

private:
    void Read(const QString& fileName, bool ownProgram);

    QString FFileName;
    QString FFileType;
    QString FCompanyName;
    QString FFileDescription;
    QString FFileVersion;
    QString FInternalName;
    QString FLegalCopyRight;
    QString FLegalTradeMarks;
    QString FOriginalFileName;
    QString FProductName;
    QString FProductVersion;
    QString FComments;
    QString FSpecialBuildStr;
    QString FPrivateBuildStr;
    QString FArchitecture;
    bool FDebugBuild = false;
    bool FPreRelease = false;
    bool FPatched = false;
    bool FPrivateBuild = false;
    bool FInfoInferred = false;
    bool FSpecialBuild = false;
    QString FFileFunction;
};
