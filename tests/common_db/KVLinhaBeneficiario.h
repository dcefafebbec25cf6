#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A line of the 34 fields of the beneficiary layout (the name between double quotes, as an
// operator's system writes text).
inline QString LinhaBeneficiarioCSV(const QString& codigo, const QString& nome, const QString& sexo = QStringLiteral("1"),
                                    const QString& nascimento = QStringLiteral("01/02/1980"),
                                    const QString& cancelamento = QString())
{
    QStringList f(34);
    f[0] = QStringLiteral("1") + codigo.rightJustified(11, QLatin1Char('0'));
    f[1] = QStringLiteral("12345678909");
    f[5] = QLatin1Char('"') + QString(nome).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    f[6] = sexo;
    f[7] = nascimento;
    f[13] = QStringLiteral("3550308");
    f[16] = QStringLiteral("1");
    f[18] = codigo;
    f[19] = QStringLiteral("1");
    f[23] = cancelamento;
    f[25] = QStringLiteral("123456789");
    f[33] = QStringLiteral("1");
    return f.join(QLatin1Char(';'));
}

// A file of 8 MB that stores two beneficiaries, ANA (code A1) and BIA (B2), between 128 lines
// too long to be read: a file an import prepares the engine's cache for, and imports at once.
inline QByteArray ArquivoGrandeDeDoisBeneficiarios()
{
    QByteArray bytes = (LinhaBeneficiarioCSV(QStringLiteral("A1"), QStringLiteral("ANA")) + QStringLiteral("\r\n")).toUtf8();
    for (int i = 0; i < 128; ++i)
        bytes += QByteArray(65536, 'X') + "\r\n";
    bytes += (LinhaBeneficiarioCSV(QStringLiteral("B2"), QStringLiteral("BIA")) + QStringLiteral("\r\n")).toUtf8();
    return bytes;
}
