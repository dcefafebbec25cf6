#pragma once

#include <QString>
#include <QStringView>

// The one rule on control characters for every value the system takes, from any file or form:
// a character below U+0020 or DEL is never taken, for no file the system writes can carry one
// to the regulator as it was read.
namespace KVControle {

constexpr bool EhControle(char16_t c) { return c < 0x20 || c == 0x7F; }

// The code of the first control character of the text; -1 when it holds none.
int Primeiro(QStringView texto);
// The text with each control character as a blank: a record named in a critique by a value that
// holds one.
QString Visivel(QStringView texto);
// The record as a critique names it: "123 - JOSE CARLOS", the parts it has, control characters
// shown as blanks; empty when it has neither.
QString Registro(const QString& codigo, const QString& nome);
// The critique of a value holding the control character of the code: "O campo nome contém um
// caractere de controle (código 9).", after "Registro 123 - JOSE: " when a record is named.
QString Critica(const QString& registro, const QString& campo, int codigo);

} // namespace KVControle
