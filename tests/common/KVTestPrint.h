/*
 * Prints a string in quotes, and a list as quoted items, each followed by a space, inside square
 * brackets.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// Lets GoogleTest print texts in failure messages.
inline void PrintTo(const QString &value, std::ostream *os) {
  *os << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QStringList &value, std::ostream *os) {
  *os << '[';
  for (const QString &line : value)
    *os << '"' << line.toStdString() << "\" ";
  *os << ']';
}
