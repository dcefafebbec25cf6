#include "KV.Data.DBTemplate.h"

#include "KV.IO.Motivo.h"
#include "KV.IO.Seguro.h"

#include <QFile>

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

    // Synced to the disk before it takes the name: a power cut never leaves an empty database.
    TKVSaveFile out(fileName);
    // A file taken from the resources would carry their read-only mode; the engine must write. The
    // owner's alone: the database holds personal health data.
    if (!out.Abrir(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString leitura = KVMotivo::PastaSomenteLeitura(fileName);
        return fail(QStringLiteral("EFCreateError"), leitura.isEmpty() ? out.Motivo() : leitura);
    }
    if (!out.Gravar(bytes)) {
        const QString message = out.Motivo();
        out.Descartar();
        return fail(QStringLiteral("EWriteError"), message);
    }
    if (!out.Concluir())
        return fail(QStringLiteral("EFCreateError"), out.Motivo());
    return true;
}
