/*
 * Finds embedded resources by name and type, loads their bytes and writes them to disk. Load and
 * Exists both rely on Find, which returns an empty path when nothing matches. Extract chains Load
 * and WriteFile and turns a failure of either into one EKVResourceError that carries the cause.
 */
#include "KV.System.Resources.h"

#include <QDir>
#include <QFile>

#include "KV.IO.Seguro.h"
#include "KV.System.Environment.h"
#include "KV.System.Exceptions.h"

QString KVResource::Find(const QString& resourceName, const QString& resType)
{
    const QString name = resourceName.trimmed();
    // A slash would let the name reach into another folder than the one chosen by type.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    const QString type = resType.trimmed().toLower();
    QList<QPair<QString, QString>> candidates; // (folder, file name)
    if (type.isEmpty() || type == QLatin1String("rcdata")) {
        // The order sets the priority: for «Logo» the tries are :/rcdata/LOGO, :/images/logo.png
        // and :/db/LOGO, and the first hit wins.
        candidates << qMakePair(QStringLiteral(":/rcdata"), name.toUpper())
                   << qMakePair(QStringLiteral(":/images"), name.toLower() + QStringLiteral(".png"))
                   << qMakePair(QStringLiteral(":/db"), name.toUpper());
    } else {
        candidates << qMakePair(QStringLiteral(":/") + type, name.toUpper());
    }
    for (const auto& [folder, file] : candidates) {
        const QString path = folder + QLatin1Char('/') + file;
        // The exact path is tried first; the folder is listed only when that misses, and the
        // entry's own spelling is then returned, since resource paths are case-sensitive.
        if (QFile::exists(path))
            return path;
        // Resource names ignore case, as on the program's first platform.
        for (const QString& entry : QDir(folder).entryList(QDir::Files))
            if (entry.compare(file, Qt::CaseInsensitive) == 0)
                return folder + QLatin1Char('/') + entry;
    }
    return {};
}

bool KVResource::Exists(const QString& resourceName, const QString& resType)
{
    return !Find(resourceName, resType).isEmpty();
}

QByteArray KVResource::Load(const QString& resourceName, const QString& resType)
{
    const QString path = Find(resourceName, resType);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw EKVResourceError(NotFoundMessage(resourceName));
    return file.readAll();
}

bool KVResource::Extract(const QString& resourceName, const QString& fileName)
{
    try {
        // Load runs before WriteFile is entered, so a missing resource raises without touching an
        // existing fileName.
        WriteFile(fileName, Load(resourceName));
    } catch (const EKVException& e) {
        throw EKVResourceError(QStringLiteral("Não foi possível extrair o recurso ") + resourceName +
                               KVEnvironment::NewLine() + e.message());
    }
    return true;
}

QString KVResource::NotFoundMessage(const QString& resourceName)
{
    return QStringLiteral("O nome do recurso não foi encontrado.") + KVEnvironment::NewLine() +
           QStringLiteral("Nome do Recurso: ") + resourceName + KVEnvironment::NewLine();
}

void KVResource::WriteFile(const QString& fileName, const QByteArray& bytes)
{
    TKVSaveFile file(fileName, false);
    // The steps stop at the first failure, so Concluir is reached only after all the bytes were
    // accepted, and Motivo is then asked for the cause.
    if (!file.Abrir(TKVSaveFile::ModoDoArquivo(fileName)) || !file.Gravar(bytes) || !file.Concluir())
        throw EKVFileError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, file.Motivo()));
}
