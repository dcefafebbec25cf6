#pragma once

#include <QList>
#include <QString>
#include <type_traits>

#include "KV.System.Reflection.h"
#include "KV.System.Types.h"

// Where a key value comes from: the model like any column, or the database (the column is then
// left out of INSERT and UPDATE).
enum class TIDGenerator { None, IdentityOrSequence };

// A key column ("Key" attribute of a property): the column name and its generator.
struct TKVKeyInfo
{
    QString PropertyName;
    QString Name;
    TIDGenerator IDGenerator = TIDGenerator::None;
};

// The static description of an entity model: its table ("TableName" attribute), its key
// columns in property order and its properties (names, kinds, accessors) in declaration order.
struct TKVEntityInfo
{
    TKVClassInfo ClassInfo;
    QString TableName;
    QList<TKVKeyInfo> Keys;
    // Text properties whose empty value is written as NULL (codes that point to other tables).
    QStringList NullWhenEmpty;
};

// Builds the description of model class T. Each property is named once, with its member; its
// kind follows from the member's type, and the two kinds that share the C++ type double must be
// said: Date() for TDate members, Float() for numbers.
//
//   const TKVEntityInfo& TMovimentoModel::StaticEntityInfo()
//   {
//       static const TKVEntityInfo info = TKVEntityBuilder<TMovimentoModel>("TMovimentoModel", "Movimento")
//           .Key("MovimentoID", &TMovimentoModel::MovimentoID)
//           .Field("NOME", &TMovimentoModel::NOME)
//           .ForeignKey("ID_SEXO", &TMovimentoModel::ID_SEXO)
//           .Date("DATA_CANCELAMENTO", &TMovimentoModel::DATA_CANCELAMENTO)
//           .Build();
//       return info;
//   }
template <typename T>
class TKVEntityBuilder
{
public:
    TKVEntityBuilder(const QString& className, const QString& tableName)
        : m_classInfo(className), m_tableName(tableName)
    {
    }

    // A text (QString), integer (int), Boolean (bool) property.
    template <typename V>
    TKVEntityBuilder& Field(const QString& name, V T::*member)
    {
        static_assert(!std::is_same_v<V, double>, "a double member is a date or a number: use Date() or Float()");
        static_assert(std::is_same_v<V, QString> || std::is_same_v<V, int> || std::is_same_v<V, bool>,
                      "entity properties are QString, int, bool, TDate (Date()) or double (Float())");
        m_classInfo.Field(name, member);
        return *this;
    }
    TKVEntityBuilder& Date(const QString& name, TDate T::*member)
    {
        m_classInfo.Field(name, member, QStringLiteral("TDate"));
        return *this;
    }
    TKVEntityBuilder& Float(const QString& name, double T::*member)
    {
        m_classInfo.Field(name, member, QStringLiteral("Double"));
        return *this;
    }
    // A text property holding a code of another table: empty is written as NULL.
    TKVEntityBuilder& ForeignKey(const QString& name, QString T::*member)
    {
        m_nullWhenEmpty.append(name);
        return Field(name, member);
    }
    // A key property (one call per column of a composite key, in property order); the column
    // name is the property's name.
    template <typename V>
    TKVEntityBuilder& Key(const QString& name, V T::*member, TIDGenerator generator = TIDGenerator::None)
    {
        static_assert(std::is_same_v<V, QString> || std::is_same_v<V, int>, "keys are QString or int");
        Field(name, member);
        m_keys.append(TKVKeyInfo{name, name, generator});
        return *this;
    }

    TKVEntityInfo Build() const { return TKVEntityInfo{m_classInfo.Build(), m_tableName, m_keys, m_nullWhenEmpty}; }

private:
    TKVClassInfoBuilder<T> m_classInfo;
    QString m_tableName;
    QList<TKVKeyInfo> m_keys;
    QStringList m_nullWhenEmpty;
};
