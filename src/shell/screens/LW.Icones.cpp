#include "LW.Icones.h"

#include "KV.ScreenImages.h"
#include "KV.System.Resources.h"

QIcon TLWIcones::Icone(const QString& resourceName)
{
    if (resourceName.trimmed().isEmpty())
        return QIcon();
    return KVScreenIcon(resourceName, resourceName.endsWith(QStringLiteral("32")) ? 32 : 16);
}

bool TLWIcones::Existe(const QString& resourceName)
{
    return !resourceName.trimmed().isEmpty() && KVResource::Exists(resourceName.trimmed());
}
