#include "RegistroANS.h"

#include "KV.System.Strings.h"

QChar TRegistroANS::DigitoVerificador(const QString& cincoPrimeiros)
{
    QString base = cincoPrimeiros.left(5);
    if (base.size() != 5 || !KVString::IsNumeric(base))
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
    // The digit belongs to the first five characters as typed: a leading blank shifts the
    // number, so " 123455" carries only four of its digits there and is refused.
    const QString base = registroANS.left(5);
    if (base.size() != 5 || !KVString::IsNumeric(base))
        return false;
    return KVString::Trim(registroANS) == base + DigitoVerificador(base);
}
