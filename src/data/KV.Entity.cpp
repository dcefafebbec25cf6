/*
 * Connects entity models to result rows and turns property values into SQL literal text. The model
 * builds its column list on first use and hands itself to KVData for copying values from and to a
 * row. The property collection's lookups all go through Find, and its text form comes from
 * VariantToString, which picks the literal by kind and throws when the kind is unknown or a number
 * can't be read.
 */
#include "KV.Entity.h"

#include "KV.Data.h"
#include "KV.Data.Unidac.h"
#include "KV.System.Date.h"
#include "KV.System.Exceptions.h"
#include "KV.System.Strings.h"

#include <QDate>

TKVEntityModel::~TKVEntityModel() = default;

// The model owns the list, so the reference lives no longer than the model. Emptiness is the sign
// of "not built": a build that adds no columns runs again on the next call.
TKVFieldList& TKVEntityModel::GetFieldList()
{
    if (!FFieldList)
        FFieldList = std::make_unique<TKVFieldList>();
    if (FFieldList->Count() == 0)
        BuildFieldList(*FFieldList);
    return *FFieldList;
}

void TKVEntityModel::BuildFieldList(TKVFieldList&) const
{
}

void TKVEntityModel::GetValuesFromDataset(const TKVQuery& dataset)
{
    KVData::GetValuesFromDataset(dataset, *this);
}

void TKVEntityModel::GetValuesFromDataset(const QSqlRecord& dataset)
{
    KVData::GetValuesFromDataset(dataset, *this);
}

void TKVEntityModel::SetValuesToDataset(QSqlRecord& dataset) const
{
    KVData::SetValuesToDataset(*this, dataset);
}

// The first match wins. The pointer aims into the collection itself, so don't keep it across
// changes to the list.
const TEntityProperty* TEntityProperties::Find(const QString& propertyName) const
{
    for (const TEntityProperty& p : FEntityProperties)
        if (KVString::Equals(p.Name, propertyName))
            return &p;
    return nullptr;
}

QString TEntityProperties::GetPropertyKind(const QString& propertyName) const
{
    const TEntityProperty* p = Find(propertyName);
    return p ? p->Kind : QString();
}

QVariant TEntityProperties::GetPropertyValue(const QString& propertyName) const
{
    const TEntityProperty* p = Find(propertyName);
    return p ? p->Value : QVariant(QString());
}

QString TEntityProperties::GetPropertyValueAsString(const QString& propertyName) const
{
    const TEntityProperty* p = Find(propertyName);
    return p ? VariantToString(p->Kind, p->Value) : QString();
}

namespace {

[[noreturn]] void NotConvertible(const QVariant& value, const QString& kind)
{
    throw EKVConvertError(
        QStringLiteral("'%1' não é um valor válido para o tipo %2.").arg(value.toString(), kind));
}

} // namespace

QString TEntityProperties::VariantToString(const QString& kind, const QVariant& value)
{
    const QString k = KVString::Trim(kind).toLower();
    if (k == QLatin1String("boolean")) {
        // Text needs its own conversion because QVariant::toBool would take "N" as true.
        if (value.typeId() == QMetaType::QString)
            return KVString::ToBoolean(value.toString()) ? QStringLiteral("'S'") : QStringLiteral("'N'");
        return value.toBool() ? QStringLiteral("'S'") : QStringLiteral("'N'");
    }
    if (k == QLatin1String("string")) {
        // Only a null of another type becomes null; a null QString is still written as ''.
        if (value.isNull() && value.typeId() != QMetaType::QString)
            return QStringLiteral("null");
        QString text = value.toString();
        // Doubling keeps a quote inside the literal: D'Avila becomes 'D''Avila'.
        text.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    if (k == QLatin1String("integer")) {
        bool ok = false;
        // Blank text and an invalid variant fail here and throw, instead of giving 0 or null.
        const qint64 n = value.typeId() == QMetaType::QString ? value.toString().trimmed().toLongLong(&ok)
                                                                : value.toLongLong(&ok);
        if (!ok)
            NotConvertible(value, k);
        return QString::number(n);
    }
    if (k == QLatin1String("double")) {
        bool ok = false;
        // A decimal comma is accepted, so "1,5" gives 1.5, but "1.234,5" becomes "1.234.5" and
        // throws.
        const double d = value.typeId() == QMetaType::QString
                             ? QString(value.toString()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok)
                             : value.toDouble(&ok);
        if (!ok)
            NotConvertible(value, k);
        // Fifteen significant digits drop binary noise: 0.1 + 0.2 is written 0.3.
        return QString::number(d, 'g', 15).replace(QLatin1Char(','), QLatin1Char('.'));
    }
    if (k == QLatin1String("tdate")) {
        if (value.isNull())
            return QStringLiteral("null");
        TDate date = 0;
        if (value.typeId() == QMetaType::QDate)
            date = KVDate::FromQDate(value.toDate());
        else if (value.typeId() == QMetaType::QString)
            date = KVString::ToDate(value.toString());
        else
            date = value.toDouble();
        if (KVDate::Empty(date))
            return QStringLiteral("null");
        const QString shortDate = KVDate::ToString(date);   // dd/MM/yyyy
        TKVConnection* conn = TKVDBConnection::GetInstance()->GetConnection();
        if (conn && conn->ProviderName.contains(QLatin1String("PostgreSQL")))
            return QLatin1Char('\'') + shortDate + QLatin1Char('\'');
        // Month goes first here, also without a connection: 25/12/2024 becomes '12/25/2024'.
        return QLatin1Char('\'') + shortDate.mid(3, 2) + QLatin1Char('/') + shortDate.mid(0, 2) + QLatin1Char('/')
               + shortDate.mid(6, 4) + QLatin1Char('\'');
    }
    throw EKVException(QStringLiteral("Classe DAL não pode converter tipo de Propriedade: ") + k);
}
