#pragma once

#include "KV.IO.Seguro.h"

#include <QList>
#include <QString>
#include <atomic>
#include <functional>

// The file work of a backup (the database file compressed into one zlib stream at level 9)
// and of a restore (a backup expanded over the database file). The database engine locks and
// caches the file while attached, so every attachment is closed first (FecharConexoes, on
// the thread that owns the connections); Compactar and Descompactar touch files only and
// may run on a worker thread. Paths keep their case.
//
// A restore never loses the database: the backup is expanded into a hidden file beside it
// (NomeAoLado, marca "restaurando") and its header checked; only then is the database kept under
// its previous-copy name ("<base>.anterior.<ext>", ArquivoAnterior()) and the restored file put in
// its place with one rename, so that the database's name holds a whole database at every moment.
// The kept copy stays after the restored database is accepted (the next replacement replaces it); a
// refused one is undone with DesfazerRestauracao.
class TKVBackup
{
public:
    // Backup: fileSource is the database, fileTarget the backup. Restore: fileSource is the
    // backup, fileTarget the database.
    TKVBackup(const QString& fileSource, const QString& fileTarget, const QString& appKey = QString());

    // Closes the data module's script connection and the registry's default connection.
    static void FecharConexoes();

    // FecharConexoes, then Compactar.
    bool Backup(const std::atomic_bool* cancel = nullptr);
    // The database's lock, FecharConexoes, then Descompactar.
    bool Restore(const std::atomic_bool* cancel = nullptr);

    // Writes the backup (with the database's mode); an existing target is replaced only when
    // the stream is complete. False when cancelled (nothing written). Raises EKVException
    // with the reason.
    bool Compactar(const std::atomic_bool* cancel = nullptr);
    // Expands, checks and swaps in the restored database (see above). False when cancelled
    // (the database untouched). Raises EKVException with the reason; the database file is
    // then as it was. It holds the database's lock while it runs (TKVManutencao; the caller may
    // hold one from before it closed its attachments), refuses at once while another copy of the
    // program maintains the database or another program holds it, and replaces nothing when the
    // database changed meanwhile.
    bool Descompactar(const std::atomic_bool* cancel = nullptr);
    // For tests: called once the backup is expanded and checked, before it replaces the database.
    void SetEntrePassos(std::function<void()> f) { FEntrePassos = std::move(f); }

    const QString& GetFileSource() const { return FFileSource; }
    const QString& GetFileTarget() const { return FFileTarget; }
    const QString& GetAppKey() const { return FAppKey; }
    // After a restore: where the database that was replaced is kept; empty before, and when
    // there was no database.
    const QString& ArquivoAnterior() const { return FArquivoAnterior; }

    // Raises EKVException unless the file starts with a header page of a database that this
    // engine opens (on-disk structure 12).
    static void VerificarCabecalho(const QString& fileName);
    // The replaced database goes back under its name in one rename (the restored file is
    // dropped). False (both files left where they are) when it could not be moved back.
    static bool DesfazerRestauracao(const QString& database, const QString& anterior);

    // What a killed restore leaves beside the database.
    static QList<TKVArquivoSeguro::TSobra> Sobras(const QString& database);
    // What a killed backup leaves beside the backup file.
    static QList<TKVArquivoSeguro::TSobra> SobrasBackup(const QString& backup);

private:
    QString FFileSource;
    QString FFileTarget;
    QString FAppKey;
    QString FArquivoAnterior;
    std::function<void()> FEntrePassos;
};
