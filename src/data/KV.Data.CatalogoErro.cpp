#include "KV.Data.CatalogoErro.h"

#include <QFile>

QStringList KVCatalogoErroLines()
{
    static const QStringList lines = [] {
        QStringList result;
        QFile file(QStringLiteral(":/db/erro.csv"));
        if (!file.open(QIODevice::ReadOnly))
            return result;
        // Lines end in LF alone; messages may end in blanks, which belong to them.
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                result << QString::fromUtf8(line);
        }
        return result;
    }();
    return lines;
}
