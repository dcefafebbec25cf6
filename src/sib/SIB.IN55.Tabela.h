#pragma once

#include <QList>
#include <QString>

#include "KV.System.Types.h"

class TKVMemTable;

// The field-obligation matrix laid out for reading: one row per field of the critique catalogue
// (codes "01" to "89"; a field whose caption is written two ways has a row per caption), with its
// level code ("O", "N", "R", "Op") for each movement kind and for a holder, a dependant over 18
// and a dependant under 18. A catalogue field the matrix does not rule on (33) has empty levels.
class TSIBIN55Tabela
{
public:
    TSIBIN55Tabela() = delete;

    // The column prefixes of the five movement kinds, in kind order.
    static const QList<QString>& Prefixos();
    // The column suffixes of the three situations: holder, dependant over 18, under 18.
    static const QList<QString>& Situacoes();

    // Replaces the table's columns and rows: CampoID, NomeCampo, then prefix + situation for
    // each kind. Ages are counted to hoje (0: today). Reads the catalogue on the default
    // connection; throws EKVDatabaseError.
    static void Preencher(TKVMemTable& tabela, TDate hoje = 0);
};
