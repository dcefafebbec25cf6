#pragma once

#include <QString>

// The regulator's registration number of an operator: five digits and a check digit. The digit
// weighs the five digits 6, 5, 4, 3, 2 from the left; r = sum mod 11 gives 1 when r is 0, 0 when
// r is 1 and 11 - r otherwise. Kept below the shell so that both the operator rules and the
// shell's helper library use this one copy.
class TRegistroANS
{
public:
    TRegistroANS() = delete;

    // The check digit of the first five characters; five characters that are not all digits
    // count as "00000".
    static QChar DigitoVerificador(const QString& cincoPrimeiros);
    // True when the first five characters are digits and the number, trailing blanks aside, is
    // those five followed by their check digit.
    static bool Validar(const QString& registroANS);
};
