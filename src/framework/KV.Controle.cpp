#include "KV.Controle.h"

namespace KVControle {

int Primeiro(QStringView texto)
{
    for (const QChar c : texto)
        if (EhControle(c.unicode()))
            return c.unicode();
    return -1;
}

QString Visivel(QStringView texto)
{
    QString r = texto.toString();
    for (QChar& c : r)
        if (EhControle(c.unicode()))
            c = QLatin1Char(' ');
    return r;
}

QString Registro(const QString& codigo, const QString& nome)
{
    const QString c = Visivel(codigo).trimmed();
    const QString n = Visivel(nome).simplified();
    if (c.isEmpty() || n.isEmpty())
        return c + n;
    return c + QStringLiteral(" - ") + n;
}

QString Critica(const QString& registro, const QString& campo, int codigo)
{
    const QString resto = QStringLiteral(" contém um caractere de controle (código ") + QString::number(codigo)
                          + QStringLiteral(").");
    if (registro.isEmpty())
        return QStringLiteral("O campo ") + campo + resto;
    return QStringLiteral("Registro ") + registro + QStringLiteral(": o campo ") + campo + resto;
}

} // namespace KVControle
