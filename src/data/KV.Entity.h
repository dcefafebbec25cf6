#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

#include "KV.Data.Field.h"
#include "KV.Entity.Attributes.h"
#include "KV.System.Reflection.h"

class TKVQuery;
class QSqlRecord;

// Base of the models of the tables: one public member per column, described once by the
// model's StaticEntityInfo() (see TKVEntityBuilder), and a field list built on demand.
//
//   class TMovimentoModel : public TKVEntityModel {
//   public:
//       int MovimentoID = 0;
//       QString NOME;
//       TDate DATA_CANCELAMENTO = 0;
//       KV_ENTITY(TMovimentoModel)
//   protected:
//       void BuildFieldList(TKVFieldList& list) const override;   // one TKVField per column
//   };
class TKVEntityModel : public TKVReflectable
{
public:
    TKVEntityModel() = default;
    TKVEntityModel(const TKVEntityModel& other) : TKVReflectable(other) {}
    TKVEntityModel& operator=(const TKVEntityModel&) { return *this; }
    ~TKVEntityModel() override;

    virtual const TKVEntityInfo& EntityInfo() const = 0;

    // The model's descriptors, built on the first call (the model keeps ownership).
    TKVFieldList& GetFieldList();
    // The current row of a query or a record into this model's properties of the same names.
    void GetValuesFromDataset(const TKVQuery& dataset);
    void GetValuesFromDataset(const QSqlRecord& dataset);
    // This model's properties into the record's fields of the same names.
    void SetValuesToDataset(QSqlRecord& dataset) const;

protected:
    virtual void BuildFieldList(TKVFieldList& list) const;

private:
    std::unique_ptr<TKVFieldList> FFieldList;
};

#define KV_ENTITY(Class)                                                                       \
    static const TKVEntityInfo& StaticEntityInfo();                                            \
    static const TKVClassInfo& StaticClassInfo() { return StaticEntityInfo().ClassInfo; }      \
    const TKVEntityInfo& EntityInfo() const override { return StaticEntityInfo(); }            \
    const TKVClassInfo& ClassInfo() const override { return StaticClassInfo(); }

// One property of a model as the entity manager sees it.
class TEntityProperty
{
public:
    QString Name;
    QString Kind;         // "string", "integer", "double", "boolean", "tdate"
    QVariant Value;
    QString StringValue;  // the SQL literal of the value
};

class TEntityProperties
{
public:
    QList<TEntityProperty> FEntityProperties;

    // Of the first entry of that name (trimmed, case ignored); empty text when there is none.
    QString GetPropertyKind(const QString& propertyName) const;
    QVariant GetPropertyValue(const QString& propertyName) const;
    QString GetPropertyValueAsString(const QString& propertyName) const;

    // The SQL literal of a value by its kind: 'S'/'N'; quoted text with inner quotes doubled;
    // digits; a number with "." as decimal point; a date as 'MM/DD/YYYY' or null. Raises
    // EKVException "Classe DAL não pode converter tipo de Propriedade: <kind>" for another
    // kind and EKVConvertError for a value that does not fit its kind.
    static QString VariantToString(const QString& kind, const QVariant& value);

private:
    const TEntityProperty* Find(const QString& propertyName) const;
};
