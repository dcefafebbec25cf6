/*
 * Builds an address by two replacements in turn, the product key first and the action second.
 */
#include "LW.Res.h"

#include "KV.System.Strings.h"
#include "KV.Windows.Application.h"

QString TLWRES::GetURLByAppKeyAndAction(const QString& URL, const QString& Action)
{
    // Without an application object the key is empty.
    const QString key = KVApp ? KVString::Trim(KVApp->ProductKey()).toLower() : QString();
    const QString withKey = KVString::Replace(URL, QStringLiteral("{{appkey}}"), key);
    return KVString::Replace(withKey, QStringLiteral("%Action%"), Action.toLower());
}
