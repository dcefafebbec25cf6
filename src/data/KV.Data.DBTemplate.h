#pragma once

#include <QByteArray>
#include <QString>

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
};
