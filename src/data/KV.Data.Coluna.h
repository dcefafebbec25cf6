#pragma once

#include <QString>

class TKVConnection;

// Widths of the text columns, for look-ups by values that came from outside (a file, a user).
// A value longer than its column can equal no stored value, and the engine refuses it as a
// parameter ("string right truncation") instead of finding nothing: such a look-up must answer
// "not found" without asking the database.
class KVColuna
{
public:
    KVColuna() = delete;

    // Person names compare without regard to case and accents in the collation kColacaoNomes,
    // whose order (and its indexes') still sorts the spellings of one name apart exactly as the
    // comparisons of kColacaoOrdemNomes do (lower case and unaccented first).
    static inline const QString kColacaoNomes = QStringLiteral("PT_BR_CI_AI");
    static inline const QString kColacaoOrdemNomes = QStringLiteral("PT_BR_ORDEM");

    // Characters the CHAR or VARCHAR column holds, read from the database's catalogue (names
    // compared without regard to case); 0 when the column is not text or does not exist. One
    // query per call: a run asks once and keeps the number.
    static int Largura(const QString& tabela, const QString& coluna, TKVConnection* conn = nullptr);
    // The text column's collation ignores letter case (the person names of a database brought
    // to the current schema) and the collation of their order is there: a comparison, a
    // STARTING WITH and the column's index then take "ANA" and "Ana" alike. False for any other
    // column, or one that does not exist. One query.
    static bool SemCaixa(const QString& tabela, const QString& coluna, TKVConnection* conn = nullptr);
    // The value fits a column of that width (0: no limit known). Counts characters, so a
    // character outside the 16-bit range counts once, as the engine counts it.
    static bool Cabe(const QString& valor, int largura);
};
