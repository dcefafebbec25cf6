#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <type_traits>

#include "KV.System.Types.h"

// Run-time property lists for the classes that are copied or listed by name (KVObject,
// TKVProperties). Each such class derives from TKVReflectable and describes its properties
// once, in a static table: name, declared type name, getter and setter. The type names are
// the declared ones the copy and listing rules decide by: "string", "Integer", "Double",
// "TDate", "Boolean", "Int64", "TDateTime", "Variant", or an enumeration's own name.
//
//   class TBeneficiario : public TKVReflectable {
//   public:
//       QString Nome;
//       TDate Nascimento = 0;
//       KV_REFLECTABLE(TBeneficiario)
//   };
//   const TKVClassInfo& TBeneficiario::StaticClassInfo()
//   {
//       static const TKVClassInfo info = TKVClassInfoBuilder<TBeneficiario>("TBeneficiario")
//           .Field("Nome", &TBeneficiario::Nome)
//           .Field("Nascimento", &TBeneficiario::Nascimento, "TDate")
//           .Build();
//       return info;
//   }
//
// A derived class passes its base's StaticClassInfo() to the builder: its own properties
// come first, then the ancestors'.

class TKVReflectable;
class TKVClassInfo;

struct TKVPropertyInfo {
    QString Name;     // as declared ("Nome")
    QString TypeName; // as declared ("string", "TDate"...)
    std::function<QVariant(const TKVReflectable&)> Get;
    std::function<void(TKVReflectable&, const QVariant&)> Set; // empty when read-only

    bool IsReadOnly() const { return !Set; }
};

// The property table of one class; built once and never changed.
class TKVClassInfo
{
public:
    TKVClassInfo(QString className, const TKVClassInfo* parent, QList<TKVPropertyInfo> own);

    const QString& ClassName() const { return m_className; }
    const TKVClassInfo* Parent() const { return m_parent; }
    // Own properties first, then those of the ancestors.
    const QList<TKVPropertyInfo>& Properties() const { return m_all; }
    // The property of that name (trimmed, case ignored), or nullptr.
    const TKVPropertyInfo* Find(const QString& name) const;
    // The normalised key that Find compares (trimmed, upper case).
    static QString Key(const QString& name);

private:
    QString m_className;
    const TKVClassInfo* m_parent;
    QList<TKVPropertyInfo> m_all;
    QHash<QString, qsizetype> m_index;
};

// Base of the classes with a property table.
class TKVReflectable
{
public:
    virtual ~TKVReflectable() = default;
    virtual const TKVClassInfo& ClassInfo() const = 0;

    // Reads a property by name (trimmed, case ignored); an invalid QVariant when there is none.
    QVariant GetPropertyValue(const QString& name) const;
    // Writes a property by name; false when there is none or it is read-only. The value must
    // already be of the property's C++ type.
    bool SetPropertyValue(const QString& name, const QVariant& value);
};

#define KV_REFLECTABLE(Class)                                                                \
    static const TKVClassInfo& StaticClassInfo();                                            \
    const TKVClassInfo& ClassInfo() const override { return StaticClassInfo(); }

namespace kvreflection {
template <typename V>
QString defaultTypeName()
{
    if constexpr (std::is_same_v<V, QString>)
        return QStringLiteral("string");
    else if constexpr (std::is_same_v<V, bool>)
        return QStringLiteral("Boolean");
    else if constexpr (std::is_same_v<V, int>)
        return QStringLiteral("Integer");
    else if constexpr (std::is_same_v<V, qint64>)
        return QStringLiteral("Int64");
    else if constexpr (std::is_same_v<V, double>)
        return QStringLiteral("Double");
    else if constexpr (std::is_same_v<V, QVariant>)
        return QStringLiteral("Variant");
    else
        return QStringLiteral("unknown");
}
} // namespace kvreflection

// Collects the properties of class T.
template <typename T>
class TKVClassInfoBuilder
{
public:
    explicit TKVClassInfoBuilder(QString className, const TKVClassInfo* parent = nullptr)
        : m_className(std::move(className)), m_parent(parent)
    {
    }

    // A data member; the type name defaults from its C++ type (QString "string", int
    // "Integer", double "Double", bool "Boolean", qint64 "Int64"); pass "TDate" for dates.
    template <typename V>
    TKVClassInfoBuilder& Field(const QString& name, V T::*member, const QString& typeName = {})
    {
        TKVPropertyInfo p;
        p.Name = name;
        p.TypeName = typeName.isEmpty() ? kvreflection::defaultTypeName<V>() : typeName;
        p.Get = [member](const TKVReflectable& o) {
            return QVariant::fromValue(static_cast<const T&>(o).*member);
        };
        p.Set = [member](TKVReflectable& o, const QVariant& v) {
            static_cast<T&>(o).*member = v.value<V>();
        };
        m_props.append(std::move(p));
        return *this;
    }

    // A property with accessors (the getter may return by value or const reference, the
    // setter take a value or const reference). Enumerations are given as their own type
    // name and are never copied nor listed.
    template <typename V, typename S>
    TKVClassInfoBuilder& Property(const QString& name, V (T::*getter)() const, void (T::*setter)(S),
                                  const QString& typeName = {})
    {
        using Plain = std::remove_cvref_t<V>;
        static_assert(std::is_same_v<Plain, std::remove_cvref_t<S>>, "getter and setter types differ");
        TKVPropertyInfo p = accessor<V>(name, getter, typeName);
        p.Set = [setter](TKVReflectable& o, const QVariant& v) {
            (static_cast<T&>(o).*setter)(v.value<Plain>());
        };
        m_props.append(std::move(p));
        return *this;
    }

    // A read-only property: copying into it raises, listing reads it.
    template <typename V>
    TKVClassInfoBuilder& ReadOnly(const QString& name, V (T::*getter)() const, const QString& typeName = {})
    {
        m_props.append(accessor<V>(name, getter, typeName));
        return *this;
    }

    // Any property given by its parts (for kinds the other two forms do not cover).
    TKVClassInfoBuilder& Custom(TKVPropertyInfo info)
    {
        m_props.append(std::move(info));
        return *this;
    }

    TKVClassInfo Build() const { return TKVClassInfo(m_className, m_parent, m_props); }

private:
    template <typename V>
    static TKVPropertyInfo accessor(const QString& name, V (T::*getter)() const, const QString& typeName)
    {
        using Plain = std::remove_cvref_t<V>;
        TKVPropertyInfo p;
        p.Name = name;
        p.TypeName = typeName.isEmpty() ? kvreflection::defaultTypeName<Plain>() : typeName;
        p.Get = [getter](const TKVReflectable& o) {
            return QVariant::fromValue<Plain>((static_cast<const T&>(o).*getter)());
        };
        return p;
    }

    QString m_className;
    const TKVClassInfo* m_parent;
    QList<TKVPropertyInfo> m_props;
};
