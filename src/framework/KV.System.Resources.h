#pragma once

#include <QByteArray>
#include <QString>

// The program's embedded files and pictures are Qt resources. A resource is named as on the
// other platform ("KV_NOIMAGE32", "DBTEMPLATE") and found without regard to case:
//   raw data (type "RCDATA")  ":/rcdata/<NAME>", else a picture ":/images/<name>.png",
//                             else ":/db/<NAME>";
//   any other type T          ":/<t>/<NAME>" (type in lower case: "icon", "bitmap", "string").
class KVResource
{
public:
    KVResource() = delete;

    // The resource path of a name and type, or the empty text when there is none.
    static QString Find(const QString& resourceName, const QString& resType = QStringLiteral("RCDATA"));
    static bool Exists(const QString& resourceName, const QString& resType = QStringLiteral("RCDATA"));
    // The bytes of a resource; raises EKVResourceError with "O nome do recurso não foi
    // encontrado." when there is none.
    static QByteArray Load(const QString& resourceName, const QString& resType = QStringLiteral("RCDATA"));
    // Writes the raw-data resource to fileName (replacing it, writable afterwards); raises
    // "Não foi possível extrair o recurso " + name + CR LF + the cause.
    static bool Extract(const QString& resourceName, const QString& fileName);
    // The message of a missing resource.
    static QString NotFoundMessage(const QString& resourceName);
    // Writes bytes as the whole file through a temporary file beside it; raises EKVFileError
    // with the cause when that fails.
    static void WriteFile(const QString& fileName, const QByteArray& bytes);
};
