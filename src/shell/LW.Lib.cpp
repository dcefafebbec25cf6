#include "LW.Lib.h"

#include "KV.System.Strings.h"
#include "KV.Windows.Application.h"

namespace {
bool allDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}
} // namespace

QString TLWLib::RegistroANSComDV(const QString& registroANS)
{
    QString base = KVString::Trim(registroANS.left(5));
    if (!allDigits(base))
        base = QStringLiteral("0");
    base = base.rightJustified(5, QLatin1Char('0'));
    static const int weights[5] = {6, 5, 4, 3, 2};
    int sum = 0;
    for (int i = 0; i < 5; ++i)
        sum += (base.at(i).unicode() - '0') * weights[i];
    const int r = sum % 11;
    const int digit = r == 0 ? 1 : (r == 1 ? 0 : 11 - r);
    return base + QString::number(digit);
}

QString TLWLib::DVRegistroANS(const QString& registroANS) { return RegistroANSComDV(registroANS).mid(5, 1); }

bool TLWLib::RegistroANSValidar(const QString& registroANS)
{
    return KVString::Equals(registroANS, RegistroANSComDV(registroANS.left(5)));
}

TLWAppKey TLWLib::GetAppkey(const QString& projectKey)
{
    QString key = KVString::Trim(projectKey);
    if (key.isEmpty() && KVApp)
        key = KVApp->ProductKey();
    if (key.isEmpty())
        return TLWAppKey::lwkSIB;
    for (TLWAppKey k : {TLWAppKey::lwkSIB})
        if (KVString::Equals(key, TLWAppInfo::KeyText(k)))
            return k;
    return TLWAppKey::lwkUnknow;
}
