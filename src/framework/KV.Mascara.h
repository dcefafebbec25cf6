#pragma once

#include <QString>

// Edit masks written as "mask;flag;blank" ("###.###.###-##;0; "): in the mask '#' and '9' are
// optional digits, '0' a required digit, 'L'/'l' letters, 'A'/'a' letters or digits, 'C'/'c'
// any character (upper case required, lower case optional), '>' and '<' switch case, '\' makes
// the next character a literal and every other character is a literal. Flag '0' means the
// stored value leaves the literals out; the third part is the character shown for an empty
// position. Pure text work: the screens' masked edits and the grids use it.
class KVMascara
{
public:
    KVMascara() = delete;

    // The Qt input mask of the same edit: "###.###.###-##;0; " gives "000.000.000-00; ". Empty
    // for an empty mask.
    static QString ParaQt(const QString& mascara);
    // The stored value of what a masked edit shows (its display text, blanks included): the
    // literals dropped when the flag says so, the blank characters and trailing blanks cut. A
    // partly typed "123.   .   -  " gives "123".
    static QString Valor(const QString& texto, const QString& mascara);
    // The displayed text of a stored value: the value laid into the mask. An empty value stays
    // empty; a value stored with its literals is shown as it is.
    static QString Exibir(const QString& valor, const QString& mascara);
    // The value laid into the mask position by position without checking the kind of each
    // character: input positions take the value's next character (a blank once it has ended),
    // literals are inserted, and characters beyond the mask stay at the end.
    static QString Aplicar(const QString& valor, const QString& mascara);
    // True when the mask stores the literals with the value (flag other than '0').
    static bool GuardaLiterais(const QString& mascara);
};
