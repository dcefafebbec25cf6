#include "RegistroANS.h"

#include "KV.System.Strings.h"

namespace {

bool allDigits(const QString& text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

} // namespace

QChar TRegistroANS::DigitoVerificador(const QString& cincoPrimeiros)
{
    QString base = cincoPrimeiros.left(5);
    if (base.size() != 5 || !allDigits(base))
        base = QStringLiteral("00000");
    static constexpr int kPesos[5] = {6, 5, 4, 3, 2};
    int soma = 0;
    for (int i = 0; i < 5; ++i)
        soma += (base.at(i).unicode() - u'0') * kPesos[i];
    const int resto = soma % 11;
    const int digito = resto == 0 ? 1 : (resto == 1 ? 0 : 11 - resto);
    return QChar(u'0' + digito);
}

bool TRegistroANS::Validar(const QString& registroANS)
{
    // Letters in the first five places would otherwise pass with the digit of "00000".
    const QString numero = KVString::Trim(registroANS);
    if (numero.size() != 6 || !allDigits(numero))
        return false;
    return numero.at(5) == DigitoVerificador(numero.left(5));
}
