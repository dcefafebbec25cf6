/*
 * Turns the reflected properties of an object into a flat list of typed values with their text
 * form. Ignore names have to be added before GetProperties runs, because it checks them while it
 * walks the class info. The list is never cleared here, so a second call adds its items after
 * those of the first.
 */
#include "KV.Properties.h"

#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Numeric.h"
#include "KV.System.Strings.h"

void TKVProperties::AddPropertyIgnore(const QString& propertyName) { PropertiesIgnore.append(propertyName); }

void TKVProperties::AddPropertyIgnore(const QStringList& propertyName) { PropertiesIgnore.append(propertyName); }

void TKVProperties::GetProperties(const TKVReflectable& obj)
{
    for (const TKVPropertyInfo& p : obj.ClassInfo().Properties()) {
        // The name is looked up as the class declares it; lower-casing happens only afterwards,
        // for the item.
        if (KVString::InArray(p.Name, PropertiesIgnore))
            continue;
        TKVProperty item;
        item.Name = p.Name.toLower();
        const QString type = p.TypeName.toLower();
        const QVariant value = p.Get(obj);
        if (type == QLatin1String("string")) {
            item.PropertyType = TKVPropertyType::ptString;
            item.Value = value.toString();
            item.ValueString = value.toString();
            item.HasValue = !KVString::Empty(item.ValueString);
        } else if (type == QLatin1String("integer")) {
            // HasValue keeps its initial true for integers and decimals, so a 0 is listed, while a
            // blank text or an empty date is dropped at the end of the loop.
            item.PropertyType = TKVPropertyType::ptInteger;
            item.Value = value.toInt();
            item.ValueString = QString::number(value.toInt());
        } else if (type == QLatin1String("double")) {
            item.PropertyType = TKVPropertyType::ptDecimal;
            item.Value = value.toDouble();
            item.ValueString = KVNumeric::FloatToStr(value.toDouble());
        } else if (type == QLatin1String("tdate")) {
            item.PropertyType = TKVPropertyType::ptDate;
            item.Value = value.toDouble();
            item.HasValue = !KVDate::Empty(value.toDouble());
            if (item.HasValue)
                item.ValueString = KVDate::ToString(value.toDouble());
        } else {
            throw EKVException(QStringLiteral("Tipo de Propriedade não reconhecido: ") + type);
        }
        if (item.HasValue)
            Properties.append(item);
    }
}
