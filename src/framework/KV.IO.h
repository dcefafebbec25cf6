#pragma once

#include <QString>
#include <QStringList>
#include <atomic>

#include "KV.System.Types.h"

// Static helpers over files, folders and paths. Paths use "/"; the case of a path is kept
// as given (file names are case-sensitive here), while name filters ignore case. Only the
// compression, resource and zip operations raise (EKVFileError / EKVResourceError with
// the Portuguese message); the others report failure through their result.
class TKVFile
{
public:
    TKVFile() = delete;

    static bool Exists(const QString& FileName);
    // False when missing or not deletable.
    static bool Delete(const QString& FileName);
    // Replaces an existing destination when overwrite is true; false when the copy failed
    // or the destination exists and overwrite is false.
    static bool Copy(const QString& sourceFileName, const QString& destFileName, bool overwrite = true);
    // False when it fails, also when destFileName exists.
    static bool Move(const QString& sourceFileName, const QString& destFileName);
    // «a.txt», «csv» and «a.txt», «.csv» both give «a.csv»; an empty extension leaves «a.».
    static QString ChangeExtension(const QString& path, const QString& extension);
    // False for the empty name and names holding " * / : < > ? \ or |.
    static bool IsValidName(const QString& FileName);
    // Size in bytes; -1 when there is no such file.
    static qint64 GetSize(const QString& AFileName);
    // Writes content and CR LF as the whole file in Windows-1252.
    static bool SaveToFile(const QString& AFileName, const QString& content);
    // The file's bytes in Base64, no line breaks; empty when it cannot be read.
    static QString CovertToBase64(const QString& FileName);
    // Writes the raw-data resource to targetFileName (see KVResource for the names).
    static bool ResourceFileExtract(const QString& resourceName, const QString& targetFileName);
    // One zlib stream (level 9, window 15, memory level 8, default strategy) of the whole
    // source. The target is replaced only when the stream is complete and on the disk, and
    // gets the source's mode (a backup holds what the database holds).
    // With Cancel, the work stops at the next block once *Cancel is true (it may be set from
    // another thread): the target is left as it was and the result is false.
    static bool FileZip(const QString& FileSource, const QString& FileTarget,
                        const std::atomic_bool* Cancel = nullptr);
    // Expands one zlib stream into FileTarget. The data go to a temporary file beside the
    // target, which replaces the target only after the stream ended intact: a damaged
    // source leaves the target as it was. Cancel as for FileZip. Failures give the reason
    // in Portuguese ("Não há espaço suficiente no disco").
    static bool FileUnZip(const QString& FileSource, const QString& FileTarget,
                          const std::atomic_bool* Cancel = nullptr);
    // Extracts every entry of a zip archive (stored or deflated) into Folder; entries whose
    // names would leave Folder are refused.
    static bool FileUnZipFolder(const QString& FileZip, const QString& Folder);
};

class TKVDirectory
{
public:
    TKVDirectory() = delete;

    static bool Exists(const QString& directoryName);
    // True also when the folder does not exist; Recursive removes the contents too.
    static bool Delete(const QString& path, bool Recursive);
    // The user's temporary folder, ending in "/".
    static QString GetTempPath();
    // Full names of the files in directoryName matching "*.Ext" (case ignored), one per
    // line separated by CR LF, no trailing line break.
    static QString GetAllFilesWithEXT(const QString& Ext, const QString& directoryName);
    // Deletes every file of the folder (not its subfolders); true.
    static bool DeleteAllFiles(const QString& directoryName);
    static bool Move(const QString& sourceDirName, const QString& destDirName);
    // Creates the folder with its missing parents; false only when it exists and replace is
    // false, or it cannot be created.
    static bool NewFolder(const QString& Folder, bool replace = true);
    // True when the folder holds no entries; false when it holds some or cannot be read.
    static bool IsEmpty(const QString& path);
    // Full names of the files (not subfolders) matching searchPattern, case ignored.
    static TArrayOFstring GetFiles(const QString& path, const QString& searchPattern);
    // Full names of all folders below directoryName, each followed by its own subfolders.
    static QStringList GetAllFolders(const QString& directoryName);
    // The root of path: "/" here.
    static QString GetDirectoryRoot(const QString& path);
    static QStringList GetLogicalDrives();
    static QString GetCurrentDirectory();
    static bool IsValidName(const QString& directoryName);
};

class TKVPath
{
public:
    TKVPath() = delete;

    static QString GetFileNameWithoutExtension(const QString& path);
    // A name in sPath, starting with sPrefix, with the extension sExtension, under which no
    // file exists; existing files are never touched. Empty when sPath cannot be used.
    static QString GetTempFileName(const QString& sPath, const QString& sPrefix,
                                   const QString& sExtension);
    static QString GetDirectoryName(const QString& path);
    static QString GetFileName(const QString& path);
    static QString GetFullPath(const QString& path);
    // The extension with its "." (empty when none).
    static QString GetExtension(const QString& path);
    static bool HasExtension(const QString& path);
    // A random 8.3 name (eight letters and digits, ".", three more).
    static QString GetRandomFileName();
    static QString GetTempPath();
    // Copies the folder tree sourceFileName into the existing folder destFileName, replacing
    // files of the same names; true, also when the source does not exist.
    static bool CopyPath(const QString& sourceFileName, const QString& destFileName,
                         bool overwrite = true);
};
