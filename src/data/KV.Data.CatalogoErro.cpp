#include "KV.Data.CatalogoErro.h"

#include <QFile>

QStringList KVCatalogoErroLines()
{
    // Read once; an attempt before the resources are registered is not remembered.
    static QStringList lines;
    if (!lines.isEmpty())
        return lines;
    QFile file(QStringLiteral(":/db/erro.csv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList result;
    // Lines end in LF alone; messages may end in blanks, which belong to them.
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            result << QString::fromUtf8(line);
    }
    lines = result;
    return lines;
}
