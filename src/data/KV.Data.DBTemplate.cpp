#include "KV.Data.DBTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

QByteArray KVDBTemplate::Bytes()
{
    QFile resource(QStringLiteral(":/db/DBTEMPLATE"));
    if (!resource.open(QIODevice::ReadOnly))
        return QByteArray();
    return resource.readAll();
}

bool KVDBTemplate::CreateDatabaseFile(const QString& fileName, QString* errorClass, QString* errorMessage)
{
    auto fail = [&](const QString& cls, const QString& message) {
        if (errorClass)
            *errorClass = cls;
        if (errorMessage)
            *errorMessage = message;
        return false;
    };
    const QByteArray bytes = Bytes();
    if (bytes.isEmpty())
        return fail(QStringLiteral("EKVResourceError"), QStringLiteral("O modelo de banco de dados não foi encontrado."));

    const QString temporary = fileName + QStringLiteral(".tmp");
    QFile out(temporary);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("EFCreateError"), out.errorString());
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        const QString message = out.errorString();
        out.close();
        QFile::remove(temporary);
        return fail(QStringLiteral("EWriteError"), message);
    }
    out.close();
    // A file taken from the resources would carry their read-only mode; the engine must write.
    QFile::setPermissions(temporary, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                         | QFileDevice::WriteGroup);
    // rename() replaces an existing target in one step.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(fileName).constData()) != 0) {
        const QString message = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporary);
        return fail(QStringLiteral("EFCreateError"), message);
    }
    return true;
}
