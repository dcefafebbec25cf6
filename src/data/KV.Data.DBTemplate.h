#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// The empty database the program carries (schema version 1.5.9.6, no application key).
class KVDBTemplate
{
public:
    KVDBTemplate() = delete;

    // The template's bytes; empty when the resource is missing.
    static QByteArray Bytes();

    // Writes the template to fileName byte for byte: into a hidden file beside it (TKVSaveFile),
    // made writable by its owner, synced, then renamed over fileName (replacing it). On failure
    // fileName is left as it was, the hidden file is removed, and errorClass/errorMessage say
    // why in Portuguese ("Não há espaço suficiente no disco", "O disco é somente leitura").
    static bool CreateDatabaseFile(const QString& fileName, QString* errorClass = nullptr,
                                   QString* errorMessage = nullptr);

    // The engine's forced writes (every page on the disk before the write returns) as the file's
    // header holds them, read by an attachment of its own; false when the file cannot be attached
    // (errorMessage says why).
    static bool ForcedWrites(const QString& fileName, bool* on, QString* errorMessage = nullptr);
    // Sets them in the file's header through an attachment of its own. No connection of the
    // program may hold the file.
    static bool SetForcedWrites(const QString& fileName, bool on, QString* errorMessage = nullptr);

    // A new database is built under a working name (a hidden file beside its name), where a power
    // cut leaves nothing the user could open. Its pages are written without forcing while it is
    // built (the template's upgrade writes a thousand of them): BeginWorkingDatabase turns forced
    // writes off on the template just written there. Once every attachment to it is closed (the
    // engine has written its cache out), FinishWorkingDatabase brings the file to the disk, turns
    // forced writes on and brings the header to the disk too: only then may it take its name. It
    // fails (the file in use) while any attachment holds the file.
    // (Nothing to do when the header has them off already.)
    static bool BeginWorkingDatabase(const QString& workingName, QString* errorMessage = nullptr);
    static bool FinishWorkingDatabase(const QString& workingName, QString* errorMessage = nullptr);

    // The template at workingName (a new file), begun as a working database: forced writes off.
    // Not synced (FinishWorkingDatabase does it). On failure errorClass/errorMessage say why as
    // CreateDatabaseFile's do.
    static bool CreateWorkingFile(const QString& workingName, QString* errorClass = nullptr,
                                  QString* errorMessage = nullptr);

    // A new database at fileName, with nothing of the user's to keep there (the tests' and the
    // benchmarks' databases): the template under a working name, upgraded by upgrade (given the
    // working name, it opens, upgrades and closes it), finished, then renamed over fileName.
    // On failure fileName is as it was and nothing is left beside it.
    static bool CreateUpgradedDatabase(const QString& fileName, const std::function<bool(const QString&)>& upgrade,
                                       QString* errorClass = nullptr, QString* errorMessage = nullptr);
};
