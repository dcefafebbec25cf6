#pragma once

#include <QString>

// The widths of the database's text columns, read from the catalogue of the open database.
// A lookup by a value that came from a user or a file asks Cabe first: a value wider than its
// column cannot be stored there, so it is simply not found, whereas binding it would make the
// engine refuse the whole statement ("string right truncation") and end the run.
class TSIBColunas
{
public:
    TSIBColunas() = delete;

    // Characters the column holds in the default connection's database; 0 when the table has
    // no text column of that name. Read once per database and column.
    static int Largura(const QString& tabela, const QString& coluna);
    // The value can be in the column: it has no more characters than the column holds. True
    // when the width is unknown.
    static bool Cabe(const QString& tabela, const QString& coluna, const QString& valor);
    static bool Cabe(int largura, const QString& valor);
};
