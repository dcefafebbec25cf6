#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "KV.System.Reflection.h"

enum class TKVPropertyType { ptString, ptDate, ptBoolean, ptInteger, ptDecimal, prMemo, ptBlob, ptUnknow };

// One listed property: lower-case name, kind, value and value as text.
class TKVProperty
{
public:
    QString Name;
    TKVPropertyType PropertyType = TKVPropertyType::ptUnknow;
    QVariant Value;
    QString ValueString;
    bool HasValue = true;
};

// The properties of an object that hold a value, for building insert statements.
class TKVProperties
{
public:
    QList<TKVProperty> Properties;
    QStringList PropertiesIgnore;

    void AddPropertyIgnore(const QString& propertyName);
    void AddPropertyIgnore(const QStringList& propertyName);
    // Appends one item per property of obj (own first, then the ancestors') that is not on
    // the ignore list and holds a value: a non-blank text, any integer, any number ("1,5"),
    // a date that is not empty ("dd/MM/yyyy"). Any other declared type raises
    // EKVException "Tipo de Propriedade não reconhecido: <type in lower case>"; the items
    // made so far stay in the list.
    void GetProperties(const TKVReflectable& obj);
};
