#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// What the start-up does beside the configured database before opening it: it removes the
// program's own leftovers of a run that was killed (files being built by "Novo", a restore, a
// compaction, a repair or a write), and, when the database itself is missing while a kept
// previous copy of it lies beside it, it offers that copy back.
class TLWRecuperacaoBanco
{
public:
    TLWRecuperacaoBanco() = delete;

    // The names of the leftovers beside database.
    static QList<QRegularExpression> PadroesSobras(const QString& database);
    // Removes those that nothing uses (never a kept copy, never another file); returns the
    // names removed.
    static QStringList RemoverSobras(const QString& database);

    // The kept previous copy of database ("<base>.anterior.<ext>", or a name this program used
    // before: "<name>.anterior<N>", ".<base>-anterior-<8 hex>.<ext>"), the newest when there are
    // several; empty when there is none.
    static QString CopiaAnterior(const QString& database);
    // The question shown when database is missing and copia exists.
    static QString Pergunta(const QString& database, const QString& copia);
    static QString Titulo();
    // Copies copia back under database (copia stays as it is). Throws EKVFileError with the
    // reason; database is then still missing.
    static void Recuperar(const QString& database, const QString& copia);
};
