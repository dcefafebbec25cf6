/*
 * Turns Boolean values into one of two results, be it a variant, 1 or 0, or a letter.
 */
#include "KV.System.Boolean.h"

QVariant KVBoolean::IIF(const QVariant& Expressao, const QVariant& ParteTRUE,
                        const QVariant& ParteFALSE)
{
    return Expressao.toBool() ? ParteTRUE : ParteFALSE;
}

int KVBoolean::ToInteger(bool value) { return value ? 1 : 0; }

QString KVBoolean::ToString(bool value) { return value ? QStringLiteral("S") : QStringLiteral("N"); }

// Only the true text is chosen by the caller; false still gives "N".
QString KVBoolean::ToString(bool value, const QString& resultA)
{
    return value ? resultA : QStringLiteral("N");
}

QString KVBoolean::ToString(bool value, const QString& resultA, const QString& resultB)
{
    return value ? resultA : resultB;
}
