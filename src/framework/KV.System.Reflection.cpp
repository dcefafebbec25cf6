/*
 * Builds each class's property table with a name index over it, and reads or writes properties of
 * an object by looking the name up there and calling the stored getter or setter.
 */
#include "KV.System.Reflection.h"

#include "KV.System.Strings.h"

TKVClassInfo::TKVClassInfo(QString className, const TKVClassInfo* parent, QList<TKVPropertyInfo> own)
    : m_className(std::move(className)), m_parent(parent), m_all(std::move(own))
{
    // The parent's list already holds its own ancestors, so one append brings in the whole chain.
    // Own entries must stay in front, because the index keeps the first entry of each name.
    if (m_parent)
        m_all.append(m_parent->Properties());
    for (qsizetype i = 0; i < m_all.size(); ++i) {
        const QString key = Key(m_all.at(i).Name);
        if (!m_index.contains(key)) // a property redeclared in a descendant hides the ancestor's
            m_index.insert(key, i);
    }
}

const TKVPropertyInfo* TKVClassInfo::Find(const QString& name) const
{
    const auto it = m_index.constFind(Key(name));
    return it == m_index.cend() ? nullptr : &m_all.at(*it);
}

QString TKVClassInfo::Key(const QString& name) { return KVString::Trim(name).toUpper(); }

QVariant TKVReflectable::GetPropertyValue(const QString& name) const
{
    const TKVPropertyInfo* p = ClassInfo().Find(name);
    return p ? p->Get(*this) : QVariant();
}

bool TKVReflectable::SetPropertyValue(const QString& name, const QVariant& value)
{
    const TKVPropertyInfo* p = ClassInfo().Find(name);
    if (!p || p->IsReadOnly())
        return false;
    p->Set(*this, value);
    return true;
}
