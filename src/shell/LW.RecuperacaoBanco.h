#pragma once

#include "KV.IO.Seguro.h"

#include <QList>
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

    // The leftovers beside database.
    static QList<TKVArquivoSeguro::TSobra> Sobras(const QString& database);
    // Removes those whose maker is gone and that nothing uses (never a kept copy, never another
    // file, nothing while another copy of the program works on the database in steps); returns the
    // names removed.
    static QStringList RemoverSobras(const QString& database);
    // Removes what killed runs of this host left in the program's private temporary folder (reports'
    // pages, tools' logs, mail attachments) and in the output folders written to last (partial
    // files); returns the names removed.
    static QStringList RemoverSobrasDoPrograma();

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
