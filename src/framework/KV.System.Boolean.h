#pragma once

#include <QString>
#include <QVariant>

// Static Boolean helpers; "S"/"N" are the database's flag letters.
class KVBoolean
{
public:
    KVBoolean() = delete;

    // The inline choice; both parts are evaluated by the caller.
    template <typename T>
    static T IIF(bool Expressao, const T& ParteTRUE, const T& ParteFALSE)
    {
        return Expressao ? ParteTRUE : ParteFALSE;
    }
    static QString IIF(bool Expressao, const QString& ParteTRUE, const QString& ParteFALSE)
    {
        return Expressao ? ParteTRUE : ParteFALSE;
    }
    // Expressao read as a Boolean (QVariant::toBool).
    static QVariant IIF(const QVariant& Expressao, const QVariant& ParteTRUE,
                        const QVariant& ParteFALSE);
    static int ToInteger(bool value);
    static QString ToString(bool value);
    static QString ToString(bool value, const QString& resultA);
    static QString ToString(bool value, const QString& resultA, const QString& resultB);
};
