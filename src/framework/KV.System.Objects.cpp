/*
 * Copies same-named properties from one reflectable object to another in two stages. makePlan
 * pairs the two class tables and picks a conversion rule by declared type, dropping pairs that
 * have none, and planFor keeps the plan for later copies between the same classes. CopyObject then
 * runs the steps in order: it reads the source, lets convert produce the value and hands that to
 * the target's setter. A failed conversion raises at once, so earlier steps have already changed
 * the target.
 */
#include "KV.System.Objects.h"

#include <QMutex>
#include <QMutexLocker>
#include <cmath>

#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Numeric.h"
#include "KV.System.Strings.h"

namespace {

enum class Rule { Boolean, Text, Integer, Double, Date };

// The two pointers refer to entries in the class tables, so a plan must not outlive either
// TKVClassInfo. The flags are worked out once here, which saves convert from comparing type names
// on every copy.
struct Step {
    const TKVPropertyInfo* source;
    const TKVPropertyInfo* target;
    Rule rule;
    bool sourceIsText;
    bool sourceIsDate;
};

using Plan = QList<Step>;

bool isTextType(const QString& t)
{
    return KVString::Equals(t, QStringLiteral("string")) || KVString::Equals(t, QStringLiteral("shortstring"));
}

bool isDateType(const QString& t)
{
    return KVString::Equals(t, QStringLiteral("TDate")) || KVString::Equals(t, QStringLiteral("TDateTime"));
}

Plan makePlan(const TKVClassInfo& source, const TKVClassInfo& target)
{
    Plan plan;
    for (const TKVPropertyInfo& p : source.Properties()) {
        const TKVPropertyInfo* q = target.Find(p.Name);
        if (!q)
            continue;
        const QString& t = q->TypeName;
        Rule rule;
        if (KVString::Equals(t, QStringLiteral("Boolean")))
            rule = Rule::Boolean;
        else if (KVString::Equals(t, QStringLiteral("String")) ||
                 KVString::Equals(p.TypeName, QStringLiteral("shortstring")))
            rule = Rule::Text;
        else if (KVString::Equals(t, QStringLiteral("Integer")) || KVString::Equals(t, QStringLiteral("byte")) ||
                 KVString::Equals(t, QStringLiteral("cardinal")))
            rule = Rule::Integer;
        else if (KVString::Equals(t, QStringLiteral("Double")))
            rule = Rule::Double;
        else if (KVString::Equals(t, QStringLiteral("TDate")))
            rule = Rule::Date;
        else
            continue; // enumerations, variants, objects, 64-bit numbers, TDateTime: left as they are
        // p must stay a reference into the source's list: its address is kept in the plan, and
        // that of a loop copy would dangle.
        plan.append({&p, q, rule, isTextType(p.TypeName), isDateType(p.TypeName)});
    }
    return plan;
}

const Plan& planFor(const TKVClassInfo& source, const TKVClassInfo& target)
{
    // Class tables live for the whole program, so their addresses identify the pair.
    static QMutex mutex;
    static QHash<QPair<const TKVClassInfo*, const TKVClassInfo*>, Plan> plans;
    QMutexLocker lock(&mutex);
    // The key is ordered, so copying in the opposite direction has a plan of its own.
    const auto key = qMakePair(&source, &target);
    auto it = plans.find(key);
    if (it == plans.end())
        it = plans.insert(key, makePlan(source, target));
    return *it;
}

[[noreturn]] void cannotConvert(const Step& s, const QVariant& v)
{
    throw EKVConvertError(QStringLiteral("Não foi possível converter o valor '%1' da propriedade %2 para %3.")
                              .arg(v.toString(), s.source->Name, s.target->TypeName));
}

QString asText(const Step& s, const QVariant& v)
{
    // This must come before the switch: a date held as a double would otherwise be written by
    // FloatToStr as a plain number.
    if (s.sourceIsDate)
        return KVDate::ToString(v.toDouble());
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return KVNumeric::FloatToStr(v.toDouble());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

QVariant convert(const Step& s, const QVariant& v)
{
    switch (s.rule) {
    case Rule::Boolean:
        return s.sourceIsText ? KVString::ToBoolean(v.toString()) : v.toBool();
    case Rule::Text:
        return asText(s, v);
    case Rule::Integer: {
        if (s.sourceIsText) {
            const QString text = KVString::Trim(v.toString());
            const int n = KVString::ToInteger(text);
            // A zero result is accepted only when IsNumeric takes the text, or takes what follows
            // a leading sign, so for «-0» the part tested is «0». Any other text that ends up as
            // zero raises instead of being copied as 0.
            if (n == 0 && !(KVString::IsNumeric(text) || (text.size() > 1 && (text[0] == '-' || text[0] == '+') &&
                                                        KVString::IsNumeric(text.mid(1)))))
                cannotConvert(s, v);
            return n;
        }
        if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            // With the default rounding mode ties go to even: 2.5 gives 2 and 3.5 gives 4.
            const double r = std::nearbyint(v.toDouble());
            // The negated comparison also catches NaN, which a plain > test would let through to
            // the cast. It looks at the rounded value: 2147483647.4 passes as 2147483647, while
            // 2147483647.5 raises.
            if (!(std::fabs(r) <= 2147483647.0))
                cannotConvert(s, v);
            return int(r);
        }
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok)
            cannotConvert(s, v);
        return n;
    }
    case Rule::Double: {
        if (s.sourceIsText) {
            double d = 0;
            if (!KVNumeric::TryStrToFloat(v.toString(), d))
                cannotConvert(s, v);
            return d;
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            cannotConvert(s, v);
        return d;
    }
    case Rule::Date: {
        if (s.sourceIsText) {
            const QString text = v.toString();
            // An empty text is no error: it becomes 0, and KVDate::Empty in CopyObject decides
            // whether the target is left alone.
            if (KVString::Empty(text))
                return 0.0;
            TDate d = 0;
            if (!KVDate::TryStrToDate(text, d))
                cannotConvert(s, v);
            return d;
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok)
            cannotConvert(s, v);
        return d;
    }
    }
    return {};
}

} // namespace

void KVObject::CopyObject(const TKVReflectable& ObjSource, TKVReflectable& objTarget)
{
    for (const Step& s : planFor(ObjSource.ClassInfo(), objTarget.ClassInfo())) {
        const QVariant value = convert(s, s.source->Get(ObjSource));
        // Tested before the read-only check, so an empty date aimed at a read-only property is
        // skipped without raising.
        if (s.rule == Rule::Date && KVDate::Empty(value.toDouble()))
            continue;
        if (s.target->IsReadOnly())
            throw EKVConvertError(QStringLiteral("A propriedade %1 é somente leitura.").arg(s.target->Name));
        s.target->Set(objTarget, value);
    }
}
